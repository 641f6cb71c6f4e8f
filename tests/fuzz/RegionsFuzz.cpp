// A region file of any bytes read into the region table: every layout the first word selects,
// records with any index, a file cut anywhere.
#include "fuzz/FuzzSupport.h"

#include "datakit/RegionDemo.h"
#include "world/RegionManager.h"

namespace fuzz_regions {

int TestOneInput(const uint8_t* data, size_t size)
{
    RegionManager::ReadRegions(data, size);
    for (int i = 0; i < RegionManager::SLOTS; ++i)
        if (const RegionRecord* r = RegionManager::Get(i))
            if (r->name[RegionRecord::NAME_LENGTH] != 0 || r->secondName[RegionRecord::NAME_LENGTH] != 0)
                __builtin_trap();
    RegionManager::shutdown();
    if (fuzz::TakeFatalReports() != 0)
        __builtin_trap();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const std::vector<datakit::RegionDesc> regions = datakit::DemoRegions();
    seeds.add("layout_a", datakit::RegionsFile(datakit::RegionLayout::A, regions));
    seeds.add("layout_b", datakit::RegionsFile(datakit::RegionLayout::B, regions));
    seeds.add("layout_c", datakit::RegionsFile(datakit::RegionLayout::C, regions));
}

const fuzz::Target target("regions", TestOneInput, WriteSeeds);

} // namespace fuzz_regions
