// The light files: the first two bytes give the length of the "lightidx.ksd" part, the rest is
// "light.ksd". Every shape the checks accept is read to its last value.
#include "datakit/InstallationFiles.h"
#include "fuzz/FuzzSupport.h"
#include "render/Lighting.h"

namespace fuzz_light_shapes {

int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    const std::string_view index = in.take(in.u16());
    const uint8_t* shapes = in.rest();
    const size_t shapesSize = in.remaining();
    unsigned sum = 0;
    for (int id = -1; id <= thelightthingie::MAX_LIGHT_ID + 1; ++id) {
        LightShape shape;
        if (!thelightthingie::FindShape(reinterpret_cast<const uint8_t*>(index.data()), index.size(), shapes,
                                        shapesSize, id, shape))
            continue;
        for (int i = 0; i < shape.width * shape.height; ++i)
            sum += static_cast<uint8_t>(shape.values[i]);
    }
    volatile unsigned keep = sum;
    (void)keep;
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const datakit::InstallationFiles& kit = datakit::DemoInstallationFiles();
    const fuzz::Bytes& index = kit.files().at("lightidx.ksd");
    const fuzz::Bytes& shapes = kit.files().at("light.ksd");
    fuzz::Bytes bytes{static_cast<uint8_t>(index.size()), static_cast<uint8_t>(index.size() >> 8)};
    bytes.insert(bytes.end(), index.begin(), index.end());
    bytes.insert(bytes.end(), shapes.begin(), shapes.begin() + std::min<ptrdiff_t>(shapes.size(), 4000));
    seeds.add("demo", bytes);
}

const fuzz::Target target("light_shapes", TestOneInput, WriteSeeds);

} // namespace fuzz_light_shapes
