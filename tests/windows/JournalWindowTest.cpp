// The journal window over the text manager's journal: following new entries, staying put once
// scrolled, the follow button, the thumb's ends and the arrows at the oldest entry.
#include "windows/WindowFixture.h"

#include "gumps/ButtonGump.h"
#include "windows/TextGump.h"

#include <gtest/gtest.h>

namespace {

class JournalWindow : public WindowFixture {
protected:
    void fill(int n)
    {
        for (int i = 0; i < n; ++i)
            TextManager::AddJournalEntryAscii("entry " + std::to_string(i), 0);
    }
    const JournalEntry* newestTop(CTextGump* w)
    {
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
    EXPECT_EQ(w->follow->currentFrame, 0);
    w->ToggleFollow();
    EXPECT_TRUE(w->pane.pinned) << "from following, the click only pins";
}

TEST_F(JournalWindow, TheThumbsEndsShowTheOldestAndTheNewest)
{
    fill(40);
    CTextGump* w = CTextGump::Open(10, 10);
    w->ScrollToPosition(0, 100);
    EXPECT_EQ(w->pane.top, &TextManager::Journal().front());
    EXPECT_EQ(w->pane.offset, 0);
    EXPECT_TRUE(w->pane.pinned);
    w->ScrollUp();
    EXPECT_EQ(w->pane.top, &TextManager::Journal().front());
    EXPECT_EQ(w->pane.offset, 0) << "nothing above the oldest entry";
    w->ScrollToPosition(100, 100);
    EXPECT_EQ(w->pane.top, &TextManager::Journal().back());
    w->ScrollToPosition(50, 100);
    EXPECT_NE(w->pane.top, &TextManager::Journal().front());
    EXPECT_NE(w->pane.top, &TextManager::Journal().back());
}

TEST_F(JournalWindow, AnEmptyJournalAndTheResizeOutline)
{
    CTextGump* w = CTextGump::Open(10, 10);
    EXPECT_EQ(w->pane.top, nullptr);
    w->ScrollDown();
    w->ScrollUp();
    w->PageTowards(200);
    const int width = w->width;
    w->OnResize(width + 40, 100, 0);
    EXPECT_EQ(w->height, CTextGump::MIN_HEIGHT);
    EXPECT_EQ(w->width % 8, 0);
}

} // namespace
