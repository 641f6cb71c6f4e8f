/*
 * Decodes the server's messages about books, prompts, pickers, tips, trades and vendor lists, and
 * hands the results to the installed window services. A handler reads its fields in wire order,
 * looks up the objects involved where it needs them, and then calls the service.
 * RegisterWindowHandlers ties message ids to handlers. Besides the services, handlers change some
 * client data directly: spellbook contents, shop prices and texts, and the saved tip and version
 * numbers. Truncation is treated case by case: a missing fixed field usually ends the handler,
 * while counted texts and lists often keep what did arrive.
 */
#include "net/WindowMessages.h"

#include "config/ConfigFile.h"
#include "config/ConfigKeys.h"
#include "config/ConfigOptions.h"
#include "config/PlayerFiles.h"
#include "core/UnicodeUtils.h"
#include "core/VTReport.h"
#include "datafiles/DefTables.h"
#include "net/PacketManager.h"
#include "net/WindowBuilders.h"
#include "net/WorldHandlerUtil.h"
#include "world/ContainerObj.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <cstdio>

namespace WindowMessages {

State& state()
{
    // A function-local static is built on first use, so the services can be installed during
    // start-up whatever the order in which source files are initialised.
    static State s;
    return s;
}

void SetServices(WindowMessageServices* services)
{
    state().services.install(services);
}

WindowMessageServices& Services()
{
    return state().services.get();
}

} // namespace WindowMessages

namespace windowmessages_detail {

// A missing trailing field reads as zero: a short content message still replaces the list with
// the bits it carries.
template <typename T> T ReadOrZero(PacketReader& message)
{
    // The branch is chosen at compile time by the size of T; a size other than 1 or 2 reads 32
    // bits.
    if constexpr (sizeof(T) == 1) {
        uint8_t v = 0;
        return message.GetByte(v) ? v : 0;
    } else if constexpr (sizeof(T) == 2) {
        uint16_t v = 0;
        return message.GetShort(v) ? v : 0;
    } else {
        uint32_t v = 0;
        return message.GetLong(v) ? v : 0;
    }
}

// `count` bytes of 8-bit text, cut at the message's end and at a NUL inside.
std::string CountedText(PacketReader& message, uint32_t count)
{
    // The limit keeps a count larger than the message from failing the read; the text is then
    // simply shorter.
    const uint32_t n = std::min(count, message.Remaining());
    const uint8_t* at = nullptr;
    if (n == 0 || !message.GetBytes(at, n))
        return {};
    // All n bytes have been consumed by now, even when a NUL ends the text early, so the next
    // field is read from its proper place. Five bytes "ab", NUL, "cd" give "ab" and still advance
    // by five.
    const uint8_t* end = std::find(at, at + n, uint8_t(0));
    return std::string(reinterpret_cast<const char*>(at), reinterpret_cast<const char*>(end));
}

// A NUL-terminated text; one without its NUL runs to the message's end.
std::string TerminatedText(PacketReader& message)
{
    const char* text = nullptr;
    if (message.GetCString(text))
        return text;
    return CountedText(message, message.Remaining());
}

// Turns UTF-8 into at most `limit` UTF-16 units. The buffer has one unit more than that for a
// terminator, and the final length is found by searching for the first zero unit, so the zero fill
// matters when the text is shorter than the limit.
std::u16string DecodeUtf8(const std::string& bytes, size_t limit)
{
    std::u16string out(limit + 1, u'\0');
    UnicodeFromUtf8(out.data(), bytes.c_str(), static_cast<int>(limit), bytes.size());
    out.resize(std::min(std::char_traits<char16_t>::length(out.c_str()), limit));
    return out;
}

// Null stands both for an unknown serial and for an object that is no container. Callers cast the
// result to CContainerObj on the strength of this check.
CDynamicObj* ContainerOf(uint32_t serial)
{
    CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
    return obj && obj->IsContainer() ? obj : nullptr;
}

// Shared end of both book header forms. The header is taken by value, so the decoded title and
// author go into this function's own copy; a header for an object the client does not know is
// dropped.
void HandleHeader(BookHeader header, const std::string& title, const std::string& author)
{
    header.title = DecodeUtf8(title, WindowMessages::BOOK_TITLE_CHARS);
    header.author = DecodeUtf8(author, WindowMessages::BOOK_AUTHOR_CHARS);
    CDynamicObj* book = CObjectManager::GetObjBySerial(header.serial);
    if (!book)
        return;
    WindowMessages::Services().bookHeader(book, header);
}

void SaveNumber(int key, uint32_t number)
{
    // The longest text is "-2147483648", 11 characters and a NUL. Numbers above the signed range
    // are saved as negative: 0xFFFFFFFF becomes "-1".
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(number));
    saveConfigDirective(key, text);
}

} // namespace windowmessages_detail

void HandleSpellbookContent(PacketReader& message)
{
    using windowmessages_detail::ReadOrZero;
    // The value is not used, but reading it moves the cursor on to the serial. The same goes for
    // the 16-bit read after the serial.
    ReadOrZero<uint16_t>(message);
    const uint32_t serial = ReadOrZero<uint32_t>(message);
    ReadOrZero<uint16_t>(message);
    const uint32_t first = ReadOrZero<uint16_t>(message);
    uint8_t bits[8];
    for (uint8_t& b : bits)
        b = ReadOrZero<uint8_t>(message);
    CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
    if (!obj || !obj->IsSpellbook()) {
        VTReport::message("Spellbook content for 0x%08X, which is no spellbook.\n", serial);
        return;
    }
    auto* book = static_cast<CSpellbookObj*>(obj);
    // The old content goes only after the object has proved to be a spellbook. From here the list
    // is rebuilt entirely from the bits, so a spell whose bit is clear disappears.
    book->spellContent.clear();
    // Bytes are taken in order and bits from the lowest up, so the numbers come out ascending.
    // With first = 1, bit 2 of byte 1 gives 1 + 8 + 2 = 11.
    for (uint32_t i = 0; i < 8; ++i)
        for (uint32_t j = 0; j < 8; ++j)
            if (bits[i] & (1u << j))
                book->spellContent.push_back(first + 8 * i + j);
    WindowMessages::Services().spellbookContentChanged(book);
}

// The third value has to be present but is not passed on. HandleUnicodePrompt reads the same
// fields and differs only in the last argument, which tells the service which form of prompt is
// pending.
void HandlePrompt(PacketReader& message)
{
    uint32_t serial = 0, prompt = 0, type = 0;
    if (!message.GetLong(serial) || !message.GetLong(prompt) || !message.GetLong(type))
        return;
    WindowMessages::Services().promptPending(serial, prompt, false);
}

void HandleUnicodePrompt(PacketReader& message)
{
    uint32_t serial = 0, prompt = 0, type = 0;
    if (!message.GetLong(serial) || !message.GetLong(prompt) || !message.GetLong(type))
        return;
    WindowMessages::Services().promptPending(serial, prompt, true);
}

// The two texts lie between fixed fields, so the prompt must be consumed by its full length before
// the flags can be read. Missing fixed fields drop the query, while a description shorter than
// announced is passed on as far as it goes.
void HandleStringQuery(PacketReader& message)
{
    using windowmessages_detail::CountedText;
    uint32_t serial = 0, limit = 0;
    uint16_t context = 0, promptLength = 0, descriptionLength = 0;
    uint8_t flags = 0, kind = 0;
    if (!message.GetLong(serial) || !message.GetShort(context) || !message.GetShort(promptLength))
        return;
    const std::string prompt = CountedText(message, promptLength);
    if (!message.GetByte(flags) || !message.GetByte(kind) || !message.GetLong(limit) ||
        !message.GetShort(descriptionLength)) {
        VTReport::warning("Text query 0x%08X cut short.\n", serial);
        return;
    }
    const std::string description = CountedText(message, descriptionLength);
    WindowMessages::Services().openStringQuery(serial, context, prompt, flags, kind, limit, description);
}

void HandlePickerMenu(PacketReader& message)
{
    using windowmessages_detail::CountedText;
    uint32_t serial = 0;
    uint16_t menu = 0;
    uint8_t titleLength = 0, count = 0;
    if (!message.GetLong(serial) || !message.GetShort(menu) || !message.GetByte(titleLength))
        return;
    const std::string title = CountedText(message, titleLength);
    if (!message.GetByte(count))
        return;
    std::vector<PickerEntry> entries;
    for (int i = 0; i < count; ++i) {
        PickerEntry e;
        uint8_t length = 0;
        if (!message.GetShort(e.graphic) || !message.GetShort(e.hue) || !message.GetByte(length)) {
            VTReport::warning("Picker menu 0x%08X ends after %d of %d entries.\n", serial, i, count);
            // The incomplete entry is dropped, but those read before it are kept and the picker
            // still opens.
            break;
        }
        e.text = CountedText(message, length);
        entries.push_back(std::move(e));
    }
    // The first entry decides for the whole menu: a non-zero graphic there makes it a picker of
    // objects. An empty menu counts as one without objects.
    const bool objects = !entries.empty() && entries[0].graphic != 0;
    WindowMessages::Services().openPicker(objects, serial, menu, title, entries);
}

void HandleHuePicker(PacketReader& message)
{
    uint32_t serial = 0;
    uint16_t value = 0, graphic = 0;
    if (!message.GetLong(serial) || !message.GetShort(value) || !message.GetShort(graphic))
        return;
    // The value is passed along because BuildHueResponse has to send it back with the chosen hue.
    WindowMessages::Services().openHuePicker(serial, value, graphic);
}

void HandleTipWindow(PacketReader& message)
{
    uint8_t kind = 0;
    uint32_t number = 0;
    uint16_t length = 0;
    if (!message.GetByte(kind) || !message.GetLong(number) || !message.GetShort(length))
        return;
    const std::string text = windowmessages_detail::CountedText(message, length);
    // Kind 1 only records the number, in the options and the config file, and opens no window.
    // Kind 0 records it as the last tip and opens the window; other kinds open it without saving a
    // number.
    if (kind == 1) {
        Options::state().CurrentVer = static_cast<int>(number);
        windowmessages_detail::SaveNumber(CFG_CurrentVer, number);
        return;
    }
    if (kind == 0) {
        Options::state().LastTip = static_cast<int>(number);
        windowmessages_detail::SaveNumber(CFG_LastTip, number);
    }
    WindowMessages::Services().openTips(kind == 0, text);
}

void HandleBookHeader(PacketReader& message)
{
    BookHeader header;
    uint8_t writable = 0, editable = 0;
    const uint8_t* title = nullptr;
    const uint8_t* author = nullptr;
    if (!message.GetLong(header.serial) || !message.GetByte(writable) || !message.GetByte(editable) ||
        !message.GetShort(header.pageCount) || !message.GetBytes(title, 60) || !message.GetBytes(author, 30))
        return;
    header.writable = writable != 0;
    header.editable = editable != 0;
    header.form = 1;
    // A field that uses its full width has no NUL. The search then ends at at + n, and the whole
    // field becomes the text.
    auto field = [](const uint8_t* at, size_t n) {
        const uint8_t* end = std::find(at, at + n, uint8_t(0));
        return std::string(reinterpret_cast<const char*>(at), reinterpret_cast<const char*>(end));
    };
    windowmessages_detail::HandleHeader(header, field(title, 60), field(author, 30));
}

// The author's length comes after the title's bytes. If the title claims more than the message
// holds, it takes the rest, the author's length cannot be read and the header is dropped.
void HandleBookHeaderLong(PacketReader& message)
{
    using windowmessages_detail::CountedText;
    BookHeader header;
    uint8_t writable = 0, editable = 0;
    uint16_t titleLength = 0, authorLength = 0;
    if (!message.GetLong(header.serial) || !message.GetByte(writable) || !message.GetByte(editable) ||
        !message.GetShort(header.pageCount) || !message.GetShort(titleLength))
        return;
    const std::string title = CountedText(message, titleLength);
    if (!message.GetShort(authorLength))
        return;
    const std::string author = CountedText(message, authorLength);
    header.writable = writable != 0;
    header.editable = editable != 0;
    header.form = 2;
    windowmessages_detail::HandleHeader(header, title, author);
}

void HandleBookPages(PacketReader& message)
{
    uint32_t serial = 0;
    uint16_t count = 0;
    if (!message.GetLong(serial) || !message.GetShort(count))
        return;
    // Without the book there is nowhere to put the pages, so the whole message is skipped before
    // any text is decoded.
    CDynamicObj* book = CObjectManager::GetObjBySerial(serial);
    if (!book)
        return;
    for (int entry = 0; entry < count; ++entry) {
        uint16_t page = 0, lineCount = 0;
        if (!message.GetShort(page) || !message.GetShort(lineCount))
            return;
        std::vector<std::u16string> lines;
        for (int i = 0; i < lineCount; ++i) {
            // At the message's end TerminatedText would keep returning empty texts, so without
            // this check a short message could add blank lines up to the announced count.
            if (message.Remaining() == 0) {
                VTReport::warning("Book pages of 0x%08X end inside page %d.\n", serial, page);
                lineCount = static_cast<uint16_t>(i);
                break;
            }
            const std::string line = windowmessages_detail::TerminatedText(message);
            // Lines beyond the page's limit are still read, since the next page's header starts
            // after them; they are just not stored.
            if (lines.size() < WindowMessages::BOOK_PAGE_LINES)
                lines.push_back(windowmessages_detail::DecodeUtf8(line, WindowMessages::BOOK_LINE_CHARS));
        }
        // A page cut short is delivered too, with the lines that were complete or ran to the
        // message's end.
        WindowMessages::Services().bookPage(book, page, lines);
        if (message.Remaining() == 0 && entry + 1 < count)
            return;
    }
}

// What the three values mean depends on the action. For 0, the first is the partner's serial and
// the other two go to the new trade window; for 1 and 2, the first is a trade container, and for 2
// the others are the two accept states.
void HandleSecureTrade(PacketReader& message)
{
    uint8_t action = 0, nameFlag = 0;
    uint32_t first = 0, second = 0, third = 0;
    if (!message.GetByte(action) || !message.GetLong(first) || !message.GetLong(second) ||
        !message.GetLong(third) || !message.GetByte(nameFlag))
        return;
    std::string name;
    if (nameFlag != 0) {
        const uint8_t* at = nullptr;
        // If the flag is set but the 30 bytes are not there, the name stays empty and the trade
        // goes on.
        if (message.GetBytes(at, 30))
            name.assign(reinterpret_cast<const char*>(at),
                        reinterpret_cast<const char*>(std::find(at, at + 30, uint8_t(0))));
    }
    WindowMessageServices& services = WindowMessages::Services();
    switch (action) {
    case 0: {
        // The partner is looked up before the ignore list, so an unknown mobile gets no answer at
        // all, not even a refusal.
        CMobile* partner = worldmsg::FindMobile(first);
        if (!partner)
            return;
        if (WordLists::IsIgnored(first)) {
            // The player wants nothing from an ignored mobile: its trade is turned down at once
            // and no window opens.
            PacketBuffer buffer(32);
            // Action 1 is the cancel, and it carries the second value of the opening message as
            // the trade container.
            BuildTradeAction(buffer, 1, second, 0, 0);
            SendPacket(buffer);
            return;
        }
        services.openTrade(partner, second, third, name);
        break;
    }
    case 1:
        if (CDynamicObj* container = windowmessages_detail::ContainerOf(first))
            services.closeTrade(static_cast<CContainerObj*>(container));
        break;
    case 2:
        if (CDynamicObj* container = windowmessages_detail::ContainerOf(first))
            services.tradeAcceptStates(static_cast<CContainerObj*>(container), second != 0, third != 0);
        break;
    default:
        break;
    }
}

// The message names no items: the prices are matched to the container's contents purely by
// position. The contents must therefore already be in the client's list, in the order the server
// meant.
void HandleVendorBuyPrices(PacketReader& message)
{
    uint32_t serial = 0;
    uint8_t count = 0;
    if (!message.GetLong(serial) || !message.GetByte(count) || serial == 0)
        return;
    CDynamicObj* obj = windowmessages_detail::ContainerOf(serial);
    if (!obj)
        return;
    auto* container = static_cast<CContainerObj*>(obj);
    // Old prices are cleared from all dynamic contents first, so items past the end of the
    // message, or past its count, show no price from an earlier offer.
    for (CObj* item = container->contents; item; item = item->nextObj)
        if (item->IsDynamic()) {
            auto* d = static_cast<CDynamicObj*>(item);
            d->shopPrice = 0;
            d->shopText.clear();
        }
    CObj* item = container->contents;
    for (int i = 0; i < count && item; ++i, item = item->nextObj) {
        uint32_t price = 0;
        uint8_t length = 0;
        if (!message.GetLong(price) || !message.GetByte(length))
            return;
        // The text's last byte is its terminator, whatever the server put there.
        std::string text = windowmessages_detail::CountedText(message, length);
        // CountedText already stops at a NUL, so this acts only when none was found. A length of 6
        // holding "Bread" and a NUL stays "Bread", while a length of 5 holding "Bread" alone
        // becomes "Brea". A text cut by the message's end is shorter than its length and is left
        // alone.
        if (length > 0 && text.size() >= length)
            text.resize(length - 1u);
        // The entry has been read by now, so skipping an item that is not dynamic keeps the
        // remaining prices in step with their items.
        if (!item->IsDynamic())
            continue;
        auto* d = static_cast<CDynamicObj*>(item);
        d->shopPrice = price;
        d->shopText = text;
    }
}

void HandleSellList(PacketReader& message)
{
    uint32_t vendorSerial = 0;
    uint16_t count = 0;
    if (!message.GetLong(vendorSerial) || !message.GetShort(count) || vendorSerial == 0 || count == 0)
        return;
    // Entries are collected first and the vendor is looked up last. The list opens only if the
    // vendor is known and at least one entry was complete; a truncated list keeps the entries
    // before the break.
    std::vector<SellEntry> entries;
    const ArtTable* art = DefTables::Get(DefTables::Art);
    for (int i = 0; i < count; ++i) {
        SellEntry e;
        uint16_t length = 0;
        if (!message.GetLong(e.serial) || !message.GetShort(e.graphic) || !message.GetShort(e.hue) ||
            !message.GetShort(e.amount) || !message.GetShort(e.price) || !message.GetShort(length)) {
            VTReport::warning("Sell list of 0x%08X ends after %d of %d items.\n", vendorSerial, i, count);
            break;
        }
        e.name = windowmessages_detail::CountedText(message, length);
        // The art table numbers these graphics from 0x4000 up, so the graphic is shifted for the
        // lookup and the result shifted back. Graphic 0x0F3F is looked up as 0x4F3F, and an
        // alternative of 0x5000 would make it 0x1000. The limit keeps the sum at 0x7FFF or below.
        if (art && e.graphic < 0x4000) {
            const uint16_t id = static_cast<uint16_t>(e.graphic + 0x4000);
            if (const ArtTableEntry* remap = art->FindEntry(id); remap && !remap->alternatives.empty()) {
                const uint16_t alternative = art->GetAlternative(id, 0);
                // The table's hue is used only where the server sent none; a hue from the server
                // wins.
                if (e.hue == 0)
                    e.hue = static_cast<uint16_t>(remap->hue);
                // An alternative below 0x4000 would wrap in the subtraction, so the original
                // graphic is kept then, even if the hue was changed.
                if (alternative >= 0x4000)
                    e.graphic = static_cast<uint16_t>(alternative - 0x4000);
            }
        }
        entries.push_back(std::move(e));
    }
    CMobile* vendor = worldmsg::FindMobile(vendorSerial);
    if (!vendor || entries.empty())
        return;
    WindowMessages::Services().openSellList(vendor, entries);
}

void RegisterWindowHandlers()
{
    // Several ids are used in both directions: 0x66, 0x6F, 0x93, 0x95 and 0xD4 are received here
    // and also written by the window builders. 0x93 and 0xD4 are the two book header forms, and
    // 0x9A and 0xC2 the two prompts.
    static constexpr struct {
        uint8_t id;
        PacketHandler handler;
    } HANDLERS[] = {
        {0x66, HandleBookPages},   {0x6F, HandleSecureTrade},   {0x74, HandleVendorBuyPrices},
        {0x7C, HandlePickerMenu},  {0x93, HandleBookHeader},    {0x95, HandleHuePicker},
        {0x9A, HandlePrompt},      {0x9E, HandleSellList},      {0xA6, HandleTipWindow},
        {0xAB, HandleStringQuery}, {0xC2, HandleUnicodePrompt}, {0xD4, HandleBookHeaderLong},
    };
    for (const auto& h : HANDLERS)
        PacketManager::SetHandler(h.id, h.handler);
}
