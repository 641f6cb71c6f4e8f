// Blitters over a 640 x 480 frame, read against BM_MemcpyFrame/640/480 (the same pixel count):
// every span kind (reference and fast), item-art runs, gump art, text, the frame blitter and the
// textured rows of stretched land.
#include "datakit/AnimEncoders.h"
#include "datakit/ArtEncoders.h"
#include "datakit/FontEncoders.h"
#include "render/ArtImage.h"
#include "render/BlendTables.h"
#include "render/FontManager.h"
#include "render/FrameBlit.h"
#include "render/GumpArt.h"
#include "render/HueManager.h"
#include "render/LandTile.h"
#include "render/Spans.h"
#include "render/UnicodeFont.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace render;

namespace {

constexpr int SCREEN_W = 640, SCREEN_H = 480;

// Sets up the render state that the benchmarks here share. Each of them calls it before its timed
// loop, so any one can be run alone, and the flag makes later calls return at once.
void Prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    BuildRenderTables();
    // The index goes into the top five bits, the row into the middle five, and the low bit keeps
    // the colour from being 0. Row 9, index 3 gives 0xC00 | 0x120 | 1 = 0xD21. Rows 32 apart are
    // alike.
    for (int r = 0; r < HueManager::HUE_ROWS; ++r)
        for (int i = 0; i < 32; ++i)
            HueManager::state().table[r].colors[i] = static_cast<uint16_t>((i << 10) | ((r % 32) << 5) | 1);
    SetCurrentHue(10);
    SelectBlendTable(4);
}

// A picture with a mix of grey and coloured pixels; `holes` leaves every seventh pixel transparent.
datakit::Image Picture(int w, int h, bool holes)
{
    datakit::Image image{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool hole = holes && (x + 3 * y) % 7 == 0;
            // Multiplying by 0x421 copies a level of 1 to 31 into all three colour fields: at (3,
            // 0) the level is 4 and the pixel 0x1084. Neither kind of pixel can be 0, since the
            // coloured ones have their low bit set, so 0 is left to mark the holes.
            const uint16_t p = (x + y) % 3 == 0 ? static_cast<uint16_t>(((x + y) % 31 + 1) * 0x421)
                                                : static_cast<uint16_t>(((x * 37 + y * 11) & 0x7FFF) | 1);
            image.pixels.push_back(hole ? 0 : p);
        }
    return image;
}

// Counts one whole frame per iteration, 307,200 pixels or 614,400 bytes, however many pixels were
// transparent or drawn twice. This keeps the rates comparable with the plain frame copy.
void CountPixels(benchmark::State& state)
{
    const int64_t pixels = static_cast<int64_t>(SCREEN_W) * SCREEN_H;
    state.SetItemsProcessed(state.iterations() * pixels);
    state.SetBytesProcessed(state.iterations() * pixels * 2);
}

void SpanFrame(benchmark::State& state, SpanFunc span, bool transparentSource)
{
    Prepare();
    const datakit::Image src = Picture(SCREEN_W, SCREEN_H, transparentSource);
    // Not refilled between passes: a span that reads its destination works on what the pass before
    // left there.
    std::vector<Pixel> dst(SCREEN_W * SCREEN_H, 0x1234);
    for (auto _ : state) {
        for (int y = 0; y < SCREEN_H; ++y)
            span(dst.data() + y * SCREEN_W, src.pixels.data() + y * SCREEN_W, SCREEN_W);
        // Together these two make the compiler treat the pixels as read, so that it can't drop the
        // drawing as dead stores.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    CountPixels(state);
}

void BM_ItemArt(benchmark::State& state)
{
    Prepare();
    const auto record = datakit::EncodeItemArt(Picture(64, 48, true));
    ArtImage art;
    ArtImage::Validate(record.data(), record.size(), art);
    std::vector<Pixel> dst(SCREEN_W * SCREEN_H, 0);
    // DrawArtRuns is given no buffer and draws into the shared target. That must be set to this
    // function's own dst, as a buffer set by an earlier benchmark is gone by now.
    SetDrawTarget(dst.data(), SCREEN_W);
    const Rect clip{0, 0, SCREEN_W, SCREEN_H};
    for (auto _ : state) {
        // Ten by ten pictures of 64 x 48 fill the frame exactly, so none is cut by the clip.
        for (int ty = 0; ty < SCREEN_H; ty += 48)
            for (int tx = 0; tx < SCREEN_W; tx += 64)
                DrawArtRuns(SpanCopy, &art, clip, tx, ty);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    CountPixels(state);
}
BENCHMARK(BM_ItemArt);

void BM_GumpArt(benchmark::State& state)
{
    Prepare();
    const auto record = datakit::EncodeGumpArt(Picture(128, 96, true));
    GumpImage gump;
    GumpImage::Validate(record.bytes.data(), record.bytes.size(), record.extra, gump);
    std::vector<Pixel> dst(SCREEN_W * SCREEN_H, 0);
    for (auto _ : state) {
        // Five by five pictures of 128 x 96 fill the frame exactly.
        for (int ty = 0; ty < SCREEN_H; ty += 96)
            for (int tx = 0; tx < SCREEN_W; tx += 128)
                GumpArt::Draw(SpanCopyTransparent, &gump, tx, ty, dst.data(), SCREEN_W, SCREEN_H);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    CountPixels(state);
}
BENCHMARK(BM_GumpArt);

// A 64 x 48 frame of runs of ten pixels, as a group record holds it.
AnimGroup TenPixelRunFrame()
{
    std::array<uint16_t, 256> palette{};
    for (int i = 0; i < 256; ++i)
        palette[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 0x81 | 1);
    datakit::IndexFrame frame{64, 48, 32, 0, {}};
    // Every eleventh pixel is a gap, counted on across the rows. As 64 is no multiple of 11, the
    // gaps shift from row to row and the edges cut some runs short: row 0 ends with a run of
    // eight, row 1 begins with one of two.
    for (int i = 0; i < 64 * 48; ++i)
        frame.indices.push_back(i % 11 == 0 ? -1 : i % 256);
    const auto group = datakit::EncodeAnimGroup(palette, {frame});
    AnimGroup anim;
    AnimGroup::Validate(group.data(), group.size(), anim);
    return anim;
}

void BM_FrameBlit(benchmark::State& state)
{
    Prepare();
    const AnimGroup anim = TenPixelRunFrame();
    std::vector<Pixel> dst(SCREEN_W * SCREEN_H, 0);
    SetDrawTarget(dst.data(), SCREEN_W);
    SetFrameViewOffset(0, 0);
    const Rect clip{0, 0, SCREEN_W, SCREEN_H};
    const uint16_t flags = static_cast<uint16_t>(state.range(0));
    for (auto _ : state) {
        // The start values match the frame's centre (32) and its height (48), and the steps its
        // size, which gives a hundred draws per pass.
        for (int ty = 48; ty <= SCREEN_H; ty += 48)
            for (int tx = 32; tx < SCREEN_W; tx += 64)
                FrameBlit(false, flags, tx, ty, clip, anim.palette(), anim.frame(0)->runs);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    CountPixels(state);
}
BENCHMARK(BM_FrameBlit)->Arg(0)->Arg(11)->Arg(11 | BLIT_PARTIAL);

// The same frames' shadows, which halve what lies under every other row.
void BM_ShadowBlit(benchmark::State& state)
{
    Prepare();
    const AnimGroup anim = TenPixelRunFrame();
    // White at the start, so that there is something to halve. The buffer is not refilled, so the
    // same pixels get darker from pass to pass.
    std::vector<Pixel> dst(SCREEN_W * SCREEN_H, 0x7FFF);
    SetDrawTarget(dst.data(), SCREEN_W);
    SetFrameViewOffset(0, 0);
    const Rect clip{0, 0, SCREEN_W, SCREEN_H};
    for (auto _ : state) {
        // A shadow is half as high as its frame, hence the step of 24: 19 rows of ten shadows.
        for (int ty = 48; ty <= SCREEN_H; ty += 24)
            for (int tx = 56; tx < SCREEN_W; tx += 64)
                ShadowBlit(false, tx, ty, clip, anim.frame(0)->runs);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    CountPixels(state);
}
BENCHMARK(BM_ShadowBlit);

// Stretched land over the whole frame: each cell's diamond of 44 x 44 pixels as two textured
// triangles, with corners raised and shades that vary from cell to cell, as a hilly map draws.
void BM_StretchedLand(benchmark::State& state)
{
    Prepare();
    std::vector<Pixel> texture(64 * 64);
    // Takes bits 9 to 23 of the product, which scatters the colours so that neighbouring texels
    // differ.
    for (size_t i = 0; i < texture.size(); ++i)
        texture[i] = static_cast<Pixel>((i * 2654435761u >> 9) & 0x7FFF);
    std::vector<Pixel> dst(SCREEN_W * SCREEN_H, 0);
    SetDrawTarget(dst.data(), SCREEN_W);
    const Rect clip{0, 0, SCREEN_W, SCREEN_H};
    for (auto _ : state) {
        // Rows lie half a diamond apart and every other one is shifted by 22 pixels, so the
        // diamonds interlock. Both loops begin outside the frame to cover its edges, and the clip
        // cuts what sticks out.
        for (int ty = -22, row = 0; ty < SCREEN_H; ty += 22, ++row)
            for (int tx = (row % 2) * 22 - 22; tx < SCREEN_W; tx += 44) {
                const int lift = (tx * 7 + ty * 3) % 5;
                const int shade = (tx + ty) % 24;
                // Top, right, bottom and left corner, each tied to one corner of the 64 x 64
                // texture. Lift moves the top and bottom: at tx = 44, ty = 0 it is 308 % 5 = 3,
                // which puts the top at y = -12 and the bottom at 39.
                const TexVertex v[4] = {{tx + 22, ty - 4 * lift, 0, 0, shade},
                                        {tx + 46, ty + 22, 63, 0, shade + 6},
                                        {tx + 23, ty + 45 - 2 * lift, 63, 63, 31 - shade},
                                        {tx, ty + 22, 0, 63, 4}};
                // Both triangles share the edge from top to bottom: the first is the right half,
                // the second the left.
                DrawTexturedTriangle(texture.data(), 0, v[0], v[1], v[2], clip, false);
                DrawTexturedTriangle(texture.data(), 0, v[0], v[2], v[3], clip, false);
            }
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    CountPixels(state);
}
BENCHMARK(BM_StretchedLand);

// Text lines over the whole frame: bitmap font (range 0) or Unicode font (range 1). The pixel
// count is the frame's, so the ratio to a frame copy reads as the cost of filling it with text.
void BM_Text(benchmark::State& state)
{
    Prepare();
    // Static, so the bytes are encoded once and the pointers given to the font modules stay valid
    // after this function returns.
    static const auto fonts = datakit::EncodeBitmapFonts({datakit::SyntheticBitmapFont(0, true)});
    static const auto unifont = datakit::EncodeUnicodeFont(datakit::SyntheticUnicodeGlyphs(0));
    FontManager::LoadFontsFromBytes(fonts.data(), fonts.size());
    // UnicodeDrawString is given no font number, so all slots get the same font and the result
    // does not depend on which one is current.
    for (int i = 0; i < UNICODE_FONTS; ++i)
        UnicodeSetFontData(i, unifont.data(), unifont.size());
    const std::string line =
        "The quick brown fox jumps over the lazy dog and keeps running past the old barn";
    const std::u16string wide(line.begin(), line.end());
    std::vector<Pixel> dst(SCREEN_W * SCREEN_H, 0);
    const Rect clip{0, 0, SCREEN_W, SCREEN_H};
    const bool unicode = state.range(0) == 1;
    for (auto _ : state) {
        // The bound of 18 holds for both fonts: 26 Unicode lines, the last at y = 450, or 39
        // bitmap lines, the last at 456.
        for (int y = 0; y + 18 <= SCREEN_H; y += unicode ? 18 : 12) {
            if (unicode)
                UnicodeDrawString(dst.data(), SCREEN_W, wide.c_str(), 0, y, 0x7FFF, clip);
            else
                FontManager::Drawstring(0, y, 0, 5, line.c_str(), dst.data(), SCREEN_W, clip);
        }
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    CountPixels(state);
}
BENCHMARK(BM_Text)->Arg(0)->Arg(1);

// BM_Span<Kind> for every span, and BM_SpanRef<Kind> for each that has a separate fast version.
int RegisterSpans()
{
    size_t count = 0;
    const SpanKindInfo* kinds = SpanKinds(count);
    for (size_t k = 0; k < count; ++k) {
        // A copy, which the lambdas capture by value: they run long after this function has
        // returned.
        const SpanKindInfo info = kinds[k];
        benchmark::RegisterBenchmark(
            (std::string("BM_Span") + info.name).c_str(),
            [info](benchmark::State& s) { SpanFrame(s, info.fast, info.transparentSource); });
        // Where both pointers are the same function, a second benchmark would measure the same
        // code twice.
        if (info.reference != info.fast)
            benchmark::RegisterBenchmark(
                (std::string("BM_SpanRef") + info.name).c_str(),
                [info](benchmark::State& s) { SpanFrame(s, info.reference, info.transparentSource); });
    }
    return 0;
}
// Initialising a global makes the registration run before main, in time for the library to find
// the benchmarks. Prepare has not run at that point; SpanFrame calls it later.
const int kRegistered = RegisterSpans();

} // namespace
