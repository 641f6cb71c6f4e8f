// Log Out and back, as a player does it in the demo world, through the whole client's main loop:
// the start-up movies, a rest on the main menu, the login, the paperdoll's Log Out and its Yes, the
// main menu again, a second login and Log Out, and the main menu's Quit. The world had its rain
// when it was left, and every screen of the road rests a while before its input, so the windows
// the last screen left behind have been deleted and their addresses handed to the next screen's
// before anything looks at them. The client must reach every step and leave with code 0.
#include "ScriptedRoad.h"

#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "frontend/CharacterCreation.h"
#include "frontend/ProfessionWindow.h"
#include "gumps/ButtonGump.h"
#include "gumps/YesNoGump.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "testshard/DemoScenario.h"
#include "testshard/LoginScenario.h"
#include "windows/PaperdollGump.h"
#include "windows/WeatherManager.h"

#include <memory>
#include <ostream>
#include <vector>

namespace logoutroad {

using Step = scripted::Step;
namespace demo = testshard::demo;

// A screen rests this many ticks (a quarter of a second) before its input.
const std::string REST = "wait 5\n";
// The paperdoll's Log Out button and the front end's Quit and Support buttons, by their art.
constexpr int LOG_OUT_ART = 2009;
constexpr int QUIT_ART = 5513;
constexpr int SUPPORT_ART = 5525;

CGump* ChildWithArt(CGump* parent, int art)
{
    for (CGump* c = parent ? parent->firstChild : nullptr; c; c = c->next)
        if (c->artId == art)
            return c;
    return nullptr;
}

CPaperdollGump* OwnPaperdoll()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (scripted::Shown(g) && g->IsPaperdoll() && static_cast<CPaperdollGump*>(g)->ownPaperdoll &&
            !g->IsMinimized())
            return static_cast<CPaperdollGump*>(g);
    return nullptr;
}

CGump* Window(const std::string& name)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (scripted::Shown(g) && name == g->GetName())
            return g;
    return nullptr;
}

bool NoneClosing()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->closing)
            return false;
    return true;
}

// The account login in front with the password field's focus, the movies gone.
bool MainMenuReady()
{
    const FrontEnd::State& s = FrontEnd::state();
    return scripted::Shown(s.acctLogin) && !StartUpMovieUp() && !CApp::InWorld() && NoneClosing() &&
           CGumpManager::GetFocus() == s.acctLogin->passwordField;
}

// A screen's input after a rest: the rest is a step of its own, so the input is placed where the
// windows are once it is over.
void AfterRest(std::vector<Step>& road, const std::string& name, const std::function<bool()>& ready,
               std::function<std::string()> input, std::function<bool()> clockRuns = nullptr)
{
    road.push_back({name + ", rest", ready, [] { return REST; }, clockRuns});
    road.push_back({name, ready, std::move(input), std::move(clockRuns)});
}

// What a session showed: the screen's size and where the player's own paperdoll stood on it.
struct SessionScreen {
    int width = 0, height = 0;
    int paperdollX = -1, paperdollY = -1;
    bool operator==(const SessionScreen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SessionScreen& s)
{
    return out << s.width << " x " << s.height << " with the paperdoll at " << s.paperdollX << ","
               << s.paperdollY;
}

SessionScreen Seen()
{
    SessionScreen s{CGumpManager::ScreenWidth(), CGumpManager::ScreenHeight()};
    if (const CPaperdollGump* doll = OwnPaperdoll()) {
        s.paperdollX = doll->x;
        s.paperdollY = doll->y;
    }
    return s;
}

// A window that may still move into place (a saved layout reopening it where the last, larger
// screen had it, then kept on this one) is clicked only once a click at its middle reaches it and
// its place has held for a few ticks of polls.
std::function<bool()> Settled(std::function<CGump*()> window)
{
    constexpr int POLLS = 3 * scripted::ScriptedRoad::HOLD_POLLS;
    auto last = std::make_shared<std::pair<std::string, int>>();
    return [window = std::move(window), last] {
        CGump* g = window();
        // A size the window was given (entering the world sizes it) reaches the screen with the
        // window's next event; until then a window of the new screen may still move.
        const platform::Window* main = AppPlatform::GetWindow();
        const bool screenFollows = main && main->clientSize().x == CGumpManager::ScreenWidth() &&
                                   main->clientSize().y == CGumpManager::ScreenHeight();
        const scripted::ScreenPoint middle = g ? scripted::Middle(g) : scripted::ScreenPoint{-1, -1};
        const bool onScreen = middle.x >= 0 && middle.y >= 0 && middle.x < CGumpManager::ScreenWidth() &&
                              middle.y < CGumpManager::ScreenHeight();
        const bool reached =
            g && screenFollows && onScreen && CGumpManager::GetGumpAt(middle.x, middle.y, nullptr, true) == g;
        const std::string place = reached ? scripted::At(middle) : std::string();
        if (place.empty() || place != last->first) {
            *last = {place, 0};
            return false;
        }
        return ++last->second >= POLLS;
    };
}

// The account typed: the name only when the field does not hold it from the last time.
void LogIn(std::vector<Step>& road, const std::string& name)
{
    AfterRest(
        road, name, MainMenuReady,
        [] {
            const bool remembered = FrontEnd::state().acctLogin->accountField->GetText() == "demo";
            return (remembered ? std::string() : "char U+0009\nchar demo\nchar U+0009\n") +
                   "char demo\nchar U+000D\n";
        },
        [] { return StartUpMovieUp(); });
}

void Enter(std::vector<Step>& road, const std::string& name, const std::function<bool()>& ready)
{
    AfterRest(road, name, ready, [] { return scripted::Enter(); });
}

bool ServerListReady()
{
    return scripted::Shown(FrontEnd::state().serverList) && NoneClosing();
}

// The world entered, with its rain falling and the tip of the day that comes with it.
bool WorldReady()
{
    return CApp::InWorld() && NoneClosing() && WeatherManager::state().live != 0 && Window("tips gump");
}

// The player standing where a double click reaches it, the tip closed.
bool PlayerReachable()
{
    const CPlayerMobile* player = gamewin::Player();
    return NoneClosing() && !Window("tips gump") && player &&
           scripted::Found(scripted::ObjectOnScreen(player->serial));
}

// The world entered: the tip closed by a right click, then the paperdoll by a double click on
// oneself, Log Out on it, and Yes. `left`, when given, takes the screen as the Log Out found it.
void LogOut(std::vector<Step>& road, const std::string& round, std::shared_ptr<SessionScreen> left = nullptr)
{
    AfterRest(road, "world " + round, WorldReady,
              [] { return scripted::RightClick(scripted::GumpOnScreen(Window("tips gump"))); });
    AfterRest(road, "player " + round, PlayerReachable,
              [] { return scripted::DoubleClickAt(scripted::ObjectOnScreen(gamewin::Player()->serial)); });
    AfterRest(road, "paperdoll " + round, Settled([] { return ChildWithArt(OwnPaperdoll(), LOG_OUT_ART); }),
              [left] {
                  if (left)
                      *left = Seen();
                  return scripted::Click(scripted::Middle(ChildWithArt(OwnPaperdoll(), LOG_OUT_ART)));
              });
    AfterRest(road, "log out question " + round, Settled([]() -> CGump* {
                  CYesNoGump* box = CYesNoGump::Current();
                  return scripted::Shown(box) ? box->yesButton.get() : nullptr;
              }),
              [] { return scripted::Click(scripted::Middle(CYesNoGump::Current()->yesButton)); });
}

// The last step: nothing of the script may wait after the release that ends the client. `pressed`
// takes the client's time of the press.
void Quit(std::vector<Step>& road, std::shared_ptr<uint32_t> pressed)
{
    // The focus may be on the field or, after a corner button, nowhere: the button needs none.
    const auto ready = [] {
        return scripted::Shown(FrontEnd::state().acctLogin) && !StartUpMovieUp() && !CApp::InWorld() &&
               NoneClosing();
    };
    AfterRest(road, "main menu, quit", ready, [pressed] {
        *pressed = GetTime();
        const std::string at =
            scripted::At(scripted::Middle(ChildWithArt(FrontEnd::state().acctLogin, QUIT_ART)));
        return "move " + at + "\nwait 2\nbutton left down " + at + "\nwait 1\nbutton left up " + at + "\n";
    });
}

class LogoutRoadScript : public scripted::ScriptedClient {
protected:
    void Serve(bool offerNew)
    {
        testshard::LoginScenarioOptions options;
        world = demo::Configure(options);
        // Without the one-character switch the selection offers New beside the characters.
        if (offerNew)
            options.featureFlags &= ~0x10u;
        scenario = std::make_unique<testshard::LoginScenario>(options);
        ASSERT_TRUE(scenario->Start()) << scenario->LastError();
        PointAt(scenario->LoginPort());
    }

    // The road played; the web pages it opened.
    std::vector<std::string> PlayToTheEnd(std::vector<Step> steps)
    {
        bool leftRaining = false, inWorld = false, grewInWorld = false;
        std::string menuTitle;
        int entries = 0;
        uint32_t lastPoll = 0;
        std::vector<platform::Point> menuSizes;
        const auto road = Play(std::move(steps), [&] {
            lastPoll = GetTime();
            // After Log Out the weather ends with the world it fell on.
            if (FrontEnd::state().acctLogin && !CApp::InWorld() && WeatherManager::state().live != 0)
                leftRaining = true;
            // The world grows the window to the work area; the main menu it logs out to is the
            // front end's 640 x 480 again.
            if (const platform::Window* window = AppPlatform::GetWindow()) {
                const platform::Point size = window->clientSize();
                if (CApp::InWorld() && (size.x > 640 || size.y > 480))
                    grewInWorld = true;
                if (entries > 0 && FrontEnd::state().acctLogin && !CApp::InWorld() &&
                    (menuSizes.empty() || menuSizes.back().x != size.x || menuSizes.back().y != size.y))
                    menuSizes.push_back(size);
                // Back at the main menu the title names no character.
                if (entries > 0 && MainMenuReady())
                    menuTitle = window->title();
            }
            entries += !inWorld && CApp::InWorld();
            inWorld = CApp::InWorld();
        });
        scenario->Stop();
        EXPECT_TRUE(road->finished()) << "stalled at " << road->stalledAt << " after\n"
                                      << road->played << scenario->LastError();
        EXPECT_EQ(entries, 2);
        EXPECT_FALSE(leftRaining);
        EXPECT_TRUE(grewInWorld)
            << "the window never grew in the world, so its size after Log Out shows nothing";
        for (const platform::Point& size : menuSizes)
            EXPECT_TRUE(size.x == 640 && size.y == 480)
                << "the main menu after Log Out in a window of " << size.x << " x " << size.y;
        EXPECT_EQ(menuTitle, platform::WINDOW_TITLE);
        // Quit ends the client at once, not the road's bound of client time.
        EXPECT_LT(lastPoll - *quitPressed, 2000u) << "the client ran on after Quit";
        return road->openedUrls();
    }

    std::shared_ptr<uint32_t> quitPressed = std::make_shared<uint32_t>(0);

    std::unique_ptr<testshard::LoginScenario> scenario;
    std::shared_ptr<demo::World> world;
};

// The layout saved at the first Log Out brought back: the player's own paperdoll, asked for by the
// layout and not by a double click, in place with the screen following the window.
std::function<bool()> LayoutRestored()
{
    auto held = std::make_shared<std::pair<SessionScreen, int>>();
    return [held] {
        const platform::Window* main = AppPlatform::GetWindow();
        const bool screenFollows = main && main->clientSize().x == CGumpManager::ScreenWidth() &&
                                   main->clientSize().y == CGumpManager::ScreenHeight();
        if (!CApp::InWorld() || !NoneClosing() || !OwnPaperdoll() || !screenFollows) {
            *held = {};
            return false;
        }
        const SessionScreen now = Seen();
        if (!(now == held->first)) {
            *held = {now, 0};
            return false;
        }
        return ++held->second >= 3 * scripted::ScriptedRoad::HOLD_POLLS;
    };
}

// The main menu's Support button: the support page opens in the browser.
void SupportPage(std::vector<Step>& road)
{
    AfterRest(road, "main menu, support", MainMenuReady, [] {
        return scripted::Click(scripted::Middle(ChildWithArt(FrontEnd::state().acctLogin, SUPPORT_ART)));
    });
}

TEST_F(LogoutRoadScript, TwoLogOutsAndTheQuitFromTheMainMenu)
{
    ASSERT_NO_FATAL_FAILURE(Serve(false));
    // The first session's window grows to the desktop; its paperdoll opens at the right edge.
    auto left = std::make_shared<SessionScreen>(), found = std::make_shared<SessionScreen>();
    std::vector<Step> road;
    for (const std::string round : {"1", "2"}) {
        LogIn(road, "main menu " + round);
        Enter(road, "server list " + round, ServerListReady);
        Enter(road, "selection " + round, scripted::SelectionReady);
        if (round == "2")
            road.push_back({"layout 2", LayoutRestored(), [found] {
                                *found = Seen();
                                return std::string("wait 1\n");
                            }});
        LogOut(road, round, round == "1" ? left : nullptr);
    }
    SupportPage(road);
    Quit(road, quitPressed);
    const std::vector<std::string> pages = PlayToTheEnd(std::move(road));
    EXPECT_EQ(pages, std::vector<std::string>{FrontEnd::WebPages().support});
    // The second login comes back to the screen the first one left, the paperdoll where it was and
    // on the screen, where the player can reach it.
    EXPECT_GT(left->width, 640) << "the first session's window did not grow";
    EXPECT_EQ(*found, *left);
    EXPECT_LT(found->paperdollX + 50, found->width);
}

TEST_F(LogoutRoadScript, EveryScreenOfTheLoginRoadRestsBeforeItsInput)
{
    ASSERT_NO_FATAL_FAILURE(Serve(true));
    auto profession = [] { return Creation::state().professionWindow; };
    std::vector<Step> road;
    LogIn(road, "main menu 1");
    Enter(road, "server list 1", ServerListReady);
    AfterRest(
        road, "selection, new",
        [] { return scripted::SelectionReady() && scripted::Shown(FrontEnd::state().selection->newButton); },
        [] { return scripted::Click(scripted::Middle(FrontEnd::state().selection->newButton)); });
    AfterRest(
        road, "creation, back", [profession] { return scripted::Shown(profession()) && NoneClosing(); },
        [profession] { return scripted::Click(scripted::Middle(profession()->backArrow)); });
    Enter(road, "selection again", [] { return scripted::SelectionReady() && NoneClosing(); });
    LogOut(road, "1");
    LogIn(road, "main menu 2");
    Enter(road, "server list 2", ServerListReady);
    Enter(road, "selection 2", scripted::SelectionReady);
    LogOut(road, "2");
    Quit(road, quitPressed);
    PlayToTheEnd(std::move(road));
}

} // namespace logoutroad
