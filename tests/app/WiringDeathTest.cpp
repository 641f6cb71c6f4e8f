// The wiring rows of the drag picture and of the player's death: a lift the server refuses takes
// the picture from under the pointer, and death darkens the screen, says so, answers the server
// and clears away what the living player had (labels, the held item, war mode); land that rises
// above the player while the screen darkens blacks the game view at once, and a logout before the
// screen ends leaves none of it to the next login. A death row leaves the player dead, so the
// world is logged into afresh after it.
#include "WiringHarness.h"

#include "app/CApp.h"
#include "app/DisplaySurfaces.h"
#include "app/MouseManager.h"
#include "audio/MusicManager.h"
#include "gumps/BarkGump.h"
#include "gumps/GumpManager.h"
#include "platform/VirtualKeys.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/WorldFrame.h"
#include "testshard/SpeechFixtures.h"
#include "testshard/TestShard.h"
#include "windows/MenuBarGump.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <memory>

namespace wiring_death_test {

using namespace wiring;
// Named here: the rows share their unity batch with files that have names of their own.
using wiring::MOBILE;
using wiring::PLAYER;

constexpr uint32_t BARREL = 0x40000001; // beside the player, movable
constexpr uint8_t WAR_BYTES[3] = {0x00, 0x32, 0x00};

bool DragPictureShown()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsDragGump() && !g->closing)
            return true;
    CGump* capture = CGumpManager::GetCapture();
    return capture && capture->IsDragGump();
}

// Presses on the barrel and moves the pointer on with the button down: the world view lifts it.
std::string LiftTheBarrel()
{
    const scripted::ScreenPoint p = ObjectOnScreen(BARREL);
    const std::string at = std::to_string(p.x) + " " + std::to_string(p.y);
    const std::string on = std::to_string(p.x + 12) + " " + std::to_string(p.y + 12);
    return "move " + at + "\nwait 2\nbutton left down " + at + "\nwait 1\nmove " + on + "\nwait 2\n";
}

// Lets the button go wherever the pointer is.
std::string ReleaseTheButton()
{
    int x = 0, y = 0;
    MouseManager::GetPointerPos(x, y);
    return "button left up " + std::to_string(x) + " " + std::to_string(y) + "\nwait 2\n";
}

Bytes WarMode(uint8_t on)
{
    return {0x72, on, WAR_BYTES[0], WAR_BYTES[1], WAR_BYTES[2]};
}

bool LabelOnScreen(const std::string& text)
{
    const auto labels = Since::Labels();
    return std::any_of(labels.begin(), labels.end(), [&](const Label& l) { return l.text == text; });
}

const CBarkGump* DeathLabel()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsBark() && !g->closing && static_cast<CBarkGump*>(g)->IsAsciiBark() &&
            static_cast<CBarkGump*>(g)->Text() == "You are dead.")
            return static_cast<CBarkGump*>(g);
    return nullptr;
}

// What the death row saw while the dark screen ran (the effect passes: each is noted when seen).
struct DeathSeen {
    bool started = false;
    bool labelsGone = false;      // when the death message had been read
    bool dragPictureGone = false; // likewise
    bool darkened = false;        // to half the picture's brightness or less
    bool label = false;           // "You are dead.", ownerless, bitmap font 3
    bool labelCentred = false;    // at the screen's centre
    bool speechShown = false;     // a line spoken after the death message
    bool playerMoved = false;     // while the dark screen ran
    bool ended = false;
};

// The player, in war mode, holds the barrel and hears a mobile speak; then it dies, tries a step
// and hears another line while the dark screen runs, until the screen ends.
Action Die(std::shared_ptr<DeathSeen> seen)
{
    return [seen](World& w) {
        w.Push({WarMode(1), testshard::AsciiSpeechMessage(MOBILE, 0, "Bren", "Farewell")});
        ASSERT_TRUE(w.Until([] { return CApp::IsWarMode() && LabelOnScreen("Farewell"); }))
            << "war mode and the mobile's label did not come";
        std::string lift;
        w.Run([&] { lift = LiftTheBarrel(); });
        ASSERT_TRUE(w.Play(lift));
        ASSERT_TRUE(w.Until(DragPictureShown)) << "the barrel was not lifted";

        const Since since = w.Mark();
        int startX = 0, startY = 0;
        w.Run([&] {
            const CPlayerMobile* p = CObjectManager::state().lists.player;
            startX = p ? p->locX : 0;
            startY = p ? p->locY : 0;
        });
        w.Push({{0x2C, 0x00}, testshard::AsciiSpeechMessage(MOBILE, 0, "Bren", "Unheard")});
        ASSERT_TRUE(w.Until([&] { return WorldFrame::DeadScreenCounter() != 0; }))
            << "the dark screen did not start";
        w.Run([&] {
            seen->started = true;
            seen->labelsGone = !LabelOnScreen("Farewell");
            seen->dragPictureGone = !DragPictureShown();
        });
        // A step the player asks for in the dark: sent, but not walked until the screen ends.
        w.Play(Key(platform::VK_NEXT));
        seen->ended = w.Until([&] {
            const CPlayerMobile* p = CObjectManager::state().lists.player;
            if (WorldFrame::DeadScreenCounter() == 0)
                return true;
            seen->darkened = seen->darkened || since.Brightness() <= since.BrightnessAtStart() * 0.5;
            seen->playerMoved = seen->playerMoved || !p || p->locX != startX || p->locY != startY;
            seen->speechShown = seen->speechShown || LabelOnScreen("Unheard");
            if (const CBarkGump* label = DeathLabel()) {
                seen->label = seen->label || (!label->BarkOwner() && label->Font() == 3);
                const int cx = render::GraphicManager::GetScreenWidth() / 2 - label->width / 2;
                const int cy = render::GraphicManager::GetScreenHeight() / 2 - label->height / 2;
                seen->labelCentred = seen->labelCentred || (label->x == cx && label->y == cy);
            }
            return false;
        });
    };
}

// The base-size rectangle of the picture the world is drawn in, in the client area, below the menu
// bar: windows are drawn over the cleared world all the same.
Area GameView()
{
    const GameAreaState& a = DisplaySurfaces::state().gameArea;
    return Area{a.offsetX, a.offsetY + MenuBarGump::HEIGHT, a.offsetX + GetBaseScreenWidth(),
                a.offsetY + GetBaseScreenHeight()};
}

// What the row of land above the dead player saw.
struct BuriedSeen {
    int counterAtSwitch = -1; // the dark screen's frame when the land-above mode began; -1 never
    double viewBefore = -1;   // the game view's brightness in the last picture before that
    double viewAfter = -1;    // and in the first picture after it
};

// The player dies and, in the same breath, the server puts it 20 below the ground of its cell: the
// land now lies above it while the dark screen has only begun to fade the picture.
Action DieBeneathTheGround(std::shared_ptr<BuriedSeen> seen)
{
    return [seen](World& w) {
        const Since since = w.Mark();
        w.Run([&] { seen->viewBefore = since.Brightness(GameView()); });
        w.Push({{0x2C, 0x00}, PlayerPlaced({.z = -20})});
        ASSERT_TRUE(w.Until([&] {
            if (!DrawManager::state().landAbove) {
                seen->viewBefore = since.Brightness(GameView());
                return false;
            }
            seen->counterAtSwitch = WorldFrame::DeadScreenCounter();
            return true;
        })) << "the land above the player was never noticed";
        uint64_t framesAtSwitch = 0;
        w.Run([&] { framesAtSwitch = since.Frames(); });
        ASSERT_TRUE(w.Until([&] { return since.Frames() > framesAtSwitch; })) << "no picture was presented";
        w.Run([&] { seen->viewAfter = since.Brightness(GameView()); });
        // The dark screen is let run out, as a player's would: the next world starts from its end.
        ASSERT_TRUE(w.Until([] { return WorldFrame::DeadScreenCounter() == 0; }))
            << "the dark screen did not end";
    };
}

// What the row of a logout in the dark saw of the world it logged into next.
struct ReturnSeen {
    double viewBefore = -1;   // the game view's brightness before the death
    int counterAtLogout = -1; // the dark screen's frame at the last poll in the world
    int counterAtEntry = -1;  // and a few pictures into the next world
    bool landAboveAtEntry = true;
    double viewAtEntry = -1;       // the game view's brightness then
    size_t repliesInNextWorld = 0; // death replies (0x2C) sent to the next world's server
};

// The player dies beneath the ground and the server logs it out while the dark screen still runs;
// the player logs in again at once, as the front end offers.
Action LogOutInTheDarkAndBack(std::shared_ptr<ReturnSeen> seen)
{
    return [seen](World& w) {
        const Since since = w.Mark();
        w.Run([&] { seen->viewBefore = since.Brightness(GameView()); });
        w.Push({{0x2C, 0x00}, PlayerPlaced({.z = -20})});
        ASSERT_TRUE(w.Until([] {
            return DrawManager::state().landAbove && WorldFrame::DeadScreenCounter() > 0;
        })) << "the dark screen over the buried player did not start";
        w.Push({{0xD1, 0x01}});
        ASSERT_TRUE(w.Until([&] {
            if (!CApp::InWorld())
                return true;
            seen->counterAtLogout = WorldFrame::DeadScreenCounter();
            return false;
        })) << "the logout did not leave the world";
        std::vector<scripted::Step> road = scripted::WorldEntrySteps();
        // The account name is remembered from the first login: only the password is typed.
        road.front().events = [] {
            const bool remembered = FrontEnd::state().acctLogin->accountField->GetText() == "demo";
            return (remembered ? std::string() : "char U+0009\nchar demo\nchar U+0009\n") +
                   "char demo\nchar U+000D\n";
        };
        for (const scripted::Step& step : road) {
            ASSERT_TRUE(w.Until(step.ready)) << "the login again stalled at " << step.name;
            std::string events;
            w.Run([&] { events = step.events(); });
            ASSERT_TRUE(w.Play(events));
        }
        ASSERT_TRUE(w.Until([] {
            return CApp::InWorld() && CObjectManager::GetObjBySerial(MOBILE) != nullptr;
        })) << "the client did not enter the world again";
        const Since entered = w.Mark();
        ASSERT_TRUE(w.Until([&] { return entered.Frames() >= 3; })) << "no picture of the next world";
        w.Run([&] {
            seen->counterAtEntry = WorldFrame::DeadScreenCounter();
            seen->landAboveAtEntry = DrawManager::state().landAbove;
            seen->viewAtEntry = entered.Brightness(GameView());
        });
        // Long enough for a dark screen left running to end and answer.
        ASSERT_TRUE(w.Until([&] { return entered.Frames() >= WorldFrame::DEAD_SCREEN_FRAMES + 8; }));
        w.Run([&] { seen->repliesInNextWorld = entered.Sent(0x2C).size(); });
    };
}

std::vector<Row> DeathRows()
{
    auto seen = std::make_shared<DeathSeen>();
    auto buried = std::make_shared<BuriedSeen>();
    auto back = std::make_shared<ReturnSeen>();
    auto noted = [seen](std::string what, bool DeathSeen::*field) {
        return Holds(std::move(what), [seen, field](const Since&) { return (*seen).*field; });
    };
    return {
        // The server refuses the lift: the barrel goes back and the picture leaves the pointer,
        // which is free again.
        {"RefusedLiftTakesThePictureAway",
         Then(Answers([](const Bytes& m) {
                  return m.size() >= 1 && m[0] == 0x07 ? std::vector<Bytes>{{0x27, 0x00}}
                                                       : std::vector<Bytes>{};
              }),
              Plays(LiftTheBarrel)),
         {SendsKind(0x07), LabelShows("You can not pick that up."),
          Holds("no drag picture, the pointer's capture released",
                [](const Since&) { return !DragPictureShown(); }),
          Holds("the barrel back in the world",
                [](const Since&) {
                    const CDynamicObj* barrel = CObjectManager::GetObjBySerial(BARREL);
                    return barrel && barrel->container == nullptr && barrel->listed;
                })},
         Plays(ReleaseTheButton)},
        {"DeathDarkensTheScreenAndAnswers",
         Die(seen),
         {noted("the dark screen started", &DeathSeen::started),
          noted("the dark screen ended", &DeathSeen::ended),
          noted("the labels from before the death gone", &DeathSeen::labelsGone),
          noted("the drag picture gone", &DeathSeen::dragPictureGone),
          noted("the picture darkened to half its brightness", &DeathSeen::darkened),
          noted("an ownerless label \"You are dead.\" in font 3", &DeathSeen::label),
          noted("that label at the screen's centre", &DeathSeen::labelCentred),
          Holds("no speech shown in the dark", [seen](const Since&) { return !seen->speechShown; }),
          Holds("the player stood still in the dark", [seen](const Since&) { return !seen->playerMoved; }),
          SendsKind(0x02), Sends({0x2C, 0x02}), Sends({0x72, 0x00, WAR_BYTES[0], WAR_BYTES[1], WAR_BYTES[2]}),
          SongPlays(MusicManager::DEATH_SONG),
          Holds("the world drawn again after the dark screen",
                [](const Since& s) { return s.Brightness() > s.BrightnessAtStart() * 0.5; })},
         Restart()},
        // Without the clear, the fade would go on darkening the old picture a step a frame (the
        // first picture after the switch keeps nearly all its light), since the full redraw the
        // switch asks for is held back while the dark screen runs.
        {"LandAboveTheDeadPlayerBlacksTheGameViewAtOnce",
         DieBeneathTheGround(buried),
         {Holds("the land-above mode began while the dark screen ran",
                [buried](const Since&) { return buried->counterAtSwitch > 0; }),
          Holds("the game view lit before the switch",
                [buried](const Since& s) {
                    return buried->viewBefore > s.BrightnessAtStart(GameView()) * 0.5;
                }),
          Holds("the game view black in the first picture after it",
                [buried](const Since&) {
                    return buried->viewAfter >= 0 && buried->viewAfter < buried->viewBefore / 20;
                })},
         Restart()},
        // The dark screen and the hidden land belong to the world left: the next login starts
        // lit, with its ground shown, and the old death is not answered to the new server.
        {"LogoutDuringTheDarkScreenLeavesTheNextWorldLit",
         LogOutInTheDarkAndBack(back),
         {Holds("the logout came while the dark screen ran",
                [back](const Since&) { return back->counterAtLogout > 0; }),
          Holds("no dark screen in the next world",
                [back](const Since&) { return back->counterAtEntry == 0; }),
          Holds("the land-above mode off in the next world",
                [back](const Since&) { return !back->landAboveAtEntry; }),
          Holds("the next world's game view lit",
                [back](const Since&) { return back->viewAtEntry > back->viewBefore * 0.5; }),
          Holds("no death reply to the next world's server",
                [back](const Since&) { return back->repliesInNextWorld == 0; })},
         Restart()},
    };
}

INSTANTIATE_TEST_SUITE_P(Death, WiringRows, testing::ValuesIn(DeathRows()), RowName);

} // namespace wiring_death_test
