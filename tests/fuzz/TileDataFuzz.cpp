// The tile data: the installation's file and a server's update of one land or item group.
#include "datakit/InstallationFiles.h"
#include "fuzz/FuzzSupport.h"
#include "world/TileData.h"

namespace fuzz_tiledata {

int TestOneInput(const uint8_t* data, size_t size)
{
    // The tables are zeroed once: an input only ever overwrites rows, and zeroing two tables of
    // 16384 rows at every input would take most of the run.
    static const bool started = (TileData::startup(), true);
    (void)started;
    fuzz::InputReader in(data, size);
    const int group = in.u16() % 1100; // past both sections on purpose
    TileData::GroupChange change;
    TileData::SetItemGroup(group, in.rest(), in.remaining(), &change);
    TileData::SetLandGroup(group, in.rest(), in.remaining(), &change);
    TileData::Parse(in.rest(), in.remaining());
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const datakit::InstallationFiles& kit = datakit::DemoInstallationFiles();
    const fuzz::Bytes& file = kit.files().at(TileData::FILE_NAME);
    // A whole file is a megabyte; its first groups and one item group keep the inputs small.
    for (size_t cut : {TileData::LAND_GROUP_SIZE, 4 * TileData::LAND_GROUP_SIZE}) {
        fuzz::Bytes b{0, 0};
        b.insert(b.end(), file.begin(), file.begin() + static_cast<ptrdiff_t>(cut));
        seeds.add("land" + std::to_string(cut), b);
    }
    fuzz::Bytes item{TileData::ITEM_GROUP_FIRST & 0xFF, TileData::ITEM_GROUP_FIRST >> 8};
    auto at = file.begin() + static_cast<ptrdiff_t>(TileData::ITEM_SECTION);
    item.insert(item.end(), at, at + static_cast<ptrdiff_t>(TileData::ITEM_GROUP_SIZE));
    seeds.add("itemgroup", item);
}

const fuzz::Target target("tiledata", TestOneInput, WriteSeeds);

} // namespace fuzz_tiledata
