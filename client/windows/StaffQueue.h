// The staff's side of the players' help pages: the queue count (0xCB), the shown call (0xC3) in
// its page-call window with the command menu, the resolutions and the escalation note; and the
// war-mode message the fighting-style window sends its choice with.
#pragma once

#include <cstdint>

// 0x72 at once: the player's war-mode flag, then the three bytes.
void SendWarModeState(uint8_t a, uint8_t b, uint8_t c);
