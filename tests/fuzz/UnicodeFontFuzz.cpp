// A Unicode font from file bytes (its offset table and glyph records), then a text measured,
// broken into lines and drawn in each style with it.
#include "datakit/FontEncoders.h"
#include "fuzz/FuzzSupport.h"
#include "render/UnicodeFont.h"

#include <vector>

namespace fuzz_unicode_font {

int TestOneInput(const uint8_t* data, size_t size)
{
    using namespace render;
    static std::vector<Pixel> screen(80 * 40);
    fuzz::InputReader in(data, size);
    std::u16string text;
    for (int n = in.byte() % 48; n > 0 && in.remaining() >= 2; --n) {
        const char16_t unit = in.u16();
        if (unit)
            text.push_back(unit);
    }
    const uint32_t style = in.u16();
    // The font keeps a view of the bytes, not a copy.
    static std::vector<uint8_t> font;
    font.assign(in.rest(), in.rest() + in.remaining());
    for (int i = 0; i < UNICODE_FONTS; ++i)
        UnicodeSetFontData(i, font.data(), font.size());
    UnicodeSetColorCodes((style & 0x8000) != 0);
    UnicodeSetNoCharGap((style & 0x4000) != 0);
    UnicodeSetStyle(style & 0x3FFF);
    const Rect clip{0, 0, 80, 40};
    const char16_t* t = text.c_str();
    int w = 0, h = 0, third = 0;
    UnicodeCalcInfo(t, &w, &h, &third);
    UnicodeCalcInfoWrap(t, 50, &w, &h, &third);
    UnicodeFindLineBreak(t, 30);
    UnicodeCharsInWidth(t, 25);
    UnicodeCountFittingChars(t, 40, 30, 30);
    UnicodeGetCharPosWrap(static_cast<int>(text.size() / 2), t, 40, &w, &h);
    UnicodeDrawString(screen.data(), 80, t, -4, 3, 0x7FFF, clip);
    UnicodeDrawStringEllips(screen.data(), 80, t, 10, 20, 0x1234, clip);
    UnicodeDrawStringWrap(screen.data(), 45, 80, t, 2, -6, 0x4321, clip, true);
    UnicodeDrawStringWrapSelected(screen.data(), 45, 80, t, 0, 0, 0x4321, clip, 0x7C00, 1, 5);
    UnicodeRestoreStyle();
    for (int i = 0; i < UNICODE_FONTS; ++i)
        UnicodeSetFontData(i, nullptr, 0);
    return 0;
}

namespace {

// The offset table cut to the units 0-127, glyph offsets moved down to match, so a seed stays
// small and every glyph record stays reachable.
fuzz::Bytes CompactFont(const std::map<uint16_t, datakit::UnicodeGlyph>& glyphs)
{
    std::map<uint16_t, datakit::UnicodeGlyph> low;
    for (const auto& [unit, glyph] : glyphs)
        if (unit < 128)
            low[unit] = glyph;
    const fuzz::Bytes whole = datakit::EncodeUnicodeFont(low);
    constexpr size_t TABLE = 65536 * 4, KEPT = 128 * 4;
    fuzz::Bytes out(whole.begin(), whole.begin() + KEPT);
    for (size_t i = 0; i < KEPT; i += 4) {
        const uint32_t offset = out[i] | out[i + 1] << 8 | out[i + 2] << 16 | uint32_t(out[i + 3]) << 24;
        const uint32_t moved = offset >= TABLE ? offset - (TABLE - KEPT) : 0;
        for (int b = 0; b < 4; ++b)
            out[i + b] = static_cast<uint8_t>(moved >> (8 * b));
    }
    out.insert(out.end(), whole.begin() + TABLE, whole.end());
    return out;
}

} // namespace

void WriteSeeds(fuzz::Seeds& seeds)
{
    const std::u16string text = u"Hello, world! {A} line to wrap.";
    for (uint16_t style : {0x0000, 0x0001, 0x0004, 0x8002, 0x40F8}) {
        fuzz::Bytes b{static_cast<uint8_t>(text.size())};
        for (char16_t u : text)
            fuzz::PutLE16(b, u);
        fuzz::PutLE16(b, style);
        const fuzz::Bytes font = CompactFont(datakit::SyntheticUnicodeGlyphs(style));
        b.insert(b.end(), font.begin(), font.end());
        seeds.add("style" + std::to_string(style), b);
    }
}

const fuzz::Target target("unicode_font", TestOneInput, WriteSeeds);

} // namespace fuzz_unicode_font
