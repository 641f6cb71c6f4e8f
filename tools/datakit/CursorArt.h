// The cursor art of the demo installation: the 39 item-art records 0x6053-0x6079 (war set, then
// peace set), each marking its hot spot with one pure-green pixel as the client expects.
#pragma once

#include "datakit/ArtEncoders.h"
#include "datakit/Installation.h"

namespace datakit {

constexpr int32_t CURSOR_ART_FIRST = 0x6053;
constexpr int32_t CURSOR_ART_LAST = 0x6079;
constexpr uint16_t CURSOR_HOT_SPOT = 0x03E0;

// The picture of one cursor art id; `hotX`, `hotY` receive where its hot spot is.
Image CursorImage(int32_t artId, int* hotX = nullptr, int* hotY = nullptr);
void AddCursorArt(Installation& inst);

} // namespace datakit
