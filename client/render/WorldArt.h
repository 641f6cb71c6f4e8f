// What world drawing reads besides the draw lists: land images, land textures, item art, tile
// data and a few facts about the player. Drawing goes through one installed source, so the
// renderer is tested with images built in the test and runs in the client over the data files.
#pragma once

#include "render/ArtImage.h"
#include "render/Pixel.h"

#include <cstdint>

namespace render {

class WorldArtSource {
public:
    static constexpr int LAND_PIXELS = 1012;

    virtual ~WorldArtSource() = default;
    // The 1012 pixels of a land graphic (low 15 bits), land image 0 when it is missing, null
    // when neither exists.
    virtual const Pixel* LandImage(int graphic) = 0;
    // The texels of a texture id, 64 x 64 (size code 0) or 128 x 128 (size code 1); null when
    // missing.
    virtual const Pixel* Texture(int textureId, int& sizeCode) = 0;
    // Item art by art id (0x4000 + graphic), null when missing.
    virtual const ArtImage* ItemArt(int artId) = 0;
    // Tile data, indices masked to the table.
    virtual int LandTextureId(int landId) = 0;
    virtual uint32_t ItemFlags(int graphic) = 0;
    virtual int ItemHeight(int graphic) = 0;
    // The grey of a 5-5-5 colour (ghost and out-of-range drawing).
    virtual Pixel Grey(Pixel p) = 0;
    virtual bool PlayerIsGhost() = 0;
};

void SetWorldArtSource(WorldArtSource* source);
// The installed source; a source that has nothing when none is installed.
WorldArtSource& WorldArt();

} // namespace render
