// The combat ability book: opened once by its gump id, its index lines and pages, the weapon names
// of an ability's spread, and arming from its icons with the exact messages.
#include "windows/WindowFixture.h"

#include "datakit/WorldFormats.h"
#include "render/FontManager.h"
#include "windows/AbilityBookGump.h"
#include "windows/IconGump.h"
#include "windows/WeaponAbilities.h"
#include "world/TileData.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Weapon ability state is static and outlives a test, so it is reset on both sides of each one.
// The base fixture is set up first and torn down last, which keeps it in place around both resets.
class AbilityBook : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        WeaponAbilities::Reset();
    }
    void TearDown() override
    {
        WeaponAbilities::Reset();
        WindowFixture::TearDown();
    }
    int lineY(int line) const
    {
        int w = 0, h = 0, a = 0;
        render::FontManager::CalcInfo(9, "Aq", &w, &h, &a);
        return 43 + line * std::max(h, 1) + 1;
    }
    // The expected 15-byte message, whose length stands in its second and third bytes (0x000F).
    // Only the last byte but one varies: the ability, or 0 to disarm.
    static Bytes arm(uint8_t ability)
    {
        return {0xD7, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x42, 0x00, 0x19, 0x00, 0x00, 0x00, 0x00, ability, 0x07};
    }
};

TEST_F(AbilityBook, OpensOnceByItsGumpId)
{
    CGump* first = CGumpManager::OpenGump(nullptr, CAbilityBookGump::GUMP_ID, nullptr, false, false);
    ASSERT_TRUE(first && first->IsAbilityBook());
    EXPECT_EQ(CGumpManager::OpenGump(nullptr, CAbilityBookGump::GUMP_ID, nullptr, false, false), first);
}

TEST_F(AbilityBook, IndexLinesOpenTheirAbilitysSpread)
{
    CAbilityBookGump* book = CAbilityBookGump::Open();
    EXPECT_EQ(book->AbilityAt(60, lineY(0)), 1);
    EXPECT_EQ(book->AbilityAt(60, lineY(8)), 9);
    EXPECT_EQ(book->AbilityAt(60, lineY(9)), 0);
    EXPECT_EQ(book->AbilityAt(220, lineY(3)), 13);
    EXPECT_EQ(book->AbilityAt(220, lineY(4)), 0);
    book->SingleClickAction(220, lineY(1));
    EXPECT_EQ(book->leftPage, 23) << "ability 11 on pages 23 and 24";
    // The corner's double click goes to the last spread, not the next: ability 13 starts at page 2
    // * 13 + 1 = 27.
    book->DoubleClickAction(CAbilityBookGump::RIGHT_CORNER_X + 1, CAbilityBookGump::CORNER_Y + 1);
    EXPECT_EQ(book->leftPage, 27);
    const std::vector<std::string> weapons = CAbilityBookGump::WeaponNames(11);
    ASSERT_EQ(weapons.size(), 11u);
    EXPECT_EQ(weapons.back(), "Bare Hands");
}

// A weapon's line is the name its tile data record holds, each word capitalised: the article
// that the record's flags give the name elsewhere is not part of it.
TEST_F(AbilityBook, AWeaponLineIsTheTileNameWithoutItsArticle)
{
    struct Row {
        int graphic;
        uint32_t flags;
        const char* name;
        const char* shown;
    };
    const Row rows[] = {
        {5117, TILE_ARTICLE_A, "war fork", "War Fork"},
        {9932, TILE_ARTICLE_AN, "elven blade", "Elven Blade"},
        {9933, TILE_ARTICLE_A | TILE_ARTICLE_AN, "leafblade", "Leafblade"},
    };
    // Tile data is loaded a whole group at a time, so rows whose graphics fall in the same group
    // are gathered and go in together.
    std::map<int, std::vector<datakit::ItemTileDesc>> groups;
    std::vector<std::string> expected;
    for (const Row& r : rows) {
        groups[TileData::ITEM_GROUP_FIRST + r.graphic / TileData::GROUP_ROWS].push_back(
            {r.graphic, r.flags, 0, 0, 0, 0, 0, 0, 0, r.name});
        // Kept in row order, so the comparison also checks the order of the lines.
        expected.push_back(r.shown);
    }
    for (const auto& [group, descs] : groups) {
        const datakit::Bytes data = datakit::ItemTileGroup(descs, group);
        ASSERT_TRUE(TileData::SetItemGroup(group, data.data(), data.size(), nullptr));
    }
    // Ability 10's pages list exactly these three graphics.
    EXPECT_EQ(CAbilityBookGump::WeaponNames(10), expected);
}

TEST_F(AbilityBook, DoubleClickingAnIconArmsThenDisarms)
{
    CAbilityBookGump* book = CAbilityBookGump::Open();
    auto* icon = new CAbilityIconGump(5, 5, 1);
    CGumpManager::AddGump(icon, nullptr);
    // Drops what was sent so far, so the final check sees just the two ability messages.
    sent();
    const int px = CAbilityBookGump::ICON_X + 2, py = CAbilityBookGump::PRIMARY_ICON_Y + 2;
    ASSERT_EQ(book->IconAt(px, py), 1);
    book->DoubleClickAction(px, py);
    EXPECT_EQ(GetActiveAbility(), 5);
    // The same icon toggles: its ability is active now, so this click sends 0.
    book->DoubleClickAction(px, py);
    EXPECT_EQ(GetActiveAbility(), 0);
    EXPECT_EQ(book->IconAt(px, CAbilityBookGump::SECONDARY_ICON_Y + 2), 2);
    EXPECT_EQ(sent(), (std::vector<Bytes>{arm(5), arm(0)}));
}

TEST_F(AbilityBook, DraggingAnIconOutMakesAnAbilityIcon)
{
    CAbilityBookGump* book = CAbilityBookGump::Open();
    const int px = CAbilityBookGump::ICON_X + 2, py = CAbilityBookGump::SECONDARY_ICON_Y + 2;
    book->OnLButtonDown(px, py);
    // The button is still down after this move of 6 pixels, so the new icon holds the mouse
    // capture and can be found there.
    book->OnMouseDrag(px + 6, py);
    CGump* capture = CGumpManager::GetCapture();
    ASSERT_TRUE(capture && capture->IsAbilityIcon());
    EXPECT_EQ(static_cast<CAbilityIconGump*>(capture)->which, 2);
}

} // namespace
