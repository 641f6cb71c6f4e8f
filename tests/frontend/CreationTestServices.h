// The character creation's services for tests: hue grids that are plain gumps with a hue of their
// own by kind (100 + 10 x kind), and the installation's skill names.
#pragma once

#include "frontend/CharacterCreation.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "windows/SkillTable.h"

#include <map>

struct TestCreationServices : NullCreationServices {
    CGump* makeHueControl(int x, int y, int w, int h, int kind, CGump* owner, int, bool) override
    {
        auto* grid = new CGump(x, y, nullptr, nullptr, 1, w, h);
        CGumpManager::AddGump(grid, owner);
        kinds[grid] = kind;
        return grid;
    }
    int hueControlSelection(CGump* grid) override { return 100 + 10 * kinds[grid]; }
    void loadSkillNames() override { SkillTable::LoadSkillNames(); }
    std::map<CGump*, int> kinds;
};
