// PartyGump ("Party Manifest"): the roster's ten rows with the party commands as buttons (tell a
// member, tell the party, loot permission, leave or disband, kick, add a member). One at most.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

class CButtonGump;
class CToggleControlGump;

class PartyGump : public CGump {
public:
    static constexpr int ROW_ART = 1141;
    static constexpr int FRAME_ART = 2600;
    static constexpr int TELL_ART = 4029;  // pressed 4031, hover 4030
    static constexpr int KICK_ART = 4017;  // pressed 4019, hover 4018
    static constexpr int LEAVE_ART = 4014; // pressed 4016, hover 4015
    static constexpr int ADD_ART = 4008;   // pressed 4010, hover 4009
    static constexpr int LOOT_OFF_ART = 4002;
    static constexpr int LOOT_ON_ART = 4009;
    static constexpr int CLOSE_ART = 249; // pressed 248, hover 247
    static constexpr int TEXT_HUE = 902;
    enum Id { TELL = 10, KICK = 20, ADD = 50, TELL_PARTY = 60, LEAVE = 70, CLOSE = 99 };

    PartyGump();
    ~PartyGump() override;

    // The open window, or null.
    static PartyGump* Current();

    void CreateKickButtons();
    void DeleteKickButtons();
    void CreateAddMemberButton();
    void DeleteAddMemberButton();
    // Frame 0's rows and titles and frame 1's texts from the roster.
    void Repaint();

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void OnButton(int id) override;
    bool IsPartyGump() override { return true; }

    KeptPtr<CButtonGump> kickButtons[10];
    KeptPtr<CButtonGump> addButton;
    KeptPtr<CToggleControlGump> lootToggle;
    bool dragging = false;
    int clickState = 0;
    uint32_t clickTime = 0;
    bool lastLootState = true;

private:
    // Follows the loot box: a changed permission is sent while the player is in the party.
    void CheckLootToggle();
};

// Raises the party window and keeps it on the screen, or opens it.
void OpenPartyGump();

namespace PartyWindows {

// After a party list or a removal: a leader gets the kick and add buttons, anyone else loses them;
// with `memberWindows` (a list) the members' status windows go to their party slots.
void PartyChanged(bool memberWindows);

} // namespace PartyWindows
