// CIconGump: the small free-standing pictures the player leaves on the screen as shortcuts (skill
// icons, and the item-properties icon; spell and ability icons, dice and mahjong pieces build on
// it too). The base drags the icon with the left button from the first pixel, recognises a double
// click by the system double-click time and runs the icon's action on it; a press held past that
// time never completes a double click. A right-button release closes the icon.
//
// CSkillIconGump: a skill's name in a small frame; its action uses the skill.
#pragma once

#include "gumps/Gump.h"

#include <cstdint>

class CIconGump : public CGump {
public:
    CIconGump(int x, int y);

    // Run on a double click.
    virtual void Action() {}

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void Update() override;
    bool IsDisposable() override { return false; }

    // A book hands a new icon over already held: dragging from its centre with the capture.
    void HandOver();

    bool dragging = false;
    int grabX = 0, grabY = 0;
    int clickState = 0;
    uint32_t firstClickTime = 0;
    bool suppress = false;
};

class CSkillIconGump : public CIconGump {
public:
    static constexpr int SIZE_ART = 2241;
    static constexpr int FRAME_ART = 9400;
    static constexpr int NAME_FONT = 1;
    static constexpr render::Pixel NAME_COLOUR = 0x7FFF;

    CSkillIconGump(int x, int y, int skill);

    void Action() override;
    bool IsSkillIcon() override { return true; }

    // The skill number, as the saved layout records it.
    int skill = 0;
};

// CSpellIconGump: a spell's icon art; its action casts the spell and remembers it.
class CSpellIconGump : public CIconGump {
public:
    CSpellIconGump(int x, int y, int spell);

    void Action() override;
    bool IsSpellIcon() override { return true; }

    // The spell id, as the saved layout records it.
    int spell = 0;
};

// CAbilityIconGump: the current weapon's primary (value 1) or secondary (value 2) ability; its
// action arms that ability, or disarms it when it is armed. The picture follows the weapon and is
// tinted while its ability is the armed one.
class CAbilityIconGump : public CIconGump {
public:
    static constexpr int SIZE_ART = 20992;
    static constexpr int ACTIVE_HUE = 33;

    CAbilityIconGump(int x, int y, int which);

    void Action() override;
    bool IsAbilityIcon() override { return true; }
    // Redraws from the current weapon and the armed ability.
    void Refresh();
    // The ability the icon stands for now.
    int Ability() const;

    int which = 1;
};
