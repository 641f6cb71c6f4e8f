// Records through their index files, as the client reads an installation: art, land and gump
// art by id, map blocks and statics of the first facet with its difference lists. The files come
// from the input; the data-file cache reads them from their mappings or through the record cache.
#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "datafiles/CDHDCache.h"
#include "datafiles/DataFileTable.h"
#include "datakit/InstallationFiles.h"
#include "fuzz/FuzzSupport.h"
#include "render/ArtLookup.h"
#include "world/MapManager.h"

#include <algorithm>

namespace fuzz_data_index {

namespace {

// The files an input holds, in order, each after its 16-bit length. Map and static difference
// files of facet 0 are 25, 17 and 18; the lists and the version overlay are loose files.
const int FILES[] = {3, 4, 11, 12, 0, 1, 2, 25, 17, 18};
const char* const LISTS[] = {"mapdifl0.ksd", "stadifl0.ksd", "verdata.ksd"};

// Every data file exists, empty unless the input gives it bytes: an empty file is not mapped, so
// an input costs only the mappings of its own files.
void Install()
{
    static const bool done = [] {
        for (const DataFileRow& row : DataFileTable)
            fuzz::WriteFile(fuzz::InstallFolder() + row.name, nullptr, 0);
        FileManager::setInstallPaths(fuzz::InstallFolder(), "");
        FileManager::startup();
        return true;
    }();
    (void)done;
}

void Put(fuzz::Bytes& out, const fuzz::Bytes& file, size_t limit)
{
    const size_t n = std::min({file.size(), limit, size_t{0xFFFF}});
    fuzz::PutLE16(out, static_cast<uint16_t>(n));
    out.insert(out.end(), file.begin(), file.begin() + static_cast<ptrdiff_t>(n));
}

} // namespace

// Input: a mode byte (bit 0: read through the record cache, bit 1: the overlay in use), the
// difference counts, four ids to read, then the files.
int TestOneInput(const uint8_t* data, size_t size)
{
    Install();
    fuzz::InputReader in(data, size);
    const uint8_t mode = in.byte();
    const uint16_t mapDiffs = in.u16(), staticDiffs = in.u16();
    uint16_t ids[4];
    for (uint16_t& id : ids)
        id = in.u16();
    for (int file : FILES) {
        const std::string_view bytes = in.take(in.u16());
        fuzz::WriteFile(fuzz::InstallFolder() + DataFileTable[file].name,
                        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    for (const char* list : LISTS) {
        const std::string_view bytes = in.take(in.u16());
        fuzz::WriteFile(fuzz::InstallFolder() + list, reinterpret_cast<const uint8_t*>(bytes.data()),
                        bytes.size());
    }

    Options::ResetToDefaults();
    Options::state().UseVerData = (mode & 2) != 0;
    // Straight from the mappings, or everything through a small record cache (the configured
    // one is tens of megabytes, laid out anew at every start).
    Options::state().hdConfig = Options::MaxHD;
    CDHDCache::ForceRecordCache((mode & 1) != 0, 1 << 20);
    CDHDCache::startup();
    CDHDCache::Init();
    CDHDCache::LoadVersionFile();
    CDHDCache::SetDiffCounts(0, staticDiffs, mapDiffs);
    CDHDCache::LoadDiffLists();
    render::ForgetAllArt();
    MapManager::startup();
    for (uint16_t id : ids) {
        render::GetArtItem(render::LAND_ART_IDS + (id & 0x3FFF));
        render::GetLandImage(id & 0x3FFF);
        render::GetGumpArt(id);
        uint8_t block[MapManager::MAP_BLOCK_SIZE];
        MapManager::GetMapBlock(id, block);
        MapManager::GetStaticsBlock(id);
        MapManager::GetLandZ(id & 0xFF, id >> 8);
    }
    render::ForgetAllArt();
    CDHDCache::shutdown();
    fuzz::TakeFatalReports();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const datakit::InstallationFiles& kit = datakit::DemoInstallationFiles();
    for (uint8_t mode : {0, 1, 3}) {
        fuzz::Bytes b{mode};
        fuzz::PutLE16(b, 4);
        fuzz::PutLE16(b, 4);
        for (uint16_t id : {1, 3, 5, 0x20})
            fuzz::PutLE16(b, id);
        // Cut so that each seed stays small; the ids above lie in the kept part.
        for (int file : FILES)
            Put(b, kit.fileBytes(file), 3000);
        Put(b, kit.files().count(LISTS[0]) ? kit.files().at(LISTS[0]) : fuzz::Bytes{}, 64);
        Put(b, kit.files().count(LISTS[1]) ? kit.files().at(LISTS[1]) : fuzz::Bytes{}, 64);
        Put(b, kit.overlayBytes(), 6000);
        seeds.add("mode" + std::to_string(mode), b);
    }
}

const fuzz::Target target("data_index", TestOneInput, WriteSeeds);

} // namespace fuzz_data_index
