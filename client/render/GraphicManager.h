// The graphic manager's tables: the screen size (640 x 480 or 800 x 600), the desktop palette
// read from "palette.ksd", the 5-5-5 grey table, the per-body animation speed table read from
// "animinfo.ksd", 8-bit RGB to pixel conversion, land art look-up and art sent by the server.
#pragma once

#include "render/ArtLookup.h"
#include "render/Pixel.h"

#include <cstddef>
#include <cstdint>

namespace render {

struct AnimSpeed {
    int8_t first;
    int8_t second;
};

class GraphicManager {
public:
    static constexpr int ANIM_BODIES = 1000;
    static constexpr size_t PALETTE_BYTES = 768;
    static constexpr int LAND_RECORD_BYTES = 2048;

    static void startup();
    // The tables from file bytes (tests and start-up); null or short data fall back as the
    // missing file does.
    static void LoadPalette(const uint8_t* data, size_t size);
    // Returns false when an entry was damaged (a 0 byte) or missing; the box is raised once.
    static bool LoadAnimInfo(const uint8_t* data, size_t size);
    static void BuildGreyTable();

    static int GetScreenWidth() { return state().screenWidth; }
    static int GetScreenHeight() { return state().screenHeight; }
    static int GetHalfScreenWidth() { return state().screenWidth / 2; }
    static int GetHalfScreenHeight() { return state().screenHeight / 2; }
    static void SetScreenSize(int width, int height);

    static Pixel RGBToPixel(int red, int green, int blue);

    // Where a cell at altitude 0 lands on the screen under the current view offset and facet
    // width; callers that know the altitude subtract z * 4 from the row.
    static void TileToScreen(int x, int y, int& screenX, int& screenY);

    // Art sent by the server: `length` is the number of bytes at `record` (-1 deletes the record).
    // The stored length comes from the record itself and is refused when it passes `length`.
    static bool UpdateArt(const uint8_t* record, int artId, int length, int32_t extra);
    // The land image of a graphic (low 15 bits), or of art id 0 when that one is missing.
    static const LandImage* GetLandArt(int graphic);

    struct State {
        Pixel greyTable[32768];
        AnimSpeed animSpeed[ANIM_BODIES];
        uint8_t palette[PALETTE_BYTES];
        int deadScreenCounter = 0;
        int screenWidth = 640;
        int screenHeight = 480;
    };
    static State& state()
    {
        static State s;
        return s;
    }
};

} // namespace render
