// CSkillGump: the player's skills as a scrolling list grouped by the player's skill groups, with a
// lock button per skill, a use button for the skills that have one, a running total and the
// "- Show Real" / "- Show Caps" switches. Groups are edited in place: a click on a group's arrow
// folds it, a click on the selected group's name renames it, Delete removes it, "New Group" adds
// one and a skill dragged onto another group joins it; dragged out of the window's side a usable
// skill becomes a skill icon. One window is the main skills window; another mobile's skills open
// in a copy window whose lock buttons change nothing.
//
// SkillStateButton: the lock button of one skill, drawn in the art of its current lock state.
// CEditGroupGump: the rename and delete dialog of one group (EditGroupGump.h).
#pragma once

#include "core/KeptPtr.h"
#include "gumps/SimpleButton.h"
#include "windows/SkillTable.h"

#include <cstdint>
#include <vector>

class CInputControlGump;
class CThumbGump;
class CToggleControlGump;

// What the skills window asks of windows that arrive with later parts.
class SkillWindowServices {
public:
    virtual ~SkillWindowServices() = default;
    // The resize outline of scroll-shaped windows; it calls the window's OnResize when done.
    virtual void openResizeOutline(CGump* /*window*/, int /*minWidth*/, int /*maxWidth*/, int /*minHeight*/,
                                   int /*maxHeight*/) = 0;
    // The test hook's event sink: a skills window was made.
    virtual void automationEvent(int /*code*/, CGump* /*window*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullSkillWindowServices : public SkillWindowServices {
public:
    void openResizeOutline(CGump* /*window*/, int /*minWidth*/, int /*maxWidth*/, int /*minHeight*/,
                           int /*maxHeight*/) override
    {
    }
    void automationEvent(int /*code*/, CGump* /*window*/) override {}
};

class CSkillGump : public CGump, public ControlListener {
public:
    static constexpr int BACKGROUND_ART = 8000;
    static constexpr int FALLBACK_BACKGROUND_ART = 2080;
    static constexpr int FALLBACK_WIDTH = 345;
    static constexpr int HEIGHT = 300;
    static constexpr int MINIMISED_ART = 2105;
    static constexpr int TOP_ART = 2093;
    static constexpr int RESIZE_ART = 2094;
    static constexpr int LIST_LEFT = 28;
    static constexpr int LIST_RIGHT = 255;
    static constexpr int LIST_TOP = 74;
    static constexpr int ROW_HEIGHT = 17;
    static constexpr int MIN_HEIGHT = 220;
    static constexpr int GROUP_FONT = 6;
    static constexpr int SKILL_FONT = 9;
    static constexpr int SKILL_HUE = 648;
    static constexpr int USE_ART = 2103;
    static constexpr int DRAG_THRESHOLD = 4;
    // The underlay of the selected and the drag target group, and of a dragged skill.
    static constexpr render::Pixel SELECTION_COLOUR = ((169 >> 3) << 10) | ((152 >> 3) << 5) | (99 >> 3);

    // One line of the list: a group (index = group number) or a skill (index = skill number).
    struct Row {
        bool group = true;
        int index = 0;
        bool operator==(const Row&) const = default;
    };

    // A copy window shows another mobile's list (0x3A types 1 and 3); it is never the main window.
    CSkillGump(int x, int y, bool copyOfOther = false);
    ~CSkillGump() override;

    // The main skills window, null while none is open.
    static CSkillGump* Main();

    // 0 shows the skill table, 1 the window's own copy.
    void SetUseOwnCopy(bool own);
    void SetSkill(int skill, uint16_t value, uint16_t base, uint8_t lock, uint16_t cap);
    // -1 repaints everything.
    void Redraw(int row);

    // The rows of the list as it stands, from the first.
    std::vector<Row> Rows() const;
    // Skills that the server's features leave out of the listing.
    static bool SkillListed(int skill);
    int TopRow() const { return topRow; }
    int ListBottom() const { return listBottom; }

    // The group dialog and the Delete key share this: removes the group, saves, repaints.
    void DeleteGroup(int group);
    void AddNewGroup();
    void CommitRename();
    void ScrollRows(int delta);

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void Update() override;
    void OnScroll(int position, int range, CGump* source) override;
    void OnResize(int width, int height, int) override;
    void OnKey(int key) override;
    void OnControl(CGump* child) override;
    void OnButton(int id) override;
    void OnEnter() override;
    bool IsSkillGump() override { return true; }
    bool AcceptsDrop() override { return true; }
    bool IsTransparent() override { return false; }
    // A lock button was released.
    void Notify(uint32_t skill) override;

    bool ownCopy = false;
    bool copyWindow = false;
    WorldMessages::SkillEntry copy[SkillTable::SKILLS] = {};
    bool showReal = false;
    bool showCaps = false;
    bool expanded[SkillTable::MAX_GROUPS] = {};
    int selectedGroup = -1;
    int draggedSkill = -1;
    int targetGroup = -2;
    KeptPtr<CInputControlGump> renameField;
    KeptPtr<CThumbGump> thumb;
    KeptPtr<CToggleControlGump> realToggle;
    KeptPtr<CToggleControlGump> capsToggle;

private:
    const WorldMessages::SkillEntry& Entry(int skill) const;
    int Shown(int skill) const;
    // A row starting at this top is drawn: its whole height fits above the list's bottom.
    bool RowFits(int rowTop) const;
    // The row under a window point inside the list, -1 when none.
    int RowAt(int px, int py) const;
    bool RowHit(const Row& row, int px) const;
    void RebuildRowButtons(const std::vector<Row>& rows);
    void PlaceThumb();
    void SingleClick(int px, int py);
    void DoubleClick(int px, int py);
    // The press turns into a drag: of the pressed skill, else of the window.
    void StartDrag();
    void EndSkillDrag();
    void KeepTopRow(const Row& top, const std::vector<Row>& before);

    int backgroundArt = BACKGROUND_ART;
    int listBottom = 0;
    int topRow = 0;
    bool buttonDown = false;
    bool dragStarted = false;
    int clickState = 0;
    uint32_t clickTime = 0;
    int pressRow = -1;
    std::vector<KeptPtr<CGump>> rowButtons;
};

class SkillStateButton : public SimpleButton {
public:
    static constexpr int RAISE_ART = 2436;
    static constexpr int LOWER_ART = 2438;
    static constexpr int LOCKED_ART = 2092;

    // Stores `lock` as the skill's lock state in the table unless `copyWindow`.
    SkillStateButton(int x, int y, int skill, uint8_t lock, bool copyWindow, ControlListener* owner);
    bool IsSkillStateButton() override { return true; }
    static int ArtOf(int lock);

    int skill = 0;
    bool copyWindow = false;
};

// The skill messages as the windows apply them: the change report before a single skill is
// stored, and the main or copy window after a list.
namespace SkillWindows {

void SetServices(SkillWindowServices* services);
SkillWindowServices& Services();
void SkillValueArriving(int skill, uint16_t value);
void SkillsChanged(int type);
// The copy window of the last list of types 1 and 3, null when closed.
CSkillGump* CopyWindow();

} // namespace SkillWindows
