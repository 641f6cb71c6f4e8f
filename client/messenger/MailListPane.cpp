/*
 * Gives the mail list panes their frame, scroll bar and whole-row scrolling, and hands a press on
 * a row to its pane. LayoutPane sets the size and the inner rectangle first and then calls the
 * derived pane's Rebuild, which fills in the rows. Both scroll handlers store a new offset, tell
 * the scroll bar and then rebuild, so the bar and the rows show the same offset.
 */
#include "messenger/MailListPane.h"

#include "gumps/FramePainting.h"
#include "gumps/GumpManager.h"
#include "gumps/HTMLBox.h"
#include "render/ArtLookup.h"

#include <algorithm>

MailRowGump::MailRowGump(MailListPane* pane, const char* kind, int px, int py, int w)
{
    name = kind;
    x = normalX = px;
    y = normalY = py;
    width = std::max(w, 1);
    height = MailListPane::ROW_HEIGHT;
    CGumpManager::AddGump(this, pane);
}

void MailRowGump::OnLButtonDown(int px, int py)
{
    // The window's own press handler runs first and may close windows.
    const KeptPtr<CGump> pane(parent);
    ChatWidget::OnLButtonDown(px, py);
    // The row is not touched until the pane is known to be alive; the cast rests on the
    // constructor having put the row into a MailListPane.
    if (CGump* p = pane.get(); p && p->IsMessengerListBox())
        Pressed(*static_cast<MailListPane*>(p));
}

MailListPane::MailListPane(CGump* parentWindow, int id) : paneId(id)
{
    name = "MailListPane";
    for (int i = 0; i < 9; ++i)
        frameArt[i] = FRAME_ART + i;
    // One pixel is enough for a valid picture until LayoutPane brings the real size.
    width = height = pitch = 1;
    MakeFrame(0, 1, 1);
    CGumpManager::AddGump(this, parentWindow);
    scrollBar = new ChatScrollBar(this);
}

HTMLGump* MailListPane::Window()
{
    return parent && parent->IsMessengerWindow() ? static_cast<HTMLGump*>(parent) : nullptr;
}

void MailListPane::LayoutPane(int px, int py, int w, int h)
{
    PlaceInParent(px, py, w, h);
    Rebuild();
}

void MailListPane::PlaceInParent(int px, int py, int w, int h)
{
    x = normalX = px;
    y = normalY = py;
    width = std::max(w, 1);
    height = std::max(h, 1);
    pitch = width;
    MakeFrame(0, width, height);
    const int trackWidth = render::GumpArt::GetWidth(SCROLL_TRACK_ART);
    inner.left = render::GumpArt::GetWidth(frameArt[3]);
    inner.top = render::GumpArt::GetHeight(frameArt[1]);
    // The track lies outside the inner rectangle: a width of 200 with a 12-wide track and a 4-wide
    // frame edge gives a right side of 184.
    inner.right = width - trackWidth - inner.left;
    inner.bottom = height - inner.top;
    // A pane too low to have any inner height leaves the bar where it was.
    if (scrollBar && inner.top < height - inner.top)
        scrollBar->Place(width - trackWidth, 0, height);
}

void MailListPane::DrawBackground()
{
    render::Bitmap16* bitmap = CurrentBitmap();
    if (!bitmap)
        return;
    std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), 0);
    const int w = scrollBar ? width - render::GumpArt::GetWidth(SCROLL_TRACK_ART) : width;
    DrawNinePieceFrameRect(0, 0, w, height, frameArt[0], *bitmap, true);
}

int MailListPane::ScrollRangeFor(int rows, int innerHeight)
{
    const int range = rows * ROW_HEIGHT - innerHeight;
    if (range <= 0)
        return 1;
    // Rounded up so that the last row can be seen whole: 10 rows in a height of 100 leave 80
    // pixels, which become 5 rows, or 90.
    return (range + ROW_HEIGHT - 1) / ROW_HEIGHT * ROW_HEIGHT;
}

void MailListPane::TellScrollBar()
{
    if (scrollBar)
        scrollBar->SetScrollPos(scrollOffset, scrollRange);
}

void MailListPane::ScrollTo(int position, int length, CGump*)
{
    if (scrollRange <= 0 || length <= 0)
        return;
    // The product is taken in 64 bits so that it cannot overflow. Position 50 of 100 with a range
    // of 90 gives 45, which the next line cuts to 36, two whole rows.
    const int64_t offset = int64_t(position) * scrollRange / length;
    scrollOffset = static_cast<int>(offset / ROW_HEIGHT * ROW_HEIGHT);
    TellScrollBar();
    Rebuild();
}

void MailListPane::ScrollStep(int down, CGump*)
{
    // With the smallest range, 1, a step down is clamped to 1 and then cut back to 0, so a list
    // that fits stays at its top.
    const int offset = std::clamp(scrollOffset + (down ? ROW_HEIGHT : -ROW_HEIGHT), 0, scrollRange);
    if (offset == scrollOffset)
        return;
    scrollOffset = offset / ROW_HEIGHT * ROW_HEIGHT;
    TellScrollBar();
    Rebuild();
}

void MailListPane::OnKey(int key)
{
    if (key == 27)
        CGumpManager::CommitFocus();
}

void MailListPane::DropRow(CGump* row)
{
    if (row)
        CGumpManager::DeleteLater(row);
}

HTMLBox* MailListPane::MakeRowBox(CGump* row, uint32_t flags, const std::u16string& text, bool selected,
                                  int bx, int w)
{
    auto* box = new HTMLBox(row, 0, flags, 0, true);
    box->highlight = selected;
    box->SetRect(bx, 0, w, ROW_HEIGHT);
    box->SetText(text, 1);
    return box;
}
