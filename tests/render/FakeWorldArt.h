// An in-memory art source for world drawing tests: land images, textures and item art made from
// simple patterns, tile data rows set by the test.
#pragma once

#include "render/WorldArt.h"

#include <map>
#include <memory>
#include <vector>

namespace worldtest {

// Stands in for the client's art files by answering each lookup from maps held in memory. A test
// fills the maps first, through the two Add methods or by writing the public members directly, and
// the drawing code then reads them through the overridden lookups. Image lookups return pointers
// into storage the maps own, so they last only while the entry and this object do. Absent images
// give null and absent tile data gives 0.
class FakeWorldArt : public render::WorldArtSource {
public:
    // Land graphic g: pixel i of its 1012 holds a colour that differs per graphic and index.
    static render::Pixel LandPixel(int graphic, int i)
    {
        // Setting the low bit keeps every pixel non-zero, and the modulus keeps bit 15 clear:
        // graphic 2 at index 10 gives 84, stored as 85.
        return static_cast<render::Pixel>(((graphic * 37 + i) % 0x7FFF) | 1);
    }
    // Texture t: 8 x 8 texel blocks of distinct colours.
    static render::Pixel TexelColour(int texture, int u, int v)
    {
        return render::MakePixel((u / 8 + texture) % 32, (v / 8) % 32,
                                 (texture * 5 + u / 16 + v / 16) % 32 | 1);
    }

    void AddLand(int graphic, int texture = 0)
    {
        auto& img = land[graphic];
        img.resize(LAND_PIXELS);
        for (int i = 0; i < LAND_PIXELS; ++i)
            img[i] = LandPixel(graphic, i);
        landTexture[graphic] = texture;
    }
    void AddTexture(int id, int sizeCode)
    {
        // Any non-zero size code makes a 128-texel square; the code itself is stored unchanged for
        // Texture to hand back.
        const int n = sizeCode ? 128 : 64;
        auto& t = textures[id];
        t.second = sizeCode;
        t.first.resize(static_cast<size_t>(n) * n);
        for (int v = 0; v < n; ++v)
            for (int u = 0; u < n; ++u)
                t.first[static_cast<size_t>(v) * n + u] = TexelColour(id, u, v);
    }

    const render::Pixel* LandImage(int graphic) override
    {
        auto it = land.find(graphic & 0x7FFF);
        // An unknown graphic falls back to graphic 0, so null comes back only when that was not
        // added either.
        if (it == land.end())
            it = land.find(0);
        return it == land.end() ? nullptr : it->second.data();
    }
    const render::Pixel* Texture(int id, int& sizeCode) override
    {
        auto it = textures.find(id);
        if (it == textures.end())
            return nullptr;
        // Written only on success; for an unknown id the caller's value stays as it was.
        sizeCode = it->second.second;
        return it->second.first.data();
    }
    const render::ArtImage* ItemArt(int artId) override
    {
        auto it = items.find(artId);
        return it == items.end() ? nullptr : it->second.get();
    }
    int LandTextureId(int landId) override
    {
        // Ids wrap at 0x4000, so 0x4005 reads the entry stored under 5.
        auto it = landTexture.find(landId & 0x3FFF);
        return it == landTexture.end() ? 0 : it->second;
    }
    uint32_t ItemFlags(int graphic) override
    {
        auto it = itemFlags.find(graphic & 0x3FFF);
        return it == itemFlags.end() ? 0 : it->second;
    }
    int ItemHeight(int graphic) override
    {
        auto it = itemHeight.find(graphic & 0x3FFF);
        return it == itemHeight.end() ? 0 : it->second;
    }
    render::Pixel Grey(render::Pixel p) override
    {
        // The mean is truncated: channels 31, 16 and 8 sum to 55 and give 18.
        const int l = (render::RedOf(p) + render::GreenOf(p) + render::BlueOf(p)) / 3;
        return render::MakePixel(l, l, l);
    }
    bool PlayerIsGhost() override { return ghost; }

    std::map<int, std::vector<render::Pixel>> land;
    std::map<int, int> landTexture;
    std::map<int, std::pair<std::vector<render::Pixel>, int>> textures;
    std::map<int, std::unique_ptr<render::ArtImage>> items;
    std::map<int, std::vector<uint8_t>> itemRecords;
    std::map<int, uint32_t> itemFlags;
    std::map<int, int> itemHeight;
    bool ghost = false;
};

} // namespace worldtest
