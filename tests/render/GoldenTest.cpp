// Golden images: small deterministic scenes drawn by every blitter family, compared with PNG files
// under tests/render/golden in both display layouts. A mismatch writes the actual frame into the
// build folder (".actual.png", GoldenImage.h) and reports how many pixels differ;
// VT_UPDATE_GOLDEN=1 (see update_golden.sh) rewrites the golden files on purpose.
#include "GoldenImage.h"
#include "RenderTestSupport.h"

#include "datakit/AnimEncoders.h"
#include "datakit/FontEncoders.h"
#include "render/ArtImage.h"
#include "render/FontManager.h"
#include "render/FrameBlit.h"
#include "render/GumpArt.h"
#include "render/Rotated.h"
#include "render/UnicodeFont.h"

#include <cstdlib>
#include <functional>

using namespace render;

namespace {

// The golden pictures have this size; after a change of either number each one counts as wholly
// different until it is rewritten.
constexpr int CW = 256, CH = 160;

// The drawing surface of one scene. Its constructor registers the buffer with SetDrawTarget for
// blitters that take no buffer argument, such as DrawArtRuns, so the canvas must outlive the
// drawing.
struct Canvas {
    std::vector<Pixel> pixels = std::vector<Pixel>(CW * CH);
    const Rect all{0, 0, CW, CH};

    Canvas()
    {
        // A quiet checkerboard so every blend and transparency shows.
        for (int y = 0; y < CH; ++y)
            for (int x = 0; x < CW; ++x)
                pixels[static_cast<size_t>(y) * CW + x] =
                    ((x / 8 + y / 8) & 1) ? MakePixel(6, 8, 10) : MakePixel(12, 12, 9);
        SetDrawTarget(pixels.data(), CW);
    }
    Pixel* data() { return pixels.data(); }
};

// 20 x 16: a grey ramp, a colour band, reddish pixels for the tint and a ragged transparent edge.
datakit::Image SpriteImage()
{
    datakit::Image image{20, 16, {}};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            // Holes form a diagonal every 7 pixels and a left edge that moves in one column every
            // 3 rows: in row 15 columns 0 to 4 are holes.
            const bool hole = (x + y) % 7 == 0 || x < y / 3;
            // In the top band a level times 0x421 puts the same value into all three 5-bit fields
            // of a 555 pixel: level 2 gives 0x842. The + 1 keeps the level above 0, because 0
            // marks a hole.
            uint16_t p;
            if (y < 6)
                p = static_cast<uint16_t>(((x + y) % 30 + 1) * 0x421);
            else if (y < 11)
                p = MakePixel(31 - x, x + 5, (x * 3) % 32);
            else
                p = MakePixel(20 + x % 12, 2 + x % 5, 3);
            image.pixels.push_back(hole ? 0 : p);
        }
    return image;
}

// Draws the sprite with each span kind SpanKinds lists, whole and then clipped. Kinds flagged
// transparentSource get the raw pixels through BlitBitmapClipped, the others the encoded art
// through DrawArtRuns.
void SpanSheet(Canvas& c)
{
    static const auto sprite = SpriteImage();
    static const auto record = datakit::EncodeItemArt(sprite);
    ArtImage art;
    ASSERT_TRUE(ArtImage::Validate(record.data(), record.size(), art));
    size_t kinds = 0;
    const SpanKindInfo* info = SpanKinds(kinds);
    for (size_t k = 0; k < kinds; ++k) {
        // Cells are 36 x 40 pixels, seven to a row: kind 8 starts at (42, 46). Four rows, or 28
        // kinds, fit on the canvas; a fifth row would start at 166, below its 160 rows.
        const int cx = 6 + static_cast<int>(k % 7) * 36, cy = 6 + static_cast<int>(k / 7) * 40;
        // Hue, blend table and stipple phase are set outside the blit calls, so each kind gets its
        // own values here and does not depend on the kind drawn before it.
        SetCurrentHue(40 + static_cast<int>(k));
        SelectBlendTable(1 + static_cast<int>(k % 7));
        ResetStipplePhase();
        if (info[k].transparentSource)
            BlitBitmapClipped(info[k].fast, sprite.pixels.data(), c.all, sprite.width, sprite.height, cx, cy,
                              c.data(), CW, CH);
        else
            DrawArtRuns(info[k].fast, &art, c.all, cx, cy);
        // The same kind once more, cut by a clip rectangle through its middle.
        ResetStipplePhase();
        // The second copy sits 18 rows lower, so this clip leaves sprite columns 5 to 15 and rows
        // 2 to 12.
        const Rect cut{cx + 5, cy + 20, cx + 16, cy + 31};
        if (info[k].transparentSource)
            BlitBitmapClipped(info[k].fast, sprite.pixels.data(), cut, sprite.width, sprite.height, cx,
                              cy + 18, c.data(), CW, CH);
        else
            DrawArtRuns(info[k].fast, &art, cut, cx, cy + 18);
    }
}

void GumpSheet(Canvas& c)
{
    static const auto record = datakit::EncodeGumpArt(SpriteImage());
    GumpImage gump;
    ASSERT_TRUE(GumpImage::Validate(record.bytes.data(), record.bytes.size(), record.extra, gump));
    for (int o = 0; o < 4; ++o)
        GumpArt::DrawOriented(SpanCopyTransparent, &gump, c.all, 10 + o * 30, 10, c.data(), CW, CH, o);
    SetCurrentHue(77);
    GumpArt::DrawOriented(SpanHue, &gump, c.all, 140, 10, c.data(), CW, CH,
                          1); // bit-15 colours through a hue
    // The next four calls lay the 20 x 16 gump across the left, right, top and bottom edges of the
    // canvas; at x = -8 its first 8 columns fall outside.
    GumpArt::Draw(SpanCopyTransparent, &gump, -8, 60, c.data(), CW, CH);
    GumpArt::Draw(SpanBlendHalf, &gump, CW - 10, 60, c.data(), CW, CH);
    GumpArt::Draw(SpanCopyTransparent, &gump, 60, -6, c.data(), CW, CH);
    GumpArt::Draw(SpanCopyTransparent, &gump, 90, CH - 5, c.data(), CW, CH);
    // The clip lies wholly inside the gump's area, 105 to 125 by 66 to 82, so all four sides are
    // cut.
    GumpArt::DrawClipped(SpanCopyTransparent, &gump, Rect{110, 70, 122, 80}, 105, 66, c.data(), CW, CH);
    GumpArt::DrawOriented(SpanCopyTransparent, &gump, Rect{150, 60, 200, 200}, 145, 55, c.data(), CW, CH, 3);
    // The temporary image lives until the end of this full expression, so its pixel pointer holds
    // for the call.
    BlitBitmapOriented(SpanCopyTransparent, SpriteImage().pixels.data(), c.all, 20, 16, 200, 100, c.data(),
                       CW, CH, 2);
}

void FrameSheet(Canvas& c)
{
    std::array<uint16_t, 256> palette{};
    // Entries below 32 are a ramp with equal 5-bit fields, the rest a colour pattern: entry 60 is
    // MakePixel(28, 20, 3).
    for (int i = 0; i < 256; ++i)
        palette[static_cast<size_t>(i)] =
            i < 32 ? static_cast<uint16_t>(i * 0x421) : MakePixel(i % 32, (i * 3) % 32, 31 - i % 32);
    const auto body =
        datakit::FrameFromText({"...aab...", "..abbbc..", ".abbBbbc.", "..bCCCb..", "..bCDCb..", "..bb.bb..",
                                ".bb...bb.", "bb.....bb"},
                               {{'a', 4}, {'b', 20}, {'B', 31}, {'c', 60}, {'C', 90}, {'D', 120}}, 4, 0);
    const auto group = datakit::EncodeAnimGroup(palette, {body});
    AnimGroup anim;
    ASSERT_TRUE(AnimGroup::Validate(group.data(), group.size(), anim));
    const AnimFrame* frame = anim.frame(0);
    ASSERT_NE(frame, nullptr);
    const uint16_t flags[] = {0, 12, 12 | BLIT_PARTIAL, 12 | BLIT_DARKEN, 12 | BLIT_DARKEN | BLIT_PARTIAL};
    // The 100 and 50 in the coordinates below match this offset, which puts the first figure at
    // (20, 40) on the canvas.
    SetFrameViewOffset(100, 50);
    for (int i = 0; i < 5; ++i) {
        for (int mirrored = 0; mirrored < 2; ++mirrored) {
            const int x = 100 + 20 + i * 44 + mirrored * 20, y = 50 + 40 + mirrored * 40;
            // The shadow goes first, so that the body is drawn over it where they overlap.
            ShadowBlit(mirrored, x, y, c.all, frame->runs);
            FrameBlit(mirrored, flags[i], x, y, c.all, anim.palette(), frame->runs);
        }
    }
    // Cut by the clip on every side.
    FrameBlit(false, 0, 100 + 4, 50 + 8, Rect{2, 2, 6, 6}, anim.palette(), frame->runs);
    // The offset outlasts the scene, so it goes back to zero for whatever draws next.
    SetFrameViewOffset(0, 0);
}

// Gives each angle its own columns and stacks the variants below one another, so a wrong cell
// shows which call and angle it came from.
void RotatedSheet(Canvas& c)
{
    static const auto record = datakit::EncodeItemArt(SpriteImage());
    ArtImage art;
    ASSERT_TRUE(ArtImage::Validate(record.data(), record.size(), art));
    const int angles[] = {0, 64, 128};
    for (int a = 0; a < 3; ++a) {
        DrawRotatedArtRuns(&art, c.all, 10 + a * 40, 10, angles[a]);
        // The table is not an argument of the blend calls, so it has to be selected before each of
        // them.
        SelectBlendTable(2);
        DrawRotatedArtRunsBlend(&art, c.all, 10 + a * 40, 40, angles[a]);
        SelectBlendTable(4);
        DrawRotatedArtRunsHueBlend(&art, c.all, 10 + a * 40, 70, angles[a], 30);
        DrawRotatedArtRunsGreyHue(&art, c.all, 10 + a * 40, 100, angles[a], 90);
        DrawRotatedArt(&art, Rect{2, 2, 18, 14}, 140 + a * 36, 10, angles[a], c.all);
        DrawRotatedArtGreyHue(&art, Rect{0, 0, 20, 16}, 140 + a * 36, 40, angles[a], c.all, 50);
    }
}

void BitmapTextSheet(Canvas& c)
{
    // The position in the list is the font number: fonts 0 and 4 exist, 1 to 3 stay empty, and the
    // calls below use only 0 and 4.
    const auto fonts =
        datakit::EncodeBitmapFonts({datakit::SyntheticBitmapFont(0, true), std::nullopt, std::nullopt,
                                    std::nullopt, datakit::SyntheticBitmapFont(1, false)});
    ASSERT_TRUE(FontManager::LoadFontsFromBytes(fonts.data(), fonts.size()));
    const char* text = "The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs.";
    FontManager::DrawstringBuf(4, 4, 0, 0, text, 120, c.data(), CW, c.all, 2, 0, false);
    FontManager::DrawstringBuf(130, 4, 4, 0, text, 120, c.data(), CW, c.all, 0, 12, true);
    // The one-line calls take a baseline: each line's top plus its ascent.
    const auto baseline = [](int top, int font, const char* line) {
        return top + FontManager::Ascent(font, line);
    };
    FontManager::DrawStringBufEllips(4, baseline(100, 0, text), 0, 33, text, c.data(), CW,
                                     Rect{0, 0, 150, CH});
    FontManager::DrawStringBufEllips(4, baseline(116, 4, text), 4, 5, text, c.data(), CW,
                                     Rect{0, 0, 120, CH});
    const char* hued = "Grey glyphs hued";
    FontManager::Drawstring(4, baseline(132, 0, hued), 0, 61, hued, c.data(), CW, c.all);
    // A global option, on for the next two strings and off again before the scene ends, so that
    // later scenes draw unshaded.
    Options::state().ShadedFonts = true;
    const char* shaded = "Shaded glyphs";
    FontManager::Drawstring(130, baseline(132, 0, shaded), 0, 0, shaded, c.data(), CW, c.all);
    const char* both = "Shaded and hued";
    FontManager::Drawstring(130, baseline(146, 4, both), 4, 12, both, c.data(), CW, Rect{0, 0, 220, 155});
    Options::state().ShadedFonts = false;
    // Runs while `fonts` still exists, so the order holds even if FontManager keeps pointers into
    // its bytes.
    FontManager::shutdown();
}

// Fills all font slots with one synthetic font and varies style, colour codes and spacing line by
// line. These settings persist between calls, so each is set before its line and put back later.
void UnicodeTextSheet(Canvas& c)
{
    // Static storage keeps the bytes in place for as long as the font slots may point at them.
    static const auto font = datakit::EncodeUnicodeFont(datakit::SyntheticUnicodeGlyphs(0));
    for (int i = 0; i < UNICODE_FONTS; ++i)
        UnicodeSetFontData(i, font.data(), font.size());
    UnicodeSetStyle(0);
    // White in either layout: all 16 bits set for 565, the low 15 for 555.
    const Pixel ink = Options::state().Use565 ? 0xFFFF : 0x7FFF;
    UnicodeDrawString(c.data(), CW, u"Plain text", 4, 2, ink, c.all);
    UnicodeSetStyle(0x10);
    UnicodeDrawString(c.data(), CW, u"Bold text", 4, 20, ink, c.all);
    UnicodeSetStyle(0x8);
    UnicodeDrawString(c.data(), CW, u"Italic text", 4, 38, ink, c.all);
    UnicodeSetStyle(0x20);
    UnicodeDrawString(c.data(), CW, u"Under line", 4, 56, ink, c.all);
    UnicodeSetStyle(0);
    UnicodeDrawStringSelected(c.data(), CW, u"Select part of this", 4, 74, ink, c.all, 0x7C00, 7, 10);
    UnicodeSetColorCodes(true);
    UnicodeDrawString(c.data(), CW, u"^Mred^n plain ^Llime^n ^Fblue", 4, 92, ink, c.all);
    UnicodeSetColorCodes(false);
    UnicodeDrawStringEllips(c.data(), CW, u"A line far too long for its box", 4, 110, ink,
                            Rect{0, 0, 110, CH});
    // A hex escape swallows all hex digits that follow it, so the space after the last one is
    // needed: an "a" directly behind it would become part of the number.
    UnicodeDrawStringWrap(c.data(), 110, CW,
                          u"Wrapped words \x3042\x3044\x6F22\x5B57\x4E2D\x3002 and more words here", 130, 2,
                          ink, c.all, false);
    UnicodeSetNoCharGap(true);
    UnicodeDrawStringWrapSelected(c.data(), 110, CW, u"Tight wrapped selection over lines", 130, 90, ink,
                                  c.all, 0x03E0, 6, 20);
    UnicodeSetNoCharGap(false);
    for (int i = 0; i < UNICODE_FONTS; ++i)
        UnicodeSetFontData(i, nullptr, 0);
}

struct Scene {
    const char* name;
    void (*draw)(Canvas&);
};

// The names become parts of file names and of gtest parameter names, so they must be unique and
// use only letters, digits and underscores.
const Scene kScenes[] = {{"spans", SpanSheet},
                         {"gumps", GumpSheet},
                         {"frames", FrameSheet},
                         {"rotated", RotatedSheet},
                         {"bitmap_text", BitmapTextSheet},
                         {"unicode_text", UnicodeTextSheet}};

struct GoldenCase {
    const Scene* scene;
    bool rgb565;
};

class Golden : public rendertest::RenderTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(Golden, MatchesTheStoredImage)
{
    const GoldenCase& g = GetParam();
    // Set before the canvas is built, so that the checkerboard and the scene are made under the
    // same option.
    Options::state().Use565 = g.rgb565;
    Canvas canvas;
    // A failed ASSERT_ inside a scene only returns from the scene function; the comparison below
    // still runs on whatever was drawn by then.
    g.scene->draw(canvas);
    const std::string name = std::string(g.scene->name) + (g.rgb565 ? "_565" : "_555");
    EXPECT_TRUE(
        rendertest::MatchesGolden(name, canvas.pixels.data(), CW, CH,
                                  g.rgb565 ? platform::PixelLayout::RGB565 : platform::PixelLayout::RGB555));
}

// Pairs each scene with both layouts, 555 first: six scenes give twelve cases. The loop takes
// scenes by reference, since &s must point into kScenes and not at a copy that dies with the
// iteration.
std::vector<GoldenCase> AllCases()
{
    std::vector<GoldenCase> cases;
    for (const Scene& s : kScenes)
        for (bool wide : {false, true})
            cases.push_back(GoldenCase{&s, wide});
    return cases;
}

// Builds the same text as the golden file name, so a failing case such as spans_565 names its
// picture; keep the two expressions alike.
INSTANTIATE_TEST_SUITE_P(Scenes, Golden, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    return std::string(info.param.scene->name) + (info.param.rgb565 ? "_565" : "_555");
});

} // namespace
