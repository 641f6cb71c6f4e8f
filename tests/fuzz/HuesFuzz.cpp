// The hue table from the bytes of "hues.ksd", and the colour texts of configuration files.
#include "config/ColorText.h"
#include "datakit/InstallationFiles.h"
#include "fuzz/FuzzSupport.h"
#include "render/HueManager.h"

#include <string>

namespace fuzz_hues {

// Feeds the same bytes to two unrelated parsers, first as a hue table and then as a colour text.
// The hue table is shared state, so it is cleared before loading and the nearest-hue search sees
// only what this input gave.
int TestOneInput(const uint8_t* data, size_t size)
{
    render::HueManager::Clear();
    render::HueManager::LoadFromBytes(data, size);
    // The first two bytes, low byte first, also serve as the colour searched for; shorter inputs
    // search for 0.
    render::HueManager::FindNearestHue(size > 1 ? static_cast<uint16_t>(data[0] | data[1] << 8) : 0);
    // The copy adds the ending zero that c_str() needs, which the raw input lacks.
    const std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 40));
    ParseColorText(text.c_str());
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const datakit::InstallationFiles& kit = datakit::DemoInstallationFiles();
    const fuzz::Bytes& file = kit.files().at("hues.ksd");
    seeds.add("hues", fuzz::Bytes(file.begin(), file.begin() + std::min<ptrdiff_t>(file.size(), 4 * 708)));
    seeds.add("colour", std::string_view("#12A0fF"));
    seeds.add("number", std::string_view("16777215"));
    seeds.add("negative", std::string_view("-42"));
}

const fuzz::Target target("hues", TestOneInput, WriteSeeds);

} // namespace fuzz_hues
