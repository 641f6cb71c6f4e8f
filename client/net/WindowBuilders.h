// Builders of the game windows' answers: books, trades, vendors and pickers. Each fills a packet
// buffer from its arguments; the caller sends. None writes past its buffer: texts are cut on a
// character boundary and lists stop at the buffer's capacity.
#pragma once

#include "net/PacketBuffer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// 0x6F secure trade: the action (1 cancel, 2 accept change) and three values (the player's trade
// container, the new accept state, 0).
void BuildTradeAction(PacketBuffer& buffer, uint8_t action, uint32_t a, uint32_t b, uint32_t c);

// 0x7D picker answer: index 1-based, 0 for no choice.
void BuildMenuResponse(PacketBuffer& buffer, uint32_t serial, uint16_t menu, uint16_t index, uint16_t graphic,
                       uint16_t hue);

// 0x95 the hue picker's answer: the object, the value the server sent with it, the chosen hue.
void BuildHueResponse(PacketBuffer& buffer, uint32_t serial, uint16_t value, uint16_t hue);

// One line of a vendor offer: buy names the layer of the vendor's container (26 or 27), sell
// does not use it.
struct OfferLine {
    uint8_t layer = 0;
    uint32_t serial = 0;
    uint16_t amount = 0;
};
// 0x3B buy and 0x9F sell: the vendor and the chosen lines; lines that would pass the buffer's
// room are left out and the count says how many went.
void BuildBuyItems(PacketBuffer& buffer, uint32_t vendor, const std::vector<OfferLine>& lines);
void BuildSellItems(PacketBuffer& buffer, uint32_t vendor, const std::vector<OfferLine>& lines);

// 0x66 asking for one page of a book.
void BuildBookPageRequest(PacketBuffer& buffer, uint32_t book, uint16_t page);
// 0x66 one page's text: each line UTF-8 encoded (at most 239 bytes) with its NUL.
void BuildBookPageText(PacketBuffer& buffer, uint32_t book, uint16_t page,
                       const std::vector<std::u16string>& lines);
// 0x93: title and author UTF-8 encoded into zero-filled fields (58 and 28 bytes of text at most).
void BuildBookHeader(PacketBuffer& buffer, uint32_t book, std::u16string_view title,
                     std::u16string_view author);
// 0xD4: title and author whole, each as a 16-bit count (NUL included) and its UTF-8 with the NUL.
void BuildBookHeaderLong(PacketBuffer& buffer, uint32_t book, std::u16string_view title,
                         std::u16string_view author);

// The UTF-8 of a text in at most `limit` bytes, cut before a character that would not fit.
std::string Utf8Within(std::u16string_view text, size_t limit);
