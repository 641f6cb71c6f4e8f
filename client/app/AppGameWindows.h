// The shell's factory of the game windows (installed into the window manager) and the hooks by
// which world changes reach the open container and paperdoll windows.
#pragma once

#include "gumps/GameWindows.h"
#include "windows/PaperdollGump.h"

#include <cstdint>
#include <string>

class CContainerObj;
class CDynamicObj;
class CMobile;

class AppGameWindows : public GameWindowServices {
public:
    CGump* makeContainer(CObj* object, int gumpArt, int x, int y, int width, int height,
                         CGump* parent) override;
    CGump* makeWindow(CObj* object, int gumpId, CGump* parent) override;
};

AppGameWindows& TheAppGameWindows();

// What the paperdoll asks of the shell: the war mode; the status, profile, party and chat windows
// keep their do-nothing calls until those windows are built.
class AppPaperdollServices : public PaperdollServices {
public:
    void toggleWarMode() override;
};

AppPaperdollServices& TheAppPaperdollServices();

namespace GameWindowHooks {

// An item entered or left a container: its open window corrects the item's place or repaints.
void ContainerChanged(CContainerObj* container, CDynamicObj* item);
// A whole contents list arrived: the open window repaints once.
void ContainerContentsChanged(CDynamicObj* container);
// The container object goes: its window closes without touching it.
void ContainerGone(CContainerObj* container);
// The mobile's equipment changed: its paperdoll windows draw again.
void PaperdollChanged(CMobile* mobile);
// The paperdoll of a mobile (0x88): an open one is raised, else one is made at the top right.
void OpenPaperdoll(CMobile* mobile, const std::string& title, uint8_t flags);
// The player's war mode changed: the war button of the player's paperdolls follows it.
void WarModeChanged(bool war);
// The amount window for lifting part of a pile; false when none could be opened.
bool OpenAmountWindow(CDynamicObj* item);

} // namespace GameWindowHooks
