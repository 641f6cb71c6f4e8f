// The render part of the demo installation: land and item art, textures, gump art, an animation
// group of one body, hues, bitmap fonts 0-9, the three Unicode fonts, "animinfo.ksd" and
// "palette.ksd", built with the art, animation and font encoders.
#pragma once

#include "datakit/ArtEncoders.h"
#include "datakit/Installation.h"

namespace datakit {

void AddRenderDemoData(Installation& inst);

// The pictures behind the demo's art, so tests can compare what they draw with the source.
Image DemoItemPicture(int graphic);
Image DemoGumpPicture(int index);

// Ids the demo's render data uses (clear of the ids the core demo data and its .def files use).
struct RenderDemoIds {
    static constexpr int32_t LAND_FIRST = 110;         // land tiles 110-113
    static constexpr int32_t ITEM_GRAPHIC_FIRST = 100; // item art 0x4000 + 100 .. 0x4000 + 107
    static constexpr int32_t ITEM_GRAPHICS = 8;
    static constexpr int32_t TEXTURE_SMALL = 100; // 64 x 64
    static constexpr int32_t TEXTURE_LARGE = 101; // 128 x 128
    static constexpr int32_t GUMP_FIRST = 1000;   // gump art 1000-1005
    static constexpr int32_t GUMPS = 6;
    static constexpr int32_t ANIM_BODY = 1;          // monster layout: groups 110 + action x 5 + facing
    static constexpr int32_t ANIM_GROUP_FIRST = 110; // action 0, stored facings 0-4
    // Every row of the client's table, so pickers and look-ups up to the last hue read kit colours.
    static constexpr int HUE_ROWS = 3000;
};

} // namespace datakit
