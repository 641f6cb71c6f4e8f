// The books, spellbooks, pickers and tips drawn from the data kit's art, compared pixel for pixel:
// a writable book's spread with its caret, a spellbook's index and spell spreads and a spell
// whose name wraps, both pickers and a tip.
#include "WindowFixture.h"
#include "render/GoldenImage.h"

#include "datafiles/VersionOverlay.h"
#include "render/FontManager.h"
#include "testshard/GameWindowFixtures.h"
#include "windows/BookGump.h"
#include "windows/PickerGumps.h"
#include "windows/SpellTable.h"
#include "windows/SpellbookGump.h"
#include "windows/TipsGump.h"
#include "world/ContainerObj.h"
#include "world/FeatureFlags.h"

namespace {

namespace ts = testshard;

class SpellWindowsGolden : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        shell.inWorld = false;
        SpellTable::startup();
        // The last spell is global and could otherwise carry over from an earlier test into the
        // picture.
        SpellTable::state().lastSpell = 0;
    }
    void TearDown() override
    {
        // Tests here switch this flag on, and it would change where later tests read a book's
        // spells from.
        ClientFeatureFlags::state().itemProperties = 0;
        WindowFixture::TearDown();
    }
    ::testing::AssertionResult matches(const std::string& name)
    {
        // The drawing is passed as a callback, so the frame is drawn within the comparison, after
        // the test has finished arranging its windows.
        return rendertest::PresentedFrameMatches(
            shell, [&] { drawFrame(); }, name, "windows/golden");
    }
};

TEST_F(SpellWindowsGolden, WritableBookWithItsCaret)
{
    constexpr uint32_t GOLDEN_BOOK = 0x40000B00;
    // The item has to exist before its messages arrive. The header then describes a book of 4
    // pages, and the page message fills pages 2 and 3, the two the picture shows.
    CObjectManager::HandleMove(GOLDEN_BOOK, 0x0FF0, 0, 1, datakit::DemoWorld::CENTRE_X,
                               datakit::DemoWorld::CENTRE_Y, 0, 0, 0, 0);
    deliver(ts::BookHeaderMessage(GOLDEN_BOOK, true, true, 4, "Journal", "Hero"));
    deliver(ts::BookPagesMessage(GOLDEN_BOOK, {{2, {"Day one.", "It rained."}}, {3, {"Day two."}}}));
    CBookGump* book = CBookGump::FindFor(CObjectManager::GetObjBySerial(GOLDEN_BOOK));
    ASSERT_TRUE(book);
    book->ShowSpread(2);
    CGumpManager::SetFocus(book);
    // Column 3 of the first line on page 3 puts the caret right after "Day" in "Day two.".
    book->caretPage = 3;
    book->caretLine = 0;
    book->caretColumn = 3;
    // The caret fields are set directly, so the window has to be told to redraw before the
    // comparison.
    book->Redraw();
    EXPECT_TRUE(matches("book_spread_555"));
}

TEST_F(SpellWindowsGolden, SpellbookIndexAndSpellSpreads)
{
    // Makes the book take its spells from the content message. 0x13 sets bits 0, 1 and 4, giving
    // spells 1, 2 and 5, and the second byte adds spell 9, the first of the second circle.
    ClientFeatureFlags::state().itemProperties = 1;
    constexpr uint32_t GOLDEN_SPELLBOOK = 0x40000B01;
    CObjectManager::HandleMove(GOLDEN_SPELLBOOK, 3643, 0, 1, datakit::DemoWorld::CENTRE_X + 1,
                               datakit::DemoWorld::CENTRE_Y, 0, 0, 0, 0);
    deliver(ts::SpellbookContentMessage(GOLDEN_SPELLBOOK, 3643, 1, {0x13, 0x01, 0, 0, 0, 0, 0, 0}));
    // Set before the window opens, and to a spell this book holds.
    SpellTable::state().lastSpell = 2;
    deliver(worldtest::Msg(0x24).u32(GOLDEN_SPELLBOOK).u16(0xFFFF).Fixed());
    auto* obj = static_cast<CSpellbookObj*>(CObjectManager::GetObjBySerial(GOLDEN_SPELLBOOK));
    // The open message above must have given the book its window. Without this check a missing one
    // would crash the test instead of failing it.
    ASSERT_TRUE(obj && obj->containerGump);
    auto* window = static_cast<CSpellbookGump*>(obj->containerGump.get());
    // A fixed place keeps the picture repeatable, since the comparison covers the position as
    // well.
    window->MoveTo(5, 5, true, nullptr, false);
    EXPECT_TRUE(matches("spellbook_index_555"));
    // The index of this kind of book takes eight pages, so page 9 is the first one with a spell on
    // it.
    window->leftPage = 9;
    window->Redraw();
    EXPECT_TRUE(matches("spellbook_spells_555"));
}

// A name that wraps takes 14 pixels a line, and its runes follow its second line: drawn with a
// title font of 9-pixel blocks, so that a line pitch taken from the glyphs would show.
TEST_F(SpellWindowsGolden, ASpellNameOfTwoLinesHasItsRunesUnderTheSecond)
{
    // Builds a block for each glyph of the font. Glyph 0 is 4 pixels wide and stays blank; the
    // others are 6 wide with the first 5 columns filled, so one empty column separates
    // neighbouring letters.
    std::vector<OverlayFontChar> blocks(render::CFont::GLYPHS);
    for (size_t g = 0; g < blocks.size(); ++g) {
        OverlayFontChar& c = blocks[g];
        c.width = g == 0 ? 4 : 6;
        c.height = 9;
        c.extra = 0;
        c.pixels.assign(size_t(c.width) * c.height, 0);
        // Testing g in the loop condition is what leaves glyph 0 blank.
        for (int y = 0; g != 0 && y < c.height; ++y)
            for (int x = 0; x < c.width - 1; ++x)
                c.pixels[size_t(y * c.width + x)] = 0x4210;
    }
    // The font has to be in place before the window draws its title. The blocks are moved away
    // here and must not be used afterwards.
    render::FontManager::ApplyOverlayFont(CSpellbookGump::TITLE_FONT, std::move(blocks));
    // In the content message below, 0x08 in the fifth byte is bit 3, which gives 1 + 4 * 8 + 3 =
    // 36.
    ClientFeatureFlags::state().itemProperties = 1;
    constexpr uint32_t GOLDEN_SPELLBOOK = 0x40000B05;
    CObjectManager::HandleMove(GOLDEN_SPELLBOOK, 3643, 0, 1, datakit::DemoWorld::CENTRE_X + 1,
                               datakit::DemoWorld::CENTRE_Y, 0, 0, 0, 0);
    // Spells 1 and 36 ("Magic Reflection").
    deliver(ts::SpellbookContentMessage(GOLDEN_SPELLBOOK, 3643, 1, {0x01, 0, 0, 0, 0x08, 0, 0, 0}));
    deliver(worldtest::Msg(0x24).u32(GOLDEN_SPELLBOOK).u16(0xFFFF).Fixed());
    auto* obj = static_cast<CSpellbookObj*>(CObjectManager::GetObjBySerial(GOLDEN_SPELLBOOK));
    ASSERT_TRUE(obj && obj->containerGump);
    auto* window = static_cast<CSpellbookGump*>(obj->containerGump.get());
    window->MoveTo(5, 5, true, nullptr, false);
    window->leftPage = 9;
    window->Redraw();
    EXPECT_TRUE(matches("spellbook_two_line_name_555"));
}

TEST_F(SpellWindowsGolden, PickersAndATip)
{
    deliver(ts::PickerMenuMessage(0x40000B02, 1, "Choose a drink",
                                  {{datakit::DemoWorld::GLASS, 0, "glass"},
                                   {datakit::DemoWorld::ALE, 33, "ale"},
                                   {datakit::DemoWorld::BARREL, 0, ""}}));
    // This picker is built directly, while the one above opens from a server message. It therefore
    // has to be added to the manager by hand before it can be drawn.
    auto* text =
        new CStringPickerGump("Where to?", 0x40000B03, 2, {{0, 0, "Home"}, {0, 0, "The market square"}});
    CGumpManager::AddGump(text, nullptr);
    text->MoveTo(320, 10, true, nullptr, false);
    CTipsGump* tip =
        OpenTipsWindow(true, "Tips can be read again from the help menu.\rThis is the second one.", false);
    tip->MoveTo(10, 170, true, nullptr, false);
    EXPECT_TRUE(matches("pickers_and_tip_555"));
}

// The window is not moved, so the place it opens at by itself is part of the picture.
TEST_F(SpellWindowsGolden, TextQueryWithItsField)
{
    deliver(
        ts::TextQueryMessage(0x40000B04, 7, "How many arrows do you want to buy?", 1, 2, 999, "Up to 999"));
    EXPECT_TRUE(matches("text_query_555"));
}

} // namespace
