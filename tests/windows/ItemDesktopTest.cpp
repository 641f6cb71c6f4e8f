// The item windows and the icons in the saved layout, written and read back. The player's
// backpack and a crate inside it, both open, with the ability book and the item-property window
// beside them: the containers are written one depth after the other, holder first, and the windows
// that hold no container once however many depths there are. The paperdoll, status, skills and
// container windows come back where and as they were: the status window at once, the others when
// the server answers the requests the layout sends, the containers one at a time. Spell, skill and
// ability icons come back standing for the same spell, skill or ability; a record that names none
// makes no icon.
#include "windows/WindowFixture.h"

#include "app/AppDesktop.h"
#include "config/ConfigOptions.h"
#include "gumps/DesktopFile.h"
#include "gumps/DesktopLayout.h"
#include "net/ConnectionManager.h"
#include "testshard/GameWindowScenario.h"
#include "testshard/WorldScenario.h"
#include "windows/AbilityBookGump.h"
#include "windows/IconGump.h"
#include "windows/NewItemPropGump.h"
#include "windows/SkillGump.h"
#include "windows/SkillTable.h"
#include "windows/StatusGump.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using W = datakit::DemoWorld;

constexpr uint32_t PACK = 0x40000D01;
constexpr uint32_t CRATE = 0x40000D02;
constexpr uint16_t CONTAINER_ART = testshard::windows::BAG_ART;

class ItemDesktop : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        DesktopLayout::Reset();
        DesktopLayout::SetServices(&desktop);
        CNewItemPropGump::Reset();
    }
    void TearDown() override
    {
        ConnectionManager::state().inWorldFlag = false;
        DesktopLayout::SetServices(nullptr);
        DesktopLayout::Reset();
        WindowFixture::TearDown();
        CNewItemPropGump::Reset();
    }

    // The backpack worn on its layer (a container the player holds directly) and a crate in it,
    // each opened by the server.
    void packWithCrate()
    {
        deliver(worldtest::Msg(0x2E)
                    .u32(PACK)
                    .u16(W::CRATE)
                    .u8(0)
                    .u8(CMobile::LAYER_BACKPACK)
                    .u32(PLAYER_SERIAL)
                    .u16(0)
                    .Fixed());
        openContainer(PACK);
        putCrateInPack();
        openContainer(CRATE);
    }
    // What the server sends with the backpack's contents.
    void putCrateInPack()
    {
        deliver(worldtest::Msg(0x25)
                    .u32(CRATE)
                    .u16(W::CRATE)
                    .u8(0)
                    .u16(1)
                    .u16(40)
                    .u16(50)
                    .u32(PACK)
                    .u16(0)
                    .Fixed());
    }
    void openContainer(uint32_t serial)
    {
        deliver(worldtest::Msg(0x24).u32(serial).u16(CONTAINER_ART).Fixed());
    }
    CGump* containerWindow(uint32_t serial)
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (g->IsContainerGump() && !g->closing && g->owner &&
                static_cast<CDynamicObj*>(g->owner.get())->serial == serial)
                return g;
        return nullptr;
    }
    static std::vector<DesktopRecord> recordsOf(const DesktopFile& file, uint8_t kind)
    {
        std::vector<DesktopRecord> out;
        for (const DesktopRecord& d : file.records)
            if (d.kind == kind)
                out.push_back(d);
        return out;
    }

    template <class T> static std::vector<T*> windowsOf(bool (CGump::*kind)())
    {
        std::vector<T*> out;
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if ((g->*kind)() && !g->closing)
                out.push_back(static_cast<T*>(g));
        return out;
    }
    static void closeEverything()
    {
        while (CGump* g = CGumpManager::Head())
            delete g;
        CGumpManager::DeletePending();
    }
    static std::string le32(uint32_t v)
    {
        std::string r;
        for (int i = 0; i < 4; ++i)
            r += char(v >> (8 * i));
        return r;
    }
    // An icon record: the kind, the place and the number byte.
    static std::string iconRecord(uint8_t kind, int32_t x, int32_t y, uint8_t number)
    {
        return char(kind) + le32(uint32_t(x)) + le32(uint32_t(y)) + char(number);
    }

    AppDesktopServices desktop;
};

TEST_F(ItemDesktop, WindowsBesideNestedContainersAreWrittenOnce)
{
    packWithCrate();
    ASSERT_NE(containerWindow(PACK), nullptr);
    ASSERT_NE(containerWindow(CRATE), nullptr);
    ASSERT_NE(CAbilityBookGump::Open(), nullptr);
    new CNewItemPropGump(300, 200);
    ASSERT_NE(CNewItemPropGump::Find(), nullptr);

    const DesktopFile file = ParseDesktopFile(FormatDesktopFile(DesktopLayout::CollectDesktop()));
    const std::vector<DesktopRecord> containers = recordsOf(file, DSK_CONTAINER);
    ASSERT_EQ(containers.size(), 2u);
    EXPECT_EQ(containers[0].serial, PACK);
    EXPECT_EQ(containers[1].serial, CRATE);
    EXPECT_EQ(recordsOf(file, DSK_ABILITYBOOK).size(), 1u);
    EXPECT_EQ(recordsOf(file, DSK_ITEMPROPS).size(), 1u);
}

// Another mobile's skills, shown in a window of their own above the player's, are not the skills
// window the layout keeps: the player's window comes back at its own place.
TEST_F(ItemDesktop, OnlyThePlayersOwnSkillsWindowIsWritten)
{
    SkillTable::SetOpenSkillGumpOnReply(true);
    deliver(testshard::world::SkillListMessage(0, {{0, 505, 500, 0, 0}}));
    CSkillGump* own = CSkillGump::Main();
    ASSERT_NE(own, nullptr);
    own->MoveTo(150, 80, true, nullptr, false);
    deliver(testshard::world::SkillListMessage(1, {{0, 700, 700, 0, 0}}));
    ASSERT_NE(CGumpManager::Head(), own);
    ASSERT_TRUE(CGumpManager::Head()->IsSkillGump());

    const DesktopFile file = ParseDesktopFile(FormatDesktopFile(DesktopLayout::CollectDesktop()));
    const std::vector<DesktopRecord> skills = recordsOf(file, DSK_SKILLS);
    ASSERT_EQ(skills.size(), 1u);
    EXPECT_EQ(skills[0].x, 150);
    EXPECT_EQ(skills[0].y, 80);
}

TEST_F(ItemDesktop, IconsComeBackWhereTheyStoodStandingForTheSameThing)
{
    // A spell of each numbering the icons draw from, a skill, and both ability icons.
    struct Placed {
        int kind; // 8 spell, 20 skill, 21 ability
        int value, x, y;
    };
    const Placed placed[] = {{DSK_SPELLICON, 1, 10, 300},
                             {DSK_SPELLICON, 101, 60, 300},
                             {DSK_SKILLICON, 3, 110, 300},
                             {DSK_ABILITYICON, 1, 200, 300},
                             {DSK_ABILITYICON, 2, 250, 310}};
    for (const Placed& p : placed) {
        CGump* icon = p.kind == DSK_SPELLICON ? static_cast<CGump*>(new CSpellIconGump(p.x, p.y, p.value))
                      : p.kind == DSK_SKILLICON
                          ? static_cast<CGump*>(new CSkillIconGump(p.x, p.y, p.value))
                          : static_cast<CGump*>(new CAbilityIconGump(p.x, p.y, p.value));
        CGumpManager::AddGump(icon, nullptr);
    }
    const std::string saved = FormatDesktopFile(DesktopLayout::CollectDesktop());
    closeEverything();

    ASSERT_TRUE(DesktopLayout::LoadDesktop(ParseDesktopFile(saved)));
    const auto spells = windowsOf<CSpellIconGump>(&CGump::IsSpellIcon);
    const auto skills = windowsOf<CSkillIconGump>(&CGump::IsSkillIcon);
    const auto abilities = windowsOf<CAbilityIconGump>(&CGump::IsAbilityIcon);
    EXPECT_EQ(spells.size() + skills.size() + abilities.size(), std::size(placed));
    for (const Placed& p : placed) {
        bool found = false;
        const auto at = [&](const CGump* g, int value) {
            return g->x == p.x && g->y == p.y && value == p.value;
        };
        if (p.kind == DSK_SPELLICON)
            found = std::any_of(spells.begin(), spells.end(), [&](auto* g) { return at(g, g->spell); });
        else if (p.kind == DSK_SKILLICON)
            found = std::any_of(skills.begin(), skills.end(), [&](auto* g) { return at(g, g->skill); });
        else
            found = std::any_of(abilities.begin(), abilities.end(), [&](auto* g) { return at(g, g->which); });
        EXPECT_TRUE(found) << "kind " << p.kind << " value " << p.value;
    }
}

TEST_F(ItemDesktop, AnIconRecordNamingNothingMakesNoIconAndTheReadGoesOn)
{
    const std::string bytes =
        le32(PLAYER_SERIAL) + iconRecord(DSK_SPELLICON, 1, 1, 69) + // spell 70: no such spell
        iconRecord(DSK_SPELLICON, 1, 1, 255) +                      // spell 256
        iconRecord(DSK_ABILITYICON, 1, 1, 0) +                      // neither primary nor secondary
        iconRecord(DSK_ABILITYICON, 1, 1, 3) + iconRecord(DSK_SKILLICON, 1, 1, 200) + // past the skill table
        iconRecord(DSK_SPELLICON, 40, 50, 63); // spell 64, the last of its book
    ASSERT_TRUE(DesktopLayout::LoadDesktop(ParseDesktopFile(bytes)));
    EXPECT_TRUE(windowsOf<CAbilityIconGump>(&CGump::IsAbilityIcon).empty());
    EXPECT_TRUE(windowsOf<CSkillIconGump>(&CGump::IsSkillIcon).empty());
    const auto spells = windowsOf<CSpellIconGump>(&CGump::IsSpellIcon);
    ASSERT_EQ(spells.size(), 1u);
    EXPECT_EQ(spells[0]->spell, 64);
    EXPECT_EQ(spells[0]->x, 40);
    EXPECT_EQ(spells[0]->y, 50);
}

// The fighting-style window of a minimised record is made at the screen's corner, minimised, and
// only then put where it stood: restored, it opens at the corner, not over its icon.
TEST_F(ItemDesktop, AMinimisedFightingWindowComesBackAsItsIconAndOpensAtTheCorner)
{
    for (bool minimised : {false, true}) {
        closeEverything();
        const std::string bytes =
            le32(PLAYER_SERIAL) + char(DSK_FIGHTING) + le32(200) + le32(300) + char(minimised ? 1 : 0);
        ASSERT_TRUE(DesktopLayout::LoadDesktop(ParseDesktopFile(bytes)));
        const auto windows = windowsOf<CGump>(&CGump::IsFightingGump);
        ASSERT_EQ(windows.size(), 1u);
        CGump* w = windows[0];
        EXPECT_EQ(w->IsMinimized(), minimised);
        EXPECT_EQ(w->x, 200);
        EXPECT_EQ(w->y, 300);
        if (minimised) {
            w->Restore();
            EXPECT_EQ(w->x, 0);
            EXPECT_EQ(w->y, 0);
        }
    }
}

// A status window saved as the small bar is made small: it is not a minimised window, so it takes
// no cell of the minimised-icon grid, and the next window minimised takes the first cell.
TEST_F(ItemDesktop, ASmallStatusBarComesBackSmallAndLeavesTheIconGridFree)
{
    Options::state().AutoArrangeMinimized = 1;
    const std::string bytes = le32(PLAYER_SERIAL) + char(DSK_STATUS) + le32(200) + le32(300) + char(1);
    ASSERT_TRUE(DesktopLayout::LoadDesktop(ParseDesktopFile(bytes)));
    const auto statuses = windowsOf<CStatusGump>(&CGump::IsStatusGump);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_TRUE(statuses[0]->IsSmall());
    EXPECT_EQ(statuses[0]->x, 200);
    EXPECT_EQ(statuses[0]->y, 300);
    EXPECT_EQ(statuses[0]->width, statuses[0]->minWidth);

    auto* other = new CGump(300, 200, nullptr, nullptr, 1, 150, 100);
    CGumpManager::AddGump(other, nullptr);
    other->Minimize();
    EXPECT_EQ(other->x, 16);
    EXPECT_EQ(other->y, 16);
}

TEST_F(ItemDesktop, TheItemWindowsComeBackWhereAndAsTheyWere)
{
    packWithCrate();
    CGump* pack = containerWindow(PACK);
    CGump* crate = containerWindow(CRATE);
    ASSERT_TRUE(pack && crate);
    pack->MoveTo(300, 40, true, nullptr, false);
    crate->MoveTo(320, 200, true, nullptr, false);
    crate->Minimize();
    const int crateX = crate->x, crateY = crate->y;

    deliver(testshard::PaperdollMessage(PLAYER_SERIAL, testshard::windows::PAPERDOLL_TITLE, 0x02));
    CGump* doll = CGumpManager::FindObjectGump(player, true, false, CGumpManager::Head(), false);
    ASSERT_TRUE(doll && doll->IsPaperdoll());
    doll->MoveTo(5, 60, true, nullptr, false);
    CGump* status = CGumpManager::OpenGump(player, 8, nullptr, false, false);
    ASSERT_NE(status, nullptr);
    status->MoveTo(400, 300, true, nullptr, false);
    SkillTable::SetOpenSkillGumpOnReply(true);
    deliver(testshard::world::SkillListMessage(0, {{0, 505, 500, 0, 0}}));
    CSkillGump* skills = CSkillGump::Main();
    ASSERT_NE(skills, nullptr);
    skills->OnResize(skills->width, skills->height + 60, 0);
    skills->MoveTo(150, 80, true, nullptr, false);
    const int skillsHeight = skills->height;
    // Put somewhere else than where it was made: the layout keeps where it stands now.
    auto* props = new CNewItemPropGump(250, 350);
    props->MoveTo(260, 360, true, nullptr, false);

    const std::string saved = FormatDesktopFile(DesktopLayout::CollectDesktop());
    closeEverything();
    sent();

    ConnectionManager::state().inWorldFlag = true;
    DesktopLayout::state().lastStep = 100;
    ASSERT_TRUE(DesktopLayout::LoadDesktop(ParseDesktopFile(saved)));
    // The paperdoll, the status and the skills are asked for; the status window is made at once.
    PacketBuffer ownDoll, statusQuery, skillsQuery;
    BuildDoubleClick(ownDoll, PLAYER_SERIAL | 0x80000000u);
    BuildMobileQuery(statusQuery, 4, PLAYER_SERIAL);
    BuildMobileQuery(skillsQuery, 5, PLAYER_SERIAL);
    const std::vector<Bytes> asked = sent();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), built(ownDoll)), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), built(skillsQuery)), 1);
    EXPECT_GE(std::count(asked.begin(), asked.end(), built(statusQuery)), 1);
    const std::vector<CGump*> statuses = windowsOf<CGump>(&CGump::IsStatusGump);
    ASSERT_EQ(statuses.size(), 1u);
    status = statuses[0];
    EXPECT_EQ(status->owner, static_cast<CObj*>(player));
    EXPECT_EQ(status->x, 400);
    EXPECT_EQ(status->y, 300);
    EXPECT_EQ(CNewItemPropGump::state().savedX, 260);
    EXPECT_EQ(CNewItemPropGump::state().savedY, 360);

    // The server's answers open the windows at their saved places.
    deliver(testshard::PaperdollMessage(PLAYER_SERIAL, testshard::windows::PAPERDOLL_TITLE, 0x02));
    doll = CGumpManager::FindObjectGump(player, true, false, CGumpManager::Head(), false);
    ASSERT_TRUE(doll && doll->IsPaperdoll());
    EXPECT_EQ(doll->x, 5);
    EXPECT_EQ(doll->y, 60);
    deliver(testshard::world::SkillListMessage(0, {{0, 505, 500, 0, 0}}));
    skills = CSkillGump::Main();
    ASSERT_NE(skills, nullptr);
    EXPECT_EQ(skills->x, 150);
    EXPECT_EQ(skills->y, 80);
    EXPECT_EQ(skills->height, skillsHeight);

    // The containers one at a time, the holder first.
    PacketBuffer usePack, useCrate;
    BuildDoubleClick(usePack, PACK);
    BuildDoubleClick(useCrate, CRATE);
    DesktopReopenQueue::Update(103);
    EXPECT_EQ(sent(), std::vector<Bytes>{built(usePack)});
    openContainer(PACK);
    putCrateInPack();
    pack = containerWindow(PACK);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->x, 300);
    EXPECT_EQ(pack->y, 40);
    DesktopReopenQueue::Update(106);
    EXPECT_EQ(sent(), std::vector<Bytes>{built(useCrate)});
    openContainer(CRATE);
    crate = containerWindow(CRATE);
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(crate->IsMinimized());
    EXPECT_EQ(crate->x, crateX);
    EXPECT_EQ(crate->y, crateY);
    EXPECT_TRUE(DesktopReopenQueue::Idle());
}

// A layout saved on a larger screen comes back to a smaller one (a smaller desktop, resizing not
// allowed, full screen): a window whose saved place lies past the screen's edges keeps as much of
// itself on the screen as a drag would leave there, so the player can see it and take hold of it.
// A place the player can reach, partly off the screen, stays as it was saved.
TEST_F(ItemDesktop, WindowsSavedPastTheEdgesOfASmallerScreenComeBackWithinReach)
{
    shell.width = 1024;
    shell.height = 740;
    CGumpManager::ResetGumpDC();
    packWithCrate();
    CGump* pack = containerWindow(PACK);
    ASSERT_NE(pack, nullptr);
    pack->MoveTo(800, 500, true, nullptr, false);
    deliver(testshard::PaperdollMessage(PLAYER_SERIAL, testshard::windows::PAPERDOLL_TITLE, 0x02));
    CGump* doll = CGumpManager::FindObjectGump(player, true, false, CGumpManager::Head(), false);
    ASSERT_TRUE(doll && doll->IsPaperdoll());
    doll->MoveTo(645, 0, true, nullptr, false);
    CGump* status = CGumpManager::OpenGump(player, 8, nullptr, false, false);
    ASSERT_NE(status, nullptr);
    status->MoveTo(900, 600, true, nullptr, false);
    CGump* radar = CGumpManager::OpenGump(nullptr, 5010, nullptr, false, false);
    ASSERT_NE(radar, nullptr);
    radar->MoveTo(700, 100, true, nullptr, false);
    SkillTable::SetOpenSkillGumpOnReply(true);
    deliver(testshard::world::SkillListMessage(0, {{0, 505, 500, 0, 0}}));
    CSkillGump* skills = CSkillGump::Main();
    ASSERT_NE(skills, nullptr);
    skills->MoveTo(-40, 200, true, nullptr, false);
    const std::string saved = FormatDesktopFile(DesktopLayout::CollectDesktop());
    closeEverything();
    sent();

    shell.width = 640;
    shell.height = 480;
    CGumpManager::ResetGumpDC();
    ConnectionManager::state().inWorldFlag = true;
    DesktopLayout::state().lastStep = 100;
    ASSERT_TRUE(DesktopLayout::LoadDesktop(ParseDesktopFile(saved)));
    deliver(testshard::PaperdollMessage(PLAYER_SERIAL, testshard::windows::PAPERDOLL_TITLE, 0x02));
    deliver(testshard::world::SkillListMessage(0, {{0, 505, 500, 0, 0}}));
    DesktopReopenQueue::Update(103);
    openContainer(PACK);

    const auto reachable = [](CGump* g) {
        const int keepW = std::min(g->width, 50), keepH = std::min(g->height, 50);
        return g->x <= 640 - keepW && g->x + g->width >= keepW && g->y <= 480 - keepH &&
               g->y + g->height >= keepH;
    };
    const std::pair<const char*, CGump*> restored[] = {
        {"paperdoll", CGumpManager::FindObjectGump(player, true, false, CGumpManager::Head(), false)},
        {"status", CGumpManager::OpenGump(player, 8, nullptr, false, false)},
        {"radar",
         windowsOf<CGump>(&CGump::IsRadarGump).empty() ? nullptr : windowsOf<CGump>(&CGump::IsRadarGump)[0]},
        {"skills", CSkillGump::Main()},
        {"backpack", containerWindow(PACK)}};
    for (const auto& [name, g] : restored) {
        ASSERT_NE(g, nullptr) << name;
        EXPECT_TRUE(reachable(g)) << name << " at " << g->x << "," << g->y << " size " << g->width << " x "
                                  << g->height;
    }
    EXPECT_EQ(CSkillGump::Main()->x, -40);
    EXPECT_EQ(CSkillGump::Main()->y, 200);
}

} // namespace
