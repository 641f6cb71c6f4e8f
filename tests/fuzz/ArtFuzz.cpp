// Art records as the data files hold them: an item image or a gump image checked and drawn at
// edges of a small target, and its pixels read back.
#include "datakit/InstallationFiles.h"
#include "fuzz/FuzzSupport.h"
#include "render/ArtImage.h"
#include "render/ArtLookup.h"
#include "render/GumpArt.h"
#include "render/Spans.h"

#include <vector>

namespace fuzz_art {

namespace {

constexpr int W = 48, H = 40;

void DrawItem(const uint8_t* data, size_t size, int x, int y, bool copy)
{
    using namespace render;
    ArtImage art;
    if (!ArtImage::Validate(data, size, art, 0x4001, copy))
        return;
    static std::vector<Pixel> screen(W * H);
    SetDrawTarget(screen.data(), W);
    DrawArtRuns(SpanCopyTransparent, &art, Rect{0, 0, W, H}, x, y);
    DrawArtRuns(SpanCopy, &art, Rect{3, 5, 20, 17}, x / 2, y / 2);
    if (x >= 0 && y >= 0 && x + art.width() <= W && y + art.height() <= H)
        DrawArtRunsUnclipped(SpanCopy, &art, x, y);
    GetArtPixel(&art, x, y);
    GetArtPixel(&art, art.width() - 1, art.height() - 1);
}

void DrawGump(const uint8_t* data, size_t size, uint32_t extra, int x, int y, bool copy)
{
    using namespace render;
    GumpImage gump;
    if (!GumpImage::Validate(data, size, extra, gump, 7, copy))
        return;
    static std::vector<Pixel> screen(W * H);
    GumpArt::Draw(SpanCopyTransparent, &gump, x, y, screen.data(), W, H);
    GumpArt::DrawClipped(SpanCopy, &gump, Rect{2, 2, 30, 30}, x, y, screen.data(), W, H);
    GumpArt::DrawOriented(SpanCopy, &gump, Rect{0, 0, W, H}, x, y, screen.data(), W, H, (x & 3));
    GumpArt::GetPixel(&gump, x, y);
}

} // namespace

// Input: a kind byte (bit 0: gump, bit 1: a copy of the bytes is kept), the position (two signed
// bytes), for a gump the index entry's extra value, then the record.
int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    const uint8_t kind = in.byte();
    const int x = static_cast<int8_t>(in.byte());
    const int y = static_cast<int8_t>(in.byte());
    // A copy at an odd address as a record inside a data file may lie.
    std::vector<uint8_t> record;
    if (kind & 1) {
        const uint32_t extra = in.u32();
        record.assign(in.rest(), in.rest() + in.remaining());
        DrawGump(record.data(), record.size(), extra, x, y, (kind & 2) != 0);
    } else {
        record.assign(in.rest(), in.rest() + in.remaining());
        DrawItem(record.data(), record.size(), x, y, (kind & 2) != 0);
    }
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const datakit::InstallationFiles& kit = datakit::DemoInstallationFiles();
    int n = 0;
    if (const auto* art = kit.records(render::ART_DATA_FILE))
        for (const auto& [id, record] : *art) {
            if (id < render::LAND_ART_IDS || record.bytes.size() > 4000 || n++ > 12)
                continue;
            fuzz::Bytes b{static_cast<uint8_t>(n & 2), 2, 3};
            b.insert(b.end(), record.bytes.begin(), record.bytes.end());
            seeds.add("art" + std::to_string(id), b);
        }
    n = 0;
    if (const auto* gumps = kit.records(render::GUMP_DATA_FILE))
        for (const auto& [id, record] : *gumps) {
            if (record.bytes.size() > 4000 || n++ > 12)
                continue;
            fuzz::Bytes b{static_cast<uint8_t>(1 | (n & 2)), static_cast<uint8_t>(-4), 5};
            fuzz::PutLE32(b, static_cast<uint32_t>(record.extra));
            b.insert(b.end(), record.bytes.begin(), record.bytes.end());
            seeds.add("gump" + std::to_string(id), b);
        }
}

const fuzz::Target target("art", TestOneInput, WriteSeeds);

} // namespace fuzz_art
