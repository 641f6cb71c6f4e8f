// The small tables of the graphic manager: the palette and the animation speeds per body.
#include "datakit/InstallationFiles.h"
#include "fuzz/FuzzSupport.h"
#include "render/GraphicManager.h"

namespace fuzz_graphic_tables {

int TestOneInput(const uint8_t* data, size_t size)
{
    render::GraphicManager::LoadPalette(data, size);
    render::GraphicManager::LoadAnimInfo(data, size);
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const datakit::InstallationFiles& kit = datakit::DemoInstallationFiles();
    for (const char* name : {"palette.ksd", "animinfo.ksd"})
        if (kit.files().count(name))
            seeds.add(name, kit.files().at(name));
    seeds.add("short", fuzz::Bytes{4, 2, 0, 1});
}

const fuzz::Target target("graphic_tables", TestOneInput, WriteSeeds);

} // namespace fuzz_graphic_tables
