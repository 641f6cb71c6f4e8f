// CStatusGump: one mobile's status, as the big window of the player's statistics or as the small
// bar (name and one to three bars; party members' bars carry two spell buttons). Small bars snap
// together into groups that move and close as one. The status messages write the record and ask
// for a repaint (StatusWindows below); the window only shows it and sends what the player does
// with it: renaming, stat locks, the party spells, targeting and using the mobile.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"
#include "net/WorldMessages.h"

#include <cstdint>
#include <string>
#include <vector>

class CButtonGump;
class CInputControlGump;
class CMobile;

// The status record the status message fills; every status window keeps a copy of its mobile's.
using StatusRecord = WorldMessages::StatusRecord;

// The fraction of a bar that is filled: value / maximum, whole when the value passes the maximum
// or the maximum is 0.
double StatusBarFraction(uint32_t value, uint32_t maximum);
// The filled width of a bar `width` pixels long.
int StatusBarFill(uint32_t value, uint32_t maximum, int width);
// The big form's damage line: the minimum, then the maximum.
std::string StatusDamageText(const StatusRecord& record);

class CStatusGump : public CGump {
public:
    static constexpr int BIG_ART = 10860;
    static constexpr int PLAYER_BAR_ART = 2051;
    static constexpr int PLAYER_WAR_BAR_ART = 2055;
    static constexpr int OTHER_BAR_ART = 2052;
    static constexpr int BAR_BACKGROUND_ART = 2053;
    static constexpr int BAR_ART = 2054;
    static constexpr int POISONED_BAR_ART = 2056; // status flag 0x04
    static constexpr int FROZEN_BAR_ART = 2057;   // status flag 0x08
    static constexpr int PARTY_BAR_BACKGROUND_ART = 40;
    static constexpr int PARTY_BAR_ART = 41;
    static constexpr int HEAL_ART = 2360;
    static constexpr int CURE_ART = 2361;
    static constexpr int PARTY_PRESSED_ART = 2362;
    static constexpr int TEXT_HUE = 902;
    static constexpr int NAME_FIELD_HUE = 14;
    static constexpr int NAME_LENGTH = 29;
    // Snap sides: right of, left of, below, above the target.
    enum Side : uint8_t { SNAP_NONE = 0, SNAP_RIGHT = 1, SNAP_LEFT = 2, SNAP_BELOW = 4, SNAP_ABOVE = 8 };
    static constexpr int LOCK_ARTS[3] = {2435, 2437, 2092};

    CStatusGump(CMobile* mobile, bool startSmall);
    ~CStatusGump() override;

    // Repaints from the record; the four change flags of the callers are not looked at.
    void Redraw(int = 0, int = 0, int = 0, int = 0);
    // The server allows a new name: the name field opens unless it is open.
    void BeginRename();
    // The lock buttons take the arts of their states.
    void UpdateStatLockButtons();
    void AddPartyButtons();
    bool MoveToPartySlot();
    // Leaves the bar group.
    void Ungroup();
    // Turns the big window into the small bar at its minimised place, and back.
    void ToSmall();
    void ToBig();
    bool IsSmall() const { return IsMinimized(); }
    bool IsPartyMember() const;
    bool IsPlayer() const;
    // The mobile when it is still alive in the world, else null (and forgotten).
    CMobile* LiveMobile();
    // The group's head, this window when it is in no group.
    CStatusGump* GroupHead();
    // Every member of the group from the head, or this window alone.
    std::vector<CStatusGump*> Members();

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnHoverTick() override;
    void OnMouseLeave() override;
    void OnEnter() override;
    void GetTooltip(std::u16string& out, int x, int y) override;
    void OnButton(int id) override;
    bool IsStatusGump() override { return true; }
    bool VisibleBarParts(int& leftX, int& rightX, int& topY, int& bottomY) override;

    // The tooltip text id of a point of the big window, 0 for none.
    static int BigFormTooltipId(int x, int y);

    KeptPtr<CMobile> mobile;
    uint32_t serial = 0;
    StatusRecord record;
    bool startSmall = false;
    KeptPtr<CButtonGump> healButton;
    KeptPtr<CButtonGump> cureButton;
    bool dragStarted = false;
    bool buttonDown = false;
    uint32_t clickTime = 0;
    int clickState = 0;
    KeptPtr<CStatusGump> groupHead;
    KeptPtr<CStatusGump> groupNext;
    KeptPtr<CStatusGump> snapTarget;
    KeptPtr<CStatusGump> left;
    KeptPtr<CStatusGump> right;
    KeptPtr<CStatusGump> top;
    KeptPtr<CStatusGump> bottom;
    KeptPtr<CStatusGump> leftmost;
    KeptPtr<CStatusGump> rightmost;
    KeptPtr<CStatusGump> topmost;
    KeptPtr<CStatusGump> bottommost;
    KeptPtr<CInputControlGump> nameField;
    uint8_t snapSide = SNAP_NONE;
    bool healPending = false;
    KeptPtr<CButtonGump> lockButtons[3];
    uint32_t lockStates[3] = {};
    // The small form's size (art 2051 for the player, 2052 for the rest).
    int smallWidth = 0, smallHeight = 0;

private:
    void TakeSlot();
    void PaintSmallBars(render::Bitmap16& overlay, CMobile* live);
    void PaintBigTexts(render::Bitmap16& overlay);
    void PaintSmallName(CMobile* live);
    void DeletePartyButtons();
    void FindSnapTarget();
    void JoinSnapTarget();
    void RecomputeExtremes();
    void DoubleClick();
    void ResolvePendingClick();
    void TargetMobile();
};

// The status windows as the status messages, the party and the world view reach them.
namespace StatusWindows {

// The first status window of a serial from the top of the window list, or null.
CStatusGump* FindBySerial(uint32_t serial);
// A status window for a mobile: the open one, or a new one in the small form for another mobile
// and the big form for the player.
CStatusGump* Open(CMobile* mobile, bool startSmall);
// The paperdoll's status button: an open window is brought out whole (the player's own bar back
// to the full window) and taken out of its bar group; otherwise one opens as `Open` makes it.
CStatusGump* ShowFromPaperdoll(CMobile* mobile, bool startSmall);
// The status messages changed what the windows of a serial show (0x11 copies the record and may
// open the rename field; the attribute messages give the `pairs` they carry, STATUS_PAIR_ bits);
// `objectKnown` false deletes every target bar, and the target bars take only the hits pair.
void StatusChanged(uint32_t serial, bool objectKnown, bool rename, int pairs);
// The stat-lock states of 0xBF 0x19 (0 raise, 1 lower, 2 locked).
void StatLocksChanged(uint32_t serial, int strength, int dexterity, int intelligence);
// After a party list: members' windows move to party slots, get their buttons and show.
void PartyChanged();
// Every status window of a serial (0: every one) goes.
void CloseAll(uint32_t serial);
// Every status window repaints (war mode, the gump manager's refresh).
void RedrawAll();
// A status window that goes away stops the world marking its mobile.
void ForgetHovered(CStatusGump* window);
// Which side of a small bar at (tx, ty) another dropped at (x, y) snaps to: the larger of the two
// distances decides between right/left and below/above.
uint8_t SnapSideFor(int x, int y, int tx, int ty);

} // namespace StatusWindows

// The system message when an eleventh bar of a mobile outside the party pushes an old one out.
constexpr const char* STATUS_REUSE_MESSAGE =
    "You have too many non-party status bars open, reusing old status bar for new one.";
