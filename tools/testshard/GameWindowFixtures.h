// Messages of the shard that open and feed the spellbook, book, trade, vendor, picker, prompt,
// text query and tip windows, for tests and fuzz seeds that drive them without a whole scenario.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testshard {

// 0xBF 0x1B: the spells of a book from `first` as eight bytes of bits.
std::vector<uint8_t> SpellbookContentMessage(uint32_t book, uint16_t graphic, uint16_t first,
                                             const std::vector<uint8_t>& bits);

// 0x93: title and author NUL-padded into 60 and 30 bytes.
std::vector<uint8_t> BookHeaderMessage(uint32_t book, bool writable, bool editable, uint16_t pages,
                                       const std::string& title, const std::string& author);
// 0xD4: the counted form; the counts include the NUL.
std::vector<uint8_t> BookHeaderLongMessage(uint32_t book, bool writable, bool editable, uint16_t pages,
                                           const std::string& title, const std::string& author);
struct BookPageFixture {
    uint16_t page = 0;
    std::vector<std::string> lines; // UTF-8
};
// 0x66: the pages, each line with its NUL.
std::vector<uint8_t> BookPagesMessage(uint32_t book, const std::vector<BookPageFixture>& pages);

// 0x6F from the server: action 0 opens (name flag set when `name` is not empty), 1 closes, 2
// sets the two accept states.
std::vector<uint8_t> TradeOpenMessage(uint32_t partner, uint32_t own, uint32_t other,
                                      const std::string& name);
std::vector<uint8_t> TradeCloseMessage(uint32_t container);
std::vector<uint8_t> TradeAcceptMessage(uint32_t container, bool own, bool other);

struct PriceFixture {
    uint32_t price = 0;
    std::string text; // sent with its NUL
};
// 0x74: prices in the container's list order.
std::vector<uint8_t> BuyPricesMessage(uint32_t container, const std::vector<PriceFixture>& prices);
struct SellFixture {
    uint32_t serial = 0;
    uint16_t graphic = 0, hue = 0, amount = 0, price = 0;
    std::string name;
};
// 0x9E.
std::vector<uint8_t> SellListMessage(uint32_t vendor, const std::vector<SellFixture>& items);
// 0x3B from the server: 0 closes the vendor's windows, 1 repaints them.
std::vector<uint8_t> ShopUpdateMessage(uint32_t vendor, uint8_t flag);

struct PickerFixture {
    uint16_t graphic = 0, hue = 0;
    std::string text;
};
// 0x7C.
std::vector<uint8_t> PickerMenuMessage(uint32_t serial, uint16_t menu, const std::string& title,
                                       const std::vector<PickerFixture>& entries);
// 0xAB: `flags` bit 0 allows cancelling; `kind` 1 text, 2 number.
std::vector<uint8_t> TextQueryMessage(uint32_t serial, uint16_t context, const std::string& prompt,
                                      uint8_t flags, uint8_t kind, uint32_t limit,
                                      const std::string& description);
// 0x9A and 0xC2 (language "ENU", big-endian text).
std::vector<uint8_t> PromptMessage(uint32_t serial, uint32_t prompt, const std::string& text);
std::vector<uint8_t> UnicodePromptMessage(uint32_t serial, uint32_t prompt, const std::u16string& text);
// 0xA6: kind 0 tip, 1 notice to remember, other notice.
std::vector<uint8_t> TipMessage(uint8_t kind, uint32_t number, const std::string& text);

} // namespace testshard
