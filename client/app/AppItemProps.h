// The shell's side of the item-property cache: localized texts from the language manager, the
// request message, the pointer and the connection's state. The windows that show properties
// (the property window, shops, bills, the mahjong board) answer through the defaults until they
// exist.
#pragma once

#include "windows/NewItemPropGump.h"
#include "world/ItemPropManager.h"

class AppItemPropServices : public ItemPropServices {
public:
    void getString(UnicodeString& out, uint32_t id) override;
    void formatWithArguments(UnicodeString& text, const char16_t* arguments, uint32_t id) override;
    bool rightButtonHeld() override;
    bool worldEntered() override;
    void sendRequest(uint32_t serial) override;
    void propertiesArrived(uint32_t serial) override;
    bool shopHolds(uint32_t serial) override;
    void debugLine(const char16_t* text) override;
};

// The world view's side of the property window: the last press and the buttons.
class AppItemPropWindowServices : public ItemPropWindowServices {
public:
    uint32_t lastPressSerial() override;
    void lastPressPoint(int& x, int& y) override;
    bool mouseButtonHeld() override;
    void automationEvent(int code, const std::string& first, const std::string& second) override;
};
