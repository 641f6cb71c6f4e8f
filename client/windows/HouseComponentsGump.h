// CHouseComponentsGump: the tool window of house design. Pages of building parts from the part
// tables, the storey and storey-view buttons, pick and erase, the six design commands and the
// running counts and cost of the design. Its buttons run the window's 26 house-design commands;
// there is at most one such window, and the designer works with it through Current().
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <array>
#include <cstdint>
#include <string>

class CButtonGump;
class CTextButtonGump;
class CToggleControlGump;
class HTMLBox;

class CHouseComponentsGump : public CGump {
public:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 172;
    static constexpr int SLOTS = 16;

    enum Page {
        PAGE_COMMANDS = -1,
        PAGE_WALL_CATEGORIES = 0,
        PAGE_WALLS = 1,
        PAGE_FLOORS = 2,
        PAGE_DOORS = 3,
        PAGE_STAIRS = 4,
        PAGE_MISC_CATEGORIES = 5,
        PAGE_MISC = 6,
        PAGE_TELEPORTERS = 7
    };
    // The commands in the order of the base class's house-design operations (0-based).
    enum Command {
        CMD_NEXT_RECORD,
        CMD_PREV_RECORD,
        CMD_STOREY_1,
        CMD_STOREY_2,
        CMD_STOREY_3,
        CMD_STOREY_4,
        CMD_WALLS_PAGE,
        CMD_FLOORS_PAGE,
        CMD_DOORS_PAGE,
        CMD_STAIRS_PAGE,
        CMD_MISC_PAGE,
        CMD_TELEPORTERS_PAGE,
        CMD_PICK,
        CMD_COMMANDS_PAGE,
        CMD_BACK,
        CMD_VIEW_4,
        CMD_VIEW_3,
        CMD_VIEW_2,
        CMD_VIEW_1,
        CMD_HELP,
        CMD_BACKUP,
        CMD_COMMIT,
        CMD_RESTORE,
        CMD_SYNCH,
        CMD_CLEAR,
        CMD_REVERT
    };

    // Closes the object windows and any earlier design window, and registers itself.
    CHouseComponentsGump(int x, int y);
    ~CHouseComponentsGump() override;

    // The open design window, null when there is none (or it is waiting to be deleted).
    static CHouseComponentsGump* Current();

    void RedrawFrame();
    // A part the pick tool found: its page, record and category shown, and selected to place.
    void ShowPart(int tile, int kind, int category, int key, bool alternate);
    // Esc while designing: nothing selected, no tool.
    void CancelTool();
    void FillSlots();
    void DrawSlots(render::Bitmap16& frame);
    // The slot (0-15) under a point of the window, -1 outside the part area.
    int SlotAt(int x, int y) const;
    void ClickSlot(int x, int y);
    void NextRecord();
    void PrevRecord();
    void UpdateStoreyButtons();
    void UpdateViewButtons();

    void Draw(const render::Rect& dirty) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnControl(CGump* control) override;
    void OnButton(int id) override;
    void GetTooltip(std::u16string& out, int x, int y) override;
    void OnHouseDesignCommand(int command) override;
    bool IsHouseComponentsGump() override { return true; }

    int Page() const { return page; }
    int Category() const { return category; }
    int RecordKey(int onPage) const;
    int RecordCount() const { return recordCount; }
    const std::array<int32_t, SLOTS>& SlotIds() const { return slotIds; }
    bool SixteenSlots() const { return sixteenSlots; }

    KeptPtr<CToggleControlGump> eraseBox;
    KeptPtr<CToggleControlGump> alternatesBox;
    KeptPtr<HTMLBox> textBoxes[2];
    // Storeys 1-4: the front buttons, the side buttons and the view buttons.
    KeptPtr<CButtonGump> storeyButtons[4];
    KeptPtr<CButtonGump> storeySideButtons[4];
    KeptPtr<CButtonGump> viewButtons[4];
    KeptPtr<CButtonGump> prevButton;
    KeptPtr<CButtonGump> nextButton;
    KeptPtr<CButtonGump> backButton;
    KeptPtr<CTextButtonGump> commandButtons[6];

    struct State;
    static State& state();

private:
    void showPage(int newPage);
    void showCommandButtons(bool show);
    void clearEraseBox();
    void selectPart(int part, int mode, bool staircase);
    void drawCounts(render::Bitmap16& frame);

    int page = PAGE_WALL_CATEGORIES;
    int category = 0;
    // The record shown on pages 1, 2, 3, 4, 6 and 7, by page number.
    std::array<int32_t, 8> recordKeys{};
    int recordCount = 0;
    std::array<int32_t, SLOTS> slotIds{};
    bool sixteenSlots = false;
    bool dragging = false;
    int dragX = 0, dragY = 0;
};
