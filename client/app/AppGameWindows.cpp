/*
 * Carries world changes into open windows, and paperdoll requests out to the shell. Container
 * hooks follow the link from the container object to its window, while paperdoll hooks walk the
 * gump manager's list, so several paperdolls can react to one change. A war mode toggle runs full
 * circle: the mode is changed first, then its result is pushed to the player's own paperdolls.
 */
#include "app/AppGameWindows.h"

#include "app/CApp.h"
#include "core/PointerRegistry.h"
#include "gumps/DesktopLayout.h"
#include "gumps/GumpManager.h"
#include "messenger/ChatGump.h"
#include "net/PacketBuffer.h"
#include "net/WorldMessages.h"
#include "render/ArtLookup.h"
#include "windows/BulletinBoard.h"
#include "windows/ContainerGump.h"
#include "windows/PartyGump.h"
#include "windows/ProfileGump.h"
#include "windows/ShopGump.h"
#include "windows/SpellbookGump.h"
#include "windows/StackGump.h"
#include "windows/StatusGump.h"
#include "world/ContainerObj.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

namespace {

constexpr int STACK_GUMP_ID = 49;

// The registry is asked about the address itself, so a pointer to an object already gone is
// rejected before its members are read.
bool Live(const ValidatedObject* p)
{
    return p && PointerRegistry::state().IsValid(p);
}

// A dead container, one without a window and one shown by another kind of window all give null, so
// the cast holds.
CContainerGump* OpenWindowOf(CContainerObj* container)
{
    if (!Live(container))
        return nullptr;
    CGump* g = container->containerGump;
    if (!g || !g->IsContainerGump())
        return nullptr;
    return static_cast<CContainerGump*>(g);
}

} // namespace

void AppPaperdollServices::openChatWindow()
{
    ChatGump* chat = ChatGump::Current();
    if (!chat) {
        RequestChatWindow();
        return;
    }
    chat->BringToFront(false);
    chat->ClampToScreen();
}

void RequestChatWindow()
{
    PacketBuffer request;
    BuildOpenChatRequest(request, u"");
    SendPacket(request);
}

void AppPaperdollServices::toggleWarMode()
{
    CApp::SetWarMode(-1);
    // The mode is read back after the change, because the paperdolls must show the resulting mode,
    // not the argument.
    GameWindowHooks::WarModeChanged(CApp::IsWarMode());
}

void AppPaperdollServices::showStatusWindow(CMobile* mobile, bool smallForm)
{
    StatusWindows::ShowFromPaperdoll(mobile, smallForm);
}

void AppPaperdollServices::requestProfile(uint32_t serial)
{
    RequestProfile(serial);
}

void AppPaperdollServices::openPartyManifest()
{
    OpenPartyGump();
}

AppPaperdollServices& TheAppPaperdollServices()
{
    static AppPaperdollServices instance;
    return instance;
}

namespace GameWindowHooks {

void ContainerChanged(CContainerObj* container, CDynamicObj* item)
{
    // The shop hears of the change first, before the board and spellbook branches can return.
    CShopGump::VendorContainerChanged(container, item);
    if (BoardWindows::ContainerChanged(container, item))
        return;
    // An open book draws its spells into its frame: one that joins the book is drawn anew.
    if (Live(container) && container->containerGump && container->containerGump->IsSpellbookGump()) {
        // An item leaving the book, or a book window already closing, causes no refresh.
        if (Live(item) && item->container == container && !container->containerGump->closing)
            static_cast<CSpellbookGump*>(container->containerGump.get())->Refresh();
        return;
    }
    CContainerGump* window = OpenWindowOf(container);
    if (!window)
        return;
    // An item now inside only has its position clamped. Otherwise the window repaints, except
    // during a contents batch: 50 removals there would mean 50 repaints.
    if (Live(item) && item->container == container)
        window->ClampItemPosition(item);
    else if (!WorldMessages::state().contentsBatch)
        window->RedrawAll();
}

void ContainerContentsChanged(CDynamicObj* container)
{
    if (!Live(container) || !container->IsContainer())
        return;
    if (CContainerGump* window = OpenWindowOf(static_cast<CContainerObj*>(static_cast<CObj*>(container))))
        window->RedrawAll();
}

void ContainerGone(CContainerObj* container)
{
    CGump* g = container ? container->containerGump.get() : nullptr;
    if (!g)
        return;
    // The window must not read the object that is being destroyed.
    container->containerGump = nullptr;
    // Both links are cut before the window is handed over for deletion, so neither side can reach
    // the other afterwards.
    g->owner = nullptr;
    CGumpManager::DeleteLater(g);
}

void PaperdollChanged(CMobile* mobile)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsPaperdoll() && g->PaperdollMobile() == mobile)
            static_cast<CPaperdollGump*>(g)->SetNeedsRedraw();
}

CGump* OpenPaperdoll(CMobile* mobile, const std::string& title, uint8_t flags)
{
    if (!Live(mobile))
        return nullptr;
    // A second message raises the open window and may grant lifting on it as on a new one. Only a
    // set bit grants it: a message without the bit takes back nothing the server granted before.
    const bool movable = (flags & 0x02) != 0;
    if (CGump* open = CGumpManager::FindObjectGump(mobile, true, false, CGumpManager::Head(), false)) {
        open->BringToFront(false);
        if (open->IsMinimized())
            open->Restore();
        open->ClampToScreen();
        if (movable && open->IsPaperdoll())
            static_cast<CPaperdollGump*>(open)->SetItemsMovable(true);
        return nullptr;
    }
    CPlayerMobile* player = CObjectManager::state().lists.player;
    int w = 0, h = 0;
    // The art's width sets the window flush with the right edge: on a screen 800 wide, art 260
    // wide puts it at x 540.
    render::GumpArt::GetSize(Live(player) && mobile == player ? 10 : 11, w, h);
    auto* window =
        new CPaperdollGump(CGumpManager::ScreenWidth() - w, 0, mobile, title.c_str(), flags & 0x01);
    window->SetItemsMovable(movable);
    CGumpManager::AddGump(window, nullptr);
    // A restored layout asked for the player's own paperdoll: it takes its saved place.
    DesktopLayout::ReopenEntry saved;
    // Ownership is tested first, so another mobile's paperdoll does not use up the saved entry.
    // Minimising comes before the coordinates are set, so the saved place has the last word.
    if (window->ownPaperdoll && DesktopLayout::TakeReopenEntry(DSK_PAPERDOLL, saved)) {
        if (saved.minimised)
            window->Minimize();
        window->x = saved.x;
        window->y = saved.y;
        DesktopLayout::KeepReachable(window);
    }
    DesktopLayout::State& desktop = DesktopLayout::state();
    // This request serves one new paperdoll, whichever mobile it shows. It is applied after the
    // saved place and so overrides it.
    if (desktop.paperdollBesideView) {
        desktop.paperdollBesideView = false;
        window->PlaceBesideGameView();
    }
    return window;
}

void WarModeChanged(bool war)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsPaperdoll() && static_cast<CPaperdollGump*>(g)->ownPaperdoll)
            static_cast<CPaperdollGump*>(g)->SetWarLook(war);
}

bool OpenAmountWindow(CDynamicObj* item)
{
    CGump* window = CGumpManager::OpenGump(item, STACK_GUMP_ID, nullptr, false, false);
    // Only a live stack window is centred, but any window returned counts as success.
    if (window && Live(window) && window->IsStackGump())
        static_cast<CStackGump*>(window)->HoldAtCentre();
    return window != nullptr;
}

} // namespace GameWindowHooks
