// The wiring row of the art a direct server sends (0x42): the world shows the new picture at once
// where the art is used. The row puts the installation's art back afterwards.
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
// Named here: the rows share their unity batch with files that have names of their own.
using wiring::MOBILE;
using wiring::PLAYER;
using W = datakit::DemoWorld;

constexpr int CRATE_ART = 0x4000 + W::CRATE;
constexpr uint8_t EDIT_SERVER[4] = {127, 0, 0, 1};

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

struct Saved {
    Bytes record; // the installation's crate art, as a server would send it back
    Area crates;
    // The picture once the world stood still (labels of earlier rows gone), before the art came.
    std::unique_ptr<Since> quiet;
};

// Labels live 4 s a line; after 5 s nothing that earlier rows showed changes the picture.
constexpr int QUIET_TICKS = 100;

std::vector<Row> ArtRows()
{
    auto saved = std::make_shared<Saved>();
    // The art a direct server sends: a white block where the crate was.
    datakit::Image block{20, 20, std::vector<uint16_t>(400, 0x7FFF)};
    return {
        {"ArtFromTheServerRedrawsWhatUsesIt",
         Then(OnClient([saved] {
                  std::memcpy(Options::state().EditServerAddress, EDIT_SERVER, 4);
                  int32_t length = 0, extra = 0;
                  const uint8_t* record = CDHDCache::GetCacheItem(
                      render::ART_INDEX_FILE, render::ART_DATA_FILE, CRATE_ART, &length, &extra);
                  if (record && length >= 8) {
                      saved->record.assign(record, record + length);
                      const uint32_t runs = uint32_t(length) - 8 - 2u * (record[6] | record[7] << 8);
                      for (int i = 0; i < 4; ++i)
                          saved->record[size_t(i)] = uint8_t(runs >> (8 * i));
                  }
                  saved->crates = StackedCrates();
              }),
              [saved, block](World& w) {
                  EXPECT_TRUE(w.Ticks(QUIET_TICKS));
                  saved->quiet = std::make_unique<Since>(w.Mark());
                  w.Push({ArtMessage(CRATE_ART, ServerItemRecord(block))});
              }),
         {Holds("the stacked crates drawn anew",
                [saved](const Since&) {
                    return saved->quiet && saved->crates.right > saved->crates.left &&
                           saved->quiet->PixelsChanged(saved->crates) >= 100;
                })},
         [saved](World& w) {
             if (!saved->record.empty()) {
                 w.Push({ArtMessage(CRATE_ART, saved->record)});
                 EXPECT_TRUE(w.Until([saved] {
                     int32_t length = 0, extra = 0;
                     const uint8_t* now = CDHDCache::GetCacheItem(
                         render::ART_INDEX_FILE, render::ART_DATA_FILE, CRATE_ART, &length, &extra);
                     return now && size_t(length) == saved->record.size() &&
                            std::equal(saved->record.begin() + 4, saved->record.end(), now + 4);
                 })) << "the crate's art did not come back";
             }
             w.Run([] { std::memset(Options::state().EditServerAddress, 0, 4); });
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(Art, WiringRows, testing::ValuesIn(ArtRows()), RowName);

} // namespace wiring_art_test
