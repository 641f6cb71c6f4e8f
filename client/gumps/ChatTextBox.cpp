/*
 * Keeps a list of coloured text lines, draws them into a bitmap and scrolls them, and serves as a
 * log, as an edit field or as a pick list. The last line is the one being edited, and caret is -1
 * while no cursor is to be shown. Each line caches its measured height, and scrollRange is the sum
 * of those heights less the box height, so code that changes a line's text or the width must
 * adjust both. Changes in scrolling are reported to the chat parent, which can move a scroll bar
 * to match, and the bitmap is then painted again from the bottom line upwards.
 */
#include "config/ConfigOptions.h"
#include "gumps/ChatWidget.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/LanguageManager.h"
#include "render/ArtLookup.h"
#include "render/UnicodeFont.h"

#include <algorithm>
#include <cstring>

using render::Pixel;

namespace {

// Colours are kept as 15-bit values and converted only when painted, so the stored lines do not
// depend on the screen format.
Pixel DisplayColour(int colour)
{
    const Pixel c = static_cast<Pixel>(colour & 0x7FFF);
    return Options::state().Use565 ? render::To565(c) : c;
}

} // namespace

// The box adds itself to parentGump, so a creator such as ChatDropList only needs the new
// expression. maxLines is raised to at least 1.
ChatTextBox::ChatTextBox(CGump* parentGump, bool wordWrap_, bool hoverPick_, int maxLines_, int scrollTag_,
                         int background_)
    : scrollTag(scrollTag_), wordWrap(wordWrap_), hoverPick(hoverPick_), maxLines(std::max(maxLines_, 1)),
      background(background_)
{
    name = "ChatTextBox";
    CGumpManager::AddGump(this, parentGump);
}

// Wraps at width - 4, the same width Redraw uses, so cached heights agree with what is painted.
// The minimum height gives an empty line its own row.
int ChatTextBox::MeasureHeight(const std::u16string& text)
{
    ChatFontScope font;
    int w = 0, h = 0, third = 0;
    if (wordWrap)
        render::UnicodeCalcInfoWrap(text.c_str(), width - 4, &w, &h, &third);
    else
        render::UnicodeCalcInfo(text.c_str(), &w, &h, &third);
    return std::max(h, MIN_LINE_HEIGHT);
}

void ChatTextBox::ReportScroll()
{
    if (ChatWidget* p = ChatParent())
        p->OnScrollBar(scrollPos, scrollRange, scrollTag);
}

void ChatTextBox::Place(int px, int py, int w, int h)
{
    x = normalX = px;
    y = normalY = py;
    width = std::max(w, 1);
    height = std::max(h, 1);
    pitch = width;
    MakeFrame(0, width, height);
    int total = 0;
    // Wrapping depends on the width, so heights cached under the old size are no longer valid.
    for (ChatLine& line : lines) {
        line.height = MeasureHeight(line.text);
        total += line.height;
    }
    // Negative when the text does not fill the box: 54 pixels of text in a height of 100 give -46.
    // The last line ends at scrollRange + height - scrollPos, so position -46 puts its end at 100,
    // the bottom edge, while position 0 puts it at 54, with the text starting at the top.
    scrollRange = total - height;
    scrollPos = scrollRange;
    ReportScroll();
    Redraw();
}

void ChatTextBox::AddLine(const std::u16string& text, int colour, int selColour, int selStart, int selEnd,
                          const char* tag)
{
    // One line leaves and one arrives, so lineCount stays as it is. Both scroll values drop by the
    // same height, which keeps the remaining lines where they were on screen unless the position
    // is stopped at 0.
    if (lineCount >= maxLines && !lines.empty()) {
        const int h = lines.front().height;
        lines.pop_front();
        scrollRange -= h;
        scrollPos = std::max(scrollPos - h, 0);
    } else {
        ++lineCount;
    }
    ChatLine line;
    line.colour = colour;
    line.selColour = selColour;
    line.selStart = selStart;
    line.selEnd = selEnd;
    if (tag)
        std::strncpy(line.tag, tag, 3);
    line.text = text;
    line.height = MeasureHeight(text);
    // Must be compared before scrollRange grows. At position 80 of 80, a line of 18 moves both to
    // 98 and the view follows; at position 40 the view stays on the older lines being read.
    const bool atBottom = scrollPos == scrollRange;
    if (atBottom)
        scrollPos += line.height;
    scrollRange += line.height;
    lines.push_back(std::move(line));
    ReportScroll();
    Redraw();
}

void ChatTextBox::SetEntryInfo(const std::u16string& text, int colour, int selColour, int selStart,
                               int selEnd, const char* tag)
{
    // The text is the key: the first line that matches is restyled in place, and its height and
    // the scrolling stay untouched. If none matches, the entry is appended.
    for (ChatLine& line : lines) {
        if (line.text != text)
            continue;
        line.colour = colour;
        line.selColour = selColour;
        line.selStart = selStart;
        line.selEnd = selEnd;
        // Cleared first so that a null tag removes the old one.
        std::memset(line.tag, 0, sizeof(line.tag));
        if (tag)
            std::strncpy(line.tag, tag, 3);
        Redraw();
        return;
    }
    AddLine(text, colour, selColour, selStart, selEnd, tag);
}

void ChatTextBox::RemoveEntry(const std::u16string& text)
{
    const auto it =
        std::find_if(lines.begin(), lines.end(), [&](const ChatLine& l) { return l.text == text; });
    if (it == lines.end())
        return;
    // Read before the erase, which invalidates the iterator.
    const int h = it->height;
    lines.erase(it);
    --lineCount;
    if (scrollPos == scrollRange)
        scrollPos -= h;
    scrollRange -= h;
    ReportScroll();
    Redraw();
}

void ChatTextBox::ClearEntries()
{
    // Taking the heights off one by one leaves minus the box height: a box of 100 with 250 pixels
    // of text goes from 150 to -100. With the position at 0, new lines then fill the box from the
    // top.
    for (const ChatLine& line : lines)
        scrollRange -= line.height;
    lines.clear();
    scrollPos = 0;
    lineCount = 0;
    ReportScroll();
    Redraw();
}

void ChatTextBox::SetScrollPos(int position)
{
    scrollPos = position;
    ReportScroll();
    Redraw();
}

void ChatTextBox::ScrollTo(int position, int range, CGump*)
{
    // Scales the bar's position to the text: 25 of 100 with a scrollRange of 400 gives 100. The
    // 64-bit product cannot overflow. The new position is not reported, since the request comes
    // from the bar's side.
    if (scrollRange > 0 && range > 0)
        scrollPos = static_cast<int>(int64_t(position) * scrollRange / range);
    Redraw();
}

void ChatTextBox::ScrollLine(bool down)
{
    const int moved =
        std::min(std::max(scrollPos + (down ? MIN_LINE_HEIGHT : -MIN_LINE_HEIGHT), 0), scrollRange);
    // A step swallowed by the limits causes no report and no repaint.
    if (moved == scrollPos)
        return;
    scrollPos = moved;
    ReportScroll();
    Redraw();
}

const ChatLine* ChatTextBox::GetEntryAtPointer(int* top)
{
    int px = 0, py = 0;
    Shell().GetPointerPos(px, py);
    ScreenToGumpCoords(px, py);
    if (px < 0 || py < 0 || px >= width || py >= height)
        return nullptr;
    // The same bottom-up walk as in Redraw, so the pick matches the picture. With height 100 and
    // the view at the bottom, b starts at 100; a last line of 18 covers 82 to 99 and the one
    // before it ends at 81. top is written only on a hit, and the returned pointer is good only
    // until the lines change.
    int b = scrollRange + height - scrollPos;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const int t = b - it->height;
        if (t < height && t <= py && py < b) {
            if (top)
                *top = t;
            return &*it;
        }
        if (t < 0)
            return nullptr;
        b = t;
    }
    return nullptr;
}

void ChatTextBox::UpdateLength()
{
    // Any value but -1 makes Redraw show the cursor, so this starts editing at the end of the last
    // line.
    caret = lines.empty() ? -1 : static_cast<int>(lines.back().text.size());
    Redraw();
}

void ChatTextBox::RemeasureLast()
{
    if (lines.empty())
        return;
    ChatLine& last = lines.back();
    const int h = MeasureHeight(last.text);
    // Only the difference counts: a line that grows from 18 to 36 adds 18. The view then jumps to
    // the bottom to keep the edited line in sight; repainting is left to the caller.
    scrollRange += h - last.height;
    last.height = h;
    scrollPos = scrollRange;
    ReportScroll();
}

void ChatTextBox::Enter()
{
    if (lines.empty())
        return;
    ChatWidget* p = ChatParent();
    const ChatLine& last = lines.back();
    // The parent decides: if it returns false, or there is no chat parent, the line stays as it is
    // and no new one is started.
    if (!p || !p->OnTextEntered(last.text, this))
        return;
    caret = 0;
    // A copy is needed because AddLine may drop the oldest line, which with maxLines 1 is the very
    // line last refers to.
    const ChatLine copy = last;
    AddLine(u"", copy.colour, copy.selColour, copy.selStart, copy.selEnd, copy.tag);
}

void ChatTextBox::SetText(const std::u16string& text)
{
    if (lines.empty())
        return;
    lines.back().text = text;
    std::u16string& t = lines.back().text;
    // A trailing dollar sign acts as the Enter key: "hello$" submits "hello". AppendText comes
    // through here, so appending a lone "$" submits the current line.
    if (!t.empty() && t.back() == u'$') {
        t.pop_back();
        Enter();
        return;
    }
    RemeasureLast();
    Redraw();
}

void ChatTextBox::AppendText(const std::u16string& text)
{
    if (lines.empty())
        return;
    SetText(lines.back().text + text);
}

std::u16string ChatTextBox::GetText() const
{
    return lines.empty() ? std::u16string() : lines.back().text;
}

int ChatTextBox::GetItemValue()
{
    return lines.empty() ? 0 : lines.back().height;
}

int ChatTextBox::MeasureText()
{
    if (lines.empty() || lines.back().text.empty())
        return 0;
    ChatFontScope font;
    return render::UnicodeStringWidth(lines.back().text.c_str()) + 4;
}

void ChatTextBox::OnKey(int key)
{
    if (lines.empty())
        return;
    std::u16string& text = lines.back().text;
    const int length = static_cast<int>(text.size());
    // A key that reaches a box not being edited starts at the end of its line.
    if (caret < 0 || caret > length)
        caret = length;
    switch (key) {
    case 8:
        if (caret < 1)
            return;
        // Backspace is a step left followed by the erase for Delete: in "abc" with the caret at 2,
        // it moves to 1 and the "b" goes.
        --caret;
        [[fallthrough]];
    case GUMP_KEY_DELETE:
        if (caret < static_cast<int>(text.size())) {
            text.erase(size_t(caret), 1);
            RemeasureLast();
        }
        break;
    case GUMP_KEY_LEFT:
        caret = std::max(caret - 1, 0);
        break;
    case GUMP_KEY_RIGHT:
        caret = std::min(caret + 1, length);
        break;
    case GUMP_KEY_HOME:
    case GUMP_KEY_UP:
        caret = 0;
        break;
    case GUMP_KEY_END:
    case GUMP_KEY_DOWN:
        caret = length;
        break;
    case 13:
        Enter();
        return;
    case 27:
        CGumpManager::CommitFocus();
        return;
    case 9:
        return;
    default: {
        if (key <= 0 || key > 0xFFFF)
            return;
        // A character the chat font has no glyph for is refused, so the lookup must run with that
        // font set.
        bool glyph = false;
        {
            ChatFontScope font;
            glyph = render::UnicodeHasGlyph(static_cast<char16_t>(key));
        }
        if (!glyph || length > MAX_EDIT_UNITS)
            return;
        text.insert(size_t(caret), 1, static_cast<char16_t>(key));
        ++caret;
        RemeasureLast();
        break;
    }
    }
    Redraw();
}

void ChatTextBox::CommitText()
{
    caret = -1;
    Redraw();
}

void ChatTextBox::OnLButtonDown(int px, int py)
{
    // A pick list keeps the press to itself and acts on the release; other boxes pass the mouse to
    // the parent.
    if (!hoverPick)
        ChatWidget::OnLButtonDown(px, py);
}

void ChatTextBox::OnLButtonUp(int px, int py)
{
    if (!hoverPick) {
        ChatWidget::OnLButtonUp(px, py);
        return;
    }
    CGumpManager::ReleaseCaptureOf(this);
    if (const ChatLine* line = GetEntryAtPointer(nullptr))
        if (ChatWidget* p = ChatParent())
            p->OnChildEvent(std::u16string(line->text), this);
}

void ChatTextBox::OnMouseOver(int px, int py)
{
    // The highlight is worked out from the pointer while painting, so pointer movement needs a
    // repaint.
    if (hoverPick)
        Redraw();
    else
        ChatWidget::OnMouseOver(px, py);
}

void ChatTextBox::OnMouseLeave()
{
    if (hoverPick)
        Redraw();
    else
        ChatWidget::OnMouseLeave();
}

void ChatTextBox::OnMouseDrag(int px, int py)
{
    if (hoverPick)
        Redraw();
    else
        ChatWidget::OnMouseDrag(px, py);
}

void ChatTextBox::Redraw()
{
    render::Bitmap16* bitmap = CurrentBitmap();
    if (!bitmap || bitmap->width == 0 || bitmap->height == 0)
        return;
    const int w = bitmap->width, h = bitmap->height;
    // A negative background names an art to tile: -5 tiles art 5. Zero and above is a plain
    // colour.
    if (background < 0) {
        int aw = 0, ah = 0;
        render::GumpArt::GetSize(-background, aw, ah);
        std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), 0);
        if (aw > 0)
            TileGumpArtRect(0, 0, w, h, -background, *bitmap, false);
    } else {
        std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), DisplayColour(background));
    }
    ChatFontScope font;
    // The max keeps the right edge from falling left of the left edge in a very narrow box.
    const render::Rect clip{2, 0, std::max(w - 2, 2), h};
    int d = scrollRange + h - scrollPos;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        d -= it->height;
        // Lines wholly below the box are skipped, but their height still counts towards d.
        if (d < h) {
            const Pixel colour = DisplayColour(it->colour), sel = DisplayColour(it->selColour);
            if (wordWrap)
                render::UnicodeDrawStringWrapSelected(bitmap->pixels.data(), w - 4, w, it->text.c_str(), 2, d,
                                                      colour, clip, sel, it->selStart, it->selEnd);
            else
                render::UnicodeDrawStringSelected(bitmap->pixels.data(), w, it->text.c_str(), 2, d, colour,
                                                  clip, sel, it->selStart, it->selEnd);
            if (caret != -1 && it == lines.rbegin() && d + it->height > 0) {
                int cx = 0, cy = 0;
                // Without word wrap the huge width keeps the caret position on a single row.
                render::UnicodeGetCharPosWrap(caret, it->text.c_str(), wordWrap ? w - 4 : 0x7FFF, &cx, &cy);
                render::UnicodeDrawString(bitmap->pixels.data(), w, u"_", cx + 2, d + cy,
                                          DisplayColour(0x7FFF), clip);
            }
        }
        // This line already crosses the top edge, so the older ones lie out of view.
        if (d < 0)
            break;
    }
    if (!hoverPick)
        return;
    int top = 0;
    const ChatLine* line = GetEntryAtPointer(&top);
    if (!line)
        return;
    // Inverting the bits marks the line under the pointer: in 15-bit mode 0x0000 becomes 0x7FFF,
    // and the mask keeps the top bit clear.
    const Pixel mask = Options::state().Use565 ? 0xFFFF : 0x7FFF;
    for (int r = std::max(top, clip.top); r < std::min(top + line->height, clip.bottom); ++r)
        for (int c = clip.left; c < clip.right; ++c) {
            Pixel& p = bitmap->at(c, r);
            p = static_cast<Pixel>(~p & mask);
        }
}

void ChatLineCallback(ChatTextBox* box, int, const char16_t* name, const char16_t* text)
{
    if (!box)
        return;
    std::u16string line;
    // Gives "name: text" when both are present and just the one given otherwise; with neither, an
    // empty line is still added.
    const bool hasName = name && *name, hasText = text && *text;
    if (hasName)
        line = name;
    if (hasName && hasText)
        line += u": ";
    if (hasText)
        line += text;
    box->AddLine(line, Options::state().ChatColorText, 0, -1, -1,
                 LanguageManager::getUserLanguageCodeString());
}
