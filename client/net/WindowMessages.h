// The messages of the game windows that show books, spellbooks, trades, vendors, pickers, prompts,
// text queries and tips. The handlers read and check the fields, change the world objects they
// name, and hand the windows' part up through WindowMessageServices, which the game windows
// install; its defaults do nothing, so the handlers run alone in tests and tools.
//
// Every counted or terminated text is bounded by the message's end: a count that runs past it
// keeps the bytes there are, and a count of 0 is the empty text.
#pragma once

#include "core/ServiceSlot.h"
#include "net/PacketReader.h"

#include <cstdint>
#include <string>
#include <vector>

class CContainerObj;
class CDynamicObj;
class CMobile;
class CSpellbookObj;

// One entry of a picker menu (0x7C).
struct PickerEntry {
    uint16_t graphic = 0;
    uint16_t hue = 0;
    std::string text;
};

// One item the player may sell (0x9E), its graphic already remapped.
struct SellEntry {
    uint32_t serial = 0;
    uint16_t graphic = 0;
    uint16_t hue = 0;
    uint16_t amount = 0;
    uint16_t price = 0;
    std::string name;
};

// The title and author of a book (0x93 or 0xD4) and how the window sends its edits back.
struct BookHeader {
    uint32_t serial = 0;
    bool writable = false;
    bool editable = false;
    uint16_t pageCount = 0;
    std::u16string title;  // at most 59 characters
    std::u16string author; // at most 29 characters
    int form = 1;          // 1: 0x93, 2: 0xD4
};

class WindowMessageServices {
public:
    virtual ~WindowMessageServices() = default;

    // A spellbook's contents changed: every open spellbook window re-derives its opening page
    // and redraws.
    virtual void spellbookContentChanged(CSpellbookObj* /*book*/) = 0;

    // The chat input line's next line answers the server's prompt.
    virtual void promptPending(uint32_t /*serial*/, uint32_t /*promptId*/, bool /*unicode*/) = 0;
    // A text query dialog (0xAB): `flags` bit 0 allows cancelling; `kind` 1 text, 2 number.
    virtual void openStringQuery(uint32_t /*serial*/, uint16_t /*context*/, const std::string& /*prompt*/,
                                 uint8_t /*flags*/, uint8_t /*kind*/, uint32_t /*limit*/,
                                 const std::string& /*description*/) = 0;
    // A picker menu (0x7C): the object picker when `objects`, else the text picker.
    virtual void openPicker(bool /*objects*/, uint32_t /*serial*/, uint16_t /*menuId*/,
                            const std::string& /*title*/, const std::vector<PickerEntry>& /*entries*/) = 0;
    // The hue picker of a serial (0x95): kept on the screen when open, else made.
    virtual void openHuePicker(uint32_t /*serial*/, uint16_t /*value*/, uint16_t /*graphic*/) = 0;
    // A tip (kind 0) or notice (any other kind but 1) window with the server's text.
    virtual void openTips(bool /*tip*/, const std::string& /*text*/) = 0;

    // Books: a header opens the window of the item or refreshes its title and author; pages go
    // into the open window of the item (up to 20 lines each).
    virtual void bookHeader(CDynamicObj* /*book*/, const BookHeader& /*header*/) = 0;
    virtual void bookPage(CDynamicObj* /*book*/, uint16_t /*page*/,
                          const std::vector<std::u16string>& /*lines*/) = 0;

    // Secure trade: open with the partner and the two trade containers, close and update by a
    // trade container.
    virtual void openTrade(CMobile* /*partner*/, uint32_t /*own*/, uint32_t /*other*/,
                           const std::string& /*name*/) = 0;
    virtual void closeTrade(CContainerObj* /*container*/) = 0;
    virtual void tradeAcceptStates(CContainerObj* /*container*/, bool /*own*/, bool /*other*/) = 0;

    // The sell-mode vendor window of a vendor with the items the player may sell.
    virtual void openSellList(CMobile* /*vendor*/, const std::vector<SellEntry>& /*entries*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullWindowMessageServices : public WindowMessageServices {
public:
    void spellbookContentChanged(CSpellbookObj* /*book*/) override {}
    void promptPending(uint32_t /*serial*/, uint32_t /*promptId*/, bool /*unicode*/) override {}
    void openStringQuery(uint32_t /*serial*/, uint16_t /*context*/, const std::string& /*prompt*/,
                                 uint8_t /*flags*/, uint8_t /*kind*/, uint32_t /*limit*/,
                                 const std::string& /*description*/) override {
    }
    void openPicker(bool /*objects*/, uint32_t /*serial*/, uint16_t /*menuId*/,
                            const std::string& /*title*/, const std::vector<PickerEntry>& /*entries*/) override {
    }
    void openHuePicker(uint32_t /*serial*/, uint16_t /*value*/, uint16_t /*graphic*/) override {}
    void openTips(bool /*tip*/, const std::string& /*text*/) override {}
    void bookHeader(CDynamicObj* /*book*/, const BookHeader& /*header*/) override {}
    void bookPage(CDynamicObj* /*book*/, uint16_t /*page*/,
                          const std::vector<std::u16string>& /*lines*/) override {
    }
    void openTrade(CMobile* /*partner*/, uint32_t /*own*/, uint32_t /*other*/,
                           const std::string& /*name*/) override {
    }
    void closeTrade(CContainerObj* /*container*/) override {}
    void tradeAcceptStates(CContainerObj* /*container*/, bool /*own*/, bool /*other*/) override {}
    void openSellList(CMobile* /*vendor*/, const std::vector<SellEntry>& /*entries*/) override {}
};

namespace WindowMessages {

// A book page holds at most this many lines of this many characters.
constexpr size_t BOOK_PAGE_LINES = 20;
constexpr size_t BOOK_LINE_CHARS = 79;
constexpr size_t BOOK_TITLE_CHARS = 59;
constexpr size_t BOOK_AUTHOR_CHARS = 29;

struct State {
    ServiceSlot<WindowMessageServices, NullWindowMessageServices> services;
};
State& state();

// Null restores the do-nothing defaults.
void SetServices(WindowMessageServices* services);
WindowMessageServices& Services();

} // namespace WindowMessages

// 0xBF 0x1B, with the reader past the sub-command: the spells of a spellbook as a bit field.
void HandleSpellbookContent(PacketReader& message);

void HandleBookPages(PacketReader& message);       // 0x66
void HandleSecureTrade(PacketReader& message);     // 0x6F
void HandleVendorBuyPrices(PacketReader& message); // 0x74
void HandlePickerMenu(PacketReader& message);      // 0x7C
void HandleBookHeader(PacketReader& message);      // 0x93
void HandleHuePicker(PacketReader& message);       // 0x95
void HandlePrompt(PacketReader& message);          // 0x9A
void HandleSellList(PacketReader& message);        // 0x9E
void HandleTipWindow(PacketReader& message);       // 0xA6
void HandleStringQuery(PacketReader& message);     // 0xAB
void HandleUnicodePrompt(PacketReader& message);   // 0xC2
void HandleBookHeaderLong(PacketReader& message);  // 0xD4

// Installs every handler above in the dispatcher.
void RegisterWindowHandlers();
