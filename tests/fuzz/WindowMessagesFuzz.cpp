// The game windows' messages with their windows installed: books, trades, vendor prices and sell
// lists, picker menus, text queries, prompts, tips and spellbook contents. The first input byte
// picks the message; the rest is its body after the id and length. A book window that opens
// is then typed into with the body's bytes as keys, so its wrapping and page cascade run too.
#include "datakit/WorldDemo.h"
#include "fuzz/FuzzSupport.h"
#include "gumps/GumpManager.h"
#include "gumps/TextManager.h"
#include "net/PacketReader.h"
#include "net/WindowMessages.h"
#include "net/WorldHandlers.h"
#include "testshard/GameWindowFixtures.h"
#include "windows/BookGump.h"
#include "windows/GameWindowServices.h"
#include "windows/SpellTable.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>

namespace fuzz_window_messages {

namespace {

constexpr uint32_t FUZZ_BOOK = 0x40000900;
constexpr uint32_t FUZZ_SPELLBOOK = 0x40000901;
constexpr uint32_t FUZZ_BOXES[2] = {0x40000501, 0x40000502};
constexpr uint32_t FUZZ_PARTNER = 0x777;
constexpr int KEY_LIMIT = 400;

struct Kind {
    uint8_t id;
    void (*handler)(PacketReader&);
};
constexpr Kind KINDS[] = {
    {0x66, HandleBookPages},       {0x6F, HandleSecureTrade},   {0x74, HandleVendorBuyPrices},
    {0x7C, HandlePickerMenu},      {0x93, HandleBookHeader},    {0x95, HandleHuePicker},
    {0x9A, HandlePrompt},          {0x9E, HandleSellList},      {0xA6, HandleTipWindow},
    {0xAB, HandleStringQuery},     {0xC2, HandleUnicodePrompt}, {0xD4, HandleBookHeaderLong},
    {0xBF, HandleExtendedCommand},
};

void Start()
{
    fuzz::StartDemoGumps();
    TextManager::startup();
    SpellTable::startup();
    GameWindows::Install();
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    std::vector<CDynamicObj*> objects{
        CObjectManager::CreateObject(FUZZ_BOOK, 0x0FF0, 0),
        CObjectManager::CreateObject(FUZZ_SPELLBOOK, 3643, 0),
        CObjectManager::CreateObject(FUZZ_BOXES[0], datakit::DemoWorld::CRATE, 0),
        CObjectManager::CreateObject(FUZZ_BOXES[1], datakit::DemoWorld::CRATE, 0)};
    auto* partner = new CMobile(FUZZ_PARTNER, 400, 0);
    fuzz::InputReader in(data, size);
    const Kind kind = KINDS[in.byte() % (sizeof KINDS / sizeof KINDS[0])];
    fuzz::Bytes m{kind.id, 0, 0};
    if (kind.id == 0xBF)
        m.insert(m.end(), {0, 0x1B});
    const size_t bodySize = std::min<size_t>(in.remaining(), 65000);
    m.insert(m.end(), in.rest(), in.rest() + bodySize);
    m[1] = static_cast<uint8_t>(m.size() >> 8);
    m[2] = static_cast<uint8_t>(m.size());
    // The fixed-length header is cut or padded to its length, as the framing would.
    if (kind.id == 0x93 || kind.id == 0x95) {
        const fuzz::Bytes body(m.begin() + 3, m.end());
        m.assign(1, kind.id);
        m.insert(m.end(), body.begin(), body.end());
        m.resize(kind.id == 0x93 ? 99 : 9, 0);
    }
    PacketReader r(m.data(), static_cast<uint32_t>(m.size()));
    kind.handler(r);
    if (CBookGump* book = CBookGump::FindFor(objects[0])) {
        CGumpManager::SetFocus(book);
        for (size_t i = 0; i < bodySize && i < KEY_LIMIT; ++i)
            book->OnKey(fuzz::KeyOf(in.rest()[i]));
        book->NextSpread();
        book->PreviousSpread();
    }
    CGumpManager::Update();
    // Nothing of one input lives into the next.
    while (CGump* g = CGumpManager::Head())
        delete g;
    CGumpManager::DeletePending();
    CGumpManager::SetModal(nullptr);
    for (CDynamicObj* obj : objects)
        if (obj)
            obj->Release();
    partner->Release();
    if (fuzz::TakeFatalReports() != 0)
        __builtin_trap();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    namespace ts = testshard;
    // A seed is the kind's index, then the shard message's body after its id and length.
    auto add = [&](const char* name, uint8_t kindIndex, const fuzz::Bytes& message,
                   const fuzz::Bytes& keys = {}) {
        fuzz::Bytes seed{kindIndex};
        const size_t header = kindIndex == 4 || kindIndex == 5 ? 1 : (kindIndex == 12 ? 5 : 3);
        seed.insert(seed.end(), message.begin() + static_cast<std::ptrdiff_t>(header), message.end());
        seed.insert(seed.end(), keys.begin(), keys.end());
        seeds.add(name, seed);
    };
    add("pages", 0, ts::BookPagesMessage(FUZZ_BOOK, {{1, {"one", "two"}}, {2, {std::string(90, 'x')}}}));
    add("trade_open", 1, ts::TradeOpenMessage(FUZZ_PARTNER, FUZZ_BOXES[0], FUZZ_BOXES[1], "Partner"));
    add("trade_accept", 1, ts::TradeAcceptMessage(FUZZ_BOXES[0], true, false));
    add("prices", 2, ts::BuyPricesMessage(FUZZ_BOXES[0], {{5, "1041234"}, {7, "plain"}}));
    add("objects", 3,
        ts::PickerMenuMessage(1, 2, "Pick", {{datakit::DemoWorld::GLASS, 0, "glass"}, {0x3FFF, 5, ""}}));
    add("texts", 3, ts::PickerMenuMessage(1, 2, "Which", {{0, 0, "one"}, {0, 0, std::string(200, 'w')}}));
    fuzz::Bytes typing(120, 'q');
    for (size_t i = 0; i < typing.size(); i += 7)
        typing[i] = static_cast<uint8_t>(i % 3 == 0 ? 13 : ' ');
    add("writable_book", 4, ts::BookHeaderMessage(FUZZ_BOOK, true, true, 3, "Title", "Author"), typing);
    add("prompt", 6, ts::PromptMessage(1, 2, "say"));
    add("sell", 7, ts::SellListMessage(FUZZ_PARTNER, {{FUZZ_BOXES[0], 0x0EED, 0, 3, 9, "coins"}}));
    add("tip", 8, ts::TipMessage(0, 3, "A tip\rwith two paragraphs"));
    add("query", 9, ts::TextQueryMessage(1, 2, "How many?", 1, 2, 250, "Up to 250"));
    add("unicode_prompt", 10, ts::UnicodePromptMessage(1, 2, u"say"));
    add("long_header", 11, ts::BookHeaderLongMessage(FUZZ_BOOK, true, true, 65535, "Big", ""),
        {1, 1, 1, 3, 0});
    add("spellbook", 12,
        ts::SpellbookContentMessage(FUZZ_SPELLBOOK, 3643, 1, {0xFF, 1, 0, 0, 0, 0, 0, 0x80}));
}

const fuzz::Target target("window_messages", TestOneInput, WriteSeeds, Start);

} // namespace fuzz_window_messages
