#include "render/WorldDrawing.h"

#include "app/CDHDCache.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "render/LandTile.h"
#include "render/ObjectDraw.h"
#include "render/ShadeTable.h"
#include "render/TransparencyCircle.h"
#include "world/MapManager.h"
#include "world/ObjectLists.h"
#include "world/Mobile.h"
#include "world/TileData.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace render {

namespace {

constexpr int ART_INDEX = 3;
constexpr int ART_DATA = 4;
constexpr int TEXTURE_INDEX = 9;
constexpr int TEXTURE_DATA = 10;

class DataFileArt final : public WorldArtSource {
public:
    const Pixel* LandImage(int graphic) override
    {
        if (const Pixel* p = Land(graphic & 0x3FFF))
            return p;
        return Land(0);
    }

    const Pixel* Texture(int textureId, int& sizeCode) override
    {
        auto [it, fresh] = m_textures.try_emplace(textureId);
        if (fresh) {
            int32_t length = 0, extra = 0;
            const uint8_t* data = CDHDCache::GetCacheItem(TEXTURE_INDEX, TEXTURE_DATA, textureId, &length, &extra);
            const int code = extra == 1 ? 1 : 0;
            const size_t texels = size_t(64 << code) * size_t(64 << code);
            if (data && length >= 0 && static_cast<size_t>(length) >= texels * 2) {
                it->second.sizeCode = code;
                it->second.texels.resize(texels);
                std::memcpy(it->second.texels.data(), data, texels * 2);
            }
        }
        sizeCode = it->second.sizeCode;
        return it->second.texels.empty() ? nullptr : it->second.texels.data();
    }

    const ArtImage* ItemArt(int artId) override
    {
        auto [it, fresh] = m_items.try_emplace(artId);
        if (fresh) {
            int32_t length = 0, extra = 0;
            const uint8_t* data = CDHDCache::GetCacheItem(ART_INDEX, ART_DATA, artId, &length, &extra);
            if (data && length > 0) {
                auto kept = std::make_unique<KeptArt>();
                kept->bytes.assign(data, data + length);
                if (ArtImage::Validate(kept->bytes.data(), kept->bytes.size(), kept->image, artId))
                    it->second = std::move(kept);
            }
        }
        return it->second ? &it->second->image : nullptr;
    }

    int LandTextureId(int landId) override { return TileData::Land(landId).texture; }
    uint32_t ItemFlags(int graphic) override { return TileData::ItemFlags(graphic); }
    int ItemHeight(int graphic) override { return TileData::Item(graphic).height; }

    Pixel Grey(Pixel p) override
    {
        if (p == 0)
            return 0;
        const int l = ((536 * RedOf(p) + 104 * GreenOf(p) + 160 * BlueOf(p)) / 100) >> 3;
        return MakePixel(l, l, l);
    }

    bool PlayerIsGhost() override
    {
        const CPlayerMobile* player = World().player;
        return player && player->ghost;
    }

private:
    const Pixel* Land(int id)
    {
        auto [it, fresh] = m_land.try_emplace(id);
        if (fresh) {
            int32_t length = 0, extra = 0;
            const uint8_t* data = CDHDCache::GetCacheItem(ART_INDEX, ART_DATA, id, &length, &extra);
            if (data && length >= LAND_PIXELS * 2) {
                it->second.resize(LAND_PIXELS);
                std::memcpy(it->second.data(), data, LAND_PIXELS * 2);
            }
        }
        return it->second.empty() ? nullptr : it->second.data();
    }

    struct KeptTexture {
        int sizeCode = 0;
        std::vector<Pixel> texels;
    };
    struct KeptArt {
        std::vector<uint8_t> bytes;
        ArtImage image;
    };
    std::unordered_map<int, std::vector<Pixel>> m_land;
    std::unordered_map<int, KeptTexture> m_textures;
    std::unordered_map<int, std::unique_ptr<KeptArt>> m_items;
};

} // namespace

WorldArtSource& DataFileWorldArt()
{
    static DataFileArt source;
    return source;
}

} // namespace render

CDrawItem* MakeLandTile(const LandCell& cell)
{
    if (cell.stretched) {
        auto* tile = new CStretchedLandTile;
        tile->Set(cell.tileIndex, cell.x, cell.y, cell.z, cell.corners, MapManager::GetLandCornerZ);
        return tile;
    }
    auto* tile = new CLandTile;
    tile->Set(cell.tileIndex, cell.x, cell.y, cell.z);
    return tile;
}

void StartWorldDrawing(int screenWidth, int screenHeight)
{
    static WorldObjectPainter painter;
    DrawManager::startup();
    DrawManager::BuildDrawOrder();
    DrawManager::ResetDrawTable();
    render::ShadeTable::Build();
    DirtyRects::SetScreenSize(screenWidth, screenHeight);
    TransparencyCircle::Init(screenWidth, screenHeight);
    render::SetWorldArtSource(&render::DataFileWorldArt());
    ObjectPainter::Install(&painter);
    MapManager::SetLandTileMaker(MakeLandTile);
}
