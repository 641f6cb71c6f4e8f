// CTipsGump: the scroll-shaped window that shows a tip or a notice the server sent (0xA6). A tip
// has a "Don't show again" box, whose state becomes the "ShowTips" setting when the window
// closes, and Next and Previous buttons that ask the server for the tip after or before the last
// one and close it; a notice has neither. The text is split
// into lines once, when the message arrives.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <string>
#include <vector>

class CThumbGump;
class CToggleControlGump;

class CTipsGump : public CGump {
public:
    static constexpr int MAX_LINES = 100;
    static constexpr size_t LINE_CHARS = 79;
    static constexpr int WRAP_WIDTH = 214;
    static constexpr int TEXT_FONT = 6;
    static constexpr int LINE_HEIGHT = 14;
    static constexpr int BACKGROUND_ART = 2080;
    static constexpr int MINIMIZE_ART = 2093;
    static constexpr int RESIZE_ART = 2094;
    static constexpr int MIN_HEIGHT = 220;
    static constexpr int TRACK_PAGE = 10;

    // The server's text as lines: a carriage return ends a paragraph (one at the text's end starts
    // no empty line after it), a paragraph is cut at the last break that fits the wrap width (the
    // break itself dropped, a word wider than a line cut without losing a letter); at most 100
    // lines of 79.
    static std::vector<std::string> SplitText(const std::string& text);

    // A notice is placed at (20, 20) whatever the position asked.
    CTipsGump(int x, int y, const std::vector<std::string>& lines, bool tip);
    ~CTipsGump() override;

    // The first line shown from a thumb position.
    void ScrollTo(int position, int range);
    // A press on the track at a window y: the first line ten lines toward it. Nothing once the
    // thumb has reached the point.
    void PageTowards(int y);
    void RedrawText();

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void OnScroll(int position, int range, CGump* thumb) override;
    void OnResize(int width, int height, int tag) override;

    std::vector<std::string> lines;
    int firstLine = 0;
    bool tip = true;
    KeptPtr<CThumbGump> thumb;
    KeptPtr<CToggleControlGump> dontShow;
    bool dragging = false;
    // The press in screen pixels: the window follows the pointer at once, so how far the pointer
    // went since the press is measured on the screen, not from the window's press point.
    int pressScreenX = 0, pressScreenY = 0;
    int clickState = 0;
    uint32_t clickTime = 0;
    // A press held on the track pages at the first tick after it and at every second tick after,
    // toward the side of the thumb it was on (-1 up, 1 down; 0 until it first pages).
    bool trackHeld = false;
    int trackY = 0;
    int trackTicks = 0;
    int trackDirection = 0;

private:
    void BuildBackground();
};

// The tips window for a tip or notice message, placed at the pointer when the player's saved layout
// was loaded on a screen of at least 800 x 600, else at (200, 100).
CTipsGump* OpenTipsWindow(bool tip, const std::string& text, bool layoutLoaded);
