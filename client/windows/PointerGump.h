// pointgump: the arrow that marks a world location the server names (0xBA). It sits on the
// location's screen place, kept inside the game area, points from the player towards it in one of
// eight directions and flashes every eleventh tick. A click tells the server. There is one arrow,
// made on first use and then moved, shown or hidden.
#pragma once

#include "gumps/Gump.h"

#include <cstdint>

class pointgump : public CGump {
public:
    static constexpr int BASE_ART = 4500;
    static constexpr int HIGHLIGHT_HUE = 34;
    static constexpr int FLASH_PERIOD = 10;

    pointgump(int worldX, int worldY, int artIndex);

    // The art of a direction sector (0 north, 2 east, 4 south, 6 west).
    static int SectorArt(int sector) { return sector == 7 ? BASE_ART : BASE_ART + sector + 1; }

    void Update() override;
    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    bool IsPointerGump() override { return true; }
    // The server's mark stays until the server moves or hides it.
    bool IsDisposable() override { return false; }

    int targetX = 0, targetY = 0;
    int artBase = BASE_ART;
    int tick = 0;
    int shownArt = -1;
};

// The direction in 256 steps from (x1, y1) to (x2, y2): 0 north, 64 east, 128 south, 192 west.
int CalcAngle256(int x1, int y1, int x2, int y2);

namespace PointerArrow {

// The server's arrow at a world location: made on first use (hidden when `show` is 0), then its
// target set and shown, or only hidden.
void Show(int x, int y, bool show);
// Logging out hides the arrow (it outlives the world's windows); the next world shows it only
// when its server names a place again.
void Hide();
// The arrow, null before the first 0xBA.
pointgump* Current();
// 0xBF 0x07 with the button (0 left, 1 right), only with a game connection.
void SendPointerClick(uint8_t button);

} // namespace PointerArrow
