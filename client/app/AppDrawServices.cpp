/*
 * Answers the drawing code's questions by reading live state at each call, from the world view,
 * object manager, event messages, staff queue and current connection's record. Nothing is cached
 * here, and a missing view, player or record gives null, 0 or false.
 */
#include "app/AppDrawServices.h"

#include "app/CApp.h"
#include "gumps/MapGump.h"
#include "gumps/TextManager.h"
#include "net/ConnectionManager.h"
#include "net/EventMessages.h"
#include "net/GameSock.h"
#include "windows/StaffQueue.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

bool AppDrawServices::targeting()
{
    return CApp::IsTargeting();
}

const CMobile* AppDrawServices::mobileUnderPointer()
{
    CMapGump* view = CMapGump::Current();
    return view ? view->HighlightedMobile() : nullptr;
}

const CObj* AppDrawServices::objectUnderPointer()
{
    CMapGump* view = CMapGump::Current();
    return view ? view->HoveredObject() : nullptr;
}

uint32_t AppDrawServices::combatantSerial()
{
    return EventMessages::state().combatant;
}

uint32_t AppDrawServices::highlightSerial()
{
    const CPlayerMobile* player = CObjectManager::state().lists.player;
    return player ? player->highlightSerial : 0;
}

bool AppDrawServices::inConnectionObjectSet(uint32_t serial)
{
    const ConnectionRecord* record = FindConnectionRecord(GetCurrentGameSocket());
    return record && record->markedSerials.count(serial) != 0;
}

uint32_t AppDrawServices::pageCustomerSerial()
{
    const uint32_t customer = StaffQueue::state().markedCustomer;
    // OFFLINE is turned into 0, so the drawing code is not handed that marker as a serial to
    // match.
    return customer == StaffCall::OFFLINE ? 0 : customer;
}

void AppDrawServices::missingAnimation()
{
    TextManager::SystemMessage(0, 3, "Missing animation!");
}
