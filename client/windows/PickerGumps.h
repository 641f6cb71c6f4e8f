// The server's picker menus (0x7C), answered with 0x7D:
//
// CObjPickerGump: a strip of item pictures with scroll arrows and the name of the picture under the
// pointer; a double click on a picture chooses it. The answer goes out when the window goes, so
// closing it in any way answers the server (index 0 when nothing was chosen).
//
// CStringPickerGump: text lines with a check box each, exactly one of which may be on, with OK and
// Cancel. It is the modal window while open.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>
#include <string>
#include <vector>

class CInputControlGump;
class CToggleControlGump;
struct PickerEntry;

class CObjPickerGump : public CGump {
public:
    static constexpr int BACKGROUND_ART = 2320;
    static constexpr render::Rect STRIP{40, 47, 257, 91}; // inclusive
    static constexpr int TEXT_FONT = 1;
    static constexpr int TEXT_HUE = 902;
    // Pictures without art of their own stand in for this one's width, or this many pixels.
    static constexpr int MISSING_WIDTH = 44;

    CObjPickerGump(int x, int y, const std::string& title, uint32_t serial, uint16_t menu,
                   const std::vector<PickerEntry>& entries);
    ~CObjPickerGump() override;

    void ScrollLeft();
    void ScrollRight();
    // The entry (0-based) under a point of the window, -1 for none; `choosing` leaves out entries
    // that have no picture at all.
    int EntryAt(int x, int y, bool choosing) const;
    // A double click at a point: the entry there is chosen and the window closes.
    void Choose(int x, int y);
    void PaintStrip();

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void Update() override;

    uint32_t serial = 0;
    uint16_t menu = 0;
    std::string title;
    std::vector<uint16_t> graphics;
    std::vector<uint16_t> hues;
    std::vector<std::string> names;
    int firstShown = 0;
    int scrollOffset = 0;
    int scrollSpeed = 0;
    int scrollDirection = 0;
    bool scrolling = false;
    int underPointer = -1;
    // 1-based; 0 for none.
    int chosen = 0;
    KeptPtr<CInputControlGump> nameLine;
    int clickState = 0;
    uint32_t clickTime = 0;
    bool buttonDown = false;
    bool dragging = false;

private:
    // The art record's width of an entry's picture (after the alternatives table), 0 without art.
    int PictureWidth(int entry) const;
};

class CStringPickerGump : public CGump {
public:
    static constexpr int WIDTH = 400;
    static constexpr int FRAME_ART = 5100;
    static constexpr int TEXT_FONT = 1;
    static constexpr int TEXT_HUE = 902;
    static constexpr const char* MUST_CHOOSE = "Must choose one to continue.";

    CStringPickerGump(const std::string& title, uint32_t serial, uint16_t menu,
                      const std::vector<PickerEntry>& entries);
    ~CStringPickerGump() override;

    // OK: the checked line answers; with none checked the player is told to choose.
    void Accept();
    // Cancel and a right click: index 0.
    void Decline();

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnControl(CGump* child) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;

    uint32_t serial = 0;
    uint16_t menu = 0;
    std::vector<uint16_t> graphics;
    std::vector<KeptPtr<CToggleControlGump>> boxes;
    bool dragging = false;
    bool answered = false;

private:
    void Answer(uint16_t index, uint16_t graphic);
};
