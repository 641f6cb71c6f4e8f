// The saved layout of the book-like windows, written and read back: the journal with its size,
// the fighting style window minimised, the ability book and a spellbook each on the spread it
// showed. The spellbook is asked for again and takes its place when the server opens it.
#include "windows/WindowFixture.h"

#include "app/AppDesktop.h"
#include "gumps/DesktopFile.h"
#include "gumps/DesktopLayout.h"
#include "testshard/GameWindowFixtures.h"
#include "windows/AbilityBookGump.h"
#include "windows/FightingGump.h"
#include "windows/SpellbookGump.h"
#include "windows/TextGump.h"
#include "world/ContainerObj.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t DESK_SPELLBOOK = 0x40000C01;

class BookDesktop : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        DesktopLayout::Reset();
        DesktopLayout::SetServices(&desktop);
    }
    void TearDown() override
    {
        DesktopLayout::SetServices(nullptr);
        DesktopLayout::Reset();
        WindowFixture::TearDown();
    }
    void openSpellbook() { deliver(worldtest::Msg(0x24).u32(DESK_SPELLBOOK).u16(0xFFFF).Fixed()); }

    AppDesktopServices desktop;
};

TEST_F(BookDesktop, TheBookLikeWindowsComeBackWhereAndAsTheyWere)
{
    // A spellbook in the player's pack with every spell of the first two circles.
    deliver(worldtest::Msg(0x25)
                .u32(DESK_SPELLBOOK)
                .u16(3643)
                .u8(0)
                .u16(1)
                .u16(40)
                .u16(50)
                .u32(PLAYER_SERIAL)
                .u16(0)
                .Fixed());
    deliver(testshard::SpellbookContentMessage(DESK_SPELLBOOK, 3643, 1, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));
    openSpellbook();
    auto* spellbook = find<CSpellbookGump>(&CGump::IsSpellbookGump);
    ASSERT_NE(spellbook, nullptr);
    spellbook->MoveTo(60, 70, true, nullptr, false);
    spellbook->leftPage = 3;
    spellbook->Redraw();

    CTextGump* journal = CTextGump::Open(120, 130);
    ASSERT_NE(journal, nullptr);
    journal->OnResize(journal->width + 40, journal->height + 30, 0);
    const int journalW = journal->width, journalH = journal->height;
    auto* fighting = new CFightingGump(30, 40);
    CGumpManager::AddGump(fighting, nullptr);
    fighting->Minimize();
    const int fightingX = fighting->x, fightingY = fighting->y;
    CAbilityBookGump* abilities = CAbilityBookGump::Open();
    ASSERT_NE(abilities, nullptr);
    abilities->MoveTo(200, 20, true, nullptr, false);
    abilities->leftPage = 5;
    abilities->Redraw();

    const std::string saved = FormatDesktopFile(DesktopLayout::CollectDesktop());
    while (CGump* g = CGumpManager::Head())
        delete g;
    CGumpManager::DeletePending();
    sent();

    ASSERT_TRUE(DesktopLayout::LoadDesktop(ParseDesktopFile(saved)));
    journal = find<CTextGump>(&CGump::IsTextGump);
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->x, 120);
    EXPECT_EQ(journal->y, 130);
    EXPECT_EQ(journal->width, journalW);
    EXPECT_EQ(journal->height, journalH);
    fighting = find<CFightingGump>(&CGump::IsFightingGump);
    ASSERT_NE(fighting, nullptr);
    EXPECT_TRUE(fighting->IsMinimized());
    EXPECT_EQ(fighting->x, fightingX);
    EXPECT_EQ(fighting->y, fightingY);
    abilities = find<CAbilityBookGump>(&CGump::IsAbilityBook);
    ASSERT_NE(abilities, nullptr);
    EXPECT_EQ(abilities->x, 200);
    EXPECT_EQ(abilities->y, 20);
    EXPECT_EQ(abilities->leftPage, 5);

    // The spellbook waits for the server; when it opens it takes its place and spread.
    EXPECT_EQ(find<CSpellbookGump>(&CGump::IsSpellbookGump), nullptr);
    openSpellbook();
    spellbook = find<CSpellbookGump>(&CGump::IsSpellbookGump);
    ASSERT_NE(spellbook, nullptr);
    EXPECT_EQ(spellbook->x, 60);
    EXPECT_EQ(spellbook->y, 70);
    EXPECT_EQ(spellbook->leftPage, 3);
}

} // namespace
