// CSignGump: a sign's picture with its text written into the picture's text area (0x8B). One a
// sign; a right click closes it.
#pragma once

#include "gumps/Gump.h"

#include <cstdint>
#include <string>

class CSignGump : public CGump {
public:
    static constexpr int TEXT_FONT = 1;
    static constexpr int TEXT_HUE = 902;

    CSignGump(int x, int y, int gumpArt, const std::string& ignored, const std::string& text, CObj* item);

    // The sign window of an item (by serial), null when none is open.
    static CSignGump* Of(uint32_t serial);
    // The server's sign: made at (100, 100) unless the item's sign is open.
    static CSignGump* Open(uint32_t serial, int gumpArt, const std::string& text);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    bool IsSignGump() override { return true; }

    int gumpArt = 0;
    std::string text;
    bool dragging = false;
};
