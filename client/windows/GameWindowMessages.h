// The game windows' side of the window messages: the handlers in the network layer hand the
// windows what they read through this implementation of WindowMessageServices, which
// GameWindows::Install puts in place.
#pragma once

#include "net/WindowMessages.h"

class GameWindowMessages : public WindowMessageServices {
public:
    void spellbookContentChanged(CSpellbookObj* book) override;
    void promptPending(uint32_t serial, uint32_t promptId, bool unicode) override;
    void openStringQuery(uint32_t serial, uint16_t context, const std::string& prompt, uint8_t flags,
                         uint8_t kind, uint32_t limit, const std::string& description) override;
    void openPicker(bool objects, uint32_t serial, uint16_t menuId, const std::string& title,
                    const std::vector<PickerEntry>& entries) override;
    void openTips(bool tip, const std::string& text) override;
    void openHuePicker(uint32_t serial, uint16_t value, uint16_t graphic) override;
    void bookHeader(CDynamicObj* book, const BookHeader& header) override;
    void bookPage(CDynamicObj* book, uint16_t page, const std::vector<std::u16string>& lines) override;
    void openTrade(CMobile* partner, uint32_t own, uint32_t other, const std::string& name) override;
    void closeTrade(CContainerObj* container) override;
    void tradeAcceptStates(CContainerObj* container, bool own, bool other) override;
    void openSellList(CMobile* vendor, const std::vector<SellEntry>& entries) override;
};
