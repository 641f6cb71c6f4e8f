/*
 * Shows a text document in a framed box with an optional scroll bar and lets the user edit,
 * select, scroll, move and resize it. SetRect makes the bitmap and the text area, SetText makes
 * the document, and Redraw paints both and learns the scroll range from the rendered height. Keys
 * and mouse change the first run of the document and the selection, a pair of character indexes
 * from selAnchor to selEnd, and then redraw. Equal indexes are a plain caret, and -1 means there
 * is none. The last dragged size and position and the cut text are shared by all boxes.
 */
#include "gumps/HTMLBox.h"

#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "render/ArtLookup.h"
#include "render/UnicodeFont.h"

#include <algorithm>

using render::Pixel;
using render::Rect;

namespace {

namespace htmlbox {

// The defaults hold until a box is dragged: a resize stores the size at each step, a move stores
// the position on release. The cut buffer is filled by Shift+Delete alone, so text cut in one box
// can be pasted into another.
struct State {
    int lastWidth = 300, lastHeight = 170;
    int lastX = 10, lastY = 10;
    std::u16string cutBuffer;
};

State& state()
{
    static State s;
    return s;
}

} // namespace htmlbox

constexpr int FRAME_PLAIN = 3000;
constexpr int FRAME_INNER = 3500;
constexpr int SCROLL_ART = 252;

struct ArtExtent {
    int w = 0, h = 0;
};

ArtExtent BoxArtSize(int art)
{
    ArtExtent s;
    render::GumpArt::GetSize(art, s.w, s.h);
    return s;
}

// The editing keys take Shift alone; a press or drag resizes with Shift held whatever else is.
bool ShiftOnly()
{
    const platform::Modifiers m = Shell().KeyModifiers();
    return m.shift && !m.ctrl && !m.alt;
}

bool ShiftHeld()
{
    return Shell().KeyModifiers().shift;
}

// Only a link of printable ASCII may reach the browser: cutting wider units to their low byte
// would turn harmless letters into '/' or ':' and change what the address names.
bool BrowserAddress(const std::u16string& address, std::string& out)
{
    // U+012F cut to its low byte would be 0x2F, a slash. On false, out holds the characters before
    // the refused one and must not be used.
    out.clear();
    for (char16_t c : address) {
        if (c < 0x20 || c > 0x7E)
            return false;
        out.push_back(static_cast<char>(c));
    }
    return true;
}

} // namespace

void HTMLBoxLastSize(int& w, int& h)
{
    w = htmlbox::state().lastWidth;
    h = htmlbox::state().lastHeight;
}

void HTMLBoxLastPosition(int& x, int& y)
{
    x = htmlbox::state().lastX;
    y = htmlbox::state().lastY;
}

const std::u16string& HTMLBoxCutBuffer()
{
    return htmlbox::state().cutBuffer;
}

HTMLBox::HTMLBox(CGump* parentGump, int boxId_, uint32_t flags_, int tabHandsFocus_, bool registerUnderParent)
    : boxId(boxId_), tabHandsFocus(tabHandsFocus_), flags(flags_)
{
    name = "HTMLBox";
    // One pixel is a stand-by size, so that a bitmap exists before SetRect gives the real one.
    width = height = pitch = 1;
    MakeFrame(0, 1, 1);
    if (!(flags & HTMLBOX_NO_SCROLL_BAR))
        scrollBar = new ChatScrollBar(this);
    // Nine consecutive art ids, three to a row: 0 to 2 are the top, 3 to 5 the middle, 6 to 8 the
    // bottom. Redraw and SetRect rely on this order.
    const int base = (flags & (HTMLBOX_SINGLE_LINE | HTMLBOX_PLAIN_FRAME)) ? FRAME_PLAIN : FRAME_INNER;
    for (int i = 0; i < 9; ++i)
        frameArt[i] = base + i;
    // An unregistered box only knows its parent, so that Tab and press reports reach it; this
    // constructor puts it in no child list.
    if (registerUnderParent)
        CGumpManager::AddGump(this, parentGump);
    else
        parent = parentGump;
}

std::u16string HTMLBox::Text() const
{
    return document && !document->runs.empty() ? document->runs[0].text : std::u16string();
}

int HTMLBox::TextLength() const
{
    return document && !document->runs.empty() ? static_cast<int>(document->runs[0].text.size()) : 0;
}

bool HTMLBox::InText(int px, int py) const
{
    return px >= textRect.left && px < textRect.right && py >= textRect.top && py < textRect.bottom;
}

void HTMLBox::SetRect(int px, int py, int w, int h)
{
    x = normalX = px;
    y = normalY = py;
    // At least one pixel each way, so the bitmap is not empty however small the request.
    width = std::max(w, 1);
    height = std::max(h, 1);
    pitch = width;
    MakeFrame(0, width, height);
    // The left and top pieces also set the right and bottom margins. With pieces 10 wide and 12
    // high, a 300 by 170 box gets the text area {10, 12, 290, 158}; a scroll bar 15 wide then
    // brings the right edge to 275.
    if (HasFrame())
        textRect = Rect{BoxArtSize(frameArt[3]).w, BoxArtSize(frameArt[1]).h,
                        width - BoxArtSize(frameArt[3]).w, height - BoxArtSize(frameArt[1]).h};
    else
        textRect = Rect{0, 0, width, height};
    if (!(flags & HTMLBOX_NO_SCROLL_BAR)) {
        const int barWidth = BoxArtSize(SCROLL_ART).w;
        textRect.right -= barWidth;
        if (scrollBar && textRect.bottom > textRect.top)
            scrollBar->Place(width - barWidth, 0, height);
    }
    Redraw();
}

void HTMLBox::SetText(const std::u16string& text, int colour)
{
    document = std::make_unique<HTMLDocument>(text, flags, colour);
    // A provisional range; Redraw replaces it with the measured one as soon as the document is
    // rendered.
    scrollRange = 100;
    scrollPos = 0;
    ToldScrollBar();
    Redraw();
}

void HTMLBox::ToldScrollBar()
{
    if (scrollBar)
        scrollBar->SetScrollPos(scrollPos, scrollRange);
}

void HTMLBox::Redraw()
{
    render::Bitmap16* bitmap = CurrentBitmap();
    if (!bitmap || bitmap->pixels.empty())
        return;
    // Without this the last picture would show through wherever neither frame nor text draws.
    std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), 0);
    const int w = bitmap->width, h = bitmap->height;
    if (HasFrame()) {
        const int areaWidth = scrollBar ? w - BoxArtSize(SCROLL_ART).w : w;
        const Rect clip{0, 0, areaWidth, h};
        const int topH = BoxArtSize(frameArt[1]).h;
        // One row of three pieces: left piece, middle piece tiled, right piece.
        auto row = [&](int left, int middle, int right, int rowY) {
            // The smallest of the three heights is returned, so the next row starts before any
            // piece ends and leaves no gap. The width test keeps a middle piece of no width from
            // looping for ever.
            const ArtExtent l = BoxArtSize(left), m = BoxArtSize(middle), r = BoxArtSize(right);
            ArtToBitmapClipped(left, clip, 0, rowY, *bitmap);
            if (m.w > 0)
                for (int tx = l.w; tx < areaWidth - r.w; tx += m.w)
                    ArtToBitmapClipped(middle, clip, tx, rowY, *bitmap);
            ArtToBitmapClipped(right, clip, areaWidth - r.w, rowY, *bitmap);
            return std::min({l.h, m.h, r.h});
        };
        row(frameArt[0], frameArt[1], frameArt[2], 0);
        for (int ty = topH; ty < h - topH;) {
            const int step = row(frameArt[3], frameArt[4], frameArt[5], ty);
            // A row of no height would not move ty on, and the loop would not end.
            if (step <= 0)
                break;
            ty += step;
        }
        row(frameArt[6], frameArt[7], frameArt[8], h - topH);
    }
    if (document) {
        const int content = document->Render(bitmap->pixels.data(), w, h, &textRect, scrollPos, selAnchor,
                                             selEnd, (flags & HTMLBOX_NO_FRAME) != 0);
        // The range is the content height less the height of the text area: 400 pixels of content
        // in an area from 12 to 158 give 254. It is at least 1, because ScrollTo does nothing with
        // a range of 0.
        scrollRange = std::max(content + textRect.top - textRect.bottom, 1);
        ToldScrollBar();
    }
    if (highlight)
        InvertRect(textRect);
}

void HTMLBox::InvertRect(const Rect& r)
{
    render::Bitmap16* bitmap = CurrentBitmap();
    if (!bitmap)
        return;
    // The mask keeps the result inside the 16 or 15 bits in use: in the 15-bit form 0x001F becomes
    // 0x7FE0. A pixel of 0 turns into 1 and not into the full mask, so an empty background stays
    // dark.
    const Pixel mask = Options::state().Use565 ? 0xFFFF : 0x7FFF;
    for (int py = std::max(r.top, 0); py < std::min(r.bottom, int(bitmap->height)); ++py)
        for (int px = std::max(r.left, 0); px < std::min(r.right, int(bitmap->width)); ++px) {
            Pixel& p = bitmap->at(px, py);
            p = p == 0 ? 1 : static_cast<Pixel>(~p & mask);
        }
}

void HTMLBox::ClearPlaceholder()
{
    if (!placeholder || !document)
        return;
    // The flag drops with the first clearing, so text typed afterwards is kept on later clicks.
    placeholder = false;
    if (!document->runs.empty())
        document->runs[0].text.clear();
}

void HTMLBox::TakeKeyboardFocus()
{
    // The commit must come first: it finishes the edit of whichever gump holds the focus at that
    // moment.
    CGumpManager::CommitFocus();
    CGumpManager::SetFocus(this);
}

void HTMLBox::TakeFocus()
{
    ClearPlaceholder();
    // Index 0 gives the box a caret. With -1, OnKey and InsertText would ignore typing.
    selAnchor = selEnd = 0;
    Redraw();
    TakeKeyboardFocus();
}

void HTMLBox::ScrollTo(int position, int range, CGump*)
{
    if (scrollRange <= 0 || range <= 0)
        return;
    // Converts from the caller's scale to pixels: position 50 of 100 with a scrollRange of 254
    // gives 127. The product is taken in 64 bits so that it cannot overflow an int.
    scrollPos = std::clamp(static_cast<int>(int64_t(position) * scrollRange / range), 0, scrollRange);
    Redraw();
}

void HTMLBox::ScrollStep(int down, CGump*)
{
    const int moved = std::clamp(scrollPos + (down ? HTMLDocument::LINE_HEIGHT : -HTMLDocument::LINE_HEIGHT),
                                 0, std::max(scrollRange, 0));
    if (moved == scrollPos)
        return;
    scrollPos = moved;
    Redraw();
}

void HTMLBox::ScrollToCaret()
{
    if (document && selEnd >= 0) {
        int cx = 0, cy = 0;
        // The caret position already allows for scrollPos, so only the shortfall is added or taken
        // off: a line ending 8 pixels below the text area scrolls by 8.
        if (document->CaretPos(selEnd, &cx, &cy, &textRect, scrollPos)) {
            const int top = textRect.top + document->topMargin;
            if (cy < top)
                scrollPos -= top - cy;
            const int bottom = cy + document->bottomMargin + HTMLDocument::LINE_HEIGHT;
            if (bottom > textRect.bottom)
                scrollPos += bottom - textRect.bottom;
            scrollPos = std::clamp(scrollPos, 0, std::max(scrollRange, 0));
        }
    }
    ToldScrollBar();
    Redraw();
}

void HTMLBox::InsertText(const std::u16string& text)
{
    if ((flags & HTMLBOX_READ_ONLY) || !document || document->runs.empty() || selAnchor < 0)
        return;
    std::u16string& t = document->runs[0].text;
    const int length = static_cast<int>(t.size());
    if (((flags & HTMLBOX_SINGLE_LINE) && length > SINGLE_LINE_LIMIT) || length > TEXT_LIMIT)
        return;
    // SetText leaves the selection alone, so the index may lie past the end of a shorter text, and
    // insert would throw.
    selAnchor = std::min(selAnchor, length);
    t.insert(size_t(selAnchor), text);
    const int n = static_cast<int>(text.size());
    // Must run before selAnchor moves, since a missing end is worked out from the old anchor. With
    // both at 3, inserting four characters leaves both at 7.
    selEnd = selEnd >= 0 ? std::min(selEnd + n, static_cast<int>(t.size())) : selAnchor + n;
    selAnchor += n;
}

void HTMLBox::DeleteSelection(bool copy)
{
    const int length = TextLength();
    // An empty or invalid selection is left alone, so callers need not test first. Two different
    // indexes within the length also prove that the document has a first run.
    if (!document || selAnchor == selEnd || selAnchor < 0 || selEnd < 0 || selAnchor > length ||
        selEnd > length)
        return;
    // A selection may run backwards: anchor 8 and end 3 remove five characters from index 3 and
    // leave the caret at 3.
    const int lo = std::min(selAnchor, selEnd), hi = std::max(selAnchor, selEnd);
    selAnchor = selEnd = lo;
    std::u16string& t = document->runs[0].text;
    if (copy)
        htmlbox::state().cutBuffer = t.substr(size_t(lo), size_t(hi - lo));
    t.erase(size_t(lo), size_t(hi - lo));
}

void HTMLBox::DeleteChar()
{
    if (document && selAnchor >= 0 && selAnchor < TextLength())
        document->runs[0].text.erase(size_t(selAnchor), 1);
}

int HTMLBox::VerticalNeighbour(int index, bool down)
{
    int cx = 0, cy = 0;
    // Goes by pixels, not by counting characters: the caret point is shifted one line height and
    // the character found there is taken. The result is -1 when there is none.
    if (!document->CaretPos(index, &cx, &cy, &textRect, scrollPos))
        return -1;
    const int found = document->CharIndexAt(
        cx, cy + (down ? HTMLDocument::LINE_HEIGHT : -HTMLDocument::LINE_HEIGHT), &textRect, scrollPos);
    return found >= 0 && found < TextLength() ? found : -1;
}

void HTMLBox::OnKey(int key)
{
    // Handled before the read-only test, so Escape drops the focus and selection of any box.
    // Editing keys then do nothing until a click or TakeFocus sets a caret again.
    if (key == 27) {
        CGumpManager::CommitFocus();
        selAnchor = selEnd = -1;
        Redraw();
        return;
    }
    if ((flags & HTMLBOX_READ_ONLY) || !document || document->runs.empty())
        return;
    const bool single = (flags & HTMLBOX_SINGLE_LINE) != 0;
    if (single && (key == GUMP_KEY_UP || key == GUMP_KEY_DOWN || key == 13))
        return;
    if (selAnchor < 0)
        return;
    const bool shift = ShiftOnly();
    const bool selection = selAnchor != selEnd && selEnd >= 0;
    const int length = TextLength();
    switch (key) {
    case GUMP_KEY_LEFT:
        // With Shift the anchor stays and the end moves. Without it the selection collapses around
        // the anchor: anchor 5 and end 9 both become 4.
        if (shift) {
            if (selEnd > 0)
                --selEnd;
        } else {
            selAnchor = std::max(selAnchor - 1, 0);
            selEnd = selAnchor;
        }
        break;
    case GUMP_KEY_RIGHT:
        if (shift) {
            if (selEnd < length)
                ++selEnd;
        } else {
            if (selAnchor < length)
                ++selAnchor;
            selEnd = selAnchor;
        }
        break;
    case GUMP_KEY_UP:
    case GUMP_KEY_DOWN: {
        // With Shift only the end moves; a line with no character there collapses the selection
        // to the anchor either way.
        const int found = VerticalNeighbour(shift ? std::max(selEnd, 0) : selAnchor, key == GUMP_KEY_DOWN);
        if (found < 0)
            selEnd = selAnchor;
        else if (shift)
            selEnd = found;
        else
            selAnchor = selEnd = found;
        break;
    }
    case GUMP_KEY_HOME:
        selEnd = 0;
        if (!shift)
            selAnchor = 0;
        break;
    case GUMP_KEY_END:
        selEnd = length;
        if (!shift)
            selAnchor = length;
        break;
    case GUMP_KEY_DELETE:
        // Shift+Delete cuts into the shared buffer; a plain Delete leaves that buffer as it was.
        if (shift) {
            if (selection)
                DeleteSelection(true);
        } else if (selection) {
            DeleteSelection(false);
        } else {
            DeleteChar();
        }
        break;
    case GUMP_KEY_VIRTUAL_BASE + 0x2D: // Insert
        if (!shift)
            return;
        // The selection goes first, so that the pasted text replaces it. Tab, Enter and typed
        // characters do the same.
        DeleteSelection(false);
        InsertText(htmlbox::state().cutBuffer);
        break;
    case 8:
        if (selection) {
            DeleteSelection(false);
        } else if (selAnchor >= 1) {
            // Steps back before deleting: from 5 both indexes become 4, and DeleteChar removes the
            // character at 4.
            selEnd = --selAnchor;
            DeleteChar();
        }
        break;
    case 9:
        if (tabHandsFocus) {
            if (parent)
                parent->OnTab();
            return;
        }
        DeleteSelection(false);
        InsertText(u"    ");
        break;
    case 13:
        DeleteSelection(false);
        InsertText(u"\n");
        break;
    default:
        // Tested before the selection is deleted, so a key that gives no visible character costs
        // the user no text.
        if (key <= 0 || key >= GUMP_KEY_VIRTUAL_BASE || !render::UnicodeHasGlyph(static_cast<char16_t>(key)))
            return;
        DeleteSelection(false);
        InsertText(std::u16string(1, static_cast<char16_t>(key)));
        break;
    }
    // Redraw measures the changed text and sets scrollRange, which ScrollToCaret needs for its
    // clamp. The other way round, a caret on a new last line could be held to the old range.
    Redraw();
    ScrollToCaret();
}

void HTMLBox::OnLButtonDown(int px, int py)
{
    pressX = px;
    pressY = py;
    // The order decides what a press means: Shift on a resizable box comes before the target
    // answer, and a movable box takes the press before the caret is set.
    if (resizable && ShiftHeld()) {
        resizing = true;
        return;
    }
    HTMLServices().AnswerTargetWithPageCustomer();
    if (movable) {
        moving = true;
        return;
    }
    const bool inText = InText(px, py);
    if (!(flags & HTMLBOX_READ_ONLY) && inText && document) {
        ClearPlaceholder();
        const int index = document->CharIndexAt(px, py, &textRect, scrollPos);
        if (index != -1)
            selAnchor = selEnd = index;
        Redraw();
        TakeKeyboardFocus();
    }
    // Outside the editing branch, so read-only boxes report as well. The id is stored before the
    // call so that the parent can tell which box was pressed.
    if ((flags & HTMLBOX_PRESS_REPORTS) && inText && parent) {
        parent->pressedButtonId = boxId;
        CallOnButton(parent);
    }
    ChatWidget::OnLButtonDown(px, py);
}

void HTMLBox::OnMouseDrag(int px, int py)
{
    const bool shift = ShiftHeld();
    // Pressing or letting go of Shift during a drag switches between moving and resizing without a
    // new press.
    if (resizing && !shift) {
        resizing = false;
        moving = true;
    } else if (moving && shift && resizable) {
        moving = false;
        resizing = true;
    }
    if (moving) {
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
        return;
    }
    if (resizing) {
        // Coordinates count from the box's corner. That corner stays put in a resize, so the press
        // point must follow the pointer: width 300 pressed at 290 and dragged to 300 gives 310,
        // then 305 gives 315. A move shifts the corner itself, so there the press point stays.
        const int w = width + px - pressX, h = height + py - pressY;
        if (w < MIN_DRAG_SIZE || h < MIN_DRAG_SIZE)
            return;
        SetRect(x, y, w, h);
        pressX = px;
        pressY = py;
        htmlbox::state().lastWidth = w;
        htmlbox::state().lastHeight = h;
        return;
    }
    if (!(flags & HTMLBOX_READ_ONLY) && InText(px, py) && document) {
        ClearPlaceholder();
        // The anchor stays where the press set it and only the end follows the pointer.
        if (selAnchor != -1) {
            const int index = document->CharIndexAt(px, py, &textRect, scrollPos);
            if (index != -1)
                selEnd = index;
        }
        Redraw();
        // Asking for the focus again at each drag step would commit this box's own edit each time.
        if (CGumpManager::GetFocus() != this)
            TakeKeyboardFocus();
    }
    ChatWidget::OnMouseDrag(px, py);
}

void HTMLBox::OnLButtonUp(int px, int py)
{
    CGumpManager::ReleaseCaptureOf(this);
    // Read before the flags are cleared, so a release that ends a resize or a plain click leaves
    // the remembered position alone.
    if (moving) {
        htmlbox::state().lastX = x;
        htmlbox::state().lastY = y;
    }
    moving = resizing = false;
    if (!(flags & HTMLBOX_NO_LINK_CLICKS) && document) {
        std::u16string address;
        const int result = document->ActivateLink(px, py, address);
        if (result >= 0)
            OpenLink(result, address);
    }
    ChatWidget::OnLButtonUp(px, py);
}

void HTMLBox::OpenLink(int result, const std::u16string& address)
{
    // Without an address the result is a scroll position inside this document, held to
    // scrollRange. With one, result 1 sends the address as messenger text, and other results go to
    // the browser if BrowserAddress accepts them.
    if (address.empty()) {
        scrollPos = std::min(result, scrollRange);
        ToldScrollBar();
        Redraw();
        return;
    }
    selAnchor = selEnd = -1;
    if (result == 1) {
        HTMLServices().MessengerSendWideText(1, address);
    } else {
        std::string url;
        if (BrowserAddress(address, url))
            Shell().OpenWebPage(url);
        else
            VTReport::warning(
                "HTMLBox: a link address with characters outside printable ASCII was not opened.\n");
    }
    Redraw();
}
