/*
 * Answers what windows ask before they touch an object or repaint, and routes a click on an item
 * to a target cursor, a menu or a look. Pointers the windows keep pass through Live first, so a
 * deleted object reads as absent. The feature tests accept either the server's flag or a
 * configured direct server.
 */
#include "windows/GameWindowUtil.h"

#include "config/ConfigOptions.h"
#include "core/PointerRegistry.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/MapGump.h"
#include "gumps/PopupMenu.h"
#include "gumps/WorldInput.h"
#include "net/WorldMessages.h"
#include "world/FeatureFlags.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <vector>

namespace gamewin {

namespace {

bool DirectServerConfigured()
{
    // One nonzero byte is enough to count as configured; an address of all zeros means none.
    const auto& address = Options::state().EditServerAddress;
    return std::any_of(std::begin(address), std::end(address), [](uint8_t b) { return b != 0; });
}

} // namespace

bool Live(const ValidatedObject* p)
{
    return p && PointerRegistry::state().IsValid(p);
}

CPlayerMobile* Player()
{
    CPlayerMobile* player = CObjectManager::state().lists.player;
    return Live(player) ? player : nullptr;
}

bool PlayerIsGhost()
{
    const CPlayerMobile* player = Player();
    return player && player->IsGhost();
}

bool ContextMenusOn()
{
    return ClientFeatureFlags::state().contextMenus || DirectServerConfigured();
}

bool ItemPropertiesOn()
{
    return ClientFeatureFlags::state().itemProperties || DirectServerConfigured();
}

void SingleClickItem(CDynamicObj* item)
{
    if (!item || !Live(item))
        return;
    WorldInputServices& input = worldinput::Services();
    // A target cursor takes the click whole: no menu request or look follows.
    if (input.targeting()) {
        input.answerTarget(item);
        return;
    }
    // With the option on, Shift must be held for the menu; with it off, holding Shift suppresses
    // it.
    const bool shiftWanted = Options::state().ShiftForContext != 0;
    if (input.shiftAtRelease() == shiftWanted && ContextMenusOn())
        CPopupMenuMgr::Request(item->serial);
    SingleClickObject(item);
}

void CloseFollowingLabels(CGump* window)
{
    ForEachGump(CGumpManager::Head(), GumpWalk::Down, [window](CGump* g) {
        if (g->IsBark() && g->AttachedWindow() == window)
            delete g;
    });
}

bool RepaintSuppressed()
{
    return CGumpManager::InTeardown();
}

bool ContentsBatch()
{
    return WorldMessages::state().contentsBatch;
}

} // namespace gamewin
