#include "app/AppMessenger.h"

#include "app/DisplaySurfaces.h"
#include "audio/SoundManager.h"
#include "config/ConfigFile.h"
#include "gumps/ButtonGump.h"
#include "messenger/ContextHelpManager.h"
#include "messenger/Messenger.h"
#include "windows/MenuBarGump.h"
#include "windows/ResizeGump.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

namespace {

class AppMessengerServices : public NullMessengerServices {
public:
    std::string accountName() override { return LoginConfig::state().AccountName; }
    std::string characterName() override
    {
        const std::string& chosen = LoginConfig::state().CharacterName;
        if (!chosen.empty())
            return chosen;
        const CPlayerMobile* player = CObjectManager::state().lists.player;
        return player ? player->GetName() : std::string();
    }
    std::string shardName() override { return LoginConfig::state().ShardName; }
    void playSound(int soundId) override { SoundManager::PlaySound(soundId, 0, 0, false, 0, false); }
    void openResizeOutline(CGump* window, int minW, int minH, int maxW, int maxH) override
    {
        CResizeGump::Open(window, minW, minH, maxW, maxH, 0);
    }
};

// The help pages' menu-bar hint is the help button's flashing; the server places the help window
// in the game area.
class AppContextHelpServices : public ContextHelpServices {
public:
    void setMenuBarHint(bool on) override
    {
        if (CTextButtonGump* button = MenuBarGump::ContextHelpButton())
            button->flashArt = on ? button->hoverArt : 0;
    }
    int gameAreaWidth() override { return DisplaySurfaces::state().gameArea.width; }
    int gameAreaHeight() override { return DisplaySurfaces::state().gameArea.height; }
};

namespace appmessenger {

struct State {
    AppMessengerServices services;
    AppContextHelpServices help;
};

State& state()
{
    static State s;
    return s;
}

} // namespace appmessenger

} // namespace

namespace AppMessenger {

void startup()
{
    messenger::SetServices(&appmessenger::state().services);
    ContextHelpManager::SetServices(&appmessenger::state().help);
}

void shutdown()
{
    ContextHelpManager::SetServices(nullptr);
    messenger::SetServices(nullptr);
}

} // namespace AppMessenger
