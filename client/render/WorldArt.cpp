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

namespace worldart {

struct State {
    EmptySource empty;
    WorldArtSource* source = nullptr;
};

State& state()
{
    static State s;
    return s;
}

} // namespace worldart

} // namespace

void SetWorldArtSource(WorldArtSource* source)
{
    worldart::state().source = source;
}

WorldArtSource& WorldArt()
{
    worldart::State& s = worldart::state();
    return s.source ? *s.source : s.empty;
}

} // namespace render
