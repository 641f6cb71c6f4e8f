// The client's 8-bit bitmap fonts ("fonts.ksd"): 25 font slots of 224 glyphs for the character
// codes 32-255, drawn, measured and word-wrapped onto 16-bit destinations. Texts are worked on
// in fixed areas of 255 bytes; a longer text is cut and logged.
#pragma once

#include "render/Bitmap16.h"
#include "render/Pixel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct OverlayFontChar;

namespace render {

class CFont {
public:
    static constexpr int FIRST_CHAR = 32;
    static constexpr int GLYPHS = 224;

    CFont();
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    bool HasGlyph(unsigned char c) const;
    const Bitmap16* Glyph(unsigned char c) const;
    int Offset(unsigned char c) const { return HasGlyph(c) ? offsets[c - FIRST_CHAR] : 0; }

    // Draws one glyph with its bottom row `offset` rows below the pen's y; returns the advance
    // (the glyph width), or 0 when there is no glyph or it does not fit the clip horizontally.
    int DrawChar(int x, int y, int hue, unsigned char c, Pixel* dst, int pitch, const Rect& clip) const;

    int multicolour = 0;
    std::unique_ptr<Bitmap16> glyphs[GLYPHS];
    int offsets[GLYPHS] = {};
};

class FontManager {
public:
    static constexpr int MAX_FONTS = 25;
    // The work area a text is copied into: 255 bytes and the terminator.
    static constexpr int WORK_SIZE = 255;
    static constexpr int WIDE_WORK_SIZE = 256;

    static bool startup();
    static void shutdown();
    // Reads "fonts.ksd" through the file manager; a file that cannot be opened is fatal.
    static bool LoadFonts();
    // Reads fonts from the bytes of a fonts file; a truncated font is dropped and logged.
    static bool LoadFontsFromBytes(const uint8_t* data, size_t size);
    // A font of the version overlay replaces the slot's font whole, as a font that is not
    // multicolour; a slot outside the table or a font short of glyphs is ignored.
    static void ApplyOverlayFont(int font, std::vector<OverlayFontChar>&& chars);

    static bool FontExists(int font);
    static bool CharExists(int font, unsigned char c);
    static int GetCharWidth(int font, unsigned char c);
    static int GetStringWidthN(int font, int n, const char* text);
    static int CalcInfo(int font, const char* text, int* width, int* height, int* ascent);
    // CalcInfo's ascent alone (0 for a missing font): what a caller adds to a line's top to get
    // the baseline the one-line drawing calls take.
    static int Ascent(int font, const char* text);
    // The one-line drawing calls (Drawstring and the two ellipsis forms) put the pen at y, so y is
    // the baseline: a glyph's bottom row lands at y + its offset. DrawstringBuf, by contrast, takes
    // the top of its first line.
    static int Drawstring(int x, int y, int font, int hue, const char* text, Pixel* dst, int pitch,
                          const Rect& clip);
    static int DrawstringBuf(int x, int y, int font, int hue, const char* text, int wrapWidth, Pixel* dst,
                             int pitch, const Rect& clip, int indent, int lineHeight, bool centre);
    static int CalcInfoWrap(int font, const char* text, int wrapWidth, int* widest, int* totalHeight,
                            int* firstAscent, int indent);
    static int DrawStringBufEllips(int x, int y, int font, int hue, const char* text, Pixel* dst, int pitch,
                                   const Rect& clip);
    static int DrawWideStringBufEllips(int x, int y, int font, int hue, const char16_t* text, Pixel* dst,
                                       int pitch, const Rect& clip);
    static int GetWrapPos(int font, const char* text, int width);
    static int GetCharsInWidth(int font, const char* text, int width);
    static void GetStringWrapEndXY(int font, int n, const char* text, int wrapWidth, int* x, int* y);
    // The lines the word wrap makes of the text (0 for a missing font or a null text).
    static int WrappedLineCount(int font, const char* text, int wrapWidth);
    static int GetCharsInBox(int font, const char* text, int wrapWidth, int limitX, int limitY);

    static CFont* Font(int font) { return FontExists(font) ? state().fonts[font].get() : nullptr; }

private:
    struct State {
        std::unique_ptr<CFont> fonts[MAX_FONTS];
    };
    static State& state()
    {
        static State s;
        return s;
    }
};

} // namespace render
