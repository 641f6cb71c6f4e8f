// The three 1-bit Unicode fonts ("unifont.ksd", "unifont1.ksd", "unifont2.ksd"), mapped whole, and
// the measuring, line breaking and drawing of UTF-16 text with them: one colour, bold, italic and
// underline styles, in-line colour codes for item-property labels, selections and "..." cuts.
// Lines are 18 pixels high; a wrapped line holds at most 199 units.
#pragma once

#include "render/Pixel.h"

#include <cstddef>
#include <cstdint>

namespace render {

constexpr int UNICODE_LINE_HEIGHT = 18;
constexpr int UNICODE_FONTS = 3;
constexpr int UNICODE_WRAP_UNITS = 200; // work area of one wrapped line, terminator included

// Maps the three font files from the installation folder; a missing file is fatal.
void LoadUnicodeFont();
// Uses `size` bytes at `data` as font `font` instead of a mapped file (the data kit's fonts in
// tests); counts as loaded. Null data unloads the font.
void UnicodeSetFontData(int font, const uint8_t* data, size_t size);

// True once the fonts were loaded (or given as data).
bool AreUnicodeFontsLoaded();
// Drops every font, mapped or given, and the loaded flag: the next use maps the files again, as
// in a fresh process (for runs of the client that share one process: tests, benchmarks).
void UnloadUnicodeFonts();

// Font and style state (set by the text-attribute operations of the gump framework).
void UnicodeSetFont(int font);
int UnicodeGetFont();
void UnicodeSetStyle(uint32_t style);
void UnicodeRestoreStyle();
uint32_t UnicodeGetStyle();
// The whole font and style state, the one saved font and style included, for code that changes
// styles many times and must leave the state exactly as it found it.
struct UnicodeTextState {
    int font = 0;
    uint32_t style = 0;
    int savedFont = 0;
    uint32_t savedStyle = 0;
};
UnicodeTextState UnicodeGetTextState();
void UnicodeSetTextState(const UnicodeTextState& textState);
void UnicodeSetColorCodes(bool on);
bool UnicodeGetColorCodes();

// The glyph's bit rows (null for none); the blank gives the space width and null.
const uint8_t* UnicodeGetGlyph(char16_t unit, int* xOffset, int* yOffset, int* width, int* height);
bool UnicodeHasGlyph(char16_t unit);
int UnicodeCharWidth(char16_t unit);
int UnicodeStringWidth(const char16_t* text);
int UnicodeStringWidthN(int n, const char16_t* text);
int UnicodeCharsInWidth(const char16_t* text, int width);
void UnicodeCalcInfo(const char16_t* text, int* width, int* height, int* third);
// Index of the last unit of the first line, or -2 when the whole text fits.
int UnicodeFindLineBreak(const char16_t* text, int width);
void UnicodeCalcInfoWrap(const char16_t* text, int width, int* widest, int* height, int* third);
void UnicodeGetCharPosWrap(int index, const char16_t* text, int width, int* x, int* y);
int UnicodeCountFittingChars(const char16_t* text, int width, int limitX, int limitY);

// (x, y) is the top-left of the line; colours are display pixels.
void UnicodeDrawString(Pixel* dst, int pitch, const char16_t* text, int x, int y, Pixel colour,
                       const Rect& clip);
void UnicodeDrawStringSelected(Pixel* dst, int pitch, const char16_t* text, int x, int y, Pixel colour,
                               const Rect& clip, Pixel selColour, int selStart, int selEnd);
void UnicodeDrawStringEllips(Pixel* dst, int pitch, const char16_t* text, int x, int y, Pixel colour,
                             const Rect& clip);
void UnicodeDrawStringWrap(Pixel* dst, int width, int pitch, const char16_t* text, int x, int y, Pixel colour,
                           const Rect& clip, bool centre);
void UnicodeDrawStringWrapSelected(Pixel* dst, int width, int pitch, const char16_t* text, int x, int y,
                                   Pixel colour, const Rect& clip, Pixel selColour, int selStart, int selEnd);

int UnicodeGetSpaceWidth();
void UnicodeSetSpaceWidth(int width);
void UnicodeSetNoCharGap(bool on);
bool UnicodeGetNoCharGap();

} // namespace render
