// The player's windows drawn from the data kit's art and the status and party messages, compared
// pixel for pixel: status windows big and small (the player, a party member, another mobile, one
// whose mobile is gone), the party manifest and the menu bar open and folded.
#include "WindowFixture.h"
#include "render/GoldenImage.h"

#include "gumps/ToggleControlGump.h"
#include "windows/MenuBarGump.h"
#include "windows/PartyGump.h"
#include "windows/StatusGump.h"
#include "windows/TargetGump.h"

namespace {

class PlayerWindowGolden : public WindowFixture {
protected:
    ::testing::AssertionResult matches(const std::string& name)
    {
        return rendertest::PresentedFrameMatches(
            shell, [&] { drawFrame(); }, name, "windows/golden");
    }
    CStatusGump* bar(CMobile* m, bool small, int x, int y)
    {
        CStatusGump* w = StatusWindows::Open(m, small);
        w->MoveTo(x, y, true, nullptr, false);
        return w;
    }
};

TEST_F(PlayerWindowGolden, StatusWindowsOfThePlayerAndOthers)
{
    shell.inWorld = false;
    CStatusGump* big = bar(player, false, 10, 10);
    deliver(statusMessage(PLAYER_SERIAL, "Hero", 30, 60));
    // The player's own small bar lies in a second window of the player: the big one stays big.
    CMobile* orc = mobileAt(0xA01, 1, 0, 6);
    bar(orc, true, 10, 220);
    deliver(statusMessage(0xA01, "Orc Captain", 70, 50));
    CMobile* poisoned = mobileAt(0xA02, 2, 0, 3);
    poisoned->statusFlags = 0x04;
    bar(poisoned, true, 200, 220);
    deliver(statusMessage(0xA02, "Sick Rat", 10, 40));
    CMobile* gone = mobileAt(0xA03, 3, 0, 3);
    CStatusGump* away = bar(gone, true, 390, 220);
    deliver(statusMessage(0xA03, "Wanderer", 1, 2));
    deliver(worldtest::Msg(0x1D).u32(0xA03).Fixed());
    away->Redraw();
    auto* ownSmall = new CStatusGump(player, true);
    ownSmall->record = big->record;
    CGumpManager::AddGump(ownSmall, nullptr);
    ownSmall->MoveTo(10, 300, true, nullptr, false);
    ownSmall->Redraw();
    ShowLastTargetGump(orc);
    CTargetGump* target = FindTargetGumpBySerial(0xA01);
    target->hits = 20;
    target->hitsMax = 80;
    target->Repaint();
    target->MoveTo(300, 320, true, nullptr, false);
    EXPECT_TRUE(matches("status_windows"));
}

TEST_F(PlayerWindowGolden, PartyBarsAndTheManifest)
{
    shell.inWorld = false;
    CMobile* friendly = mobileAt(0xB01, 1, 0, 2);
    deliver(partyList({PLAYER_SERIAL, 0xB01, 0xB02}));
    bar(player, true, 470, 10);
    bar(friendly, true, 470, 80);
    deliver(statusMessage(PLAYER_SERIAL, "Hero", 50, 60));
    deliver(statusMessage(0xB01, "Healer", 15, 60));
    // A member out of sight: the server sent its status once, then it left.
    CMobile* far = mobileAt(0xB02, 3, 0, 1);
    CStatusGump* away = bar(far, true, 470, 150);
    deliver(statusMessage(0xB02, "Scout", 5, 10));
    deliver(worldtest::Msg(0x1D).u32(0xB02).Fixed());
    away->Redraw();
    OpenPartyGump();
    PartyGump::Current()->MoveTo(5, 0, true, nullptr, false);
    EXPECT_TRUE(matches("party_windows"));
}

TEST_F(PlayerWindowGolden, TheMenuBarOpenAndFolded)
{
    drawFrame();
    auto* bar = static_cast<MenuBarGump*>(CGumpManager::GetMenuBar());
    ASSERT_TRUE(bar);
    EXPECT_TRUE(matches("menubar_open"));
    bar->toggle->checked = false;
    bar->toggle->Redraw();
    std::fill(shell.pixels.begin(), shell.pixels.end(), 0);
    EXPECT_TRUE(matches("menubar_folded"));
}

} // namespace
