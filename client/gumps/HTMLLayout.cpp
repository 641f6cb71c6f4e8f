// Laying out, drawing and measuring an HTML document, link clicks, and the character hit test and
// caret position of the first run (the HTML box's edit text).
#include "config/ConfigOptions.h"
#include "core/UnicodeUtils.h"
#include "gumps/HTMLDocument.h"
#include "render/UnicodeFont.h"

#include <algorithm>

using render::Pixel;
using render::Rect;

namespace {

// Pixel height shared by the layout, hit rectangles, inversion, caret and both first-run lookups.
// They agree on where a line lies only while they use this one value.
constexpr int LINE = HTMLDocument::LINE_HEIGHT;
constexpr int UNDERLINE_ROW = 14;

// Every style change inside the engine is undone when the scope ends, the drawer's saved style
// included, so a caller's own save and restore around a call still pairs up.
class StyleScope {
public:
    StyleScope() : m_saved(render::UnicodeGetTextState()) {}
    ~StyleScope() { render::UnicodeSetTextState(m_saved); }
    StyleScope(const StyleScope&) = delete;
    StyleScope& operator=(const StyleScope&) = delete;

private:
    // Taken when the scope opens and put back when it closes. Helpers that switch styles run by
    // run can therefore be called in the middle of a walk without disturbing the caller's current
    // style.
    render::UnicodeTextState m_saved;
};

// The drawing advance of a unit in the current style; a unit missing from the font takes no room.
int Advance(char16_t c)
{
    if (c == ' ')
        return render::UnicodeGetSpaceWidth();
    int xo = 0, yo = 0, w = 0, h = 0;
    if (!render::UnicodeGetGlyph(c, &xo, &yo, &w, &h))
        return 0;
    // Bold and italic take one extra column each, and the gap column drops out when the drawer
    // runs without gaps. With offset 1, width 6, a gap and bold, the advance is 1 + 6 + 1 + 1 = 9.
    // Layout works out the same sum for drawn glyphs, and the two must stay equal or lines wrap
    // and align at other places than the letters show.
    return xo + w + (render::UnicodeGetNoCharGap() ? 0 : 1) + (UnicodeIsBold() ? 1 : 0) +
           (UnicodeIsItalic() ? 1 : 0);
}

bool EqualNoCase(const std::u16string& a, const char16_t* b, size_t length)
{
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (UnicodeToUpperChar(a[i]) != UnicodeToUpperChar(b[i]))
            return false;
    return true;
}

Pixel Display(int colour)
{
    // Document colours are 5-5-5, so bits above the low 15 are dropped before the optional
    // conversion to 5-6-5.
    const Pixel c = static_cast<Pixel>(colour & 0x7FFF);
    return Options::state().Use565 ? render::To565(c) : c;
}

// "?Name" followed by a decimal number (blanks, then an optional sign first); false for another
// form.
bool TopicNumber(const std::u16string& address, const char16_t* prefix, int& number)
{
    const std::u16string p(prefix);
    if (address.compare(0, p.size(), p) != 0)
        return false;
    size_t i = p.size();
    while (i < address.size() && (address[i] == ' ' || (address[i] >= '\t' && address[i] <= '\r')))
        ++i;
    const bool negative = i < address.size() && address[i] == '-';
    if (i < address.size() && (address[i] == '-' || address[i] == '+'))
        ++i;
    // At least one digit is required. Whatever follows the digits is ignored, so "?Topic12abc"
    // yields 12, while "?Topicabc" is refused and the caller tries its next form.
    if (i >= address.size() || address[i] < '0' || address[i] > '9')
        return false;
    int64_t v = 0;
    // The value is clamped after each digit, so a long run of digits settles at 0x7FFFFFFF and the
    // product always fits the 64-bit variable.
    for (; i < address.size() && address[i] >= '0' && address[i] <= '9'; ++i)
        v = std::min<int64_t>(v * 10 + (address[i] - '0'), 0x7FFFFFFF);
    number = static_cast<int>(negative ? -v : v);
    return true;
}

} // namespace

bool UnicodeIsRightAligned()
{
    return (render::UnicodeGetStyle() & HTML_RIGHT) != 0;
}
bool UnicodeIsCentered()
{
    return (render::UnicodeGetStyle() & HTML_CENTER) != 0;
}
bool UnicodeIsItalic()
{
    // The mask is HTML_ITALIC, HTML_EM and HTML_H5 together.
    return (render::UnicodeGetStyle() & 0x1048) != 0;
}
bool UnicodeIsBold()
{
    // The mask joins HTML_BOLD, HTML_STRONG, HTML_H1, HTML_H2 and HTML_H4.
    return (render::UnicodeGetStyle() & 0x0B90) != 0;
}
bool UnicodeIsUnderlined()
{
    // The mask joins HTML_UNDERLINE, HTML_H1 and HTML_LINK, so links and top headings are
    // underlined without a flag of their own.
    return (render::UnicodeGetStyle() & 0x10120) != 0;
}

// One layout walk: drawing when `pixels` is set, else measuring.
struct HTMLDocument::Pass {
    Pixel* pixels = nullptr;
    int pitch = 0;
    // Clip for all pixel writes. Render cuts it to the buffer, which is what keeps the unchecked
    // index arithmetic below inside the memory.
    Rect area{};
    int scroll = 0;
    // Caret positions counted in UTF-16 units over all laid-out runs, where position n lies before
    // unit n counted from 0. Either end may be the larger one.
    int anchor = -1;
    int selEnd = -1;
    // This many leading units are counted but not laid out.
    int startIndex = 0;
    bool mask = false;
    int x0 = 0;
    // Exclusive limit of the text. A line breaks when its next piece would reach this column, not
    // only when it would pass it.
    int right = 0;
    int available = 0;
    // The pen goes in as the start position and comes out as the end position; penY is the top of
    // the current line.
    int penX = 0;
    int penY = 0;
    // Results.
    int widest = 0;
    // Set when the last unit handled broke the line, which tells Measure that no further line has
    // begun.
    bool endedLine = false;

    void Put(int x, int y, Pixel c) const
    {
        if (x >= area.left && x < area.right && y >= area.top && y < area.bottom)
            pixels[static_cast<size_t>(y) * size_t(pitch) + size_t(x)] = c;
    }
    void Invert(int x, int y, int w, Pixel mask_) const
    {
        for (int r = std::max(y, area.top); r < std::min(y + LINE, area.bottom); ++r)
            for (int c = std::max(x, area.left); c < std::min(x + w, area.right); ++c) {
                Pixel& p = pixels[static_cast<size_t>(r) * size_t(pitch) + size_t(c)];
                // A pixel of 0 becomes 1 instead of full white, so selecting over an empty black
                // background leaves it practically black. Other values flip within the mask:
                // 0x7C00 under 0x7FFF becomes 0x03FF.
                p = p == 0 ? 1 : static_cast<Pixel>(~p & mask_);
            }
    }
    void Caret(int x, int y, Pixel mask_) const
    {
        if (x < area.left || x >= area.right)
            return;
        for (int r = std::max(y, area.top); r < std::min(y + LINE, area.bottom); ++r) {
            Pixel& p = pixels[static_cast<size_t>(r) * size_t(pitch) + size_t(x)];
            // Unlike Invert, a pixel of 0 turns into the full mask, so the caret column shows
            // white on black. Drawing the caret twice at one place would wipe it out again.
            p = static_cast<Pixel>(~p & mask_);
        }
    }
};

bool HTMLDocument::WrapAllowed() const
{
    // With one of these flags set, blanks and break opportunities no longer end a line.
    return !(flags & (HTMLDOC_SINGLE_LINE | HTMLDOC_NO_WRAP | HTMLDOC_ELLIPSIS));
}

int HTMLDocument::RunColour(const HTMLRun& run) const
{
    int c = run.colour;
    if (run.style & HTML_LINK) {
        const HTMLLink* link =
            run.link >= 0 && size_t(run.link) < links.size() ? &links[size_t(run.link)] : nullptr;
        // A link counts as visited through its own mark or through the shared ring, so an address
        // opened from another document changes colour here at the next drawing. A link style
        // without a valid link index takes the plain link colour, and the run's own colour is
        // ignored for links.
        c = link && (link->visited || HTMLIsVisitedLink(link->address)) ? visitedLinkColour : linkColour;
    }
    return c == -1 ? textColour : c;
}

// Measures the unbroken piece starting at a unit, up to a blank, a newline or a break opportunity.
// It reads on into following runs in their own styles, so a word whose second half is bold is kept
// together. At a blank or newline the result is 0, and an index at the end of a run's text moves
// on to the next run.
int HTMLDocument::WordWidth(size_t run, size_t index)
{
    StyleScope scope;
    int sum = 0;
    for (size_t r = run; r < runs.size(); ++r, index = 0) {
        render::UnicodeSetStyle(runs[r].style);
        const std::u16string& t = runs[r].text;
        for (size_t i = index; i < t.size(); ++i) {
            const char16_t c = t[i];
            if (c == ' ' || c == '\n')
                return sum;
            sum += Advance(c);
            // The next unit may open the following run.
            char16_t next = 0;
            if (i + 1 < t.size()) {
                next = t[i + 1];
            } else {
                // Empty runs are passed over, so the break test sees the unit that really follows
                // on the line.
                for (size_t q = r + 1; q < runs.size() && !next; ++q)
                    if (!runs[q].text.empty())
                        next = runs[q].text[0];
            }
            if (next && UnicodeCanBreakBetween(c, next))
                return sum;
        }
    }
    return sum;
}

// Width of the next three units at most, across runs and stopping at a newline. The ellipsis
// starts when these would reach the right limit, because those three units are the ones the dots
// replace.
int HTMLDocument::PeekWidth(size_t run, size_t index)
{
    StyleScope scope;
    int sum = 0, left = 3;
    for (size_t r = run; r < runs.size() && left > 0; ++r, index = 0) {
        render::UnicodeSetStyle(runs[r].style);
        const std::u16string& t = runs[r].text;
        for (size_t i = index; i < t.size() && left > 0; ++i, --left) {
            if (t[i] == '\n')
                return sum;
            sum += Advance(t[i]);
        }
    }
    return sum;
}

// Tells whether a run stays on one line in a trial style, which the shrink flag uses to pick a
// size. Newlines are skipped, so the text counts as one continuous line, and at a break
// opportunity the next word must fit as well.
bool HTMLDocument::RunFitsOnLine(size_t run, uint32_t style, int available)
{
    StyleScope scope;
    const HTMLRun& r = runs[run];
    int sum = 0;
    for (size_t i = 0; i < r.text.size(); ++i) {
        const char16_t c = r.text[i];
        if (c == '\n')
            continue;
        render::UnicodeSetStyle(style);
        const int adv = Advance(c);
        const bool opportunity =
            c == ' ' || (i + 1 < r.text.size() && UnicodeCanBreakBetween(c, r.text[i + 1]));
        if (opportunity && r.indent + sum + adv + WordWidth(run, i + 1) >= available)
            return false;
        sum += adv;
    }
    return std::max(r.indent, 0) + sum < available;
}

// Returns the start of a line relative to the left text edge. For right or centred text it first
// measures ahead what the line will hold, using the same break rules as Layout, and then shares
// out the space left over.
int HTMLDocument::LineStartX(size_t run, size_t index, int available)
{
    if (run >= runs.size())
        return 0;
    // The run that ends the previous line sets the indent, even when the line's text comes from
    // the next run: the first line after a block quote keeps the quote's indent.
    const int indent = runs[run].indent;
    const uint32_t align = runs[run].style & (HTML_RIGHT | HTML_CENTER);
    StyleScope scope;
    int sum = 0;
    bool done = false;
    for (size_t r = run; r < runs.size() && !done; ++r, index = 0) {
        // A run without right or centre alignment on the same line cancels the alignment, and the
        // line starts at the indent.
        if (!(runs[r].style & (HTML_RIGHT | HTML_CENTER)))
            return indent;
        const std::u16string& t = runs[r].text;
        for (size_t i = index; i < t.size(); ++i) {
            render::UnicodeSetStyle(runs[r].style);
            const char16_t c = t[i];
            if (c == '\n') {
                done = true;
                break;
            }
            const int adv = Advance(c);
            const bool opportunity = c == ' ' || (i + 1 < t.size() && UnicodeCanBreakBetween(c, t[i + 1]));
            if (opportunity && indent + sum + adv + WordWidth(r, i + 1) >= available) {
                done = true;
                break;
            }
            sum += adv;
        }
    }
    // One column stays free on the right, in step with wrapping as soon as the limit is reached.
    // With 200 available, no indent and 99 of text, 100 remain: right-aligned text starts at 100
    // and centred text at 50. A line too wide gives a negative rest and falls back to the indent.
    int d = available - indent - sum - 1;
    if (align & HTML_CENTER)
        d /= 2;
    return d >= 0 ? indent + d : indent;
}

// Walks the runs unit by unit with one pen, for drawing and measuring alike, so both break lines
// at the same rules. It returns the height from the first line's top to the last line's top;
// callers add the last line themselves.
int HTMLDocument::Layout(Pass& P)
{
    StyleScope scope;
    const bool draw = P.pixels != nullptr;
    const bool wrap = WrapAllowed();
    const Pixel mask = Options::state().Use565 ? 0xFFFF : 0x7FFF;
    const int R = P.right, W = P.available;
    int penX = P.penX, penY = P.penY;
    // Counts units over all runs from 1, so unit k lies between caret positions k - 1 and k.
    // Skipped, hidden and glyphless units are counted too, which keeps selection indexes in step
    // with the text.
    int k = 0;
    bool caretDone = false;
    int ellipsis = 0;
    P.widest = penX;
    P.endedLine = false;
    const size_t count = (flags & HTMLDOC_FIRST_RUN_ONLY) ? std::min<size_t>(runs.size(), 1) : runs.size();
    for (size_t r = 0; r < count; ++r) {
        const HTMLRun& run = runs[r];
        HTMLLink* link =
            run.link >= 0 && size_t(run.link) < links.size() ? &links[size_t(run.link)] : nullptr;
        const int rgb = RunColour(run);
        // Halves the three channels while the colour is still 5-5-5. The mask removes the bit each
        // channel shifts into its neighbour: 0x7FFF becomes 0x3DEF, which is 15 in each channel.
        const Pixel colour = Display(rgb), shade = Display((rgb >> 1) & 0x3DEF);
        uint32_t style = run.style;
        // A big run first loses its big style and becomes small only if it still does not fit;
        // other runs become small at once. The small size is not tested again, so very long text
        // can still wrap.
        if ((flags & HTMLDOC_SHRINK) && !RunFitsOnLine(r, style, W)) {
            if (style & HTML_BIG) {
                style &= ~HTML_BIG;
                if (!RunFitsOnLine(r, style, W))
                    style |= HTML_SMALL;
            } else {
                style |= HTML_SMALL;
            }
        }
        render::UnicodeSetStyle(style);
        const bool bold = UnicodeIsBold(), italic = UnicodeIsItalic(), underline = UnicodeIsUnderlined();
        const bool noGap = render::UnicodeGetNoCharGap();
        // Adding the scroll back makes this a position in the document and not on the screen. A
        // pen at -30 with scroll 36 gives 6 wherever the box is scrolled, so a jump can use it
        // directly.
        if (draw && link && link->anchor == -1)
            link->anchor = penY + P.scroll;
        int segX = penX, segY = penY;
        // A link gets one rectangle per line it covers, so a wrapped link is clickable on its
        // letters and not in the space beside them. Empty pieces are dropped, and pieces beyond
        // MAX_RECTS are drawn but cannot be clicked.
        auto closeSegment = [&](int to) {
            if (draw && link && to - segX > 0 && link->rects.size() < HTMLLink::MAX_RECTS)
                link->rects.push_back(Rect{segX, segY, to, segY + LINE});
        };
        auto caretAt = [&](int x, int kk) {
            if (draw && !caretDone && P.anchor == kk)
                P.Caret(x, penY, mask);
        };
        // Ends the line at the pen; the next one starts with unit `from` of this run.
        auto newLine = [&](size_t from, bool addLine) {
            // The piece and the widest line must be recorded before the pen moves, since both use
            // the old line's end.
            closeSegment(penX);
            P.widest = std::max(P.widest, penX);
            if (addLine)
                penY += LINE;
            penX = P.x0 + LineStartX(r, from, W);
            segX = penX;
            segY = penY;
        };
        for (size_t i = 0; i < run.text.size(); ++i) {
            char16_t c = run.text[i];
            ++k;
            if (k <= P.startIndex)
                continue;
            // The star is put in before the newline and blank tests, so those units take a star's
            // width as well and give away nothing by their own.
            if (P.mask)
                c = '*';
            // With anchor 2 and end 5, units 3 to 5 are selected, that is indexes 2 to 4. Equal
            // ends mean a caret and no selection.
            const bool selected =
                P.anchor != P.selEnd && std::min(P.anchor, P.selEnd) < k && k <= std::max(P.anchor, P.selEnd);
            if (c == '\n') {
                if (flags & HTMLDOC_SINGLE_LINE)
                    continue;
                // A newline has no width of its own, so a selected one shows as a block 8 pixels
                // wide.
                if (draw && selected)
                    P.Invert(penX, penY, 8, mask);
                else
                    caretAt(penX, k - 1);
                // A newline that is the very first unit adds no height; FirstRunLayout makes the
                // same exception.
                newLine(i + 1, k != 1);
                ellipsis = 0;
                P.endedLine = true;
                continue;
            }
            P.endedLine = false;
            if (flags & HTMLDOC_ELLIPSIS) {
                // The state runs from 0 (plain text) through 1 to 3 (dots written) to 4 (the rest
                // of the line dropped). Three units are turned into dots, so "abcdef" with room
                // running out at "d" shows "abc...". A newline sets it back to 0 and the next line
                // starts afresh.
                if (ellipsis == 0) {
                    if (penX + PeekWidth(r, i) >= R) {
                        ellipsis = 1;
                        c = '.';
                    }
                } else if (ellipsis < 4) {
                    if (++ellipsis == 4)
                        continue;
                    c = '.';
                } else {
                    continue;
                }
            }
            if (c == ' ') {
                const int space = render::UnicodeGetSpaceWidth();
                // The blank and the word after it are tested together. With the pen at 150, a
                // blank of 4 and a word of 50, a limit of 200 is passed; the blank is swallowed at
                // the line's end and the next line starts with the word, so it has no leading gap.
                if (wrap && penX + space + WordWidth(r, i + 1) >= R) {
                    if (draw && selected)
                        P.Invert(penX, penY, space, mask);
                    else
                        caretAt(penX, k - 1);
                    newLine(i + 1, true);
                    P.endedLine = true;
                    continue;
                }
                if (draw) {
                    if (underline)
                        for (int x = penX; x < penX + space; ++x)
                            P.Put(x, penY + UNDERLINE_ROW, colour);
                    if (selected)
                        P.Invert(penX, penY, space, mask);
                    else
                        caretAt(penX, k - 1);
                }
                penX += space;
                continue;
            }
            int xo = 0, yo = 0, gw = 0, gh = 0;
            const uint8_t* bits = render::UnicodeGetGlyph(c, &xo, &yo, &gw, &gh);
            if (!bits)
                continue;
            // Breaks without a blank, as between ideographs, fall before the current unit. That is
            // why the new line starts with i itself and the glyph is then drawn there. A long word
            // without break opportunities is not split; it runs past the limit and is clipped.
            if (i > 0 && wrap && UnicodeCanBreakBetween(run.text[i - 1], run.text[i]) &&
                penX + WordWidth(r, i) >= R)
                newLine(i, true);
            const int advance = xo + gw + (noGap ? 0 : 1) + (bold ? 1 : 0) + (italic ? 1 : 0);
            if (draw) {
                if (underline)
                    for (int x = penX + xo; x < penX + xo + advance; ++x)
                        P.Put(x, penY + UNDERLINE_ROW, colour);
                // Glyph rows are padded to whole bytes, highest bit first. A glyph 10 wide uses 2
                // bytes a row, and column 9 is bit 0x40 of the second byte.
                const int rowBytes = (gw + 7) / 8;
                auto bit = [&](int row, int col) {
                    return (bits[size_t(row) * size_t(rowBytes) + size_t(col >> 3)] & (0x80 >> (col & 7))) !=
                           0;
                };
                for (int row = 0; row < gh; ++row) {
                    const int y = penY + yo + row;
                    // Slants the glyph by one pixel for every two rows above its foot. In a glyph
                    // 12 high the top row moves 5 pixels right and the lowest two rows stay.
                    const int shift = italic ? (gh - row - 1) / 2 : 0;
                    bool first = true;
                    for (int col = 0; col < gw; ++col) {
                        if (!bit(row, col))
                            continue;
                        const int x = penX + xo + col + shift;
                        // Without a gap column neighbouring letters may touch, so the first lit
                        // pixel of a row is drawn at half brightness to set the letter off from
                        // the one before.
                        const Pixel pc = first && noGap ? shade : colour;
                        first = false;
                        P.Put(x, y, pc);
                        if (bold)
                            P.Put(x + 1, y, pc);
                        // The edge goes down after the bold column, so a stroke's last bold
                        // column takes the edge colour.
                        if (flags & (HTMLDOC_SHADOW | HTMLDOC_OUTLINE)) {
                            // The edge is 1 and not 0 because colour 0 is let through by the HTML
                            // box. Columns go left to right and rows top to bottom, so glyph
                            // pixels drawn later cover edge pixels that fall on them.
                            P.Put(x + 1, y, 1);
                            P.Put(x, y + 1, 1);
                        }
                        if (flags & HTMLDOC_OUTLINE) {
                            // The left and upper neighbours are already drawn, so the edge goes
                            // there only where the glyph has no pixel; otherwise it would eat into
                            // the stroke.
                            if (col == 0 || !bit(row, col - 1))
                                P.Put(x - 1, y, 1);
                            if (row == 0 || !bit(row - 1, col))
                                P.Put(x, y - 1, 1);
                        }
                    }
                }
                // Inversion comes after the glyph so that letters and background flip together.
                if (selected)
                    P.Invert(penX, penY, advance, mask);
                else
                    caretAt(penX, k - 1);
            }
            // Measuring counts a bold unit one pixel wider than drawing does.
            penX += advance + (!draw && bold ? 1 : 0);
        }
        if (draw)
            closeSegment(std::min(penX, P.area.right));
        // Unit tests place the caret before a unit, so the position after a run's last unit is
        // handled here, the end of the text and an empty run included. The mark stops the next
        // run's first unit, which has the same position, from inverting the caret away again.
        if (draw && !caretDone && P.anchor == k) {
            P.Caret(penX, penY, mask);
            caretDone = true;
        }
    }
    // The last line does not pass through newLine, so its width is taken here.
    P.widest = std::max(P.widest, penX);
    P.penX = penX;
    const int height = penY - P.penY;
    P.penY = penY;
    return height;
}

int HTMLDocument::Render(Pixel* pixels, int width, int height, const Rect* clip, int scroll, int anchor,
                         int selEnd, bool fill)
{
    // Hit rectangles and anchors are dropped before the early returns, so after a drawing that did
    // nothing, no old place on the screen still reacts to clicks.
    for (HTMLLink& link : links) {
        link.rects.clear();
        link.anchor = -1;
    }
    if (!pixels || width <= 0 || height <= 0)
        return 0;
    Pass P;
    P.pixels = pixels;
    P.pitch = width;
    P.area = clip ? Rect{std::max(clip->left, 0), std::max(clip->top, 0), std::min(clip->right, width),
                         std::min(clip->bottom, height)}
                  : Rect{0, 0, width, height};
    P.scroll = std::max(scroll, 0);
    // Filling comes before the font and run checks, so an empty document still paints its
    // background.
    if (fill)
        for (int r = P.area.top; r < P.area.bottom; ++r)
            for (int c = P.area.left; c < P.area.right; ++c)
                pixels[size_t(r) * size_t(width) + size_t(c)] = Display(backgroundColour);
    if (!render::AreUnicodeFontsLoaded())
        render::LoadUnicodeFont();
    if (!render::AreUnicodeFontsLoaded() || runs.empty())
        return 0;
    P.anchor = anchor;
    P.selEnd = selEnd;
    P.x0 = P.area.left + leftMargin;
    P.right = P.area.right - rightMargin;
    P.available = P.right - P.x0;
    P.penX = P.x0 + LineStartX(0, 0, P.available);
    // Scrolling only moves the starting pen up. Lines above the area are still laid out and their
    // pixels clipped, which keeps breaks, anchors and the returned height independent of the
    // scroll position.
    P.penY = P.area.top + topMargin - P.scroll;
    const int laidOut = Layout(P);
    return bottomMargin + topMargin + LINE + laidOut;
}

void HTMLDocument::Measure(int available, int* outWidth, int* outHeight, int startX, int startIndex,
                           bool mask)
{
    int w = 0, h = 0;
    // Measuring may come before any drawing (a tooltip sizes its text first): the fonts load here
    // as they do for drawing.
    if (!render::AreUnicodeFontsLoaded())
        render::LoadUnicodeFont();
    if (render::AreUnicodeFontsLoaded() && !runs.empty()) {
        Pass P;
        P.startIndex = std::max(startIndex, 0);
        P.mask = mask;
        P.x0 = leftMargin;
        P.available = available - leftMargin - rightMargin;
        P.right = available - rightMargin;
        // A nonzero startX is the room already taken on the first line by something else; 0 lets
        // the alignment decide. The reported width is the farthest pen position, so it contains
        // the left margin but not the right one.
        P.penX = leftMargin + (startX != 0 ? startX : LineStartX(0, 0, P.available));
        P.penY = topMargin;
        Layout(P);
        w = P.widest;
        // A text ending in a newline gets no extra empty line: with no margins "ab" and "ab\n"
        // both measure 18, whereas Render returns 36 for the second.
        h = P.penY + bottomMargin + (P.endedLine ? 0 : LINE);
    }
    if (outWidth)
        *outWidth = w;
    if (outHeight)
        *outHeight = h;
}

int HTMLDocument::ActivateLink(int x, int y, std::u16string& address)
{
    address.clear();
    HTMLLink* hit = nullptr;
    // Rectangles come from the last Render in its buffer's coordinates, so the point must use
    // those too. The first matching link in document order wins.
    for (HTMLLink& link : links) {
        for (const Rect& r : link.rects)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                hit = &link;
                break;
            }
        if (hit)
            break;
    }
    if (!hit || hit->address.empty())
        return -1;
    hit->visited = true;
    const std::u16string& a = hit->address;
    if (a[0] == '#') {
        // The target is found by name without case. Its position is -1 if no run of that link was
        // laid out by the last Render, which the caller sees as no jump.
        for (const HTMLLink& link : links)
            if (EqualNoCase(link.name, a.data() + 1, a.size() - 1))
                return link.anchor;
        return -1;
    }
    if (a[0] != '?') {
        address = a;
        // Only addresses handed back for opening enter the shared ring; anchor and help links are
        // marked on this document's link alone.
        HTMLAddVisitedLink(a);
        return hit->internal ? 1 : 0;
    }
    int topic = 0;
    // Prefixes are matched with case. A "?" address whose prefix or number does not fit goes to
    // the help viewer as a whole.
    if (TopicNumber(a, u"?Topic", topic))
        HTMLServices().ShowHelpTopic(topic, false);
    else if (TopicNumber(a, u"?ForceTopic", topic))
        HTMLServices().ShowHelpTopic(topic, true);
    else
        HTMLServices().HelpLink(a);
    // Help links are dealt with here, so the caller is left nothing to open or scroll to.
    return -1;
}

// Repeats Layout's line breaking for the first run and serves two lookups. With a stop index and
// line -1 it gives the line and x before that unit; with stop index -1 it finds the unit under a
// point. Its x values leave out margin and indent, which the callers take off the available width
// too. A change to the break rules in Layout must be made here as well, or clicks and caret drift
// from the letters.
int HTMLDocument::FirstRunLayout(int stopIndex, int pointLine, int pointX, int available, int* outLine,
                                 int* outX)
{
    StyleScope scope;
    const HTMLRun& run = runs[0];
    render::UnicodeSetStyle(run.style);
    const bool wrap = WrapAllowed();
    const int n = static_cast<int>(run.text.size());
    int line = 0, sum = 0;
    for (int i = 0; i < n; ++i) {
        if (i == stopIndex)
            break;
        const char16_t c = run.text[size_t(i)];
        bool ends = false;
        int adv = 0;
        if (c == '\n') {
            // Drawn, a newline that opens the text adds no line; counting one here would put
            // every click and caret a line below the letters.
            if ((flags & HTMLDOC_SINGLE_LINE) || i == 0)
                continue;
            ends = true;
        } else if (c == ' ') {
            adv = render::UnicodeGetSpaceWidth();
            ends = wrap && sum + adv + WordWidth(0, size_t(i) + 1) >= available;
            render::UnicodeSetStyle(run.style);
        } else {
            if (i > 0 && wrap && UnicodeCanBreakBetween(run.text[size_t(i) - 1], c) &&
                sum + WordWidth(0, size_t(i)) >= available) {
                // The point's line ends before this unit and no earlier unit covered the point, so
                // it lies to the right of the text and the caret goes to the break.
                if (line == pointLine)
                    return i;
                ++line;
                sum = 0;
            }
            render::UnicodeSetStyle(run.style);
            adv = Advance(c);
        }
        // With advances of 7, a point at 10 fails 10 < 7 and meets 10 < 14, giving index 1. A
        // point left of the text picks the line's first unit, and one beyond a line's end picks
        // the blank or newline that ends it.
        if (line == pointLine && (ends || pointX < sum + adv))
            return i;
        if (ends) {
            ++line;
            sum = 0;
            continue;
        }
        sum += adv;
    }
    if (outLine)
        *outLine = line;
    if (outX)
        *outX = sum;
    // A point below the last line or to the right of its text gives the text length, so the caret
    // goes to the end.
    return stopIndex >= 0 ? stopIndex : n;
}

int HTMLDocument::CharIndexAt(int x, int y, const Rect* textRect, int scroll)
{
    if ((flags & HTMLDOC_NO_CARET) || runs.empty() || !textRect)
        return -1;
    const int row = y + scroll - textRect->top - topMargin;
    // This must be tested before the division, which rounds toward zero: -5 / 18 would be 0 and
    // count as the first line.
    if (row < 0)
        return -1;
    const int indent = runs[0].indent;
    const int available = textRect->right - textRect->left - leftMargin - rightMargin - indent;
    return FirstRunLayout(-1, row / LINE, x - textRect->left - leftMargin - indent, available, nullptr,
                          nullptr);
}

bool HTMLDocument::CaretPos(int index, int* x, int* y, const Rect* textRect, int scroll)
{
    if ((flags & HTMLDOC_NO_CARET) || runs.empty() || !textRect || index < 0)
        return false;
    const int indent = runs[0].indent;
    const int available = textRect->right - textRect->left - leftMargin - rightMargin - indent;
    // An index beyond the text is taken as its end, so a caret left over from a longer text still
    // gets a place.
    index = std::min(index, static_cast<int>(runs[0].text.size()));
    int line = 0, sum = 0;
    FirstRunLayout(index, -1, 0, available, &line, &sum);
    if (x)
        *x = textRect->left + leftMargin + indent + sum;
    if (y)
        *y = textRect->top + topMargin - scroll + LINE * line;
    return true;
}
