// The journal pane of the mahjong board: see-through except for its text and controls, following
// new entries until the thumb or the track moves it, the thumb's ends, paging by ten entries on
// the track (repeated while held), and the board that it drags and asks for the leave notice.
#include "windows/KitWindowFixture.h"

#include "gumps/ButtonGump.h"
#include "gumps/ThumbGump.h"
#include "mahjong/MahjongTextGump.h"

#include <iterator>

namespace {

// Opens a real pane on a recording board and drives it through its mouse, scroll and tick
// handlers, then reads where it stands. That place is held by two values, the journal entry at the
// top and a pixel offset into it. The follow switch shows frame 0 while the pane keeps to the
// newest entry and frame 1 once it has been scrolled or switched off. Handlers are called directly
// with local coordinates, so a test that depends on the thumb's place after a scroll must call
// PlaceThumb itself.
class MahjongPane : public KitWindowFixture {
protected:
    void SetUp() override
    {
        KitWindowFixture::SetUp();
        board = new RecorderGump(5, 32, 670, 670);
        CGumpManager::AddGump(board, nullptr);
        // A piece lying under the pane's middle, as the tiles do.
        tile = new ProbeGump(250, 250, 20, 30, "tile");
        CGumpManager::AddGump(tile, board);
    }
    // The pane becomes a child of the board and is destroyed with it, so tests hold the pointer
    // but do not delete it.
    CMahjongTextGump* open() { return new CMahjongTextGump(board); }
    void fill(int n)
    {
        // Numbering starts at 0 on each call, so a second fill repeats texts, and an entry cannot
        // be told by its text alone.
        for (int i = 0; i < n; ++i)
            TextManager::AddJournalEntryAscii("entry " + std::to_string(i), 0);
    }
    // Compares addresses, not contents, and counts from the oldest entry. Null, or an entry no
    // longer in the journal, gives -1.
    static int indexOf(const JournalEntry* e)
    {
        int i = 0;
        for (const JournalEntry& j : TextManager::Journal()) {
            if (&j == e)
                return i;
            ++i;
        }
        return -1;
    }
    static const JournalEntry* newestTop(const CMahjongTextGump* pane)
    {
        // Scrolls a copy, so asking for the newest position does not move the pane being tested.
        JournalPane probe = pane->pane;
        JournalLayout::ScrollToNewest(probe);
        return probe.top;
    }
    static void click(CGump* g, int x, int y)
    {
        g->OnLButtonDown(x, y);
        g->OnLButtonUp(x, y);
    }
    // TRACK_LEFT is measured back from the right edge; two pixels further in is safely on the
    // track at whatever width the pane has.
    static int trackX(const CMahjongTextGump* pane) { return pane->width - CMahjongTextGump::TRACK_LEFT + 2; }

    RecorderGump* board = nullptr;
    ProbeGump* tile = nullptr;
};

TEST_F(MahjongPane, SitsInTheBoardsMiddleWithItsThumbAndSwitch)
{
    CMahjongTextGump* pane = open();
    EXPECT_EQ(pane->parent, board);
    EXPECT_STREQ(pane->GetName(), "text gump");
    EXPECT_TRUE(pane->IsMahjongText());
    EXPECT_EQ(pane->x, 170);
    EXPECT_EQ(pane->y, 170);
    EXPECT_EQ(pane->width, 336);
    EXPECT_EQ(pane->height, 330);
    const render::Rect& text = pane->pane.text;
    EXPECT_EQ(std::vector<int>({text.left, text.top, text.right, text.bottom}), std::vector<int>({15, 15, 321, 315}));
    // The height comes from the loaded art, since the switch is placed by it; with no art the
    // checks on the switch's place would mean little.
    const int thumbHeight = render::GumpArt::GetHeight(CMahjongTextGump::THUMB_ART);
    ASSERT_GT(thumbHeight, 0);
    EXPECT_EQ(pane->thumb->x, 302);
    EXPECT_EQ(pane->thumb->y, 15);
    EXPECT_EQ(pane->follow->x, 305);
    EXPECT_EQ(pane->follow->y, 330 - thumbHeight);
    EXPECT_EQ(pane->follow->currentFrame, 0);
    EXPECT_TRUE(pane->Following());
}

TEST_F(MahjongPane, EmptyPartsLetClicksThroughToThePieceBeneath)
{
    fill(3);
    CMahjongTextGump* pane = open();
    const render::Bitmap16* frame = pane->CurrentBitmap();
    ASSERT_NE(frame, nullptr);
    // The text's first opaque pixel hits the pane.
    int tx = -1, ty = -1;
    // The search stops at column 200, well left of the controls at about 302, so a pixel it finds
    // belongs to the text.
    for (int y = 0; y < frame->height && tx < 0; ++y)
        for (int x = 0; x < 200 && tx < 0; ++x)
            if (frame->at(x, y) != 0)
                tx = x, ty = y;
    ASSERT_GE(tx, 0) << "the journal drew nothing";
    EXPECT_TRUE(pane->HitTest(tx, ty));
    EXPECT_EQ(board->GetGumpAt(pane->x + tx, pane->y + ty, nullptr), pane);
    // The tile's middle lies under an empty part of the pane.
    const int px = tile->x + 10 - pane->x, py = tile->y + 15 - pane->y;
    // The tile's middle is (260, 265) on the board and (90, 95) in the pane. It has to be blank
    // there, or the click would rightly belong to the pane.
    ASSERT_EQ(frame->at(px, py), 0);
    EXPECT_FALSE(pane->HitTest(px, py));
    EXPECT_EQ(board->GetGumpAt(tile->x + 10, tile->y + 15, nullptr), tile);
    // The controls hit through the pane's own test.
    EXPECT_TRUE(pane->HitTest(pane->thumb->x + 2, pane->thumb->y + 2));
    EXPECT_TRUE(pane->HitTest(pane->follow->x + 1, pane->follow->y + 1));
}

TEST_F(MahjongPane, FollowsNewEntriesUntilScrolledAndTheSwitchBringsItBack)
{
    fill(40);
    CMahjongTextGump* pane = open();
    EXPECT_EQ(pane->pane.top, newestTop(pane));
    // These entries arrive after the pane was opened, so the pane must be among the views the text
    // manager refreshes.
    fill(5);
    EXPECT_EQ(pane->pane.top, newestTop(pane)) << "the text manager refreshes a following pane";

    pane->OnScroll(0, 100, pane->thumb);
    EXPECT_FALSE(pane->Following());
    EXPECT_EQ(pane->follow->currentFrame, 1);
    // Keeps the entry's address; a pane that still followed would move on from it when the next
    // entry comes.
    const JournalEntry* top = pane->pane.top;
    fill(1);
    EXPECT_EQ(pane->pane.top, top) << "a scrolled pane stays where it is";

    click(pane->follow, 1, 1);
    EXPECT_EQ(pane->follow->currentFrame, 0);
    EXPECT_TRUE(pane->Following());
    EXPECT_EQ(pane->pane.top, newestTop(pane));

    // The second click stops following but does not scroll, unlike the first, which also jumped to
    // the newest entry.
    click(pane->follow, 1, 1);
    EXPECT_EQ(pane->follow->currentFrame, 1);
    EXPECT_FALSE(pane->Following());
    EXPECT_EQ(pane->pane.top, newestTop(pane)) << "switching away only stops following";
}

// One thumb position out of a range and the entry it must bring to the top; lastPixel means that
// entry is scrolled to its final row.
struct ThumbCase {
    const char* label;
    int position, range;
    int topIndex; // -1: neither end
    bool lastPixel;
};

class MahjongPaneThumb : public MahjongPane, public ::testing::WithParamInterface<ThumbCase> {};

TEST_P(MahjongPaneThumb, PlacesTheTopEntry)
{
    const ThumbCase& c = GetParam();
    fill(40);
    CMahjongTextGump* pane = open();
    // With 40 entries, position 0 gives entry 0 and the full range gives entry 39. Position 1 of
    // 200 still counts as the very start, with offset 0.
    pane->OnScroll(c.position, c.range, pane->thumb);
    EXPECT_EQ(pane->follow->currentFrame, 1);
    const auto& journal = TextManager::Journal();
    const int index = indexOf(pane->pane.top);
    if (c.topIndex >= 0) {
        EXPECT_EQ(index, c.topIndex);
    } else {
        EXPECT_GT(index, 0);
        EXPECT_LT(index, static_cast<int>(journal.size()) - 1);
    }
    const int height = JournalLayout::EntryHeight(*pane->pane.top, pane->pane.WrapWidth());
    // For the middle case the offset is compared with itself and so left open; the check after it
    // still keeps it inside the entry.
    EXPECT_EQ(pane->pane.offset, c.lastPixel ? height - 1 : (c.topIndex >= 0 ? 0 : pane->pane.offset));
    EXPECT_LT(pane->pane.offset, height);
}

INSTANTIATE_TEST_SUITE_P(Positions, MahjongPaneThumb,
                         ::testing::Values(ThumbCase{"zero", 0, 200, 0, false},
                                           ThumbCase{"one", 1, 200, 0, false},
                                           ThumbCase{"end", 200, 200, 39, true},
                                           ThumbCase{"middle", 100, 200, -1, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(MahjongPane, TheTrackDoesNothingOverAnEmptyJournal)
{
    CMahjongTextGump* pane = open();
    click(pane, trackX(pane), 100);
    EXPECT_EQ(pane->follow->currentFrame, 0);
    EXPECT_TRUE(pane->Following());
    // With no entries there is no top, and the press must neither page nor switch following off.
    EXPECT_EQ(pane->pane.top, nullptr);
}

TEST_F(MahjongPane, TheTrackPagesTenEntriesAndRepeatsOnEverySecondTickWhileHeld)
{
    fill(90);
    CMahjongTextGump* pane = open();
    const int newest = indexOf(pane->pane.top);
    // Leaves room to page ten entries up from the newest position without reaching the first
    // entry.
    ASSERT_GT(newest, 20);
    // Above the thumb (which stands at the newest entries): ten towards the first.
    click(pane, trackX(pane), pane->pane.text.top);
    EXPECT_EQ(indexOf(pane->pane.top), newest - 10);
    EXPECT_EQ(pane->pane.offset, 0);
    EXPECT_EQ(pane->follow->currentFrame, 1);

    pane->OnScroll(0, 100, pane->thumb);
    // Whether a press pages up or down depends on where the thumb stands, so the thumb is brought
    // in line with the scrolled text before pressing below it.
    pane->PlaceThumb();
    // Below the thumb, held: ten towards the last now, ten more on every second tick.
    const int below = pane->pane.text.bottom;
    pane->OnLButtonDown(trackX(pane), below);
    EXPECT_EQ(indexOf(pane->pane.top), 10);
    // The press has already paged once; the first tick only counts, and the second pages again.
    pane->OnHoverTick();
    EXPECT_EQ(indexOf(pane->pane.top), 10);
    pane->OnHoverTick();
    EXPECT_EQ(indexOf(pane->pane.top), 20);
    pane->OnHoverTick();
    pane->OnHoverTick();
    EXPECT_EQ(indexOf(pane->pane.top), 30);
    pane->OnLButtonUp(trackX(pane), below);
    pane->OnHoverTick();
    pane->OnHoverTick();
    EXPECT_EQ(indexOf(pane->pane.top), 30) << "the release ends the repeat";

    // Reaching the last entry shows its last pixel.
    pane->OnScroll(100, 100, pane->thumb);
    click(pane, trackX(pane), pane->pane.text.top);
    // From entry 89, the last of 90, ten back is 79.
    EXPECT_EQ(indexOf(pane->pane.top), 79);
    pane->PlaceThumb();
    // The press below must count as under the thumb, slack included; otherwise it would not test
    // paging down.
    ASSERT_LT(pane->thumb->y, pane->pane.text.bottom - CMahjongTextGump::TRACK_SLACK);
    click(pane, trackX(pane), pane->pane.text.bottom);
    EXPECT_EQ(indexOf(pane->pane.top), 89);
    // Paging onto the last entry goes to its final pixel, where an ordinary page puts the offset
    // at 0.
    EXPECT_EQ(pane->pane.offset, JournalLayout::EntryHeight(*pane->pane.top, pane->pane.WrapWidth()) - 1);
}

TEST_F(MahjongPane, APressBesideTheTrackDoesNotPage)
{
    fill(40);
    CMahjongTextGump* pane = open();
    const JournalEntry* top = pane->pane.top;
    // One pixel outside the track on either side; the press after the loop is one pixel below it.
    // The bottom row itself still pages, as the paging test uses it.
    for (int x : {pane->width - CMahjongTextGump::TRACK_LEFT - 1, pane->width - CMahjongTextGump::TRACK_RIGHT + 1})
        click(pane, x, 100);
    click(pane, trackX(pane), pane->pane.text.bottom + 1);
    EXPECT_EQ(pane->pane.top, top);
    EXPECT_TRUE(pane->Following());
}

TEST_F(MahjongPane, DraggingMovesTheBoardOnceFourPixelsArePassed)
{
    CMahjongTextGump* pane = open();
    pane->OnLButtonDown(100, 100);
    pane->OnMouseDrag(104, 96);
    // A distance of exactly four on both axes does not yet count as a drag.
    EXPECT_EQ(board->x, 5);
    EXPECT_EQ(board->y, 32);
    pane->OnMouseDrag(110, 103);
    // Once one axis passes four, the whole distance from the press is applied on both: 5 + 10 and
    // 32 + 3. The pixels spent on the threshold are not lost.
    EXPECT_EQ(board->x, 15);
    EXPECT_EQ(board->y, 35);
    EXPECT_EQ(pane->x, 170) << "the pane stays in its place on the board";
    pane->OnLButtonUp(110, 103);
    pane->OnMouseDrag(140, 140);
    EXPECT_EQ(board->x, 15) << "no drag after the release";
}

TEST_F(MahjongPane, TheRightButtonAsksTheBoardInItsCoordinates)
{
    CMahjongTextGump* pane = open();
    CGumpManager::SetCapture(pane);
    pane->OnRButtonUp(10, 20);
    // The pane has to give up the mouse before the board takes over.
    EXPECT_EQ(CGumpManager::GetCapture(), nullptr);
    ASSERT_EQ(board->log.size(), 1u);
    // The board gets its own coordinates: 170 + 10 and 170 + 20.
    EXPECT_EQ(board->log[0], "right 180,190");
}

TEST_F(MahjongPane, AResizeMovesTheEdgeControlsAndLaysTheTextOutAgain)
{
    fill(40);
    CMahjongTextGump* pane = open();
    const int thumbX = pane->thumb->x, followX = pane->follow->x, followY = pane->follow->y;
    pane->OnResize(340, 400, 0);
    EXPECT_EQ(pane->width, 344) << "a multiple of 8";
    EXPECT_EQ(pane->height, 400);
    // After a resize the margins are 55 on the right and 78 below, against 15 at opening, so these
    // edges cannot be found by adding the growth to the old ones.
    EXPECT_EQ(pane->pane.text.right, 289);
    EXPECT_EQ(pane->pane.text.bottom, 322);
    // The controls keep their distance from the edges: the width grew by 344 - 336 = 8 and the
    // height by 400 - 330 = 70.
    EXPECT_EQ(pane->thumb->x, thumbX + 8);
    EXPECT_EQ(pane->follow->x, followX + 8);
    EXPECT_EQ(pane->follow->y, followY + 70);
    EXPECT_EQ(pane->CurrentBitmap()->width, 344);
    EXPECT_EQ(pane->pane.top, newestTop(pane));
}

TEST_F(MahjongPane, GoesWithTheBoardAndLeavesTheJournalsViews)
{
    fill(2);
    CMahjongTextGump* pane = open();
    // Taken as the base pointer while the pane is alive; afterwards it serves only as a key for
    // the registry's lookup.
    ValidatedObject* alive = pane;
    delete board;
    board = nullptr;
    EXPECT_FALSE(PointerRegistry::state().IsValid(alive));
    fill(2); // would reach a freed pane if it were still a view
    EXPECT_EQ(TextManager::Journal().size(), 4u);
}

} // namespace
