#include "render/UnicodeFont.h"

#include "core/FileManager.h"
#include "core/UnicodeUtils.h"
#include "core/VTReport.h"
#include "datafiles/CMMF.h"
#include "render/HueManager.h"
#include "render/RenderOptions.h"
#include "render/ReportOnce.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace render {

namespace {

constexpr size_t TABLE_BYTES = 65536 * 4;
constexpr uint32_t BOLD_BITS = 0xB90;
constexpr uint32_t ITALIC_BITS = 0x1048;
constexpr uint32_t UNDERLINE_BITS = 0x10120;
constexpr int UNDERLINE_ROW = 14;

struct FontView {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

namespace unicodefont {

struct State {
    FontView fonts[UNICODE_FONTS];
    std::unique_ptr<CMMF> files[UNICODE_FONTS];
    bool loaded = false;
    int font = 0;
    uint32_t style = 0;
    int savedFont = 0;
    uint32_t savedStyle = 0;
    int spaceWidth = 8;
    bool noGap = false;
    bool colourCodes = false;
};

State& state()
{
    static State s;
    return s;
}

} // namespace unicodefont

void EnsureLoaded()
{
    if (!unicodefont::state().loaded)
        LoadUnicodeFont();
}

bool Bold()
{
    return (unicodefont::state().style & BOLD_BITS) != 0;
}
bool Italic()
{
    return (unicodefont::state().style & ITALIC_BITS) != 0;
}
bool Underlined()
{
    return (unicodefont::state().style & UNDERLINE_BITS) != 0;
}

const FontView& CurrentFont()
{
    unicodefont::State& s = unicodefont::state();
    EnsureLoaded();
    const int f = s.fonts[s.font].data ? s.font : 0;
    return s.fonts[f];
}

struct Glyph {
    int xOffset = 0;
    int yOffset = 0;
    int width = 0;
    int height = 0;
    const uint8_t* bits = nullptr;
};

// A glyph whose record would pass the end of the file counts as missing.
bool FindGlyph(char16_t unit, Glyph& g)
{
    const FontView& f = CurrentFont();
    if (!f.data || f.size < TABLE_BYTES)
        return false;
    const size_t offset = LoadLE32(f.data + size_t(unit) * 4);
    if (offset == 0)
        return false;
    if (offset + 4 > f.size) {
        ReportOnce("a glyph record lies past the end of a Unicode font file", "UnicodeGetGlyph");
        return false;
    }
    const uint8_t* p = f.data + offset;
    g.xOffset = static_cast<int8_t>(p[0]);
    g.yOffset = static_cast<int8_t>(p[1]);
    g.width = p[2];
    g.height = p[3];
    if (offset + 4 + size_t(g.height) * ((g.width + 7) / 8) > f.size) {
        ReportOnce("a glyph's rows pass the end of a Unicode font file", "UnicodeGetGlyph");
        return false;
    }
    g.bits = p + 4;
    return true;
}

int Advance(char16_t unit, bool noGap)
{
    if (unit == ' ')
        return unicodefont::state().spaceWidth;
    Glyph g;
    FindGlyph(unit, g);
    return g.xOffset + g.width + (noGap ? 0 : 1) + (Bold() ? 1 : 0) + (Italic() ? 1 : 0);
}

void Underline(Pixel* dst, int pitch, int y, int from, int to, Pixel colour, const Rect& clip)
{
    const int row = y + UNDERLINE_ROW;
    if (row < clip.top || row >= clip.bottom)
        return;
    for (int x = std::max(from, clip.left); x < std::min(to, clip.right); ++x)
        dst[static_cast<ptrdiff_t>(row) * pitch + x] = colour;
}

// Draws one unit with its pen at `pen`; returns the advance (0 for a unit without a glyph).
int DrawUnit(Pixel* dst, int pitch, char16_t unit, int pen, int y, Pixel colour, const Rect& clip, bool noGap)
{
    unicodefont::State& s = unicodefont::state();
    if (unit == ' ') {
        if (Underlined())
            Underline(dst, pitch, y, pen, pen + s.spaceWidth, colour, clip);
        return s.spaceWidth;
    }
    Glyph g;
    if (!FindGlyph(unit, g))
        return 0;
    const bool bold = Bold(), italic = Italic();
    const int rowBytes = (g.width + 7) / 8;
    const Pixel half = HalfBright(colour);
    for (int k = 0; k < g.height; ++k) {
        const int row = y + g.yOffset + k;
        if (row < clip.top || row >= clip.bottom)
            continue;
        Pixel* line = dst + static_cast<ptrdiff_t>(row) * pitch;
        const uint8_t* bits = g.bits + static_cast<size_t>(k) * rowBytes;
        bool first = true;
        for (int i = 0; i < g.width; ++i) {
            if (!(bits[i >> 3] & (0x80 >> (i & 7))))
                continue;
            const Pixel c = noGap && first ? half : colour;
            first = false;
            const int column = pen + g.xOffset + i;
            if (column < clip.left || column >= clip.right)
                continue;
            const int written = italic ? column + (g.height - k - 1) / 2 : column;
            if (written >= clip.right)
                continue;
            line[written] = c;
            if (bold && written + 1 < clip.right)
                line[written + 1] = c;
        }
    }
    const int advance = g.xOffset + g.width + (noGap ? 0 : 1) + (bold ? 1 : 0) + (italic ? 1 : 0);
    if (Underlined())
        Underline(dst, pitch, y, pen, pen + advance, colour, clip);
    return advance;
}

Pixel CodeColour(char16_t code, Pixel current)
{
    const bool wide = Options::state().Use565;
    switch (code) {
    case 'F':
        return wide ? 0x633B : 0x319B;
    case 'L':
        return wide ? 0xFFE0 : 0x7FE0;
    case 'M':
        return wide ? 0xF800 : 0x7C00;
    case 'R':
        return wide ? 0x94B2 : 0x4A52;
    default:
        return current;
    }
}

// Per unit colour of one line: plain, or a selected range of unit indices.
struct LineColours {
    Pixel colour;
    bool selection = false;
    Pixel selColour = 0;
    int selStart = 0;
    int selEnd = -1;
    Pixel at(int index) const
    {
        return selection && index >= selStart && index <= selEnd ? selColour : colour;
    }
};

void DrawLine(Pixel* dst, int pitch, const char16_t* text, int length, int x, int y,
              const LineColours& colours, const Rect& clip, bool codes)
{
    const Pixel start = colours.colour;
    Pixel current = start;
    const Pixel noCodes = HueRow(53)[30];
    int pen = x;
    for (int i = 0; i < length && text[i]; ++i) {
        const char16_t unit = text[i];
        // A '^' that is the last unit is drawn as it is; the code never reads past the text.
        if (codes && unit == '^' && current != noCodes && i + 1 < length && text[i + 1]) {
            const char16_t code = text[i + 1];
            if (code == 'n') {
                current = start;
                ++i;
                continue;
            }
            current = CodeColour(code, current);
            if (current != start) {
                ++i;
                continue;
            }
        }
        const Pixel c = codes ? current : colours.at(i);
        pen += DrawUnit(dst, pitch, unit, pen, y, c, clip, unicodefont::state().noGap);
    }
}

int Length(const char16_t* text)
{
    return text ? UnicodeStrLen(text) : 0;
}

struct WrappedLine {
    const char16_t* units; // terminated copy, at most UNICODE_WRAP_UNITS - 1 units
    int length;
    int start; // index in the text of the line's first unit
    int next;  // index of the next line's first unit
    int top;
    bool last;
};

// Splits the text into lines as the wrap rule does; `onLine` returns false to stop.
template <typename OnLine> int ForEachLine(const char16_t* text, int width, OnLine onLine)
{
    const std::u16string copy(text);
    size_t pos = 0;
    int top = 0;
    int lines = 0;
    for (;;) {
        const char16_t* rest = copy.c_str() + pos;
        const int brk = UnicodeFindLineBreak(rest, width);
        const int restLength = static_cast<int>(copy.size() - pos);
        int length = brk == -2 ? restLength : brk + 1;
        length = std::min(length, UNICODE_WRAP_UNITS - 1);
        int consumed = length;
        if (length < restLength && (rest[length] == ' ' || rest[length] == 10 || rest[length] == 13))
            ++consumed;
        const bool last = consumed >= restLength && brk == -2;
        char16_t line[UNICODE_WRAP_UNITS];
        std::copy(rest, rest + length, line);
        line[length] = 0;
        ++lines;
        const WrappedLine info{line, length, static_cast<int>(pos), static_cast<int>(pos) + consumed,
                               top,  last};
        if (!onLine(info))
            break;
        if (last)
            break;
        pos += static_cast<size_t>(consumed);
        top += UNICODE_LINE_HEIGHT;
    }
    return lines;
}

} // namespace

void LoadUnicodeFont()
{
    unicodefont::State& s = unicodefont::state();
    for (int i = 0; i < UNICODE_FONTS; ++i) {
        char name[32];
        if (i == 0)
            std::snprintf(name, sizeof(name), "unifont.ksd");
        else
            std::snprintf(name, sizeof(name), "unifont%d.ksd", i);
        std::string path = std::string(FileManager::getHDPath() ? FileManager::getHDPath() : "") + name;
        FILE* probe = FileManager::open(name, "rb");
        if (probe) {
            // Map the file the search found (its name may differ in case from the one asked for).
            const std::string found = FileManager::actualNameOf(probe);
            if (!found.empty())
                path = found;
            FileManager::close(probe);
        }
        s.files[i] = std::make_unique<CMMF>(path.c_str());
        const uint8_t* view = probe ? s.files[i]->Open(true) : nullptr;
        if (!view) {
            VTReport::fatal("LoadUnicodeFont(): cannot open file '%s'.\n", path.c_str());
            s.fonts[i] = FontView{};
            continue;
        }
        s.fonts[i] = FontView{view, static_cast<size_t>(s.files[i]->size())};
    }
    s.loaded = true;
}

void UnicodeSetFontData(int font, const uint8_t* data, size_t size)
{
    unicodefont::State& s = unicodefont::state();
    if (font < 0 || font >= UNICODE_FONTS)
        return;
    s.files[font].reset();
    s.fonts[font] = FontView{data, data ? size : 0};
    s.loaded = true;
}

void UnicodeSetFont(int font)
{
    unicodefont::State& s = unicodefont::state();
    EnsureLoaded();
    s.font = font >= 0 && font < UNICODE_FONTS && s.fonts[font].data ? font : 0;
}

int UnicodeGetFont()
{
    return unicodefont::state().font;
}

void UnicodeSetStyle(uint32_t style)
{
    unicodefont::State& s = unicodefont::state();
    s.savedFont = s.font;
    s.savedStyle = s.style;
    s.style = style;
    UnicodeSetFont((style & 0x2) ? 2 : (style & 0x704) ? 0 : 1);
}

void UnicodeRestoreStyle()
{
    unicodefont::State& s = unicodefont::state();
    UnicodeSetFont(s.savedFont);
    s.style = s.savedStyle;
}

uint32_t UnicodeGetStyle()
{
    return unicodefont::state().style;
}

bool AreUnicodeFontsLoaded()
{
    return unicodefont::state().loaded;
}

void UnloadUnicodeFonts()
{
    unicodefont::State& s = unicodefont::state();
    for (int i = 0; i < UNICODE_FONTS; ++i) {
        s.files[i].reset();
        s.fonts[i] = FontView{};
    }
    s.loaded = false;
}

UnicodeTextState UnicodeGetTextState()
{
    const unicodefont::State& s = unicodefont::state();
    return UnicodeTextState{s.font, s.style, s.savedFont, s.savedStyle};
}

void UnicodeSetTextState(const UnicodeTextState& t)
{
    unicodefont::State& s = unicodefont::state();
    UnicodeSetFont(t.font);
    s.style = t.style;
    s.savedFont = t.savedFont;
    s.savedStyle = t.savedStyle;
}
void UnicodeSetColorCodes(bool on)
{
    unicodefont::state().colourCodes = on;
}
bool UnicodeGetColorCodes()
{
    return unicodefont::state().colourCodes;
}

const uint8_t* UnicodeGetGlyph(char16_t unit, int* xOffset, int* yOffset, int* width, int* height)
{
    Glyph g;
    const bool found = unit != ' ' && FindGlyph(unit, g);
    if (unit == ' ')
        g.width = unicodefont::state().spaceWidth;
    if (xOffset)
        *xOffset = g.xOffset;
    if (yOffset)
        *yOffset = g.yOffset;
    if (width)
        *width = g.width;
    if (height)
        *height = g.height;
    return found ? g.bits : nullptr;
}

bool UnicodeHasGlyph(char16_t unit)
{
    Glyph g;
    return unit == ' ' || FindGlyph(unit, g);
}

int UnicodeCharWidth(char16_t unit)
{
    return Advance(unit, unicodefont::state().noGap);
}

int UnicodeStringWidth(const char16_t* text)
{
    return UnicodeStringWidthN(Length(text), text);
}

int UnicodeStringWidthN(int n, const char16_t* text)
{
    int width = 0;
    for (int i = 0; text && i < n && text[i]; ++i)
        width += UnicodeCharWidth(text[i]);
    return width;
}

int UnicodeCharsInWidth(const char16_t* text, int width)
{
    int sum = 0, n = 0;
    for (; text && text[n]; ++n) {
        sum += UnicodeCharWidth(text[n]);
        if (sum >= width)
            break;
    }
    return n;
}

void UnicodeCalcInfo(const char16_t* text, int* width, int* height, int* third)
{
    int w = 0;
    if (!text)
        VTReport::error("UnicodeCalcInfo: text == 0. code may have crashed. setting width to 0.\n");
    for (int i = 0; text && text[i]; ++i)
        if (UnicodeHasGlyph(text[i]))
            w += UnicodeCharWidth(text[i]);
    if (width)
        *width = w;
    if (height)
        *height = UNICODE_LINE_HEIGHT;
    if (third)
        *third = 0;
}

int UnicodeFindLineBreak(const char16_t* text, int width)
{
    if (!text)
        return -2;
    int sum = 0;
    int candidate = -1;
    for (int j = 0; text[j]; ++j) {
        if (text[j] == 10 || text[j] == 13)
            return j - 1;
        if (j >= 2 && (text[j] == ' ' || UnicodeCanBreakBetween(text[j - 1], text[j])))
            candidate = j - 1;
        sum += UnicodeCharWidth(text[j]);
        if (sum > width) {
            if (candidate >= 0)
                return candidate;
            return j > 0 ? j - 1 : -2;
        }
    }
    return -2;
}

void UnicodeCalcInfoWrap(const char16_t* text, int width, int* widest, int* height, int* third)
{
    if (!text)
        return;
    int wide = 0;
    const int lines = ForEachLine(text, width, [&](const WrappedLine& line) {
        int w = 0;
        UnicodeCalcInfo(line.units, &w, nullptr, nullptr);
        wide = std::max(wide, w);
        return true;
    });
    if (widest)
        *widest = wide;
    if (height)
        *height = UNICODE_LINE_HEIGHT * lines;
    if (third)
        *third = 0;
}

void UnicodeGetCharPosWrap(int index, const char16_t* text, int width, int* x, int* y)
{
    int outX = 0, outY = 0;
    if (text) {
        ForEachLine(text, width, [&](const WrappedLine& line) {
            if (index >= line.next && !line.last)
                return true;
            outX = UnicodeStringWidthN(std::clamp(index - line.start, 0, line.length), line.units);
            outY = line.top;
            return false;
        });
    }
    if (x)
        *x = outX;
    if (y)
        *y = outY;
}

int UnicodeCountFittingChars(const char16_t* text, int width, int limitX, int limitY)
{
    for (int n = Length(text); n > 0; --n) {
        int x = 0, y = 0;
        UnicodeGetCharPosWrap(n, text, width, &x, &y);
        if (x <= limitX && y <= limitY)
            return n;
    }
    return 0;
}

void UnicodeDrawString(Pixel* dst, int pitch, const char16_t* text, int x, int y, Pixel colour,
                       const Rect& clip)
{
    if (!text || !dst)
        return;
    DrawLine(dst, pitch, text, Length(text), x, y, LineColours{colour}, clip,
             unicodefont::state().colourCodes);
}

void UnicodeDrawStringSelected(Pixel* dst, int pitch, const char16_t* text, int x, int y, Pixel colour,
                               const Rect& clip, Pixel selColour, int selStart, int selEnd)
{
    if (!text || !dst)
        return;
    DrawLine(dst, pitch, text, Length(text), x, y, LineColours{colour, true, selColour, selStart, selEnd},
             clip, false);
}

void UnicodeDrawStringEllips(Pixel* dst, int pitch, const char16_t* text, int x, int y, Pixel colour,
                             const Rect& clip)
{
    if (!text || !dst)
        return;
    if (clip.right - x >= UnicodeStringWidth(text)) {
        UnicodeDrawString(dst, pitch, text, x, y, colour, clip);
        return;
    }
    const int dots = 3 * Advance('.', false);
    int pen = x;
    int i = 0;
    for (; text[i]; ++i) {
        if (pen + Advance(text[i], false) + dots > clip.right)
            break;
        pen += DrawUnit(dst, pitch, text[i], pen, y, colour, clip, false);
    }
    for (int n = 0; n < 3 && text[i]; ++n, ++i)
        pen += DrawUnit(dst, pitch, '.', pen, y, colour, clip, false);
}

namespace {

void DrawWrapped(Pixel* dst, int width, int pitch, const char16_t* text, int x, int y,
                 const LineColours& colours, const Rect& clip, bool centre, bool codes)
{
    if (!text || !dst)
        return;
    ForEachLine(text, width, [&](const WrappedLine& line) {
        int lineWidth = 0;
        UnicodeCalcInfo(line.units, &lineWidth, nullptr, nullptr);
        const int penX = centre ? x + (width - lineWidth) / 2 : x;
        LineColours shifted = colours;
        shifted.selStart -= line.start;
        shifted.selEnd -= line.start;
        DrawLine(dst, pitch, line.units, line.length, penX, y + line.top, shifted, clip, codes);
        return true;
    });
}

} // namespace

void UnicodeDrawStringWrap(Pixel* dst, int width, int pitch, const char16_t* text, int x, int y, Pixel colour,
                           const Rect& clip, bool centre)
{
    DrawWrapped(dst, width, pitch, text, x, y, LineColours{colour}, clip, centre,
                unicodefont::state().colourCodes);
}

void UnicodeDrawStringWrapSelected(Pixel* dst, int width, int pitch, const char16_t* text, int x, int y,
                                   Pixel colour, const Rect& clip, Pixel selColour, int selStart, int selEnd)
{
    DrawWrapped(dst, width, pitch, text, x, y, LineColours{colour, true, selColour, selStart, selEnd}, clip,
                false, false);
}

int UnicodeGetSpaceWidth()
{
    return unicodefont::state().spaceWidth;
}

void UnicodeSetSpaceWidth(int width)
{
    if (width <= 0 || width > 20)
        ShowBoxOnce("Unreasonable width of space character.", "UnicodeSetSpaceWidth()");
    unicodefont::state().spaceWidth = width;
}

void UnicodeSetNoCharGap(bool on)
{
    unicodefont::state().noGap = on;
}

bool UnicodeGetNoCharGap()
{
    return unicodefont::state().noGap;
}

} // namespace render
