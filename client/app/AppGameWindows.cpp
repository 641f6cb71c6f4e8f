#include "app/AppGameWindows.h"

#include "app/CApp.h"
#include "core/PointerRegistry.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "net/WorldMessages.h"
#include "render/ArtLookup.h"
#include "windows/ContainerGump.h"
#include "windows/StackGump.h"
#include "world/ContainerObj.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

namespace {

constexpr int STACK_GUMP_ID = 49;

bool Live(const ValidatedObject* p)
{
    return p && PointerRegistry::state().IsValid(p);
}

CContainerGump* OpenWindowOf(CContainerObj* container)
{
    if (!Live(container))
        return nullptr;
    CGump* g = container->containerGump;
    if (!Live(g) || !g->IsContainerGump())
        return nullptr;
    return static_cast<CContainerGump*>(g);
}

} // namespace

CGump* AppGameWindows::makeContainer(CObj* object, int gumpArt, int x, int y, int width, int height,
                                     CGump* parent)
{
    auto* window = new CContainerGump(x, y, parent, object, 1, width, height, gumpArt);
    CGumpManager::AddGump(window, parent);
    return window;
}

CGump* AppGameWindows::makeWindow(CObj* object, int gumpId, CGump* parent)
{
    switch (gumpId) {
    case STACK_GUMP_ID: {
        int px = 0, py = 0, w = 0, h = 0;
        Shell().GetPointerPos(px, py);
        render::GumpArt::GetSize(CStackGump::BACKGROUND_ART, w, h);
        auto* window = new CStackGump(px - w / 2, py - h / 2, object);
        CGumpManager::AddGump(window, parent);
        window->ClampToScreen();
        return window;
    }
    default:
        return nullptr;
    }
}

void AppPaperdollServices::toggleWarMode()
{
    CApp::SetWarMode(-1);
    GameWindowHooks::WarModeChanged(CApp::IsWarMode());
}

AppPaperdollServices& TheAppPaperdollServices()
{
    static AppPaperdollServices instance;
    return instance;
}

AppGameWindows& TheAppGameWindows()
{
    static AppGameWindows instance;
    return instance;
}

namespace GameWindowHooks {

void ContainerChanged(CContainerObj* container, CDynamicObj* item)
{
    CContainerGump* window = OpenWindowOf(container);
    if (!window)
        return;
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
    CGump* g = container ? container->containerGump : nullptr;
    if (!Live(g))
        return;
    // The window must not read the object that is being destroyed.
    container->containerGump = nullptr;
    g->owner = nullptr;
    CGumpManager::DeleteLater(g);
}

void PaperdollChanged(CMobile* mobile)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsPaperdoll() && g->PaperdollMobile() == mobile)
            static_cast<CPaperdollGump*>(g)->SetNeedsRedraw();
}

void OpenPaperdoll(CMobile* mobile, const std::string& title, uint8_t flags)
{
    if (!Live(mobile))
        return;
    if (CGump* open = CGumpManager::FindObjectGump(mobile, true, false, CGumpManager::Head(), false)) {
        open->BringToFront(false);
        if (open->IsMinimized())
            open->Restore();
        open->ClampToScreen();
        return;
    }
    CPlayerMobile* player = CObjectManager::state().lists.player;
    int w = 0, h = 0;
    render::GumpArt::GetSize(Live(player) && mobile == player ? 10 : 11, w, h);
    auto* window =
        new CPaperdollGump(CGumpManager::ScreenWidth() - w, 0, mobile, title.c_str(), flags & 0x01);
    window->SetItemsMovable((flags & 0x02) != 0);
    CGumpManager::AddGump(window, nullptr);
}

void WarModeChanged(bool war)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsPaperdoll() && static_cast<CPaperdollGump*>(g)->ownPaperdoll)
            static_cast<CPaperdollGump*>(g)->SetWarLook(war);
}

bool OpenAmountWindow(CDynamicObj* item)
{
    return CGumpManager::OpenGump(item, STACK_GUMP_ID, nullptr, false, false) != nullptr;
}

} // namespace GameWindowHooks
