// The wiring rows of a container window under the player's hand: what a press and a lift take, and
// where a drop puts it (or, out of reach, refuses it), and a stack lifted asks how many.
#include "WiringHarness.h"

#include "datakit/SoundDemo.h"
#include "datakit/WorldDemo.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "testshard/HouseScenario.h"
#include "testshard/TestShard.h"
#include "windows/ContainerGump.h"
#include "world/ObjectManager.h"

#include <algorithm>

namespace wiring_containers_test {

using namespace wiring;
using W = datakit::DemoWorld;

// A crate beside the player holding two glasses side by side, the second partly over the first.
constexpr uint32_t CRATE = 0x40000920, FIRST = 0x40000921, SECOND = 0x40000922;
constexpr uint16_t CRATE_ART = 60, GLASS = 206;
// Or a stack of five kegs of ale.
constexpr uint32_t ALE_STACK = 0x40000923;

bool Known(uint32_t serial)
{
    return CObjectManager::GetObjBySerial(serial) != nullptr;
}

CGump* CrateWindow()
{
    return ContainerWindowOf(CRATE);
}

// An item in the crate at a point of its window.
Bytes InCrate(uint32_t serial, uint16_t graphic, uint16_t amount, uint16_t x, uint16_t y)
{
    return InContainer(CRATE, serial, graphic, amount, x, y);
}

// The crate in the world, its window open with the items in it (by default the two glasses).
std::vector<Bytes> CrateOpened(std::vector<Bytes> items = {InCrate(FIRST, GLASS, 1, 60, 80),
                                                           InCrate(SECOND, GLASS, 1, 66, 80)})
{
    Bytes open{0x24};
    testshard::AppendBe32(open, CRATE);
    testshard::AppendBe16(open, CRATE_ART);
    Bytes contents;
    testshard::AppendBe16(contents, uint16_t(items.size()));
    for (const Bytes& item : items)
        contents.insert(contents.end(), item.begin(), item.end());
    return {testshard::house::ItemMessage(CRATE, W::CRATE, uint16_t(W::CENTRE_X + 1),
                                          uint16_t(W::CENTRE_Y + 1), 0),
            open, testshard::VariableMessage(0x3C, contents)};
}

// A point of the window over the first glass and one over the second no farther from it than a
// hand slips before a lift; both where nothing lies over the window.
struct Neighbours {
    scripted::ScreenPoint first{-1, -1}, second{-1, -1};
};

Neighbours GlassesSideBySide()
{
    CGump* window = CrateWindow();
    const auto reaches = [window](int gx, int gy, uint32_t serial) {
        if (window->GetItemSerialAt(gx, gy) != serial)
            return false;
        window->GumpToScreenCoords(gx, gy);
        return CGumpManager::GetGumpAt(gx, gy, nullptr, true) == window;
    };
    constexpr int SLIP = CContainerGump::LIFT_SLOP - 1;
    for (int gy = 0; window && gy < window->height; ++gy)
        for (int gx = 0; gx < window->width; ++gx) {
            if (!reaches(gx, gy, FIRST))
                continue;
            for (int dy = -SLIP; dy <= SLIP; ++dy)
                for (int dx = -SLIP; dx <= SLIP; ++dx)
                    if (reaches(gx + dx, gy + dy, SECOND))
                        return {scripted::On(window, gx, gy), scripted::On(window, gx + dx, gy + dy)};
        }
    return {};
}

// A point of the window nearest its middle where a press reaches the window and no item lies, at
// least a glass's width from both glasses.
scripted::ScreenPoint EmptySpot()
{
    CGump* window = CrateWindow();
    if (!window)
        return {-1, -1};
    const auto clear = [window](int gx, int gy) {
        for (int dy = -12; dy <= 12; dy += 4)
            for (int dx = -12; dx <= 12; dx += 4)
                if (window->GetItemSerialAt(gx + dx, gy + dy) != 0)
                    return false;
        int sx = gx, sy = gy;
        window->GumpToScreenCoords(sx, sy);
        return CGumpManager::GetGumpAt(sx, sy, nullptr, true) == window;
    };
    const int midX = window->width / 2, midY = window->height / 2;
    for (int d = 0; d < std::max(window->width, window->height); ++d)
        for (int gy = midY - d; gy <= midY + d; ++gy)
            for (int gx = midX - d; gx <= midX + d; ++gx)
                if (gx >= 0 && gy >= 0 && gx < window->width && gy < window->height && clear(gx, gy))
                    return scripted::On(window, gx, gy);
    return {-1, -1};
}

// The crate and what it holds gone, with its window.
Action CrateDeleted()
{
    return PushUntil({Deleted(FIRST), Deleted(SECOND), Deleted(ALE_STACK), Deleted(CRATE)}, [] {
        return !Known(CRATE) && !Known(FIRST) && !Known(SECOND) && !Known(ALE_STACK) && !CrateWindow();
    });
}

// The server refuses the lift, which puts the glass back; then the crate goes.
Action CrateGone()
{
    return Then(PushUntil({{0x27, 0x00}}, [] { return Known(FIRST) && Known(SECOND); }), CrateDeleted());
}

// A point of the crate's window over an item, where a press reaches the window; (-1, -1) when none.
scripted::ScreenPoint ItemInWindow(uint32_t serial)
{
    return ItemInContainerWindow(CRATE, serial);
}

std::vector<Row> ContainerRows()
{
    return {
        // A glass let go on the ground out of the player's reach stays in the hand, with the
        // refusal's sound.
        {"GlassLetGoOutOfReachIsRefusedWithItsSound",
         Then(Then(PushUntil(CrateOpened(), [] { return CrateWindow() && Known(FIRST) && Known(SECOND); }),
                   Idle(2)),
              Plays([] {
                  const scripted::ScreenPoint at = ItemInWindow(FIRST);
                  if (!scripted::Found(at))
                      return std::string("wait 1\n");
                  return "move " + scripted::At(at) + "\nwait 2\nbutton left down " + scripted::At(at) +
                         "\nwait 1\nmove 20 470\nwait 4\nbutton left up 20 470\nwait 2\n";
              })),
         {SoundPlays(datakit::SoundIds::DROP),
          Holds("no drop sent", [](const Since& s) { return s.Sent(0x08).empty(); })},
         CrateGone()},
        // Let go a second time while the first refusal still sounds: that sound is not started
        // again on a channel of its own.
        {"GlassLetGoTwiceOutOfReachSoundsTheRefusalOnce",
         Then(Then(Then(PushUntil(CrateOpened(),
                                  [] { return CrateWindow() && Known(FIRST) && Known(SECOND); }),
                        Idle(2)),
                   SoundStopped(datakit::SoundIds::DROP)),
              Plays([] {
                  const scripted::ScreenPoint at = ItemInWindow(FIRST);
                  if (!scripted::Found(at))
                      return std::string("wait 1\n");
                  return "move " + scripted::At(at) + "\nwait 2\nbutton left down " + scripted::At(at) +
                         "\nwait 1\nmove 20 470\nwait 4\nbutton left up 20 470\nwait 2\n"
                         "button left down 40 470\nwait 1\nbutton left up 40 470\nwait 2\n";
              })),
         {SoundPlays(datakit::SoundIds::DROP),
          Holds("the refusal sound started once",
                [](const Since& s) {
                    const std::vector<int> sounds = s.Sounds();
                    return std::count(sounds.begin(), sounds.end(), datakit::SoundIds::DROP) == 1;
                }),
          Holds("no drop sent", [](const Since& s) { return s.Sent(0x08).empty(); })},
         CrateGone()},
        // A stack lifted asks first how many to take.
        {"LiftingAStackAsksHowMany",
         Then(Then(PushUntil(CrateOpened({InCrate(ALE_STACK, W::ALE, 5, 60, 80)}),
                             [] { return CrateWindow() && Known(ALE_STACK); }),
                   Idle(2)),
              Plays([] {
                  const scripted::ScreenPoint at = ItemInWindow(ALE_STACK);
                  if (!scripted::Found(at))
                      return std::string("wait 1\n");
                  return "move " + scripted::At(at) + "\nwait 2\nbutton left down " + scripted::At(at) +
                         "\nwait 1\nmove " + scripted::At({at.x + 12, at.y + 12}) +
                         "\nwait 30\nbutton left up " + scripted::At({at.x + 12, at.y + 12}) + "\nwait 2\n";
              })),
         {WindowOpens("stack gump")},
         Then(CloseWindows("stack gump"), CrateDeleted())},
        // A glass dragged to an empty part of the window and let go there is put down in the crate.
        {"GlassDraggedWithinTheWindowIsPutDownInTheCrate",
         Then(Then(PushUntil(CrateOpened(), [] { return CrateWindow() && Known(FIRST) && Known(SECOND); }),
                   Idle(2)),
              Plays([] {
                  const Neighbours at = GlassesSideBySide();
                  const scripted::ScreenPoint to = EmptySpot();
                  if (!scripted::Found(at.first) || !scripted::Found(to))
                      return std::string("wait 1\n");
                  return "move " + scripted::At(at.first) + "\nwait 2\nbutton left down " +
                         scripted::At(at.first) + "\nwait 1\nmove " + scripted::At(to) +
                         "\nwait 4\nbutton left up " + scripted::At(to) + "\nwait 2\n";
              })),
         {Holds("a drop of the glass into the crate",
                [](const Since& s) {
                    const auto drops = s.Sent(0x08);
                    return std::any_of(drops.begin(), drops.end(), [](const Bytes& m) {
                        return m.size() == 14 && testshard::ReadBe32(m, 1) == FIRST &&
                               testshard::ReadBe32(m, 10) == CRATE;
                    });
                })},
         CrateGone()},
        // A press on an item, the hand slipping onto its neighbour before the press turns into a
        // lift: the item pressed on is the one lifted.
        {"LiftTakesTheItemPressedOnNotTheOneTheHandSlippedTo",
         Then(Then(PushUntil(CrateOpened(), [] { return CrateWindow() && Known(FIRST) && Known(SECOND); }),
                   Idle(2)),
              Plays([] {
                  const Neighbours at = GlassesSideBySide();
                  if (!scripted::Found(at.first) || !scripted::Found(at.second))
                      return std::string("wait 1\n");
                  return "move " + scripted::At(at.first) + "\nwait 2\nbutton left down " +
                         scripted::At(at.first) + "\nwait 1\nmove " + scripted::At(at.second) +
                         "\nwait 30\nbutton left up " + scripted::At(at.second) + "\nwait 2\n";
              })),
         {Sends([] {
             Bytes m{0x07};
             testshard::AppendBe32(m, FIRST);
             testshard::AppendBe16(m, 1);
             return m;
         }())},
         CrateGone()},
    };
}

INSTANTIATE_TEST_SUITE_P(Containers, WiringRows, testing::ValuesIn(ContainerRows()), RowName);

} // namespace wiring_containers_test
