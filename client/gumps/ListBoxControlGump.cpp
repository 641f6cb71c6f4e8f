/*
 * Shows a drop-down list drawn into an off-screen bitmap and passes the chosen item to the input
 * field that owns it. AddItem sizes the list, Redraw paints it whole or one row at a time, pointer
 * movement changes highlighted, and Pick copies that item into the field and tells the field's
 * parent. firstVisible links scrolling, drawing and hit testing, which must agree on which item
 * stands in the top row. CPickListGump keeps the items and the picking but has a caller-given
 * size, its own drawing, and picks on the press instead of the release.
 */
#include "gumps/ListBoxControlGump.h"

#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpEvents.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/InputControlGump.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"

#include <algorithm>

using render::Bitmap16;
using render::Rect;

namespace {

int ArtWidth(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return w;
}

int ArtHeight(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return h;
}

} // namespace

// Starts hidden, with room for the two rolls only; AddItem adds the height of the rows. A positive
// visibleRows_ turns on scrolling, and the count is held between 0 and 255.
CListBoxControlGump::CListBoxControlGump(int x_, int y_, int frameArt, int, int, int font_, int hue_,
                                         int visibleRows_)
    : scrolling(visibleRows_ > 0), visibleRows(std::clamp(visibleRows_, 0, 255)), font(font_), hue(hue_)
{
    name = "ListBoxControl gump";
    x = normalX = minimizedX = x_;
    y = normalY = minimizedY = y_;
    artId = frameArt;
    width = ArtWidth(frameArt);
    height = ArtHeight(frameArt) + ArtHeight(frameArt + 4);
    pitch = width;
    frames.resize(1);
    visible = false;
    // Runs inside the base constructor, so for a CPickListGump the receiver still sees the size
    // measured from the art, not the one given by the caller.
    GumpEvents::Services().listBoxCreated(this);
}

int CListBoxControlGump::TopHeight() const
{
    return ArtHeight(artId);
}

int CListBoxControlGump::BottomHeight() const
{
    return ArtHeight(artId + 4);
}

// Centres the narrower middle pieces between the rolls: width 200 with a middle of 180 gives 10. A
// middle at least as wide as the list starts at 0.
int CListBoxControlGump::FrameX() const
{
    const int middleW = ArtWidth(artId + 1);
    return middleW < width ? (width - middleW) / 2 : 0;
}

// Changes the size but paints nothing. Items beyond MAX_ITEMS are dropped silently, and a null
// text is stored as empty.
void CListBoxControlGump::AddItem(int value, const char* text)
{
    if (itemCount >= MAX_ITEMS)
        return;
    values[itemCount] = value;
    texts[itemCount] = std::string(text ? text : "").substr(0, MAX_TEXT);
    ++itemCount;
    // A scrolling list stops growing once its visible rows are filled: with 5 visible rows the
    // sixth item adds no height.
    if (!scrolling || itemCount <= visibleRows)
        height += ROW_HEIGHT;
    if (y < 0)
        y = 0;
    int w = 0;
    render::FontManager::CalcInfo(font, texts[itemCount - 1].c_str(), &w, nullptr, nullptr);
    // The text needs 12 pixels of margin. At width 100, a text of 108 exceeds the 88 available, so
    // the list moves left by 10 and widens to 120, which keeps its centre in place.
    if (w > width - 12) {
        x -= (w - (width - 12)) / 2;
        width = w + 12;
        pitch = width;
    }
}

// Makes a new bitmap when AddItem has changed the size. The single-row path of Redraw paints one
// band, so a size change calls for Redraw(-1). Null means there are no pixels to draw on.
Bitmap16* CListBoxControlGump::EnsureBitmap()
{
    if (frames.empty())
        frames.resize(1);
    Bitmap16* bitmap = frames[0].bitmap.get();
    if (!bitmap || bitmap->width != width || bitmap->height != height)
        bitmap = MakeFrame(0, width, height);
    return bitmap->pixels.empty() ? nullptr : bitmap;
}

void CListBoxControlGump::DrawRowText(Bitmap16& bitmap, int item, int rowTop, int textX, int textHue)
{
    if (item < 0 || item >= itemCount)
        return;
    int ascent = 0;
    render::FontManager::CalcInfo(font, texts[item].c_str(), nullptr, nullptr, &ascent);
    // Keeps the text off the side margins and the two rolls.
    const Rect clip{FrameX() + 6, TopHeight(), width - 6, height - BottomHeight()};
    render::FontManager::DrawStringBufEllips(textX, rowTop + ascent + 1, font, textHue, texts[item].c_str(),
                                             bitmap.pixels.data(), bitmap.width, clip);
}

// A negative row repaints everything; otherwise one row is repaired in place, which is what
// pointer movement uses.
void CListBoxControlGump::Redraw(int row)
{
    Bitmap16* bitmap = EnsureBitmap();
    if (!bitmap)
        return;
    const int topH = TopHeight(), bottomH = BottomHeight(), x0 = FrameX();
    // A list with fewer items than visible rows shows just those it has: 3 items with 5 visible
    // rows give 3.
    const int shown = scrolling ? std::min(visibleRows, itemCount - firstVisible) : itemCount;
    auto rowTop = [&](int item) { return topH + ROW_HEIGHT * (item - (scrolling ? firstVisible : 0)); };
    auto isShown = [&](int item) {
        return item >= 0 && item - (scrolling ? firstVisible : 0) < shown &&
               item >= (scrolling ? firstVisible : 0);
    };
    // Both arrows stand in the up arrow's column.
    auto drawArrows = [&] {
        if (!scrolling)
            return;
        const int arrowX = width - 6 - render::GumpArt::GetWidth(UP_ARROW_ART) - 6;
        // An arrow appears only where items are hidden in its direction.
        if (firstVisible > 0)
            ArtToBitmap(UP_ARROW_ART, arrowX, topH, *bitmap);
        if (firstVisible + visibleRows < itemCount)
            ArtToBitmap(DOWN_ARROW_ART, arrowX, height - bottomH - render::GumpArt::GetHeight(DOWN_ARROW_ART),
                        *bitmap);
    };
    if (row < 0) {
        ClearBitmap(*bitmap);
        DrawThreePieceFrame(artId, MIDDLE_PIECES, *bitmap, 0, 0);
        // The bar goes down before the texts, or it would cover the highlighted one.
        if (isShown(highlighted))
            DrawHighlightBar(x0 + 6, rowTop(highlighted), width - 2 * (x0 + 6), HIGHLIGHT_ART, *bitmap);
        for (int item = scrolling ? firstVisible : 0, n = 0; n < shown; ++item, ++n)
            DrawRowText(*bitmap, item, rowTop(item), x0 + 6, hue);
        drawArrows();
        return;
    }
    if (!isShown(row))
        return;
    // The middle pieces are laid over the row's band exactly as the whole frame lays them; the
    // band is not cleared first, as its last rows reach into the bottom roll, which is wider.
    const int top = rowTop(row);
    const Rect band{0, top, width, top + ROW_HEIGHT + 1};
    // The first middle piece overlaps the top roll by one line, hence the -1.
    int pieceY = topH - 1;
    for (int i = 0; pieceY < band.bottom && pieceY < height - bottomH; ++i) {
        const int art = artId + 1 + i % MIDDLE_PIECES;
        const int h = ArtHeight(art);
        // A piece without height would never advance pieceY, and the loop would not end.
        if (h <= 0)
            break;
        // Pieces that end above the band are counted for position but not drawn.
        if (pieceY + h > band.top)
            ArtToBitmapClipped(art, band, x0, pieceY, *bitmap);
        pieceY += h;
    }
    if (row == highlighted)
        DrawHighlightBar(x0 + 6, top, width - 2 * (x0 + 6), HIGHLIGHT_ART, *bitmap);
    DrawRowText(*bitmap, row, top, x0 + 6, hue);
    // The repaired band may have covered part of an arrow, so both are drawn again.
    drawArrows();
}

void CListBoxControlGump::Draw(const Rect& dirty)
{
    if (visible && !closing)
        BlitCurrentBitmap(dirty);
}

bool CListBoxControlGump::HitTest(int px, int py)
{
    return InsideCurrentBitmap(px, py);
}

// The rolls belong to no row, and neither does space below the last item. With firstVisible at 3,
// the third row on screen is item 5.
int CListBoxControlGump::RowAt(int px, int py)
{
    const int topH = TopHeight();
    if (px < 0 || py < topH || px >= width || py >= height - BottomHeight())
        return -1;
    const int item = (scrolling ? firstVisible : 0) + (py - topH) / ROW_HEIGHT;
    return item < itemCount ? item : -1;
}

void CListBoxControlGump::OnMouseDrag(int px, int py)
{
    const int row = RowAt(px, py);
    if (row == highlighted)
        return;
    const int old = highlighted;
    // Set before the redraws, so that the old row is painted without the bar and the new one with
    // it. The checks for negative rows matter, as Redraw(-1) would repaint the whole list.
    highlighted = row;
    if (old >= 0)
        Redraw(old);
    if (row >= 0)
        Redraw(row);
}

void CListBoxControlGump::OnHoverTick()
{
    if (!scrolling)
        return;
    int px = 0, py = 0;
    Shell().GetPointerPos(px, py);
    ScreenToGumpCoords(px, py);
    // While the pointer is above or below the list, each tick moves it by one row until the end is
    // reached. highlighted is an item index, so the bar travels with its item.
    if (py < 0 && firstVisible > 0) {
        --firstVisible;
        Redraw(-1);
    } else if (py > height && firstVisible + visibleRows < itemCount) {
        ++firstVisible;
        Redraw(-1);
    }
}

// Does nothing without a highlighted item or a live owner field. With skipSame, choosing the value
// the field already has changes nothing and notifies nobody.
void CListBoxControlGump::Pick(bool skipSame)
{
    CInputControlGump* field = ownerField;
    // The field may have gone while the list was open, so the registry is asked before anything is
    // read through the pointer.
    if (highlighted < 0 || highlighted >= itemCount || !field || !PointerRegistry::state().IsValid(field))
        return;
    if (skipSame && field->value == values[highlighted])
        return;
    // Value and text are set before the parent is told, so its handler finds the new choice in the
    // field.
    field->value = values[highlighted];
    field->text = texts[highlighted];
    field->Redraw();
    if (field->parent)
        field->parent->OnControl(field);
}

// Takes the row highlighted by the last movement, not the release position, and closes the list
// even when no row was hit. The gump goes to DeleteLater because this method is still running on
// it.
void CListBoxControlGump::OnLButtonUp(int, int)
{
    CGumpManager::SetCapture(nullptr);
    Pick(false);
    CGumpManager::DeleteLater(this);
}

void CListBoxControlGump::Scroll(int direction)
{
    scrolling = true;
    bool moved = false;
    // Stops once the last item is in view: with 12 items and 5 visible rows, firstVisible goes no
    // higher than 7. A direction of zero counts as up.
    if (direction > 0 && firstVisible + visibleRows < itemCount) {
        ++firstVisible;
        moved = true;
    } else if (direction <= 0 && firstVisible > 0) {
        --firstVisible;
        moved = true;
    }
    if (moved)
        Redraw(-1);
    scrolling = false;
}

// --- pick lists ------------------------------------------------------------------------------------

CPickListGump::CPickListGump(int x_, int y_, int frameArt, int width_, int height_, CGump*, int font_,
                             int hue_, int visibleRows_)
    : CListBoxControlGump(x_, y_, frameArt, 0, 0, font_, hue_, visibleRows_)
{
    // Replaces the size the base took from the frame art; negative sizes become 0.
    width = std::max(width_, 0);
    height = std::max(height_, 0);
    pitch = width;
}

int CPickListGump::RowAt(int px, int py)
{
    if (px < 0 || py < 0 || px >= width || py >= height || itemCount == 0)
        return -1;
    // Space below the last item counts as that item: with 3 items, a point in the fifth row gives
    // item 2.
    return std::min(firstVisible + py / ROW_HEIGHT, itemCount - 1);
}

// The highlight here is a text hue, not a bar. The single-row path draws the same text over itself
// in the other hue, so the frame behind it needs no repair.
void CPickListGump::Redraw(int row)
{
    Bitmap16* bitmap = EnsureBitmap();
    if (!bitmap)
        return;
    auto drawItem = [&](int item, int textHue) {
        const int top = ROW_HEIGHT * (item - firstVisible);
        int ascent = 0;
        render::FontManager::CalcInfo(font, texts[item].c_str(), nullptr, nullptr, &ascent);
        render::FontManager::DrawStringBufEllips(0, top + ascent + 1, font, textHue, texts[item].c_str(),
                                                 bitmap->pixels.data(), bitmap->width,
                                                 Rect{0, 0, bitmap->width, bitmap->height});
    };
    if (row < 0) {
        ClearBitmap(*bitmap);
        DrawNinePieceFrame(artId, *bitmap, false);
        // A row that starts inside the height but ends below it is still drawn, clipped at the
        // bitmap's edge.
        for (int item = firstVisible; item < itemCount && ROW_HEIGHT * (item - firstVisible) < height; ++item)
            drawItem(item, hue);
        return;
    }
    if (row >= firstVisible && row < itemCount)
        drawItem(row, row == highlighted ? HIGHLIGHT_HUE : hue);
}

void CPickListGump::OnLButtonDown(int, int)
{
    CGumpManager::SetCapture(nullptr);
    // Picks on the press, and leaves the field and its parent alone when the value is unchanged.
    Pick(true);
    CGumpManager::DeleteLater(this);
}
