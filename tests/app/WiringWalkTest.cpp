// The wiring rows of the player's walking: the pointer that makes the player run, the texts and
// sounds of a step (stopping a follow, a fall, a path request), and the container windows that
// close when the player walks away from them or the server moves the player. Each row walks the
// player back to where the world put it, facing as it did.
#include "WiringHarness.h"

#include "config/PlayerFiles.h"
#include "datakit/WorldDemo.h"
#include "gumps/GumpManager.h"
#include "net/WorldHandlerUtil.h"
#include "platform/VirtualKeys.h"
#include "testshard/HouseScenario.h"
#include "testshard/TestShard.h"
#include "windows/ContainerGump.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/WalkQueue.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace wiring_walk_test {

using namespace wiring;
// Named here: the rows share their unity batch with files that have names of their own.
using wiring::MOBILE;
using wiring::PLAYER;
using W = datakit::DemoWorld;

constexpr int START_FACING = 2; // the world entry's
constexpr uint32_t FAR_CRATE = 0x40000710;
constexpr uint32_t BANK_BOX = 0x40000711;
constexpr uint8_t BANK_LAYER = 29;
constexpr uint16_t BAG_ART = 60;

using worldmsg::Player;

// A note over the player in font 3 and the hue `hue` gives (read on the client's thread).
Expect NoteOverPlayer(const std::string& text, std::function<int()> hue, const std::string& what)
{
    return Holds("\"" + text + "\" over the player in " + what + ", font 3", [text, hue](const Since& s) {
        const auto labels = s.NewLabels();
        return std::any_of(labels.begin(), labels.end(), [&](const Label& l) {
            return l.owner == PLAYER && l.text == text && l.hue == hue() && l.font == 3;
        });
    });
}

// The client's plain notes over a mobile: hue 0.
Expect PlainNote(const std::string& text)
{
    return NoteOverPlayer(
        text, [] { return 0; }, "hue 0");
}

// A note in the character's own speech hue.
Expect SpeechNote(const std::string& text)
{
    return NoteOverPlayer(
        text, [] { return static_cast<int>(CharData::state().SpeechHue[CharData::CurrentSlot()]); },
        "the speech hue");
}

// The keys of the eight screen directions, up first and then clockwise.
constexpr uint32_t DIRECTION_KEYS[8] = {platform::VK_UP,   platform::VK_PRIOR, platform::VK_RIGHT,
                                        platform::VK_NEXT, platform::VK_DOWN,  platform::VK_END,
                                        platform::VK_LEFT, platform::VK_HOME};

// The key that steps (or first turns) the player toward walk direction d.
std::string StepKey(int d)
{
    return Key(DIRECTION_KEYS[(d + 1) & 7]);
}

Bytes PlayerUpdate(int z)
{
    return PlayerPlaced({.facing = START_FACING, .z = z});
}

Bytes OpenContainer(uint32_t serial)
{
    Bytes m{0x24};
    testshard::AppendBe32(m, serial);
    testshard::AppendBe16(m, BAG_ART);
    return m;
}

Bytes Follow(uint32_t first, uint32_t second)
{
    Bytes m{0x15};
    testshard::AppendBe32(m, first);
    testshard::AppendBe32(m, second);
    return m;
}

Bytes PathfindRequest(int x, int y, int z)
{
    Bytes m{0x38};
    testshard::AppendBe16(m, uint16_t(x));
    testshard::AppendBe16(m, uint16_t(y));
    testshard::AppendBe16(m, uint16_t(z));
    return m;
}

// Has the shard delete the objects and waits until the client let them go.
Action Delete(std::vector<uint32_t> serials)
{
    return [serials = std::move(serials)](World& w) {
        std::vector<Bytes> messages;
        for (uint32_t serial : serials)
            messages.push_back(Deleted(serial));
        w.Push(messages);
        EXPECT_TRUE(w.Until([&] {
            return std::none_of(serials.begin(), serials.end(), [](uint32_t serial) {
                return CObjectManager::GetObjBySerial(serial) != nullptr;
            });
        })) << "the objects were not deleted";
    };
}

bool ContainerWindowOpen(uint32_t serial)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsContainerGump() && !g->closing)
            if (CContainerObj* c = static_cast<CContainerGump*>(g)->Container(); c && c->serial == serial)
                return true;
    return false;
}

// Has the shard send `messages` and waits until the windows of `serials` are open.
Action OpenWindows(std::vector<Bytes> messages, std::vector<uint32_t> serials)
{
    return [messages = std::move(messages), serials = std::move(serials)](World& w) {
        w.Push(messages);
        EXPECT_TRUE(w.Until([&] { return std::all_of(serials.begin(), serials.end(), ContainerWindowOpen); }))
            << "the container windows did not open";
    };
}

Expect WindowClosed(const std::string& what, uint32_t serial)
{
    return Holds("the window of the " + what + " closed",
                 [serial](const Since&) { return !ContainerWindowOpen(serial); });
}

Expect PlayerAt(int x, int y)
{
    return Holds("the player at " + std::to_string(x) + ", " + std::to_string(y), [x, y](const Since&) {
        const CPlayerMobile* p = Player();
        return p && p->locX == x && p->locY == y;
    });
}

// A right click in the world view steps the player toward the pointer once.
std::string RightClickToStep(scripted::ScreenPoint p)
{
    const std::string at = std::to_string(p.x) + " " + std::to_string(p.y);
    return "move " + at + "\nwait 2\nbutton right down " + at + "\nbutton right up " + at + "\nwait 2\n";
}

// A right double click at the point as a hand makes it: each press and release a tick or two
// apart, well within the double-click time.
std::string RightDoubleClick(scripted::ScreenPoint p)
{
    const std::string at = scripted::At(p);
    return "move " + at + "\nwait 2\nbutton right down " + at + "\nwait 1\nbutton right up " + at +
           "\nwait 1\nbutton right down " + at + "\nwait 2\nbutton right up " + at + "\nwait 2\n";
}

std::vector<Row> WalkRows()
{
    return {
        // Beyond the walk ellipse (213 points to either side) the pointer makes the player run;
        // within it the player walks.
        {"PointerFarFromThePlayerRuns",
         Plays([] { return RightClickToStep(scripted::BesideThePlayer(260)); }),
         {Holds("a running step asked for",
                [](const Since& s) {
                    const auto steps = s.Sent(0x02);
                    return !steps.empty() && (steps.front()[1] & 0x80) != 0;
                })},
         PlayerBackToStart()},
        {"PointerNearThePlayerWalks",
         Plays([] { return RightClickToStep(scripted::BesideThePlayer(100)); }),
         {Holds("a walking step asked for",
                [](const Since& s) {
                    const auto steps = s.Sent(0x02);
                    return !steps.empty() && (steps.front()[1] & 0x80) == 0;
                })},
         PlayerBackToStart()},
        // With Ctrl held a direction key makes the player run; without it the player walks.
        {"CtrlWithADirectionKeyRuns",
         Plays("key down 0x11\n" + StepKey(START_FACING) + "key up 0x11\nwait 1\n"),
         {Holds("a running step asked for",
                [](const Since& s) {
                    const auto steps = s.Sent(0x02);
                    return !steps.empty() && (steps.front()[1] & 0x80) != 0;
                })},
         PlayerBackToStart()},
        {"DirectionKeyAloneWalks",
         Plays(StepKey(START_FACING)),
         {Holds("a walking step asked for",
                [](const Since& s) {
                    const auto steps = s.Sent(0x02);
                    return !steps.empty() && (steps.front()[1] & 0x80) == 0;
                })},
         PlayerBackToStart()},
        // The player's own steps are heard where the player is.
        {"PlayersOwnStepsAreHeard",
         Plays(StepKey(START_FACING) + StepKey(START_FACING) + StepKey(START_FACING)),
         {Holds("a footstep (297-300)",
                [](const Since& s) {
                    const auto sounds = s.Sounds();
                    return std::any_of(sounds.begin(), sounds.end(),
                                       [](int id) { return id >= 297 && id <= 300; });
                })},
         PlayerBackToStart()},
        // A step of the player's own ends the follow the server started.
        {"StepStopsFollowing",
         Then(Then(Push({Follow(PLAYER, MOBILE)}),
                   [](World& w) {
                       EXPECT_TRUE(w.Until([] { return Player() && Player()->followActive; }))
                           << "the follow did not start";
                   }),
              Plays(StepKey(0))),
         {PlainNote("Stopped following.")},
         Then(Push({Follow(PLAYER, 0)}), PlayerBackToStart())},
        // Put 30 units up in the air, the player drops to the ground with its next step.
        {"FallOfTwentyTwoOrMoreHurts",
         Then(Then(Push({PlayerUpdate(30)}),
                   [](World& w) {
                       EXPECT_TRUE(w.Until([] { return Player() && Player()->locZ == 30; }))
                           << "the player was not lifted";
                   }),
              Plays(StepKey(START_FACING))),
         {SpeechNote("ouch!"), Holds("a fall sound of an even body (340-344)",
                                     [](const Since& s) {
                                         const auto sounds = s.Sounds();
                                         return std::any_of(sounds.begin(), sounds.end(),
                                                            [](int id) { return id >= 340 && id <= 344; });
                                     })},
         PlayerBackToStart()},
        // The server's path requests are served one in 19; the target is the player's own cell,
        // so the path found is walked at once.
        {"PathRequestShowsWhereItGoes",
         Push(std::vector<Bytes>(19, PathfindRequest(W::CENTRE_X, W::CENTRE_Y, 0))),
         {PlainNote("32 32 0"), PlainNote("Pathfinding to 32, 32, 0.")},
         PlayerBackToStart()},
        // The first press of a right double click already steps toward the pointer; a step that
        // the shard has confirmed does not hold the path back while it is still being drawn.
        {"RightDoubleClickWalksThePathToTheCell",
         Plays([] { return RightDoubleClick(scripted::CellOnScreen(W::CENTRE_X + 3, W::CENTRE_Y + 3)); }),
         {LabelOver(PLAYER, "Pathfinding!"), Holds("the player on the cell clicked, the walk done",
                                                   [](const Since&) {
                                                       const CPlayerMobile* p = Player();
                                                       return p && p->locX == W::CENTRE_X + 3 &&
                                                              p->locY == W::CENTRE_Y + 3 &&
                                                              WalkQueue::state().pending == 0;
                                                   })},
         Restart()},
        // A step closes the bank box, and a container that is out of reach once the step is done.
        {"StepsCloseTheBankBoxAndContainersOutOfReach",
         Then(OpenWindows(
                  {testshard::house::ItemMessage(FAR_CRATE, W::CRATE, W::CENTRE_X, W::CENTRE_Y + 3, 0),
                   OpenContainer(FAR_CRATE), Worn(BANK_BOX, W::CRATE, BANK_LAYER), OpenContainer(BANK_BOX)},
                  {FAR_CRATE, BANK_BOX}),
              Plays(StepKey(0) + StepKey(0))),
         {PlayerAt(W::CENTRE_X, W::CENTRE_Y - 1), WindowClosed("bank box", BANK_BOX),
          WindowClosed("crate 4 cells away", FAR_CRATE)},
         Then(PlayerBackToStart(), Delete({FAR_CRATE, BANK_BOX}))},
        // The server moving the player closes the bank box: the player left the banker.
        {"ServerMovingThePlayerClosesTheBankBox",
         Then(OpenWindows({Worn(BANK_BOX, W::CRATE, BANK_LAYER), OpenContainer(BANK_BOX)}, {BANK_BOX}),
              Push({PlayerUpdate(0)})),
         {WindowClosed("bank box", BANK_BOX)},
         Delete({BANK_BOX})},
    };
}

INSTANTIATE_TEST_SUITE_P(Walk, WiringRows, testing::ValuesIn(WalkRows()), RowName);

} // namespace wiring_walk_test
