/*
 * Connects the messenger and the help pages to the rest of the client through two service objects.
 * Both live in one function-local static; startup hands their addresses to the messenger and to
 * ContextHelpManager, and shutdown replaces them with null. The services keep no data of their
 * own, so login settings, the player, the staff queue and the open windows are looked up afresh at
 * each call.
 */
#include "app/AppMessenger.h"

#include "audio/SoundManager.h"
#include "config/ConfigFile.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpManager.h"
#include "messenger/ContextHelpManager.h"
#include "messenger/Messenger.h"
#include "render/GraphicManager.h"
#include "windows/MenuBarGump.h"
#include "windows/PaperdollGump.h"
#include "windows/ResizeGump.h"
#include "windows/StaffQueue.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

namespace {

class AppMessengerServices : public MessengerServices {
public:
    std::time_t now() override { return std::time(nullptr); }
    bool inGame() override { return messenger::InGame(); }
    void systemMessage(const std::string& text, int hue, int font) override
    {
        messenger::SystemMessage(text, hue, font);
    }
    void unicodeSystemMessage(const std::u16string& text, int hue, int font) override
    {
        messenger::UnicodeSystemMessage(text, hue, font);
    }
    uint32_t playerSerial() override { return messenger::PlayerSerial(); }
    std::string accountName() override { return LoginConfig::state().AccountName; }
    // The name in the login state wins; the player's own name serves only while that is empty, and
    // with no player either the result is an empty string.
    std::string characterName() override
    {
        const std::string& chosen = LoginConfig::state().CharacterName;
        if (!chosen.empty())
            return chosen;
        const CPlayerMobile* player = CObjectManager::state().lists.player;
        return player ? player->GetName() : std::string();
    }
    std::string shardName() override { return LoginConfig::state().ShardName; }
    // Marks the paperdolls for redrawing instead of painting them here. The loop follows the
    // manager's top-level list and does not descend into child panes.
    void redrawPaperdolls() override
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (g->IsPaperdoll())
                static_cast<CPaperdollGump*>(g)->SetNeedsRedraw();
    }
    void playSound(int soundId) override { SoundManager::PlaySound(soundId, 0, 0, false, 0, false); }
    void openResizeOutline(CGump* window, int minW, int minH, int maxW, int maxH) override
    {
        CResizeGump::Open(window, minW, minH, maxW, maxH, 0);
    }
    bool pageWindowOpen() override { return MessengerWindows::PageWindowOpen(); }
    void showPage(const std::u16string& page) override { MessengerWindows::ShowPage(page); }
    bool gmChatOpen() override { return MessengerWindows::GMChatOpen(); }
    void gmChatEnded() override { MessengerWindows::GMChatEnded(); }
    void gmChatRequested() override { MessengerWindows::GMChatRequested(); }
    void gmChatLine(const std::u16string& line) override { MessengerWindows::GMChatLine(line); }
    bool mailboxOpen() override { return MessengerWindows::MailboxOpen(); }
    void messageBodyArrived(int index) override { MessengerWindows::MessageBodyArrived(index); }
    void relayoutMailWindows() override { MessengerWindows::RelayoutMailWindows(); }
    // no test sees this: the one mail the client sends for the server, the help mail, comes with
    // every edit flag clear, so no preset compose window is ever asked for; a help mail that let
    // the player edit it would show the window.
    void presetCompose(bool editTo, bool editSubject, bool editBody, const std::u16string& address,
                       const std::u16string& name, const std::u16string& subject, const std::u16string& body,
                       const std::u16string& title, const std::u16string& senderId, bool sign) override
    {
        MessengerWindows::PresetCompose(editTo, editSubject, editBody, address, name, subject, body, title,
                                        senderId, sign);
    }
    void openPaneResizeOutline(CGump* window, int width, int height, int minW, int minH, int maxW,
                               int maxH) override
    {
        if (!window)
            return;
        // Position comes from the window but size from the caller, so a window at (100, 50) with a
        // 200 by 80 pane gets a 200 by 80 outline at (100, 50), whatever the window itself
        // measures.
        auto* outline =
            new CResizeGump(window->x, window->y, width, height, minW, minH, maxW, maxH, window, 1);
        CGumpManager::AddGump(outline, nullptr);
        // Capture is taken once the outline has joined the manager's list, so the drag goes to the
        // outline from then on and not to the window under the pointer.
        CGumpManager::SetCapture(outline);
    }
};

// The help pages' menu-bar hint is the help button's flashing; the help window is placed in the
// game view (the world's picture), which in the world is smaller than the window around it.
class AppContextHelpServices : public ContextHelpServices {
public:
    void setMenuBarHint(bool on) override
    {
        // The button may not exist; the hint is then dropped, and nothing here repeats it for a
        // button made later.
        if (CTextButtonGump* button = MenuBarGump::ContextHelpButton())
            button->flashArt = on ? button->hoverArt : 0;
    }
    int gameAreaWidth() override { return render::GraphicManager::GetScreenWidth(); }
    int gameAreaHeight() override { return render::GraphicManager::GetScreenHeight(); }
    // Zero stands for no customer to show: it is returned both when no call is current and when
    // the current call's customer is offline.
    uint32_t pageCustomerSerial() override
    {
        const StaffCall& call = StaffQueue::state().current;
        return call.callId != StaffCall::NO_CALL && call.customerSerial != StaffCall::OFFLINE
                   ? call.customerSerial
                   : 0;
    }
};

namespace appmessenger {

struct State {
    AppMessengerServices services;
    AppContextHelpServices help;
};

// Built on first use and kept until the process exits, so the addresses given out by startup stay
// valid while they are installed.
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

// Undoes startup in reverse order. The service objects themselves survive, so a later startup
// installs the same two again.
void shutdown()
{
    ContextHelpManager::SetServices(nullptr);
    messenger::SetServices(nullptr);
}

} // namespace AppMessenger
