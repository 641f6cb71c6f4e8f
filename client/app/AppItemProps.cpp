/*
 * Answers the item-property cache and the property window by passing each question on to the
 * language manager, the mouse manager, the connection or the shop windows. It keeps no state of
 * its own, so each answer holds for the moment of the call. Data comes back through
 * propertiesArrived, which hands the serial to the windows that may be showing that item.
 */
#include "app/AppItemProps.h"

#include "app/MouseManager.h"
#include "gumps/BarkGump.h"
#include "gumps/LanguageManager.h"
#include "mahjong/MahjongBoard.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/ItemPropMessages.h"
#include "windows/ShopGump.h"

void AppItemPropServices::getString(UnicodeString& out, uint32_t id)
{
    LanguageManager::getString(out, id);
}

void AppItemPropServices::formatWithArguments(UnicodeString& text, const char16_t* arguments, uint32_t id)
{
    LanguageManager::formatWithArguments(text, arguments, id);
}

bool AppItemPropServices::rightButtonHeld()
{
    return MouseManager::RightDown();
}

bool AppItemPropServices::worldEntered()
{
    const ConnectionManager::State& s = ConnectionManager::state();
    // Either sign is enough; the socket is tested first because there may be no current
    // connection.
    return s.loginConfirmedFlag || (s.current && s.current->GameMode());
}

void AppItemPropServices::sendRequest(uint32_t serial)
{
    SendItemPropRequest(serial);
}

void AppItemPropServices::debugLine(const char16_t* text)
{
    UnicodeSystemMessage(33, 3, text, LanguageManager::getUserLanguageCodeString());
}

bool AppItemPropServices::shopHolds(uint32_t serial)
{
    return CShopGump::AnyHolds(serial);
}

void AppItemPropServices::propertiesArrived(uint32_t serial)
{
    CShopGump::PropertiesArrived(serial);
    // The property window is redrawn only if it shows this very item.
    if (serial == CNewItemPropGump::state().current)
        CNewItemPropGump::Refresh(true);
    MahjongPropertiesArrived(serial);
}

uint32_t AppItemPropWindowServices::lastPressSerial()
{
    return MouseManager::GetPressSerial();
}

void AppItemPropWindowServices::lastPressPoint(int& x, int& y)
{
    MouseManager::GetPressPos(x, y);
}

bool AppItemPropWindowServices::mouseButtonHeld()
{
    return MouseManager::LeftDown() || MouseManager::RightDown();
}
