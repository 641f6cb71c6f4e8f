/*
 * Fills a table of font slots and uses it to measure, wrap and draw text on 16-bit pixels. Glyphs
 * come from the font file's bytes or from an overlay font; a load empties every slot first, so an
 * overlay has to be applied after it. The wrapped calls share one template that cuts the text into
 * lines and hands each to a callback, which draws it, measures it or looks for a position, so
 * their line breaks follow one rule. Glyph pixels are written in one routine, which clips, hues
 * and shades. Font and glyph pointers last until their slot is reloaded, replaced or shut down.
 */
#include "render/FontManager.h"

#include "core/FileManager.h"
#include "core/VTReport.h"
#include "datafiles/VersionOverlay.h"
#include "render/HueManager.h"
#include "render/RenderOptions.h"
#include "render/ReportOnce.h"
#include "render/Spans.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace render {

namespace {

// Indexed by slot. With a nonzero entry a hue recolours the grey pixels alone; slots past the
// table's nine entries keep CFont's default of 0 and are recoloured whole.
constexpr int MULTICOLOUR_FONTS[] = {1, 1, 1, 1, 0, 0, 0, 1, 0};

// The font a drawing call asked for; a missing one is shown to the player in a box (once).
const CFont* DrawingFont(int font)
{
    const CFont* f = FontManager::Font(font);
    if (!f)
        ShowBoxOnce("Missing Font!", "Error");
    return f;
}

// Copies `text` into `work` (WORK_SIZE bytes and a terminator), cutting and logging longer texts.
int CopyToWork(const char* text, char* work, const char* who)
{
    const size_t length = std::strlen(text);
    if (length >= static_cast<size_t>(FontManager::WORK_SIZE))
        VTReport::warning("FontManager::%s - OVERFLOW: msg is %d bytes\n", who, static_cast<int>(length + 1));
    const int n = static_cast<int>(std::min(length, static_cast<size_t>(FontManager::WORK_SIZE)));
    std::memcpy(work, text, static_cast<size_t>(n));
    work[n] = 0;
    return n;
}

// One wrapped line as the callback sees it. `text` points into a buffer on WrapText's stack that
// the next line reuses, so a callback must not keep it.
struct LineInfo {
    const char* text; // the line, terminated
    int length;
    int width;
    int height;
    int ascent;
    int top;         // running height before the line
    int sourceStart; // index in the caller's text of the line's first character (no indent)
    int sourceNext;  // index of the first character of the next line
};

// The word wrap shared by drawing, measuring and position queries. `onLine` returns false to stop.
template <typename OnLine>
int WrapText(int font, const char* text, int wrapWidth, int indent, int lineHeight, const char* who,
             OnLine onLine)
{
    // The work text is eaten from the front: each pass takes a line off, moves the rest to the
    // start and puts the indent blanks before it. An empty text makes no pass, so the callback is
    // not called and 0 is returned.
    char work[FontManager::WORK_SIZE + 1];
    int len = CopyToWork(text, work, who);
    // At most 254 blanks, which leaves room for at least one character of the text in the 255-byte
    // work area.
    indent = std::clamp(indent, 0, FontManager::WORK_SIZE - 1);
    int prefix = 0; // indent blanks at the start of the work text
    int source = 0;
    int running = 0;
    while (len > 0) {
        int sum = 0;
        int lastBreak = -1;
        int end = len - 1;
        for (int i = 0; i < len; ++i) {
            // The break is noted before the space's own width is added, so a word that just fits
            // stays whole when the space after it overflows. With 8-pixel glyphs and a width of
            // 30, "ab cd" overflows at index 3 with the break at 1, giving "ab" and then "cd".
            if (work[i] == ' ' && i > 1)
                lastBreak = i - 1;
            sum += FontManager::GetCharWidth(font, static_cast<unsigned char>(work[i]));
            if (sum > wrapWidth) {
                // Without a word break the line ends before the character that overflowed. If the
                // very first character is already too wide, the whole rest becomes one line, since
                // an end of -1 would consume nothing and the loop would not finish.
                end = i == 0 ? len - 1 : (lastBreak >= 0 ? lastBreak : i - 1);
                break;
            }
        }
        // An indented line must carry at least one character of the text, or the indent would be
        // put back forever.
        if (end < prefix)
            end = std::min(prefix, len - 1);
        const int lineLength = end + 1;
        int consumed = lineLength;
        // One space at the break is swallowed; further spaces begin the next line.
        if (consumed < len && work[consumed] == ' ')
            ++consumed;
        char line[FontManager::WORK_SIZE + 1];
        std::memcpy(line, work, static_cast<size_t>(lineLength));
        line[lineLength] = 0;
        LineInfo info{line, lineLength, 0, 0, 0, running, source, 0};
        FontManager::CalcInfo(font, line, &info.width, &info.height, &info.ascent);
        // The indent blanks are not part of the caller's text, so they are taken off before the
        // source index moves on.
        source += std::max(consumed - prefix, 0);
        info.sourceNext = source;
        running += lineHeight ? lineHeight : info.height;
        // The extra byte moves the terminator along with the rest.
        std::memmove(work, work + consumed, static_cast<size_t>(len - consumed + 1));
        len -= consumed;
        prefix = 0;
        if (indent > 0 && len > 0) {
            // The tail is cut when the indented text would pass the work area.
            const int newLength = std::min(len + indent, FontManager::WORK_SIZE);
            std::memmove(work + indent, work, static_cast<size_t>(newLength - indent));
            std::memset(work, ' ', static_cast<size_t>(indent));
            work[newLength] = 0;
            len = newLength;
            prefix = indent;
        }
        const bool last = len == 0;
        if (!onLine(info, last))
            break;
    }
    return running;
}

// Stops at the first glyph that is missing or does not fit the clip sideways, so a line that
// starts left of the clip draws nothing.
void DrawLine(const CFont& f, int x, int penY, int hue, const char* text, Pixel* dst, int pitch,
              const Rect& clip)
{
    for (const char* p = text; *p; ++p) {
        const int advance = f.DrawChar(x, penY, hue, static_cast<unsigned char>(*p), dst, pitch, clip);
        if (advance == 0)
            break;
        x += advance;
    }
}

// Darkens each channel by k but not below 1, so the result cannot become 0, the value that marks a
// transparent glyph pixel. Channels 5, 1, 20 with k = 3 give 2, 1, 17.
inline Pixel ShadePixel(Pixel s, int k)
{
    return MakePixel(std::max(RedOf(s) - k, 1), std::max(GreenOf(s) - k, 1), std::max(BlueOf(s) - k, 1));
}

} // namespace

CFont::CFont()
{
    VTReport::print("CFont::CFont(): begin.\n");
}

CFont::~CFont()
{
    VTReport::print("CFont::~CFont()\n");
}

bool CFont::HasGlyph(unsigned char c) const
{
    // Codes 32 to 255 map to indices 0 to 223, so only the lower bound needs a test. A glyph of
    // width 0 counts as missing, which lets callers read an advance of 0 as "nothing drawn".
    return c >= FIRST_CHAR && glyphs[c - FIRST_CHAR] && glyphs[c - FIRST_CHAR]->width != 0;
}

// The font keeps ownership of the bitmap.
const Bitmap16* CFont::Glyph(unsigned char c) const
{
    return HasGlyph(c) ? glyphs[c - FIRST_CHAR].get() : nullptr;
}

int CFont::DrawChar(int x, int y, int hue, unsigned char c, Pixel* dst, int pitch, const Rect& clip) const
{
    const Bitmap16* g = Glyph(c);
    if (!g)
        return 0;
    const int w = g->width, h = g->height;
    // Sideways a glyph is drawn whole or not at all, and the right edge is exclusive: with
    // clip.right = 100 a glyph 8 wide fits at x = 92 but not at 93.
    if (x < clip.left || x + w - 1 >= clip.right)
        return 0;
    // Places the bottom row at y + offset: y = 50, offset 2 and height 10 give a top of 43 and a
    // bottom row of 52.
    const int top = y + offsets[c - FIRST_CHAR] - h + 1;
    // Vertically the glyph is cut row by row. With no row inside the clip the loop does nothing,
    // yet the width is still returned and the pen moves on.
    const int firstRow = clip.top > top ? clip.top - top : 0;
    const int lastRow = std::min(h - 1, clip.bottom - top - 1);
    // Hues count from 1 here and 0 means the glyph's own colours; the row is read only when the
    // hue is not 0.
    const uint16_t* row = HueRow(hue - 1);
    // The current hue is shared with other drawing, so it is put back after the loop. Any return
    // added in between has to restore it too.
    const int savedHue = GetCurrentHue();
    SetCurrentHue(hue - 1);
    for (int r = firstRow; r <= lastRow; ++r) {
        Pixel* out = dst + static_cast<ptrdiff_t>(top + r) * pitch + x;
        const Pixel* src = &g->pixels[static_cast<size_t>(r) * w];
        if (!Options::state().ShadedFonts) {
            if (hue == 0)
                SpanCopyTransparent(out, src, w);
            else if (multicolour)
                SpanHuePartial(out, src, w, hue - 1);
            else
                SpanHue(out, src, w);
        } else {
            // The shade deepens by one every two rows, counted from the first visible row: rows 0
            // to 4 get 0, 1, 1, 2, 2.
            const int k = (r - firstRow + 1) / 2;
            for (int i = 0; i < w; ++i) {
                if (!src[i])
                    continue;
                // Shading comes before the hue, so both the grey test and the hue look-up see the
                // darkened colour.
                Pixel p = ShadePixel(src[i], k);
                if (hue != 0 && (!multicolour || IsGrey(p)))
                    p = HueColorByRed(row, p);
                out[i] = p;
            }
        }
        // Conversion comes last, after the hue work. Only pixels the glyph wrote are converted;
        // under a transparent one lies the destination's own pixel, which must stay as it is.
        if (Options::state().Use565)
            for (int i = 0; i < w; ++i)
                if (src[i])
                    out[i] = To565(out[i]);
    }
    SetCurrentHue(savedHue);
    return w;
}

bool FontManager::startup()
{
    VTReport::print("FontManager::startup: starting...\n");
    for (auto& f : state().fonts)
        f.reset();
    const bool ok = LoadFonts();
    VTReport::print("FontManager::startup: started.\n");
    return ok;
}

void FontManager::shutdown()
{
    VTReport::print("FontManager::shutdown: stopping...\n");
    for (auto& f : state().fonts)
        f.reset();
    VTReport::print("FontManager::shutdown: stopped.\n");
}

bool FontManager::LoadFonts()
{
    std::vector<uint8_t> bytes;
    if (!FileManager::load("fonts.ksd", bytes)) {
        VTReport::fatal("FontManager::LoadFonts: cannot open '%s'.\n", "fonts.ksd");
        return false;
    }
    return LoadFontsFromBytes(bytes.data(), bytes.size());
}

// Each slot starts with a byte; 0 leaves the slot empty, anything else is followed by 224 glyphs,
// each of width, height, offset and then width * height 16-bit pixels. Data that ends between
// slots is accepted and leaves the remaining slots empty. After a failure the fonts read before
// the broken one stay loaded.
bool FontManager::LoadFontsFromBytes(const uint8_t* data, size_t size)
{
    State& s = state();
    for (auto& f : s.fonts)
        f.reset();
    size_t pos = 0;
    for (int slot = 0; slot < MAX_FONTS && pos < size; ++slot) {
        if (data[pos++] == 0)
            continue;
        auto font = std::make_unique<CFont>();
        for (int g = 0; g < CFont::GLYPHS; ++g) {
            // The size is worked out only when the three header bytes lie inside the data; a glyph
            // of 8 by 10 needs 160 bytes after them.
            const size_t bytes = pos + 3 <= size ? size_t(data[pos]) * data[pos + 1] * 2 : 0;
            if (pos + 3 > size || pos + 3 + bytes > size) {
                font.reset();
                VTReport::error("FontManager::LoadFonts: font %d ends inside glyph %d.\n", slot, g);
                return false;
            }
            const uint8_t w = data[pos], h = data[pos + 1], offset = data[pos + 2];
            pos += 3;
            auto glyph = std::make_unique<Bitmap16>(w, h);
            if (bytes)
                std::memcpy(glyph->pixels.data(), data + pos, bytes);
            pos += bytes;
            font->glyphs[g] = std::move(glyph);
            font->offsets[g] = offset;
        }
        if (slot < static_cast<int>(std::size(MULTICOLOUR_FONTS)))
            font->multicolour = MULTICOLOUR_FONTS[slot];
        // The slot is filled only once all glyphs are read, so a half-read font is never visible.
        s.fonts[slot] = std::move(font);
    }
    return true;
}

void FontManager::ApplyOverlayFont(int slot, std::vector<OverlayFontChar>&& chars)
{
    if (slot < 0 || slot >= MAX_FONTS || chars.size() < static_cast<size_t>(CFont::GLYPHS)) {
        VTReport::warning("FontManager::ApplyOverlayFont: font %d cannot be replaced; kept.\n", slot);
        return;
    }
    auto font = std::make_unique<CFont>();
    for (int g = 0; g < CFont::GLYPHS; ++g) {
        const OverlayFontChar& c = chars[static_cast<size_t>(g)];
        auto glyph = std::make_unique<Bitmap16>(c.width, c.height);
        // Copies no more than the shorter of the two pixel arrays, so a record whose pixel count
        // disagrees with its size overruns neither.
        std::copy(c.pixels.begin(), c.pixels.begin() + std::min(c.pixels.size(), glyph->pixels.size()),
                  glyph->pixels.begin());
        font->glyphs[g] = std::move(glyph);
        font->offsets[g] = c.extra;
    }
    // The multicolour table is the start-up fonts' own: a replacement keeps the new font's
    // default, so a hue recolours every one of its pixels.
    state().fonts[slot] = std::move(font);
}

bool FontManager::FontExists(int font)
{
    return font >= 0 && font < MAX_FONTS && state().fonts[font] != nullptr;
}

bool FontManager::CharExists(int font, unsigned char c)
{
    return FontExists(font) && state().fonts[font]->HasGlyph(c);
}

// A missing font or glyph measures 0, so characters without a glyph take no room in the width sums
// and the wrap.
int FontManager::GetCharWidth(int font, unsigned char c)
{
    const CFont* f = Font(font);
    const Bitmap16* g = f ? f->Glyph(c) : nullptr;
    return g ? g->width : 0;
}

int FontManager::GetStringWidthN(int font, int n, const char* text)
{
    int width = 0;
    for (int i = 0; text && i < n && text[i]; ++i)
        width += GetCharWidth(font, static_cast<unsigned char>(text[i]));
    return width;
}

// Returns 0 and leaves the outputs untouched for a missing font or null text, so callers preset
// them. Characters without a glyph are skipped.
int FontManager::CalcInfo(int font, const char* text, int* width, int* height, int* ascent)
{
    const CFont* f = Font(font);
    if (!f || !text)
        return 0;
    int w = 0, up = 0, down = 0;
    for (const char* p = text; *p; ++p) {
        const Bitmap16* g = f->Glyph(static_cast<unsigned char>(*p));
        if (!g)
            continue;
        const int offset = f->Offset(static_cast<unsigned char>(*p));
        w += g->width;
        // `up` counts the rows from the top down to and including the pen's row, `down` those
        // below it. Heights 10 and 12 with offsets 0 and 3 give up = 10, down = 3, a height of 13
        // and an ascent of 9.
        up = std::max(up, g->height - offset);
        down = std::max(down, offset);
    }
    if (width)
        *width = w;
    if (height)
        *height = up + down;
    if (ascent)
        *ascent = up - 1;
    return 1;
}

int FontManager::Ascent(int font, const char* text)
{
    int ascent = 0;
    CalcInfo(font, text, nullptr, nullptr, &ascent);
    return ascent;
}

int FontManager::Drawstring(int x, int y, int font, int hue, const char* text, Pixel* dst, int pitch,
                            const Rect& clip)
{
    const CFont* f = DrawingFont(font);
    if (!f)
        return 0;
    // A null text draws nothing but still counts as success; 0 is kept for a missing font.
    if (!text)
        return 1;
    char work[WORK_SIZE + 1];
    CopyToWork(text, work, "Drawstring");
    DrawLine(*f, x, y, hue, work, dst, pitch, clip);
    return 1;
}

int FontManager::DrawstringBuf(int x, int y, int font, int hue, const char* text, int wrapWidth, Pixel* dst,
                               int pitch, const Rect& clip, int indent, int lineHeight, bool centre)
{
    // Looks the font up directly, so a missing one returns 0 without the message box of the
    // one-line calls.
    const CFont* f = Font(font);
    if (!f || !text)
        return 0;
    int lastHeight = 0;
    const int running =
        WrapText(font, text, wrapWidth, indent, lineHeight, "DrawstringBuf", [&](const LineInfo& line, bool) {
            // Centres on the measured width, indent blanks included: x = 10, a wrap width of 100
            // and a line of 40 put the pen at 40.
            const int penX = centre ? x + (wrapWidth - line.width) / 2 : x;
            // DrawLine wants the pen's row, so the line's ascent is added to its top.
            DrawLine(*f, penX, y + line.top + line.ascent, hue, line.text, dst, pitch, clip);
            lastHeight = line.height;
            return true;
        });
    // Callers size their boxes from this: the running height plus the last line's height again.
    return running + lastHeight;
}

int FontManager::CalcInfoWrap(int font, const char* text, int wrapWidth, int* widest, int* totalHeight,
                              int* firstAscent, int indent)
{
    if (!FontExists(font) || !text)
        return 0;
    int wide = 0, ascent = 0;
    // A line height of 0 makes each line count with its own measured height.
    const int total =
        WrapText(font, text, wrapWidth, indent, 0, "CalcInfoWrap", [&](const LineInfo& line, bool) {
            wide = std::max(wide, line.width);
            if (ascent == 0)
                ascent = line.ascent;
            return true;
        });
    if (widest)
        *widest = wide;
    if (totalHeight)
        *totalHeight = total;
    if (firstAscent)
        *firstAscent = ascent;
    return 1;
}

int FontManager::WrappedLineCount(int font, const char* text, int wrapWidth)
{
    if (!FontExists(font) || !text)
        return 0;
    // A line height of 1 makes the running height the line count.
    return WrapText(font, text, wrapWidth, 0, 1, "WrappedLineCount",
                    [](const LineInfo&, bool) { return true; });
}

// Gives the pen x and the line top for character index n. An n beyond the text ends up at the end
// of the last line; a missing font or null text gives 0, 0.
void FontManager::GetStringWrapEndXY(int font, int n, const char* text, int wrapWidth, int* x, int* y)
{
    int outX = 0, outY = 0;
    if (FontExists(font) && text) {
        VTReport::print("FontManager::GetStringWrapEndXY - msg is %d bytes\n",
                        static_cast<int>(std::strlen(text) + 1));
        WrapText(font, text, wrapWidth, 0, 0, "GetStringWrapEndXY", [&](const LineInfo& line, bool last) {
            // Moves on while n belongs to a later line. For "ab cd" broken after "ab", n = 3 is
            // the start of the second line, while n = 2, the swallowed space, is the end of the
            // first.
            if (n >= line.sourceNext && !last)
                return true;
            // No indent is asked for here, so an offset in the source is also an offset in the
            // line.
            const int inLine = std::clamp(n - line.sourceStart, 0, line.length);
            outX = GetStringWidthN(font, inLine, line.text);
            outY = line.top;
            return false;
        });
    }
    if (x)
        *x = outX;
    if (y)
        *y = outY;
}

int FontManager::GetCharsInBox(int font, const char* text, int wrapWidth, int limitX, int limitY)
{
    if (!text)
        return 0;
    // Tries the longest prefix first and wraps the text anew for each n, so the cost climbs
    // steeply with length. The start is capped at what WrapText keeps. `limitY` is compared with
    // the top of the line, not its bottom.
    for (int n = static_cast<int>(std::min(std::strlen(text), static_cast<size_t>(WORK_SIZE))); n > 0; --n) {
        int x = 0, y = 0;
        GetStringWrapEndXY(font, n, text, wrapWidth, &x, &y);
        if (x <= limitX && y <= limitY)
            return n;
    }
    return 0;
}

// Returns the index of the last character that stays on the line, by the same break rule as
// WrapText, or -1 when the whole text fits. It reads the caller's text directly, without the
// 255-byte cut.
int FontManager::GetWrapPos(int font, const char* text, int width)
{
    if (!text)
        return -1;
    int sum = 0, lastBreak = -1;
    for (int i = 0; text[i]; ++i) {
        if (text[i] == ' ' && i > 1)
            lastBreak = i - 1;
        sum += GetCharWidth(font, static_cast<unsigned char>(text[i]));
        if (sum > width)
            return lastBreak >= 0 ? lastBreak : i - 1;
    }
    return -1;
}

int FontManager::GetCharsInWidth(int font, const char* text, int width)
{
    if (!text)
        return 0;
    int sum = 0, n = 0;
    for (; text[n]; ++n) {
        sum += GetCharWidth(font, static_cast<unsigned char>(text[n]));
        // A character that exactly reaches the width is left out: with 8-pixel glyphs a width of
        // 24 gives 2 characters and 25 gives 3.
        if (sum >= width)
            break;
    }
    return n;
}

namespace {

// Draws `units` (already cut to fit) and, when `cut`, three dots after them.
template <typename Unit>
void DrawEllipsisLine(const CFont& f, int x, int penY, int hue, const Unit* units, int count, bool cut,
                      Pixel* dst, int pitch, const Rect& clip)
{
    for (int i = 0; i < count; ++i) {
        const unsigned u = units[i];
        // Tested before the narrowing to a byte; otherwise a wide unit such as 0x141 would be
        // drawn as 0x41.
        if (u < 32 || u > 255)
            continue;
        // A glyph that cannot be drawn adds 0 and the loop goes on, unlike DrawLine, which stops
        // there.
        x += f.DrawChar(x, penY, hue, static_cast<unsigned char>(u), dst, pitch, clip);
    }
    if (cut)
        for (int i = 0; i < 3; ++i)
            x += f.DrawChar(x, penY, hue, '.', dst, pitch, clip);
}

// Skips the same units as DrawEllipsisLine, so that the measured width matches what is drawn.
template <typename Unit> int EllipsisWidth(int font, const Unit* units, int count)
{
    int width = 0;
    for (int i = 0; i < count; ++i)
        if (units[i] >= 32 && units[i] <= 255)
            width += FontManager::GetCharWidth(font, static_cast<unsigned char>(units[i]));
    return width;
}

template <typename Unit>
void DrawCutLine(int font, const CFont& f, int x, int y, int hue, const Unit* units, int count, Pixel* dst,
                 int pitch, const Rect& clip)
{
    bool cut = false;
    // A text ending exactly at the right edge is not cut. Otherwise characters are dropped until
    // text and dots fit: from x = 0 with a right edge of 50, 8-pixel glyphs and 4-pixel dots,
    // eight characters shrink to four, 32 + 12 = 44. The count may reach 0, and the dots are still
    // tried.
    if (x + EllipsisWidth(font, units, count) > clip.right) {
        const int dots = 3 * FontManager::GetCharWidth(font, '.');
        cut = true;
        while (count > 0 && clip.right < x + EllipsisWidth(font, units, count) + dots)
            --count;
    }
    DrawEllipsisLine(f, x, y, hue, units, count, cut, dst, pitch, clip);
}

} // namespace

int FontManager::DrawStringBufEllips(int x, int y, int font, int hue, const char* text, Pixel* dst, int pitch,
                                     const Rect& clip)
{
    const CFont* f = DrawingFont(font);
    if (!f)
        return 0;
    if (!text)
        return 1;
    char work[WORK_SIZE + 1];
    const int n = CopyToWork(text, work, "DrawStringBufEllips");
    // Read as unsigned bytes so that codes from 128 up do not turn negative where char is signed
    // and get skipped as out of range.
    DrawCutLine(font, *f, x, y, hue, reinterpret_cast<const unsigned char*>(work), n, dst, pitch, clip);
    return 1;
}

int FontManager::DrawWideStringBufEllips(int x, int y, int font, int hue, const char16_t* text, Pixel* dst,
                                         int pitch, const Rect& clip)
{
    const CFont* f = DrawingFont(font);
    if (!f)
        return 0;
    if (!text)
        return 1;
    // The wide text is used in place; units past the first 256 are ignored without a log entry,
    // and do not by themselves bring on the dots.
    int n = 0;
    while (n < WIDE_WORK_SIZE && text[n])
        ++n;
    DrawCutLine(font, *f, x, y, hue, text, n, dst, pitch, clip);
    return 1;
}

} // namespace render
