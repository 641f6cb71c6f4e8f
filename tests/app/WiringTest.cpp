// The wiring rows of what the running client already does with the server's messages and the
// player's hands: speech labels, a sound, a song, the paperdoll and a spoken line, the world
// view's edges, the keep-alive and the option that plays the selected character at once.
#include "WiringHarness.h"

#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/MainWindow.h"
#include "audio/MusicManager.h"
#include "config/PlayerFiles.h"
#include "gumps/GameAreaEdgeGump.h"
#include "gumps/GumpShell.h"
#include "net/ConnectionManager.h"
#include "platform/Window.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "testshard/LoginScenario.h"
#include "testshard/SpeechFixtures.h"
#include "testshard/TestShard.h"
#include "windows/NewItemPropGump.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/WalkQueue.h"

#include <algorithm>
#include <ctime>
#include <memory>

namespace wiring_test {

using namespace wiring;

Bytes PaperdollMessage(uint32_t serial, const std::string& title)
{
    Bytes m{0x88};
    testshard::AppendBe32(m, serial);
    testshard::AppendText(m, title, 60);
    m.push_back(0);
    return m;
}

// The plain speech request of a typed line: type 0, the player's speech hue, font 3, the user
// language, the text in big-endian UTF-16 with its 0 unit.
Expect SpeaksLine(const std::u16string& line)
{
    return Holds("the line sent as plain speech", [line](const Since& s) {
        Bytes m{0xAD, 0, 0, 0};
        testshard::AppendBe16(m, uint16_t(CharData::state().SpeechHue[CharData::CurrentSlot()]));
        testshard::AppendBe16(m, 3);
        testshard::AppendBe16(m, 0);
        testshard::AppendText(m, "enu", 4);
        testshard::AppendWide(m, line);
        m[1] = uint8_t(m.size() >> 8);
        m[2] = uint8_t(m.size());
        const auto sent = s.Sent(0xAD);
        return std::find(sent.begin(), sent.end(), m) != sent.end();
    });
}

// The game area's offset in the window as a row found it, how far the row drags its edge, and
// where the press on the edge was.
struct AreaDrag {
    int x = 0, y = 0, dx = 0;
    scripted::ScreenPoint press;
};

// The world view's left edge pressed on and dragged sideways by `dx` in two moves. Each move is
// followed once the view has taken it: the view learns where the pointer is from the cursor timer
// or a presented frame, and a release that came first would leave it halfway.
Action DragEdge(std::shared_ptr<AreaDrag> area)
{
    // Halves of the drag (1 halfway, 2 the whole way), the drag's length known once it begins.
    const auto moved = [area](int halves) {
        return [area, halves](World& w) {
            const int by = area->dx * halves / 2;
            EXPECT_TRUE(w.Until([area, by] { return Shell().Screen().areaX == area->x + by; }))
                << "the world view did not follow the pointer by " << by;
        };
    };
    const auto at = [area](int by) { return scripted::At({area->press.x + by, area->press.y}); };
    return Then(Then(Plays([area, at] {
                         const GumpScreen screen = Shell().Screen();
                         const int room =
                             screen.width - screen.areaX - render::GraphicManager::GetScreenWidth();
                         *area = {screen.areaX, screen.areaY, room >= 24 ? 24 : -24,
                                  scripted::GumpOnScreen(GameAreaEdgeGump::Edge(GameAreaEdgeGump::LEFT))};
                         return "move " + at(0) + "\nwait 2\nbutton left down " + at(0) + "\nwait 2\nmove " +
                                at(area->dx / 2) + "\nwait 2\n";
                     }),
                     moved(1)),
                Then(Then(Plays([area, at] { return "move " + at(area->dx) + "\nwait 2\n"; }), moved(2)),
                     Plays([area, at] { return "button left up " + at(area->dx) + "\nwait 2\n"; })));
}

std::vector<Row> WorkingRows()
{
    auto area = std::make_shared<AreaDrag>();
    return {
        {"AsciiSpeechShowsALabelOverTheSpeaker",
         Push({testshard::AsciiSpeechMessage(MOBILE, 0, "Bren", "Well met")}),
         {LabelOver(MOBILE, "Well met")}},
        {"UnicodeSpeechShowsALabelOverTheSpeaker",
         Push({testshard::UnicodeSpeechMessage(MOBILE, 0, "Bren", "ENU", u"Fair winds")}),
         {LabelOver(MOBILE, "Fair winds")}},
        {"SoundEffectIsHeard", Push({SoundAtFeet(20)}), {SoundPlays(20)}},
        // Songs change at most once in the change interval; the start-up song began it.
        {"MusicMessagePlaysTheSong",
         Then(Idle(MusicManager::CHANGE_INTERVAL_MS / platform::HEADLESS_TICK_MS),
              Push({{0x6D, 0x00, 0x05}})),
         {SongPlays(5)}},
        {"PaperdollMessageOpensThePaperdoll",
         Push({PaperdollMessage(MOBILE, "Bren the Tinker")}),
         // Open, and drawn: a paperdoll covers far more than this of the picture.
         {WindowOpens("paperdoll gump"), FrameChanges({}, 20000)},
         CloseWindows("paperdoll gump")},
        {"DoubleClickOnAMobileUsesIt",
         Plays([] {
             const scripted::ScreenPoint p = ObjectOnScreen(MOBILE);
             return DoubleClick(p.x, p.y);
         }),
         {Sends({0x06, 0x00, 0x00, 0x02, 0x00})}},
        // The first press turns the player (the world put it facing east) or steps: either way a
        // walk request goes, the shard acknowledges it, and the player faces the way it asked.
        {"ArrowKeyWalks",
         Plays(Key(0x26)),
         {Holds("a walk request, acknowledged",
                [](const Since& s) {
                    const auto requests = s.Sent(0x02);
                    const CPlayerMobile* player = CObjectManager::state().lists.player;
                    return !requests.empty() && player && !WalkQueue::AwaitingConfirmation() &&
                           (player->direction & 0x07) == (requests.back()[1] & 0x07);
                })},
         PlayerBackToStart()},
        {"TypedLineIsSpoken", Plays(Type("Hello there") + Enter()), {SpeaksLine(u"Hello there")}},
        // Entering the world leaves the item-property window among the open windows, after the
        // desktop's own were restored.
        {"TheWorldEntryLeavesTheItemPropertyWindowOpen",
         OnClient([] {}),
         {Holds("an item-property window",
                [](const Since&) { return CNewItemPropGump::Find() != nullptr; })}},
        // On a desktop larger than the base screen the world view is framed by its four edges,
        // made with it at start-up while the window may still be resized.
        {"TheWorldViewIsFramedByItsEdges",
         OnClient([] {}),
         {Holds("four game-area edges",
                [](const Since&) {
                    for (int side = GameAreaEdgeGump::TOP; side < GameAreaEdgeGump::COUNT; ++side)
                        if (!GameAreaEdgeGump::Edge(side))
                            return false;
                    return true;
                })}},
        // The world view follows its edge dragged across the window, to the side with room, and
        // stays where the button is let go. The release waits until the view has followed the
        // held pointer, as a hand's does: the pointer is read once a step, and a move and a
        // release in one step would leave the last move unread.
        {"DraggingTheGameAreasEdgeMovesTheWorldView",
         // The window and the game area settled first: a fresh world entry still sizes them.
         Then(Idle(10), DragEdge(area)),
         {Holds("the world view moved with the pointer",
                [area](const Since&) {
                    const GumpScreen screen = Shell().Screen();
                    return screen.areaX == area->x + area->dx && screen.areaY == area->y;
                })},
         OnClient([area] {
             Shell().SetGameAreaOffset(area->x, area->y);
             DrawManager::RedrawAll();
         })},
        // A minute of real time without a keep-alive: the next one goes out, so that the server
        // does not drop a player standing still. The row cannot wait a minute; it puts the last
        // keep-alive a minute and a second back on the clock the client counts it in.
        {"AMinuteWithoutAKeepAliveSendsOne",
         OnClient([] { ConnectionManager::state().lastKeepAlive = uint32_t(std::time(nullptr) - 61); }),
         {Sends({0x73, 0x00})}},
        // With the option on, a character list in the older combined form plays the selected
        // character: the road stops at the server list and the client goes into the world alone.
        {"AutoLogInPlaysTheSelectedCharacter",
         LogsInAgain({scripted::LogInSteps, ConfigWith("autoLogIn=on\n"),
                      [](testshard::LoginScenarioOptions& o) { o.combinedCharacterList = true; }}),
         {Holds("in the world", [](const Since&) { return CApp::InWorld(); })},
         Restart()},
        // The window's title names the character played and its shard.
        {"TheWindowIsTitledWithTheCharacterAndItsShard",
         OnClient([] {}),
         {Holds("the title",
                [](const Since&) {
                    return AppPlatform::GetWindow()->title() == platform::WindowTitleWith("Alda (Loopback)");
                })}},
        // The window's help command asks the staff for help with an empty text.
        {"HelpCommandSendsTheHelpRequest",
         OnClient([] { AppPlatform::GetWindow()->postCommand(CMD_HELP_REQUEST); }),
         {Sends([] {
             Bytes m{0x9B, 0x00};
             m.resize(258, 0);
             return m;
         }())}},
    };
}

INSTANTIATE_TEST_SUITE_P(Working, WiringRows, testing::ValuesIn(WorkingRows()), RowName);

} // namespace wiring_test
