// CAbilityBookGump: the combat ability book. Its index spread lists the thirteen weapon abilities
// and shows the current weapon's primary and secondary icons; each ability then has a spread of its
// own with its icon and the weapons that carry it. A double click on an index icon arms that
// ability; dragging an icon out makes an ability icon window.
#pragma once

#include "windows/BookGump.h"

class CAbilityBookGump : public CBookGump {
public:
    static constexpr int GUMP_ID = 11010;
    static constexpr int OPEN_ART = 11010;
    static constexpr int MINIMISED_ART = 11013;
    static constexpr int LEFT_CORNER_ART = 2235, RIGHT_CORNER_ART = 2236;
    static constexpr int LEFT_CORNER_X = 50, RIGHT_CORNER_X = 321, CORNER_Y = 8;
    static constexpr int PAGES = 28;
    static constexpr int PRIMARY_ICON_Y = 105, SECONDARY_ICON_Y = 150, ICON_X = 218;

    // x -1 centres the window on the screen.
    CAbilityBookGump(int x, int y);

    // Gump id 11010: the open book to the front, else a new one at the screen's centre.
    static CAbilityBookGump* Open();

    // The index line under a point (1-13), 0 for none.
    int AbilityAt(int x, int y) const;
    // 1 primary, 2 secondary, 0 none: the index spread's icon under a point.
    int IconAt(int x, int y) const;
    // The weapon list's texts of an ability, each word capitalised ("bare hands" for 0).
    static std::vector<std::string> WeaponNames(int ability);

    void Redraw() override;
    void NextSpread() override;
    void PreviousSpread() override;
    void SingleClickAction(int x, int y) override;
    void DoubleClickAction(int x, int y) override;
    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnLButtonDown(int x, int y) override;
    void OnMouseDrag(int x, int y) override;
    void Update() override;
    bool IsAbilityBook() override { return true; }
    bool IsBookGump() override { return false; }

    int pressedIcon = 0;
};
