// The art of the graphic effects and the weather: a projectile, an effect of five frames counted
// by its tile-data quality, an effect animated by "animdata.ksd", the two explosions the
// projectiles end in, the ten lightning pictures and the snow flake and its art check. The ids
// below are what the effect tests and golden scenes rely on.
#pragma once

#include "datakit/Installation.h"
#include "datakit/WorldFormats.h"

#include <vector>

namespace datakit {

struct EffectDemo {
    // Item art and tile data rows.
    static constexpr int BOLT = 14036;    // one frame, an arrow shape pointing right
    static constexpr int SPARKLE = 14089; // frames 14089-14093 (quality 5)
    static constexpr int SPARKLE_FRAMES = 5;
    static constexpr int FLAME = 14100;            // animdata: offsets 0, 1, 2, interval 2
    static constexpr int EXPLOSION_CELL = 14001;   // 13 frames
    static constexpr int EXPLOSION_OBJECT = 14027; // 9 frames
    // Gump art.
    static constexpr int LIGHTNING_FIRST = 20000; // 20000-20009
    static constexpr int SNOW_FLAKE = 6000;
    static constexpr int SNOW_CHECK = 6001;
};

// The tile data rows and animdata entries the world demo writes with its own.
std::vector<ItemTileDesc> EffectTileRows();
std::vector<AnimDataDesc> EffectAnimData();
// The item and gump art.
void AddEffectDemoArt(Installation& inst);

} // namespace datakit
