/*
 * Builds single messages from plain arguments, without connection or state, so a test can send or
 * alter them one by one. Most builders fill a payload and hand it to VariableMessage, which puts
 * the id and length in front; the short book header goes through FixedMessage, and the three trade
 * builders share TradeMessage. Texts are framed in several ways (padded, counted with or without
 * the NUL, or ended by a NUL), so the helpers cannot be swapped freely. Counts are narrowed to
 * their field without a check, and callers have to keep lists and texts within it.
 */
#include "testshard/GameWindowFixtures.h"

#include "testshard/TestShard.h"

namespace testshard {

namespace {

using Bytes = std::vector<uint8_t>;

// The count includes the NUL: "abc" becomes 00 04 61 62 63 00, and an empty text 00 01 00. The
// text may have at most 65534 bytes for the count to fit.
void AppendCounted16(Bytes& to, const std::string& text)
{
    AppendBe16(to, static_cast<uint16_t>(text.size() + 1));
    to.insert(to.end(), text.begin(), text.end());
    to.push_back(0);
}

// Here the count leaves nothing out and no NUL follows: "abc" becomes 03 61 62 63. The limit is
// 255 bytes.
void AppendCounted8(Bytes& to, const std::string& text)
{
    to.push_back(static_cast<uint8_t>(text.size()));
    to.insert(to.end(), text.begin(), text.end());
}

// Writes no length, so the payload must already have the exact size that goes with the id.
Bytes FixedMessage(uint8_t id, const Bytes& payload)
{
    Bytes m{id};
    m.insert(m.end(), payload.begin(), payload.end());
    return m;
}

// The three numbers are written for every action, and their meaning changes with it. The 30-byte
// name field is left out entirely when the name is empty, so the flag before it tells whether more
// bytes follow.
Bytes TradeMessage(uint8_t action, uint32_t a, uint32_t b, uint32_t c, const std::string& name)
{
    Bytes p{action};
    AppendBe32(p, a);
    AppendBe32(p, b);
    AppendBe32(p, c);
    p.push_back(name.empty() ? 0 : 1);
    if (!name.empty())
        AppendText(p, name, 30);
    return VariableMessage(0x6F, p);
}

} // namespace

Bytes SpellbookContentMessage(uint32_t book, uint16_t graphic, uint16_t first,
                              const std::vector<uint8_t>& bits)
{
    Bytes p;
    AppendBe16(p, 0x1B);
    AppendBe16(p, 1);
    AppendBe32(p, book);
    AppendBe16(p, graphic);
    AppendBe16(p, first);
    // The bits go in as given and uncounted; the caller supplies the eight bytes.
    p.insert(p.end(), bits.begin(), bits.end());
    return VariableMessage(0xBF, p);
}

// With the padded texts the message has 99 bytes.
Bytes BookHeaderMessage(uint32_t book, bool writable, bool editable, uint16_t pages, const std::string& title,
                        const std::string& author)
{
    Bytes p;
    AppendBe32(p, book);
    p.push_back(writable ? 1 : 0);
    p.push_back(editable ? 1 : 0);
    AppendBe16(p, pages);
    AppendText(p, title, 60);
    AppendText(p, author, 30);
    return FixedMessage(0x93, p);
}

// Starts with the same eight payload bytes as the short header and differs in how the texts are
// framed.
Bytes BookHeaderLongMessage(uint32_t book, bool writable, bool editable, uint16_t pages,
                            const std::string& title, const std::string& author)
{
    Bytes p;
    AppendBe32(p, book);
    p.push_back(writable ? 1 : 0);
    p.push_back(editable ? 1 : 0);
    AppendBe16(p, pages);
    AppendCounted16(p, title);
    AppendCounted16(p, author);
    return VariableMessage(0xD4, p);
}

Bytes BookPagesMessage(uint32_t book, const std::vector<BookPageFixture>& pages)
{
    Bytes p;
    AppendBe32(p, book);
    AppendBe16(p, static_cast<uint16_t>(pages.size()));
    for (const BookPageFixture& page : pages) {
        // The page number comes from the fixture and not from the position in the list, so pages
        // can be sent singly or out of order. Page 1 with the lines "a" and "" gives 00 01 00 02
        // 61 00 00.
        AppendBe16(p, page.page);
        AppendBe16(p, static_cast<uint16_t>(page.lines.size()));
        for (const std::string& line : page.lines) {
            p.insert(p.end(), line.begin(), line.end());
            p.push_back(0);
        }
    }
    return VariableMessage(0x66, p);
}

Bytes TradeOpenMessage(uint32_t partner, uint32_t own, uint32_t other, const std::string& name)
{
    return TradeMessage(0, partner, own, other, name);
}

Bytes TradeCloseMessage(uint32_t container)
{
    return TradeMessage(1, container, 0, 0, "");
}

// The two states travel as 32-bit 0 or 1 in the places where opening carries the two containers.
Bytes TradeAcceptMessage(uint32_t container, bool own, bool other)
{
    return TradeMessage(2, container, own ? 1 : 0, other ? 1 : 0, "");
}

Bytes BuyPricesMessage(uint32_t container, const std::vector<PriceFixture>& prices)
{
    Bytes p;
    AppendBe32(p, container);
    p.push_back(static_cast<uint8_t>(prices.size()));
    for (const PriceFixture& e : prices) {
        AppendBe32(p, e.price);
        // The byte counts the NUL, so "ale" has 4 and a text may have 254 bytes. No serial is
        // sent; a price belongs to an item by position alone.
        p.push_back(static_cast<uint8_t>(e.text.size() + 1));
        p.insert(p.end(), e.text.begin(), e.text.end());
        p.push_back(0);
    }
    return VariableMessage(0x74, p);
}

Bytes SellListMessage(uint32_t vendor, const std::vector<SellFixture>& items)
{
    Bytes p;
    AppendBe32(p, vendor);
    AppendBe16(p, static_cast<uint16_t>(items.size()));
    for (const SellFixture& e : items) {
        AppendBe32(p, e.serial);
        for (uint16_t v : {e.graphic, e.hue, e.amount, e.price})
            AppendBe16(p, v);
        // Unlike the price texts, the name is counted without a NUL and none is sent. A row takes
        // 14 bytes plus the name.
        AppendBe16(p, static_cast<uint16_t>(e.name.size()));
        p.insert(p.end(), e.name.begin(), e.name.end());
    }
    return VariableMessage(0x9E, p);
}

Bytes ShopUpdateMessage(uint32_t vendor, uint8_t flag)
{
    Bytes p;
    AppendBe32(p, vendor);
    p.push_back(flag);
    return VariableMessage(0x3B, p);
}

Bytes PickerMenuMessage(uint32_t serial, uint16_t menu, const std::string& title,
                        const std::vector<PickerFixture>& entries)
{
    Bytes p;
    AppendBe32(p, serial);
    AppendBe16(p, menu);
    AppendCounted8(p, title);
    p.push_back(static_cast<uint8_t>(entries.size()));
    for (const PickerFixture& e : entries) {
        AppendBe16(p, e.graphic);
        AppendBe16(p, e.hue);
        AppendCounted8(p, e.text);
    }
    return VariableMessage(0x7C, p);
}

Bytes TextQueryMessage(uint32_t serial, uint16_t context, const std::string& prompt, uint8_t flags,
                       uint8_t kind, uint32_t limit, const std::string& description)
{
    Bytes p;
    AppendBe32(p, serial);
    AppendBe16(p, context);
    AppendCounted16(p, prompt);
    p.push_back(flags);
    p.push_back(kind);
    AppendBe32(p, limit);
    AppendCounted16(p, description);
    return VariableMessage(0xAB, p);
}

Bytes PromptMessage(uint32_t serial, uint32_t prompt, const std::string& text)
{
    Bytes p;
    AppendBe32(p, serial);
    AppendBe32(p, prompt);
    AppendBe32(p, 0);
    // The text has no count; it ends at the NUL.
    p.insert(p.end(), text.begin(), text.end());
    p.push_back(0);
    return VariableMessage(0x9A, p);
}

Bytes UnicodePromptMessage(uint32_t serial, uint32_t prompt, const std::u16string& text)
{
    Bytes p;
    AppendBe32(p, serial);
    AppendBe32(p, prompt);
    AppendBe32(p, 0);
    AppendText(p, "ENU", 4);
    // UTF-16 units are copied one by one, so a character outside the basic plane goes out as its
    // two surrogates. The end is a 16-bit zero.
    for (char16_t c : text)
        AppendBe16(p, c);
    AppendBe16(p, 0);
    return VariableMessage(0xC2, p);
}

Bytes TipMessage(uint8_t kind, uint32_t number, const std::string& text)
{
    Bytes p{kind};
    AppendBe32(p, number);
    AppendBe16(p, static_cast<uint16_t>(text.size()));
    p.insert(p.end(), text.begin(), text.end());
    return VariableMessage(0xA6, p);
}

} // namespace testshard
