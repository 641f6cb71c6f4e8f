#include "render/WorldDrawing.h"

#include "datafiles/CDHDCache.h"
#include "render/ArtLookup.h"
#include "render/BlendTables.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/LandTile.h"
#include "render/ObjectDraw.h"
#include "render/ShadeTable.h"
#include "render/TransparencyCircle.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"
#include "world/TileData.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace render {

namespace {

constexpr int TEXTURE_INDEX = 9;
constexpr int TEXTURE_DATA = 10;

class DataFileArt final : public WorldArtSource {
public:
    const Pixel* LandImage(int graphic) override
    {
        // Land art ids stop below the item art's; a larger id would read an item image.
        const render::LandImage* land = GetLandImage(graphic & (LAND_ART_IDS - 1));
        if (!land)
            land = GetLandImage(0);
        return land ? land->pixels.data() : nullptr;
    }

    const Pixel* Texture(int textureId, int& sizeCode) override
    {
        auto [it, fresh] = m_textures.try_emplace(textureId);
        if (fresh) {
            int32_t length = 0, extra = 0;
            const uint8_t* data =
                CDHDCache::GetCacheItem(TEXTURE_INDEX, TEXTURE_DATA, textureId, &length, &extra);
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

    const ArtImage* ItemArt(int artId) override { return GetArtItem(artId); }
    int LandTextureId(int landId) override { return TileData::Land(landId).texture; }
    uint32_t ItemFlags(int graphic) override { return TileData::ItemFlags(graphic); }
    int ItemHeight(int graphic) override { return TileData::Item(graphic).height; }
    Pixel Grey(Pixel p) override { return GraphicManager::state().greyTable[p & 0x7FFF]; }

    // A ghost by its body (the server's ghost bodies) or by the server's ghost flag.
    bool PlayerIsGhost() override
    {
        const CPlayerMobile* player = CObjectManager::state().lists.player;
        return player && player->IsGhost();
    }

private:
    struct KeptTexture {
        int sizeCode = 0;
        std::vector<Pixel> texels;
    };
    std::unordered_map<int, KeptTexture> m_textures;
};

namespace worlddrawing {

struct State {
    DataFileArt source;
    WorldObjectPainter painter;
};

State& state()
{
    static State s;
    return s;
}

} // namespace worlddrawing

} // namespace

WorldArtSource& DataFileWorldArt()
{
    return worlddrawing::state().source;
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

void StartDrawManager()
{
    DrawManager::ResetDrawTable();
    DrawManager::startup();
    DrawManager::BuildDrawOrder();
}

void StartWorldDrawing(int screenWidth, int screenHeight)
{
    StartDrawManager();
    InstallWorldDrawing(screenWidth, screenHeight, MakeLandTile);
}

void InstallWorldDrawing(int screenWidth, int screenHeight, LandTileMaker landMaker)
{
    render::ShadeTable::Build();
    // Turned effects read the sine and cosine tables, blended render modes the mode tables and
    // darkened frames the shade rows: left unbuilt, a turned effect fills its box with one colour
    // and the others draw black.
    render::BuildRenderTables();
    render::GraphicManager::BuildGreyTable();
    DirtyRects::SetScreenSize(screenWidth, screenHeight);
    TransparencyCircle::Init(screenWidth, screenHeight);
    render::SetWorldArtSource(&render::DataFileWorldArt());
    ObjectPainter::Install(&render::worlddrawing::state().painter);
    MapManager::SetLandTileMaker(landMaker);
}
