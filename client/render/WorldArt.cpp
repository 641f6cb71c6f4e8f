#include "render/WorldArt.h"

namespace render {

namespace {

class EmptySource final : public WorldArtSource {
public:
    const Pixel* LandImage(int) override { return nullptr; }
    const Pixel* Texture(int, int& sizeCode) override
    {
        sizeCode = 0;
        return nullptr;
    }
    const ArtImage* ItemArt(int) override { return nullptr; }
    int LandTextureId(int) override { return 0; }
    uint32_t ItemFlags(int) override { return 0; }
    int ItemHeight(int) override { return 0; }
    Pixel Grey(Pixel p) override { return p; }
    bool PlayerIsGhost() override { return false; }
};

EmptySource g_empty;
WorldArtSource* g_source = nullptr;

} // namespace

void SetWorldArtSource(WorldArtSource* source)
{
    g_source = source;
}

WorldArtSource& WorldArt()
{
    return g_source ? *g_source : g_empty;
}

} // namespace render
