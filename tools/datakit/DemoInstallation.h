// The default demo installation: what `datakit OUTDIR` writes and what the tests and the demo run
// start from. Each group of formats adds its part through its own function.
#pragma once

#include "datakit/Installation.h"

namespace datakit {

// Data records of every index/data pair, map blocks, the overlay, difference lists, ".def" files,
// configuration and the player-side files.
void AddCoreDemoData(Installation& inst);

Installation BuildDemoInstallation();

// Ids the demo's overlay touches (tests check them).
struct DemoIds {
    static constexpr int32_t ART_REPLACED = 11; // replaced by the overlay
    static constexpr int32_t ART_DELETED = 2;   // hidden by a length-0 overlay entry
    static constexpr int32_t ART_TWICE = 5;     // two overlay entries; the later wins
    static constexpr int32_t ART_ABSENT = 3;    // no record (index offset -1)
    static constexpr int32_t ART_EMPTY = 8;     // an index entry of length 0
    // A whole land tile: the client draws it where the map holds no land and in place of a land
    // tile that has no picture.
    static constexpr int32_t LAND_VOID = 0;
    // The same tile where the map has no block: the client reads its missing land (0x8001) as land
    // art 1.
    static constexpr int32_t LAND_MISSING = 1;
    static constexpr int32_t MAP_BLOCK_REPLACED = 3;
    static constexpr int32_t SOUND_HEADER_ONLY = 4; // 40 bytes: remappable by "sound.def"
    static constexpr int32_t SOUND_PRESENT = 5;     // 41 bytes: kept
    // The overlay's hue block and font sit where the demo shows nothing, since the running client
    // applies them: hue rows 2992-2999 and the last font slot.
    static constexpr int32_t HUE_BLOCK_REPLACED = 374;
    static constexpr int32_t FONT_REPLACED = 24;
};

} // namespace datakit
