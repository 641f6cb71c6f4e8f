#include "datakit/TypeFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <memory>

namespace datakit {

namespace {

// ---- Unicode fonts ----

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// One glyph record cut to its ink: the advance the client derives (x offset + width + 1) keeps
// the left bearing and closes the right one, so Latin text reads as proportional type. The
// table's rows are 16 high; a line is 18, so the glyph sits one row down with its baseline on
// row 15, where an underline at row 14 stays under the x-height.
void AppendUnifontGlyph(std::vector<uint8_t>& out, const uint16_t* rows, int cellWidth)
{
    int left = cellWidth, right = -1, top = 16, bottom = -1;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < cellWidth; ++x)
            if (rows[y] & (0x8000 >> x)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) {
        // A blank other than the space (no-break, ideographic): its cell's width, no ink.
        out.insert(out.end(), {0, 1, static_cast<uint8_t>(cellWidth - 1), 1});
        out.insert(out.end(), static_cast<size_t>((cellWidth - 1 + 7) / 8), 0);
        return;
    }
    const int width = right - left + 1;
    out.push_back(static_cast<uint8_t>(left));
    out.push_back(static_cast<uint8_t>(1 + top));
    out.push_back(static_cast<uint8_t>(width));
    out.push_back(static_cast<uint8_t>(bottom - top + 1));
    for (int y = top; y <= bottom; ++y) {
        const uint16_t bits = static_cast<uint16_t>(rows[y] << left);
        out.push_back(static_cast<uint8_t>(bits >> 8));
        if (width > 8)
            out.push_back(static_cast<uint8_t>(bits));
    }
}

// The glyph's rows in the face, and the cell width that holds them.
int ApplyFace(uint16_t* rows, int cellWidth, UnifontFace face)
{
    if (face == UnifontFace::Bold) {
        for (int y = 0; y < 16; ++y)
            rows[y] = static_cast<uint16_t>(rows[y] | (rows[y] >> 1));
        return std::min(16, cellWidth + 1);
    }
    if (face == UnifontFace::Oblique && cellWidth <= 8) {
        constexpr int SLANT = 3;
        for (int y = 0; y < 16; ++y)
            rows[y] = static_cast<uint16_t>(rows[y] >> std::max(0, (13 - y) / 4));
        return cellWidth + SLANT;
    }
    return cellWidth;
}

bool ControlCode(unsigned code)
{
    // The table draws controls as boxed hex codes; text passes line breaks and tabs through
    // the font, where a box would be drawn at every line end.
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

std::string ReadWhole(const std::string& path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f)
        return {};
    std::string text;
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0)
        text.append(buffer, n);
    return text;
}

// ---- bitmap fonts ----

enum class Finish { Plain, Shadow, Outline };

struct BitmapStyle {
    const char* face; // file name under the DejaVu folder
    int pixels;       // FreeType pixel size
    Finish finish;
    bool multicolour;
    uint16_t ink;  // the colour of full coverage for the fonts hued whole
    int line = 0;  // rows from a line's top to the next line's, when more than the face's own
    int blank = 0; // the blank's advance, when more than the face's own
    int lead = 0;  // blank rows above the face's ascender, part of every glyph's cell
};

constexpr uint16_t Rgb(int r, int g, int b)
{
    return static_cast<uint16_t>((r << 10) | (g << 5) | b);
}

// The dark edges are slightly blue so that they are not grey: a hue then leaves them dark.
constexpr uint16_t SHADOW = Rgb(1, 1, 3);
constexpr uint16_t LIGHT_INK = Rgb(30, 29, 26);
constexpr uint16_t DARK_INK = Rgb(6, 4, 2);

// Titles are large and outlined, the window texts normal, the small labels and input fields
// plain so that their hue colours them whole; the books' font is dark serif ink for parchment,
// condensed so that the main menu's legal notice fits its 360-pixel label at the books' own
// size and 14-row line.
// Font 4's line is the Unicode text's 18 rows: a book counts the lines a page holds, and sizes its
// cover's title and author fields, by that font's line, and draws them in Unicode text.
// Font 9 labels fields that stand 14 pixels below the label's top, two of them the label's margin,
// so its letters, descenders included, take at most 12 rows; its line stays 14 rows high, since
// windows step their Unicode text lines and their list rows by it.
// Font 5 is the typing fields' font (the account login, the character names): a field 30 rows
// high sets a line's top at its top margin, 0 or 2 rows, so seven blank rows above the letters
// stand them in the middle of the field rather than against its top edge.
const BitmapStyle STYLES[DEMO_BITMAP_FONTS] = {
    {"DejaVuSerif-Bold.ttf", 16, Finish::Outline, true, 0},
    {"DejaVuSans.ttf", 11, Finish::Shadow, true, 0, 0, 6},
    {"DejaVuSans-Bold.ttf", 14, Finish::Shadow, true, 0},
    {"DejaVuSans.ttf", 12, Finish::Shadow, true, 0},
    {"DejaVuSans.ttf", 10, Finish::Plain, false, LIGHT_INK, 18},
    {"DejaVuSans.ttf", 13, Finish::Plain, false, LIGHT_INK, 0, 0, 7},
    {"DejaVuSerifCondensed.ttf", 12, Finish::Plain, false, DARK_INK},
    {"DejaVuSans-Bold.ttf", 11, Finish::Shadow, true, 0},
    {"DejaVuSansCondensed.ttf", 11, Finish::Plain, false, LIGHT_INK},
    {"DejaVuSans.ttf", 10, Finish::Plain, false, LIGHT_INK, 14},
};

// Coverage below this stays transparent: the client draws glyph pixels without blending, and a
// faint edge pixel drawn opaque thickens the stroke more than it smooths it.
constexpr int LIT = 96;

uint16_t Scaled(uint16_t colour, int coverage)
{
    // Weaker coverage gives a darker shade (a lower hue entry), which reads as the edge.
    const int k = 150 + (coverage * 105) / 255;
    const int r = ((colour >> 10) & 31) * k / 255, g = ((colour >> 5) & 31) * k / 255,
              b = (colour & 31) * k / 255;
    return static_cast<uint16_t>(std::max(1, r) << 10 | std::max(1, g) << 5 | std::max(1, b));
}

struct FreeType {
    FT_Library library = nullptr;
    FreeType()
    {
        if (FT_Init_FreeType(&library))
            throw MissingTypeError("datakit: FreeType could not be started");
    }
    ~FreeType() { FT_Done_FreeType(library); }
};

// Debian ships the condensed DejaVu faces apart from the others.
std::string PackageOf(const std::string& face)
{
    return face.find("Condensed") != std::string::npos ? "fonts-dejavu-extra" : "fonts-dejavu-core";
}

BitmapFont RenderFont(FreeType& ft, const BitmapStyle& style)
{
    const std::string path = std::string(VT_DEJAVU_DIR) + "/" + style.face;
    const std::string package = PackageOf(style.face);
    FT_Face face = nullptr;
    if (FT_New_Face(ft.library, path.c_str(), 0, &face))
        throw MissingTypeError("datakit: cannot read the outline font '" + path + "' (package " + package +
                               "; scripts/install-deps.sh installs it)");
    std::unique_ptr<FT_FaceRec_, FT_Error (*)(FT_Face)> owner(face, FT_Done_Face);
    // A face of fixed bitmaps has no em to scale by: the line below would divide by zero.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(style.pixels)) || face->units_per_EM == 0)
        throw MissingTypeError("datakit: the outline font '" + path + "' cannot be scaled (package " +
                               package + "; scripts/install-deps.sh installs it)");
    // The face's own line, rounded: window layouts stack lines of these fonts in fixed rows.
    const int ascent =
        (face->ascender * style.pixels + face->units_per_EM / 2) / face->units_per_EM + style.lead;
    const int descent = (-face->descender * style.pixels + face->units_per_EM / 2) / face->units_per_EM;
    const int pad = style.finish == Finish::Outline ? 1 : 0; // outline room on every side
    const int extra = style.finish == Finish::Plain ? 0 : 1; // shadow or outline right and below
    // A taller line is blank rows below the descenders: the pen, and so every baseline, stays.
    const int below = descent + extra + std::max(0, style.line - (ascent + descent + pad + extra));
    const int height = ascent + pad + below;

    BitmapFont font;
    for (int code = 32; code < 256; ++code) {
        BitmapGlyph& g = font.glyphs[code - 32];
        if (ControlCode(static_cast<unsigned>(code)))
            continue;
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER))
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        const int advance =
            std::max(static_cast<int>((slot->advance.x + 32) >> 6), code == ' ' ? style.blank : 0);
        const int left = std::max(0, static_cast<int>(slot->bitmap_left));
        // A blank needs no room for a shadow or an outline: it keeps the face's own advance.
        const int width =
            bm.width == 0 ? advance : std::max(advance, left + static_cast<int>(bm.width)) + pad + extra;
        // Coverage in the glyph's cell: the pen's baseline is row pad + ascent.
        std::vector<uint8_t> cover(static_cast<size_t>(width) * height, 0);
        for (unsigned y = 0; y < bm.rows; ++y)
            for (unsigned x = 0; x < bm.width; ++x) {
                const int cx = pad + left + static_cast<int>(x);
                const int cy = pad + ascent - slot->bitmap_top + static_cast<int>(y);
                if (cx >= 0 && cx < width && cy >= 0 && cy < height)
                    cover[static_cast<size_t>(cy) * width + cx] = bm.buffer[y * bm.pitch + x];
            }
        auto lit = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < width && y < height &&
                   cover[static_cast<size_t>(y) * width + x] >= LIT;
        };
        g.width = static_cast<uint8_t>(width);
        g.height = static_cast<uint8_t>(height);
        g.offset = static_cast<uint8_t>(below);
        g.pixels.assign(static_cast<size_t>(width) * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint16_t& p = g.pixels[static_cast<size_t>(y) * width + x];
                const int c = cover[static_cast<size_t>(y) * width + x];
                if (c >= LIT) {
                    if (style.multicolour) {
                        const int level = 14 + (c * 17) / 255;
                        p = static_cast<uint16_t>(level * 0x421);
                    } else {
                        p = Scaled(style.ink, c);
                    }
                } else if (style.finish == Finish::Shadow && lit(x - 1, y - 1)) {
                    p = SHADOW;
                } else if (style.finish == Finish::Outline) {
                    for (int dy = -1; dy <= 1 && !p; ++dy)
                        for (int dx = -1; dx <= 1 && !p; ++dx)
                            if (lit(x + dx, y + dy))
                                p = SHADOW;
                }
            }
    }
    return font;
}

} // namespace

std::vector<uint8_t> UnifontFile(const std::string& hexPath, UnifontFace face)
{
    const std::string text = ReadWhole(hexPath);
    if (text.empty())
        throw MissingTypeError("datakit: cannot read the Unifont glyphs '" + hexPath +
                               "' (package unifont; scripts/install-deps.sh installs it)");
    std::vector<uint8_t> out(65536 * 4, 0);
    out.reserve(4 << 20);
    size_t pos = 0, glyphs = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const size_t colon = text.find(':', pos);
        if (colon < end) {
            unsigned code = 0;
            bool ok = colon - pos >= 4 && colon - pos <= 6;
            for (size_t i = pos; ok && i < colon; ++i) {
                const int d = HexDigit(text[i]);
                ok = d >= 0;
                code = code * 16 + static_cast<unsigned>(d);
            }
            size_t digits = end - colon - 1;
            if (digits > 0 && text[end - 1] == '\r')
                --digits;
            const int cellWidth = digits == 32 ? 8 : digits == 64 ? 16 : 0;
            if (ok && cellWidth && code <= 0xFFFF && code != 0x20 && !ControlCode(code)) {
                uint16_t rows[16] = {};
                const int perRow = cellWidth / 4;
                for (int y = 0; y < 16 && ok; ++y)
                    for (int d = 0; d < perRow && ok; ++d) {
                        const int v = HexDigit(text[colon + 1 + static_cast<size_t>(y * perRow + d)]);
                        ok = v >= 0;
                        rows[y] = static_cast<uint16_t>(rows[y] | (std::max(v, 0) << (12 - 4 * d)));
                    }
                if (ok) {
                    ++glyphs;
                    const size_t offset = out.size();
                    for (int b = 0; b < 4; ++b)
                        out[size_t(code) * 4 + static_cast<size_t>(b)] =
                            static_cast<uint8_t>(offset >> (8 * b));
                    AppendUnifontGlyph(out, rows, ApplyFace(rows, cellWidth, face));
                }
            }
        }
        pos = end + 1;
    }
    // A file of some other kind would otherwise make a font without a single glyph.
    if (glyphs == 0)
        throw MissingTypeError("datakit: no glyph could be read from '" + hexPath +
                               "' (package unifont; scripts/install-deps.sh installs it)");
    return out;
}

std::vector<uint8_t> UnifontFile(UnifontFace face)
{
    return UnifontFile(VT_UNIFONT_HEX, face);
}

const std::vector<BitmapFont>& DemoBitmapFonts()
{
    static const std::vector<BitmapFont> fonts = [] {
        FreeType ft;
        std::vector<BitmapFont> made;
        for (const BitmapStyle& style : STYLES)
            made.push_back(RenderFont(ft, style));
        return made;
    }();
    return fonts;
}

int LabelWidth(int font, const std::string& text)
{
    const BitmapFont& f = DemoBitmapFonts().at(static_cast<size_t>(font));
    int width = 0;
    for (unsigned char c : text)
        if (c >= 32)
            width += f.glyphs[c - 32].width;
    return width;
}

int LabelHeight(int font)
{
    return DemoBitmapFonts().at(static_cast<size_t>(font)).glyphs['A' - 32].height;
}

int LabelBaseline(int font)
{
    const BitmapGlyph& g = DemoBitmapFonts().at(static_cast<size_t>(font)).glyphs['A' - 32];
    return g.height - g.offset - 1;
}

void DrawLabel(Image& image, int font, const std::string& text, int x, int y, uint16_t ink)
{
    const BitmapFont& f = DemoBitmapFonts().at(static_cast<size_t>(font));
    const bool multicolour = STYLES[font].multicolour;
    for (unsigned char c : text) {
        if (c < 32)
            continue;
        const BitmapGlyph& g = f.glyphs[c - 32];
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                uint16_t p = g.pixels[static_cast<size_t>(gy) * g.width + gx];
                const int px = x + gx, py = y + gy;
                if (!p || px < 0 || py < 0 || px >= image.width || py >= image.height)
                    continue;
                const bool grey = ((p >> 10) & 31) == (p & 31) && ((p >> 5) & 31) == (p & 31);
                if (ink && (!multicolour || grey))
                    p = Scaled(ink, multicolour ? ((p & 31) * 255) / 31 : ((p >> 10) & 31) * 255 / 31);
                image.pixels[static_cast<size_t>(py) * image.width + px] = p;
            }
        x += g.width;
    }
}

void DrawLabelCentred(Image& image, int font, const std::string& text, int x, int y, int w, int h,
                      uint16_t ink)
{
    DrawLabel(image, font, text, x + (w - LabelWidth(font, text)) / 2, y + (h - LabelHeight(font)) / 2, ink);
}

void LabelLook(Image& image, const std::string& text, uint16_t ink, int shift)
{
    int font = 8;
    for (int f : {7, 8, 4})
        if (LabelWidth(f, text) <= image.width - 4 && LabelHeight(f) <= image.height) {
            font = f;
            break;
        }
    DrawLabelCentred(image, font, text, shift, shift, image.width, image.height, ink);
}

namespace {

// The mean lightness (0-31) of an image's opaque pixels.
int Lightness(const Image& image)
{
    long sum = 0, count = 0;
    for (uint16_t p : image.pixels)
        if (p) {
            sum += ((p >> 10) & 31) * 3 + ((p >> 5) & 31) * 6 + (p & 31);
            ++count;
        }
    return count ? static_cast<int>(sum / (count * 10)) : 0;
}

} // namespace

void LabelButton(std::map<int, Image>& art, int normal, int pressed, int hover, const std::string& text)
{
    // Light words on the usual dark buttons, dark ones on a light button, where light words would
    // fade into the fill.
    const bool light = Lightness(art.at(normal)) >= 20;
    const struct {
        int id;
        uint16_t ink;
        int shift;
    } looks[] = {{normal, light ? Rgb(3, 3, 5) : Rgb(30, 29, 24), 0},
                 {pressed, light ? Rgb(6, 5, 4) : Rgb(25, 24, 20), 1},
                 {hover, light ? Rgb(2, 2, 14) : Rgb(31, 31, 16), 0}};
    for (const auto& look : looks)
        if (look.id >= 0)
            LabelLook(art.at(look.id), text, look.ink, look.shift);
}

void MarkArrow(Image& image, bool up, uint16_t ink, int shift)
{
    // The triangle's base is twice its height, as wide as the image allows inside a 2-pixel margin.
    const int room = std::min(image.width - 4, 2 * (image.height - 4));
    const int rows = std::max(2, room / 2), cx = image.width / 2 + shift;
    const int top = (image.height - rows) / 2 + shift;
    for (int r = 0; r < rows; ++r) {
        const int half = up ? r : rows - 1 - r;
        const int y = top + r;
        for (int x = cx - half - 1; x <= cx + half; ++x)
            if (x >= 0 && y >= 0 && x < image.width && y < image.height && image.at(x, y))
                image.pixels[static_cast<size_t>(y) * image.width + x] = ink;
    }
}

void MarkGrip(Image& image, uint16_t ink)
{
    const int along = image.height >= image.width; // ridges across the longer side
    const int span = (along ? image.width : image.height) - 6;
    if (span < 2)
        return;
    const int mid = (along ? image.height : image.width) / 2;
    for (int ridge = -1; ridge <= 1; ++ridge)
        for (int i = 0; i < span; ++i) {
            const int a = 3 + i, b = mid + ridge * 3;
            const int x = along ? a : b, y = along ? b : a;
            if (x >= 0 && y >= 0 && x < image.width && y < image.height && image.at(x, y))
                image.pixels[static_cast<size_t>(y) * image.width + x] = ink;
        }
}

void MarkMinimise(Image& image, uint16_t ink, int shift)
{
    // A bar of half the width, two pixels thick, low in the piece but clear of its edge.
    const int left = image.width / 4 + shift, right = image.width - image.width / 4 + shift;
    const int top = image.height - 6 + shift;
    for (int y = top; y < top + 2; ++y)
        for (int x = left; x < right; ++x)
            if (x >= 0 && y >= 0 && x < image.width && y < image.height && image.at(x, y))
                image.pixels[static_cast<size_t>(y) * image.width + x] = ink;
}

} // namespace datakit
