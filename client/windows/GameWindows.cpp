// The game windows' side of the gump manager: the factory that opens them by gump id and makes the
// menu bar, and the services the shell installs for them.
#include "windows/GameWindowServices.h"

#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "render/ArtLookup.h"
#include "windows/AbilityBookGump.h"
#include "windows/BulletinBoard.h"
#include "windows/ContainerGump.h"
#include "windows/MenuBarGump.h"
#include "windows/PaperdollGump.h"
#include "windows/RadarGump.h"
#include "windows/ShopGump.h"
#include "windows/StackGump.h"
#include "windows/StaffQueue.h"
#include "windows/StatusGump.h"
#include "windows/TextGump.h"
#include "world/Mobile.h"

namespace gamewindows_detail {

constexpr int WINDOW_STATUS_GUMP_ID = 8;
constexpr int WINDOW_STACK_GUMP_ID = 49;
constexpr int WINDOW_PAPERDOLL_GUMP_ID = 10;

} // namespace gamewindows_detail

CGump* GameWindowsFactory::openWindow(CObj* object, int gumpId, CGump* parent, bool isContainer)
{
    if (isContainer)
        return nullptr;
    switch (gumpId) {
    case gamewindows_detail::WINDOW_STATUS_GUMP_ID:
        // The player's own window opens big, any other mobile's as the small bar.
        if (object && object->IsMobile())
            return StatusWindows::Open(static_cast<CMobile*>(object), !object->IsPlayer());
        return nullptr;
    case gamewindows_detail::WINDOW_STACK_GUMP_ID: {
        // The amount window opens beside the pointer, inside the screen.
        int px = 0, py = 0;
        Shell().GetPointerPos(px, py);
        auto* window = new CStackGump(px - 50, py - 37, object);
        CGumpManager::AddGump(window, parent);
        window->ClampToScreen();
        return window;
    }
    case gamewindows_detail::WINDOW_PAPERDOLL_GUMP_ID: {
        // A paperdoll asked for by gump id has no title yet; the server's paperdoll message names it.
        if (!object || !object->IsMobile())
            return nullptr;
        int w = 0, h = 0;
        render::GumpArt::GetSize(gumpId, w, h);
        auto* window =
            new CPaperdollGump(CGumpManager::ScreenWidth() - w, 0, static_cast<CMobile*>(object), "", false);
        CGumpManager::AddGump(window, parent);
        return window;
    }
    case CAbilityBookGump::GUMP_ID:
        return CAbilityBookGump::Open();
    case CTextGump::GUMP_ID:
        // At the screen's corner; the saved layout moves it where it was.
        return CTextGump::Open(0, 0);
    case CShopGump::GUMP_ID:
        return object && object->IsMobile() ? CShopGump::OpenBuy(static_cast<CMobile*>(object)) : nullptr;
    case CRadarGump::SMALL_ART:
    case CRadarGump::LARGE_ART:
        return CRadarGump::Open(gumpId);
    default:
        return nullptr;
    }
}

CGump* GameWindowsFactory::openContainer(CObj* object, int gumpArt, int x, int y, int width, int height,
                                         CGump* parent)
{
    auto* window = new CContainerGump(x, y, parent, object, 1, width, height, gumpArt);
    CGumpManager::AddGump(window, parent);
    return window;
}

CGump* GameWindowsFactory::makeMenuBar()
{
    return new MenuBarGump();
}

void GameWindowsFactory::refreshStatusWindows()
{
    StatusWindows::RedrawAll();
}

namespace GameWindows {

State& state()
{
    static State s;
    return s;
}

void SetServices(GameWindowServices* services)
{
    state().services.install(services);
}

GameWindowServices& Services()
{
    return state().services.get();
}

void Install()
{
    gamewindows::SetFactory(&state().factory);
    WindowMessages::SetServices(&state().messages);
    BoardMessages::SetServices(&BoardWindows::state().messages);
    StaffMessages::SetServices(&StaffQueue::state().messages);
}

void Uninstall()
{
    gamewindows::SetFactory(nullptr);
    WindowMessages::SetServices(nullptr);
    BoardMessages::SetServices(nullptr);
    StaffMessages::SetServices(nullptr);
}

} // namespace GameWindows
