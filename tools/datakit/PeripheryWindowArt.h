// The gump art of the periphery windows in the data kit: the hue picker's background and OK
// button, the bulletin board, its lines and message view, the course chart, the radar frames,
// the pointer arrow and the staff's escalation note. Plain boxes whose colour follows the id, so
// a golden picture shows which piece went where.
#pragma once

#include "datakit/Installation.h"

namespace datakit {

void AddPeripheryWindowArt(Installation& inst);

struct PeripheryArtIds {
    static constexpr int HUE_PICKER = 2310; // 290 x 170, the OK button 2311-2313
    static constexpr int HUE_OK = 2311;
};

} // namespace datakit
