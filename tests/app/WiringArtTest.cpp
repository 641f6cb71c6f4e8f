// The wiring rows of the art a direct server sends (0x42): the world shows the new picture at once
// where the art is used, item art on the statics drawn from it and land art on the ground. Each
// row puts the installation's art back afterwards. Art past the id range is refused with a box.
#include "WiringHarness.h"

#include "config/ConfigOptions.h"
#include "datafiles/CDHDCache.h"
#include "datakit/ArtEncoders.h"
#include "datakit/WorldDemo.h"
#include "render/ArtLookup.h"
#include "render/DrawManager.h"
#include "testshard/TestShard.h"
#include "world/Obj.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace wiring_art_test {

using namespace wiring;
using W = datakit::DemoWorld;

constexpr int CRATE_ART = 0x4000 + W::CRATE;
constexpr int GRASS_ART = W::LAND_GRASS;
constexpr uint8_t EDIT_SERVER[4] = {127, 0, 0, 1};
// A server's land record: the 1012 pixels of the diamond in a record of 2048 bytes.
constexpr size_t LAND_RECORD_BYTES = 2048;

Bytes ServerLandRecord(const datakit::Image& diamond)
{
    Bytes record = datakit::EncodeLandArt(diamond);
    record.resize(LAND_RECORD_BYTES, 0);
    return record;
}

// A server's item art record: its header word holds the bytes of its runs.
Bytes ServerItemRecord(const datakit::Image& picture)
{
    const Bytes plain = datakit::EncodeItemArt(picture);
    return datakit::EncodeItemArt(picture, uint32_t(plain.size() - 8 - 2 * size_t(picture.height)));
}

Bytes ArtMessage(int id, const Bytes& record)
{
    Bytes p;
    testshard::AppendBe32(p, uint32_t(id));
    testshard::AppendBe32(p, 0); // extra
    testshard::AppendBe32(p, 0); // mode: store
    p.insert(p.end(), record.begin(), record.end());
    return testshard::VariableMessage(0x42, p);
}

// The screen rectangle of the stacked static crates: statics are drawn from their art once and
// are drawn again only when something asks for it.
Area StackedCrates()
{
    Area a{1 << 16, 1 << 16, -1, -1};
    for (CDrawItem* it = DrawManager::Head(W::STACK_X, W::STACK_Y); it; it = it->nextDraw) {
        if (!it->IsObject() || it->IsDynamic() || static_cast<CObj*>(it)->graphic != W::CRATE)
            continue;
        const render::Rect r = it->ScreenRect();
        a.left = std::min(a.left, r.left), a.top = std::min(a.top, r.top);
        a.right = std::max(a.right, r.right), a.bottom = std::max(a.bottom, r.bottom);
    }
    return a;
}

// The installation's record of an art id, as a server would send it back; empty when it has none.
Bytes InstalledRecord(int id)
{
    int32_t length = 0, extra = 0;
    const uint8_t* record =
        CDHDCache::GetCacheItem(render::ART_INDEX_FILE, render::ART_DATA_FILE, id, &length, &extra);
    if (!record || length < 8)
        return {};
    Bytes out(record, record + length);
    if (id < 0x4000)
        out.resize(LAND_RECORD_BYTES, 0);
    if (id >= 0x4000) {
        const uint32_t runs = uint32_t(length) - 8 - 2u * (record[6] | record[7] << 8);
        for (int i = 0; i < 4; ++i)
            out[size_t(i)] = uint8_t(runs >> (8 * i));
    }
    return out;
}

struct ArtCase {
    const char* row;
    int id;
    Bytes record;                // what the server sends: a white picture
    std::function<Area()> where; // where the art shows, asked once the world stands still
    size_t pixels;               // at least this many of them change
};

struct Saved {
    Bytes record;
    Area area;
};

Row ArtRow(ArtCase c)
{
    auto saved = std::make_shared<Saved>();
    const int id = c.id;
    return {c.row,
            Then(OnClient([saved, id, where = c.where] {
                     std::memcpy(Options::state().EditServerAddress, EDIT_SERVER, 4);
                     saved->record = InstalledRecord(id);
                     saved->area = where();
                 }),
                 Push({ArtMessage(id, c.record)})),
            {Holds("what uses the art drawn anew",
                   [saved, pixels = c.pixels](const Since& s) {
                       return saved->area.right > saved->area.left && s.PixelsChanged(saved->area) >= pixels;
                   })},
            [saved, id](World& w) {
                if (!saved->record.empty()) {
                    w.Push({ArtMessage(id, saved->record)});
                    EXPECT_TRUE(w.Until([saved, id] {
                        int32_t length = 0, extra = 0;
                        const uint8_t* now = CDHDCache::GetCacheItem(
                            render::ART_INDEX_FILE, render::ART_DATA_FILE, id, &length, &extra);
                        const size_t skip = id >= 0x4000 ? 4 : 0;
                        return now && size_t(length) == saved->record.size() &&
                               std::equal(saved->record.begin() + std::ptrdiff_t(skip), saved->record.end(),
                                          now + skip);
                    })) << "the art did not come back";
                }
                w.PutOptionsBack();
            }};
}

// An id past the art's range: the player is told in a box, and no art is stored (not the id's
// low 16 bits' either).
Row OutOfRangeArtRow()
{
    struct Before {
        platform::HeadlessBackend* backend = nullptr;
        size_t boxes = 0;
        Bytes crate;
    };
    auto before = std::make_shared<Before>();
    const datakit::Image block{20, 20, std::vector<uint16_t>(400, 0x7FFF)};
    return {"ArtPastTheRangeShowsItsBoxAndStoresNothing",
            Then(
                [before](World& w) {
                    before->backend = &w.Backend();
                    before->boxes = w.Backend().messageBoxes().size();
                    w.Run([before] {
                        std::memcpy(Options::state().EditServerAddress, EDIT_SERVER, 4);
                        before->crate = InstalledRecord(CRATE_ART);
                    });
                },
                Push({ArtMessage(0x10000 + CRATE_ART, ServerItemRecord(block))})),
            {Holds("the box \"damn art bug\"",
                   [before](const Since&) {
                       const auto boxes = before->backend->messageBoxes();
                       return boxes.size() == before->boxes + 1 && boxes.back().caption == "damn art bug" &&
                              boxes.back().text == "Tried to update art less than 0 or greater then 65535.";
                   }),
             Holds("the crate's art as it was",
                   [before](const Since&) { return InstalledRecord(CRATE_ART) == before->crate; })},
            [](World& w) { w.PutOptionsBack(); }};
}

std::vector<Row> ArtRows()
{
    // The art a direct server sends: white where the picture was.
    const datakit::Image block{20, 20, std::vector<uint16_t>(400, 0x7FFF)};
    const datakit::Image diamond{44, 44, std::vector<uint16_t>(44 * 44, 0x7FFF)};
    return {
        ArtRow({"ItemArtFromTheServerRedrawsTheStaticsOfIt", CRATE_ART, ServerItemRecord(block),
                StackedCrates, 100}),
        // The ground around the player is grass: a large part of the picture changes.
        ArtRow({"LandArtFromTheServerRedrawsTheGroundOfIt", GRASS_ART, ServerLandRecord(diamond),
                [] {
                    return Area{0, 0, 640, 480};
                },
                20000}),
        OutOfRangeArtRow(),
    };
}

INSTANTIATE_TEST_SUITE_P(Art, WiringRows, testing::ValuesIn(ArtRows()), RowName);

} // namespace wiring_art_test
