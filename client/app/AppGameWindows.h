// The hooks by which world changes reach the open container and paperdoll windows, and what the
// paperdoll asks of the shell.
#pragma once

#include "windows/PaperdollGump.h"

#include <cstdint>
#include <string>

class CContainerObj;
class CDynamicObj;
class CMobile;

// What the paperdoll asks of the shell: the war mode and the windows it raises.
class AppPaperdollServices : public PaperdollServices {
public:
    void toggleWarMode() override;
    void showStatusWindow(CMobile* mobile, bool smallForm) override;
    void requestProfile(uint32_t serial) override;
    void openPartyManifest() override;
    void openChatWindow() override;
};

AppPaperdollServices& TheAppPaperdollServices();

// The open-chat request with an empty name: opening the chat is the server's decision.
void RequestChatWindow();

namespace GameWindowHooks {

// An item entered or left a container: its open window corrects the item's place or repaints.
void ContainerChanged(CContainerObj* container, CDynamicObj* item);
// A whole contents list arrived: the open window repaints once.
void ContainerContentsChanged(CDynamicObj* container);
// The container object goes: its window closes without touching it.
void ContainerGone(CContainerObj* container);
// The mobile's equipment changed: its paperdoll windows draw again.
void PaperdollChanged(CMobile* mobile);
// The paperdoll of a mobile (0x88): an open one is raised, else one is made at the top right and
// returned (null when none was made).
CGump* OpenPaperdoll(CMobile* mobile, const std::string& title, uint8_t flags);
// The player's war mode changed: the war button of the player's paperdolls follows it.
void WarModeChanged(bool war);
// The amount window for lifting part of a pile; false when none could be opened.
bool OpenAmountWindow(CDynamicObj* item);

} // namespace GameWindowHooks
