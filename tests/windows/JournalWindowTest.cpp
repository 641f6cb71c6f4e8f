// The journal window over the text manager's journal: following new entries, staying put once
// scrolled, the follow button, the thumb's ends, the arrows' step and the arrows at the oldest entry.
#include "windows/WindowFixture.h"

#include "gumps/ButtonGump.h"
#include "gumps/ThumbGump.h"
#include "windows/TextGump.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// Cases call the window's handlers directly and then read its pane, thumb and follow button. The
// pane's top is compared by address with entries of the text manager's journal, so a pointer kept
// across later additions has to stay good.
class JournalWindow : public WindowFixture {
protected:
    void fill(int n)
    {
        // Numbers rise with age reversed: entry 0 is the oldest, at the journal's front, and entry
        // n - 1 is the newest, at its back.
        for (int i = 0; i < n; ++i)
            TextManager::AddJournalEntryAscii("entry " + std::to_string(i), 0);
    }
    const JournalEntry* newestTop(CTextGump* w)
    {
        // The scroll works on a copy, which has the window's own text rectangle, so the answer
        // fits this window's size while its real top, offset and pin stay untouched.
        JournalPane probe = w->pane;
        JournalLayout::ScrollToNewest(probe);
        return probe.top;
    }
};

TEST_F(JournalWindow, OpensOnceByItsGumpIdOnTheNewestEntries)
{
    fill(40);
    CGump* g = CGumpManager::OpenGump(nullptr, CTextGump::GUMP_ID, nullptr, false, false);
    ASSERT_TRUE(g && g->IsTextGump());
    // At the screen's corner; a saved layout moves it where it was.
    EXPECT_EQ(g->GetX(), 0);
    EXPECT_EQ(g->GetY(), 0);
    EXPECT_EQ(CGumpManager::OpenGump(nullptr, CTextGump::GUMP_ID, nullptr, false, false), g);
    auto* w = static_cast<CTextGump*>(g);
    EXPECT_FALSE(w->pane.pinned);
    EXPECT_EQ(w->pane.top, newestTop(w));
    // Forty entries must overflow the pane. If they all fitted, the top would be the oldest entry
    // and the check above could not tell a scrolled pane from an unscrolled one.
    EXPECT_NE(w->pane.top, &TextManager::Journal().front());
}

TEST_F(JournalWindow, AScrolledViewStaysAndTheFollowButtonBringsItBack)
{
    fill(40);
    CTextGump* w = CTextGump::Open(10, 10);
    w->ScrollUp();
    w->ScrollUp();
    w->ScrollUp();
    EXPECT_TRUE(w->pane.pinned);
    const JournalEntry* top = w->pane.top;
    const int offset = w->pane.offset;
    TextManager::AddJournalEntryAscii("news", 0);
    EXPECT_EQ(w->pane.top, top) << "a new entry leaves a scrolled view where it is";
    EXPECT_EQ(w->pane.offset, offset);
    w->ToggleFollow();
    EXPECT_FALSE(w->pane.pinned);
    EXPECT_EQ(w->pane.top, newestTop(w));
    // The button's frame mirrors the pin: frame 0 while the pane follows, frame 1 once it is
    // pinned.
    EXPECT_EQ(w->follow->currentFrame, 0);
    w->ToggleFollow();
    EXPECT_TRUE(w->pane.pinned) << "from following, the click only pins";
}

TEST_F(JournalWindow, TheFollowButtonWithoutItsPictureIsPressedWhereItStands)
{
    fill(40);
    CTextGump* w = CTextGump::Open(10, 10);
    ASSERT_TRUE(w->follow);
    CButtonGump* follow = w->follow;
    ASSERT_EQ(follow->currentFrame, 0) << "following: the button shows nothing";
    // The hit test takes screen coordinates, so the button's centre is the window's place plus the
    // button's offset plus half its size. The press handlers below take the same point relative to
    // the button.
    const int sx = w->x + follow->x + follow->width / 2, sy = w->y + follow->y + follow->height / 2;
    ASSERT_EQ(CGumpManager::GetGumpAt(sx, sy, nullptr, false), follow);
    // A whole click, down and then up, goes through the button itself, so its link to the window
    // is tested along with the toggle.
    follow->OnLButtonDown(follow->width / 2, follow->height / 2);
    follow->OnLButtonUp(follow->width / 2, follow->height / 2);
    EXPECT_TRUE(w->pane.pinned);
    EXPECT_EQ(follow->currentFrame, 1);
    EXPECT_EQ(CGumpManager::GetGumpAt(sx, sy, nullptr, false), follow);
}

TEST_F(JournalWindow, TheThumbsEndsShowTheOldestAndTheNewest)
{
    fill(40);
    CTextGump* w = CTextGump::Open(10, 10);
    ASSERT_TRUE(w->thumb && w->follow);
    EXPECT_EQ(w->follow->currentFrame, 0);
    // The arguments are a position and the length of the track: 0 of 100 is the oldest entry, 100
    // of 100 the newest.
    w->ScrollToPosition(0, 100);
    EXPECT_EQ(w->pane.top, &TextManager::Journal().front());
    EXPECT_EQ(w->pane.offset, 0);
    EXPECT_TRUE(w->pane.pinned);
    EXPECT_EQ(w->follow->currentFrame, 1) << "a dragged thumb pins the view, and the follow button shows it";
    EXPECT_EQ(w->thumb->y, w->thumb->minY) << "the thumb is placed from the text";
    w->ScrollUp();
    EXPECT_EQ(w->pane.top, &TextManager::Journal().front());
    EXPECT_EQ(w->pane.offset, 0) << "nothing above the oldest entry";
    w->ScrollToPosition(100, 100);
    // At the track's end the newest entry is itself the top one. A following pane differs: there
    // the newest entry sits at the bottom, with older ones above it.
    EXPECT_EQ(w->pane.top, &TextManager::Journal().back());
    // Placing the thumb again from the text must give the same y, or the thumb would jump once the
    // drag is over.
    const int dragged = w->thumb->y;
    w->PlaceThumb();
    EXPECT_EQ(w->thumb->y, dragged) << "at the end of the track the thumb stands where the text puts it";
    w->ScrollToPosition(50, 100);
    EXPECT_NE(w->pane.top, &TextManager::Journal().front());
    EXPECT_NE(w->pane.top, &TextManager::Journal().back());
}

TEST_F(JournalWindow, AHeldPressOnTheTrackPagesAtTheTickAndCarriesTheThumbToThePoint)
{
    // With two hundred entries a page of ten is only a twentieth of the journal, too little to
    // bring the thumb up to the middle of the track.
    fill(200);
    CTextGump* w = CTextGump::Open(10, 10);
    ASSERT_TRUE(w->thumb);
    const int trackX = w->width - 30;
    // Halfway along the track: above the thumb, which stands at the newest entries.
    const int pressY = (w->thumb->minY + w->thumb->maxY) / 2;
    const JournalEntry* newest = w->pane.top;
    w->OnLButtonDown(trackX, pressY);
    EXPECT_EQ(w->pane.top, newest) << "the paging waits for the first tick";
    w->OnHoverTick();
    EXPECT_TRUE(w->pane.pinned);
    EXPECT_EQ(w->thumb->y, pressY - 8)
        << "ten entries of two hundred fall short: the thumb goes on to the press";
    // The expected view comes from a copy of the pane, scrolled to the thumb's distance from minY
    // out of the whole travel, maxY - minY.
    JournalPane asDragged = w->pane;
    JournalLayout::ScrollToPosition(asDragged, pressY - 8 - w->thumb->minY, w->thumb->maxY - w->thumb->minY);
    EXPECT_EQ(w->pane.top, asDragged.top) << "the pane stands where the thumb put there by hand shows";
    const JournalEntry* reached = w->pane.top;
    for (int tick = 0; tick < 4; ++tick)
        w->OnHoverTick();
    EXPECT_EQ(w->pane.top, reached) << "held on, the thumb stays at the point";
    w->OnLButtonUp(trackX, pressY);
    EXPECT_EQ(w->x, 10) << "the press on the track does not move the window";
}

TEST_F(JournalWindow, APageThatCarriesTheThumbPastThePointDoesNotTurnBack)
{
    // Here a page of ten is a third of the journal, so one tick moves the thumb far beyond a point
    // that lies just two pixels above it.
    fill(30);
    CTextGump* w = CTextGump::Open(10, 10);
    ASSERT_TRUE(w->thumb);
    const int trackX = w->width - 30;
    const int pressY = w->thumb->y - 2;
    w->OnLButtonDown(trackX, pressY);
    w->OnHoverTick();
    const JournalEntry* paged = w->pane.top;
    ASSERT_LT(w->thumb->y + w->thumb->height, pressY)
        << "ten of thirty entries carry the thumb past the point";
    // The point is now below the thumb. A tick that only compared the two places would page down
    // again, and the view would swing to and fro for as long as the button is held.
    for (int tick = 0; tick < 6; ++tick)
        w->OnHoverTick();
    EXPECT_EQ(w->pane.top, paged);
    w->OnLButtonUp(trackX, pressY);
    w->OnHoverTick();
    EXPECT_EQ(w->pane.top, paged) << "released, the track does no more";
}

TEST_F(JournalWindow, AnArrowMovesSixPixelsAndCarriesTheRestIntoTheNeighbouringEntry)
{
    fill(40);
    CTextGump* w = CTextGump::Open(10, 10);
    const JournalEntry* newest = &TextManager::Journal().back();
    // The down arrow walks on to the newest entry and stops at its last pixel row.
    int bottom = -1;
    // The end is reached when a press leaves both the newest entry on top and the offset
    // unchanged. Starting bottom at -1 keeps the first arrival from counting as the end, and the
    // bound of 2000 stops a loop that never settles.
    for (int i = 0; i < 2000; ++i) {
        w->ScrollDown();
        if (w->pane.top == newest && w->pane.offset == bottom)
            break;
        bottom = w->pane.offset;
    }
    ASSERT_EQ(w->pane.top, newest);
    EXPECT_TRUE(w->pane.pinned);
    ASSERT_GE(bottom, 6) << "room for a step within the entry";

    // Within one entry every press moves exactly six pixels.
    for (int expected = bottom - 6; expected >= 0; expected -= 6) {
        w->ScrollUp();
        EXPECT_EQ(w->pane.top, newest);
        EXPECT_EQ(w->pane.offset, expected);
    }

    // A step past the entry's top goes on into the next older entry by what is left of it, and the
    // down arrow brings back exactly the place it came from.
    const int before = w->pane.offset;
    // Fewer than six pixels are left, so the next press has to cross into the older entry. With 2
    // left, it takes those 2 here and the other 4 from the older entry's bottom.
    ASSERT_LT(before, 6);
    w->ScrollUp();
    EXPECT_EQ(w->pane.top, &*std::prev(TextManager::Journal().end(), 2));
    EXPECT_GT(w->pane.offset, before) << "the older entry is shown from near its bottom";
    w->ScrollDown();
    EXPECT_EQ(w->pane.top, newest);
    EXPECT_EQ(w->pane.offset, before);

    for (int i = 0; i < 2000 && w->pane.top != &TextManager::Journal().front(); ++i)
        w->ScrollUp();
    // The loop above stops as soon as the oldest entry is on top, perhaps still cut. These presses
    // use up its remaining offset and then push against the end.
    for (int i = 0; i < 20; ++i)
        w->ScrollUp();
    EXPECT_EQ(w->pane.top, &TextManager::Journal().front());
    EXPECT_EQ(w->pane.offset, 0) << "the oldest entry stops the arrow at its top";
}

TEST_F(JournalWindow, AnEmptyJournalAndTheResizeOutline)
{
    CTextGump* w = CTextGump::Open(10, 10);
    EXPECT_EQ(w->pane.top, nullptr);
    // With no entries the top is null, and the arrows and paging must cope with that.
    w->ScrollDown();
    w->ScrollUp();
    w->PageTowards(200);
    const int width = w->width;
    // The height asked for, 100, is under the minimum and is raised to it, while the width has to
    // end on a multiple of eight.
    w->OnResize(width + 40, 100, 0);
    EXPECT_EQ(w->height, CTextGump::MIN_HEIGHT);
    EXPECT_EQ(w->width % 8, 0);
}

} // namespace
