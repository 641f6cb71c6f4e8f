#include "testshard/DemoScenario.h"

#include "testshard/ChatFixtures.h"
#include "testshard/ClientMessages.h"
#include "testshard/DemoQuest.h"
#include "testshard/GameWindowFixtures.h"
#include "testshard/GameWindowScenario.h"
#include "testshard/HouseScenario.h"
#include "testshard/LoginScenario.h"
#include "testshard/MahjongScenario.h"
#include "testshard/PeripheryFixtures.h"
#include "testshard/PeripheryScenario.h"
#include "testshard/RangeKeeper.h"
#include "testshard/ShopScenario.h"
#include "testshard/SpeechFixtures.h"
#include "testshard/TestShard.h"
#include "testshard/TradeScenario.h"
#include "testshard/WindowFixtures.h"
#include "testshard/WorldScenario.h"

#include "datakit/WorldDemo.h"
#include "gumps/DesktopFile.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

namespace testshard::demo {

namespace {

// The data kit's bodies and items the world is made of.
constexpr uint16_t MAN = 400, MONSTER_BODY = 17, ANIMAL_BODY = 204;
constexpr uint16_t SHIRT = 5399, HAIR = 8251, TORCH = 2578, SHROUD_GRAPHIC = 8270;
constexpr uint8_t SHROUD_LAYER = 22;
// The backpack and the bank box: the data kit's crate, a container; their windows the kit's
// backpack and bank box.
constexpr uint16_t BAG_GRAPHIC = 209, BAG_ART = 60, BANK_ART = 74;
constexpr uint16_t GLASS = datakit::DemoWorld::DRINKING_GLASS, ALE = 208, BARREL = 205, BREAD = 234;
// The kit's book on its reading stand, and its sign of the player's house.
constexpr uint16_t BOOK_GRAPHIC = 238, HOUSE_SIGN_GRAPHIC = 241;
constexpr uint16_t SPELLBOOK_GRAPHIC = 3643;
// The spells the book holds (the first two circles), as items of its contents.
constexpr uint16_t SPELLS_IN_BOOK = 16, SPELL_SCROLL = 7981;
constexpr uint32_t SPELL_ITEMS = 0x40003000;
constexpr uint32_t NO_SERIAL = 0xFFFFFFFF;
constexpr uint16_t BOOK_PAGES = 3;
// A page holds at most this many lines, of at most this many bytes.
constexpr size_t BOOK_PAGE_LINES = 20, BOOK_LINE_BYTES = 240;
// The data kit's localized texts: a greeting and "~#greeting~, ~1_NAME~!".
constexpr uint32_t GREETING_TEXT = 500000, NAMED_TEXT = 500003;
constexpr uint8_t SEASON = 1, LIGHT_LEVEL = 6, RAIN = 0, RAIN_DROPS = 40;
constexpr uint16_t REGION_SONG = 1;
// Lift refusals: too far away, and belonging to another.
constexpr uint8_t REFUSE_TOO_FAR = 1, REFUSE_NOT_YOURS = 3;
constexpr int REACH = 2;
constexpr uint16_t MONSTER_DAMAGE = 18, SPELL_DAMAGE = 11, SWING_DAMAGE = 9;
// The kit's house reaches this many cells from its middle.
constexpr int HOUSE_EXTENT = 5;
// Where the cat and the companion face as they walk, and the cat's walk along its row.
constexpr uint8_t EAST = 2, SOUTH_WEST = 3, WEST = 6;
constexpr int ANIMAL_SPAN = 4;
// Beats of the world (a quarter of a second each) after the player's last step when the client
// has walked every step it sent: two seconds, four steps at a walk.
constexpr int SETTLE_BEATS = 8;

Bytes Extended(uint16_t sub, const Bytes& fields)
{
    Bytes p;
    AppendBe16(p, sub);
    p.insert(p.end(), fields.begin(), fields.end());
    return VariableMessage(0xBF, p);
}

struct Worn {
    uint32_t serial;
    uint16_t graphic;
    uint8_t layer;
    uint16_t hue;
};

// 0x78: a mobile standing at a cell with what it wears.
Bytes MobileMessage(uint32_t serial, uint16_t body, int x, int y, uint8_t facing, uint16_t hue,
                    uint8_t notoriety, const std::vector<Worn>& worn = {})
{
    Bytes m;
    AppendBe32(m, serial);
    AppendBe16(m, body);
    AppendBe16(m, uint16_t(x));
    AppendBe16(m, uint16_t(y));
    m.push_back(0);
    m.push_back(facing);
    AppendBe16(m, hue);
    m.push_back(0);
    m.push_back(notoriety);
    for (const Worn& w : worn) {
        AppendBe32(m, w.serial);
        AppendBe16(m, uint16_t(w.graphic | (w.hue ? 0x8000 : 0)));
        m.push_back(w.layer);
        if (w.hue)
            AppendBe16(m, w.hue);
    }
    AppendBe32(m, 0);
    return VariableMessage(0x78, m);
}

// 0x77: a mobile moved to a cell.
Bytes MovingMessage(uint32_t serial, uint16_t body, int x, int y, uint8_t facing, uint16_t hue = 0)
{
    Bytes m{0x77};
    AppendBe32(m, serial);
    AppendBe16(m, body);
    AppendBe16(m, uint16_t(x));
    AppendBe16(m, uint16_t(y));
    m.push_back(0);
    m.push_back(facing);
    AppendBe16(m, hue);
    m.push_back(0);
    m.push_back(1);
    return m;
}

// 0x1D: an object gone from the client's world.
Bytes Removed(uint32_t serial)
{
    Bytes m{0x1D};
    AppendBe32(m, serial);
    return m;
}

// 0x25: an item put into a container at a place.
Bytes IntoContainer(uint32_t serial, uint16_t graphic, uint16_t amount, int x, int y, uint32_t container)
{
    Bytes m{0x25};
    AppendBe32(m, serial);
    AppendBe16(m, graphic);
    m.push_back(0);
    AppendBe16(m, amount);
    AppendBe16(m, uint16_t(x));
    AppendBe16(m, uint16_t(y));
    AppendBe32(m, container);
    AppendBe16(m, 0);
    return m;
}

// 0x1A: an item lying on the ground, with its amount when there is more than one.
Bytes GroundItem(uint32_t serial, uint16_t graphic, uint16_t amount, int x, int y, int8_t z)
{
    Bytes p;
    AppendBe32(p, amount > 1 ? serial | 0x80000000u : serial);
    AppendBe16(p, graphic);
    if (amount > 1)
        AppendBe16(p, amount);
    AppendBe16(p, uint16_t(x));
    AppendBe16(p, uint16_t(y));
    p.push_back(uint8_t(z));
    return VariableMessage(0x1A, p);
}

// 0x24 and 0x3C: a container opened with its contents.
struct Content {
    uint32_t serial;
    uint16_t graphic, amount;
    int x, y;
};
std::vector<Bytes> OpenContainer(uint32_t serial, uint16_t art, const std::vector<Content>& contents)
{
    Bytes open{0x24};
    AppendBe32(open, serial);
    AppendBe16(open, art);
    Bytes list;
    AppendBe16(list, uint16_t(contents.size()));
    for (const Content& c : contents) {
        AppendBe32(list, c.serial);
        AppendBe16(list, c.graphic);
        list.push_back(0);
        AppendBe16(list, c.amount);
        AppendBe16(list, uint16_t(c.x));
        AppendBe16(list, uint16_t(c.y));
        AppendBe32(list, serial);
        AppendBe16(list, 0);
    }
    return {open, VariableMessage(0x3C, list)};
}

// 0xC1: a localized line of a speaker with its arguments (little-endian UTF-16).
Bytes LocalizedMessage(uint32_t serial, const std::string& name, uint32_t text,
                       const std::u16string& arguments)
{
    Bytes p;
    AppendBe32(p, serial);
    AppendBe16(p, MAN);
    p.push_back(0);
    AppendBe16(p, 0x3B2);
    AppendBe16(p, 3);
    AppendBe32(p, text);
    AppendText(p, name, 30);
    for (char16_t u : arguments) {
        p.push_back(uint8_t(u & 0xFF));
        p.push_back(uint8_t(u >> 8));
    }
    p.push_back(0);
    p.push_back(0);
    return VariableMessage(0xC1, p);
}

Bytes Say(uint32_t serial, const std::string& name, const std::u16string& text)
{
    return UnicodeSpeechMessage(serial, 0, name, "ENU", text);
}

// Regular speech of no speaker: the client shows it as a system line (the broadcast type 1 it
// does not show at all).
Bytes SystemLine(const std::u16string& text)
{
    return UnicodeSpeechMessage(NO_SERIAL, 0, "System", "ENU", text);
}

// 0xA1: a mobile's hit points.
Bytes HitsMessage(uint32_t serial, uint16_t maximum, uint16_t current)
{
    Bytes m{0xA1};
    AppendBe32(m, serial);
    AppendBe16(m, maximum);
    AppendBe16(m, current);
    return m;
}

// 0xBF 0x22: the damage a mobile took.
Bytes DamageMessage(uint32_t serial, uint8_t amount)
{
    Bytes p{1};
    AppendBe32(p, serial);
    p.push_back(amount);
    return Extended(0x22, p);
}

// 0x2F: the attacker swings at the defender.
Bytes SwingMessage(uint32_t attacker, uint32_t defender)
{
    Bytes m{0x2F, 0};
    AppendBe32(m, attacker);
    AppendBe32(m, defender);
    return m;
}

// 0x70: a graphic effect: 0 flies from the source to the target, 3 plays on the source.
Bytes EffectMessage(uint8_t kind, uint32_t source, uint32_t target, uint16_t graphic, int sx, int sy, int tx,
                    int ty)
{
    Bytes m{0x70, kind};
    AppendBe32(m, source);
    AppendBe32(m, target);
    AppendBe16(m, graphic);
    AppendBe16(m, uint16_t(sx));
    AppendBe16(m, uint16_t(sy));
    m.push_back(0);
    AppendBe16(m, uint16_t(tx));
    AppendBe16(m, uint16_t(ty));
    m.push_back(0);
    for (uint8_t b : {uint8_t(5), uint8_t(10), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(1)})
        m.push_back(b);
    return m;
}

Bytes SoundMessage(uint16_t sound, int x, int y)
{
    Bytes m{0x54, 1};
    AppendBe16(m, sound);
    AppendBe16(m, 0);
    AppendBe16(m, uint16_t(x));
    AppendBe16(m, uint16_t(y));
    AppendBe16(m, 0);
    return m;
}

// The grocer's wares: a glass, hued kegs of ale, and bread named by its text id (the kit's name of
// the bread's graphic); in his resale container a used barrel.
constexpr shop::Ware GROCER_STOCK[3] = {
    {0x40000712, GLASS, 20, 0, 5, "a glass"},
    {0x40000713, ALE, 3, 33, 12, "a keg of ale"},
    {0x40000714, BREAD, 10, 0, 3, "1020234"},
};
constexpr shop::Ware GROCER_RESALE[1] = {{0x40000715, BARREL, 1, 0, 100, "a used barrel"}};

// The grocer's ware of a serial, null for one he does not sell.
const shop::Ware* GrocerWare(uint32_t serial)
{
    for (const shop::Ware& w : GROCER_STOCK)
        if (w.serial == serial)
            return &w;
    for (const shop::Ware& w : GROCER_RESALE)
        if (w.serial == serial)
            return &w;
    return nullptr;
}

// The lines of a buy message (0x3B): each a layer, a ware's serial and the amount wanted, after
// the vendor's serial and the flag. Lines of wares the grocer does not sell are dropped, and
// amounts are held to what he has.
struct Purchase {
    const shop::Ware* ware;
    uint16_t amount;
};
std::vector<Purchase> BuyLines(const Bytes& m)
{
    constexpr size_t FIRST_LINE_AT = 8, LINE_SIZE = 7;
    std::vector<Purchase> out;
    for (size_t at = FIRST_LINE_AT; at + LINE_SIZE <= m.size(); at += LINE_SIZE) {
        const shop::Ware* ware = GrocerWare(ReadBe32(m, at + 1));
        const uint16_t amount = std::min(ReadBe16(m, at + 5), ware ? ware->amount : uint16_t(0));
        if (ware && amount > 0)
            out.push_back({ware, amount});
    }
    return out;
}

// Where a bought thing lies in the backpack: side by side in rows below what the player brought.
int BoughtX(uint32_t serial)
{
    return 44 + int((serial - FIRST_BOUGHT) % 6) * 14;
}
int BoughtY(uint32_t serial)
{
    return 96 + int((serial - FIRST_BOUGHT) / 6 % 3) * 12;
}

// The grocer's ware of a kind of thing, null for a kind he does not sell (and so does not buy).
const shop::Ware* StockOf(uint16_t graphic)
{
    for (const shop::Ware& w : GROCER_STOCK)
        if (w.graphic == graphic)
            return &w;
    return nullptr;
}

// What he pays for a thing of that kind: half his own price.
uint16_t GrocerPays(const shop::Ware& ware)
{
    return uint16_t(std::max<uint32_t>(1, ware.price / 2));
}

// What the town board's two messages say, under the subjects and posters their summaries show.
std::vector<std::string> BoardLines(uint32_t message)
{
    // Short lines: the message window shows some twenty characters a line.
    if (message == periphery::TOPIC)
        return {"Wolves came down", "to the mill last", "night. Keep to the", "road after dark."};
    return {"Three of them,", "north of the mill,", "by the old oak."};
}

// What the player said, lower-cased, for the world to find its words in.
std::string SpokenWords(const Bytes& m)
{
    std::string text = client::SpokenText(m);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

class World {
public:
    explicit World(const LoginScenarioOptions& o) : m_options(o), m_walk(o)
    {
        Become(PlayedLooks());
        Start();
    }

    // The character a play (0x5D) or create (0x00) request brings in, and the world it enters.
    std::vector<Bytes> Enter(const Bytes& request);
    std::vector<Bytes> Entry();
    std::vector<Bytes> Answer(const Bytes& m);
    std::vector<Bytes> Idle();

    std::vector<Bytes> Sent() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_sent;
    }
    std::string Playing() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_playing;
    }

private:
    std::vector<Bytes> Record(std::vector<Bytes> out)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_sent.insert(m_sent.end(), out.begin(), out.end());
        return out;
    }
    int X(Offset o) const { return m_options.x + o.dx; }
    int Y(Offset o) const { return m_options.y + o.dy; }
    // How a character looks: its body, skin and the hues of what it wears (0: the item's own).
    struct Looks {
        std::string name;
        uint16_t body, skin, shirtHue, hairHue;
        bool hair;
    };
    Looks PlayedLooks(const std::string& name = {}) const
    {
        const std::string first = m_options.characters.empty() ? "" : m_options.characters[0];
        return {name.empty() ? first : name, m_options.body, 0x83EA, 0x21, 0x44E, true};
    }
    void Become(const Looks& looks)
    {
        m_looks = looks;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_playing = looks.name;
        }
        LoginScenarioOptions o = m_options;
        o.body = looks.body;
        m_walk = WalkServer(o);
    }
    std::string PlayerName() const { return m_looks.name; }
    std::vector<Worn> PlayerWorn() const
    {
        std::vector<Worn> worn{{BACKPACK, BAG_GRAPHIC, 21, 0}, {WORN[0], SHIRT, 5, m_looks.shirtHue}};
        if (m_looks.hair)
            worn.push_back({WORN[1], HAIR, 11, m_looks.hairHue});
        worn.push_back({WORN[2], TORCH, 2, 0});
        return worn;
    }
    Bytes Status(uint16_t hits) const;
    // The short status a server gives of another mobile: its name and hits, which the client's
    // party roster takes its names from.
    Bytes CompanionStatus() const;
    std::vector<Bytes> Use(uint32_t serial);
    std::vector<Bytes> BookPages(const Bytes& m);
    std::vector<Bytes> Speech(const Bytes& m);
    std::vector<Bytes> Lift(uint32_t serial);
    std::vector<Bytes> Drop(const Bytes& m);
    std::vector<Bytes> Target(const Bytes& m);
    std::vector<Bytes> Party(const Bytes& m);
    std::vector<Bytes> Fight();
    std::vector<Bytes> TradeAction(const Bytes& m);
    std::vector<Bytes> Resurrect();
    std::vector<Bytes> Walk(const Bytes& request);
    std::vector<Bytes> Buy(const Bytes& m);
    std::vector<Bytes> Design();
    // Puts every thing of the world where it stands now, each with the messages that show it as
    // it is, for the client to be sent what comes into its range.
    void PlaceWorld();
    void PlaceHouse();
    // The people and animals back at their places, the world placed around the player's start,
    // and nothing of it with the client yet.
    void Start();
    // The player's things: what its backpack and its bank box hold, what it put down on the
    // ground and what lies in its side of a trade.
    bool Own(uint32_t serial) const
    {
        return m_pack.count(serial) || m_bank.count(serial) || m_lying.count(serial) ||
               m_offered.count(serial);
    }
    // The message that shows one of the player's things where it is now.
    Bytes Placed(uint32_t serial) const;
    std::vector<Bytes> Sell(const Bytes& m);

    LoginScenarioOptions m_options;
    WalkServer m_walk;
    Looks m_looks{};
    // How the characters made in this run look, by name.
    std::map<std::string, Looks> m_made;
    mutable std::mutex m_lock;
    std::vector<Bytes> m_sent;
    // The character's name as other threads read it (the messenger's mailbox).
    std::string m_playing;
    // The player's things by serial: what its backpack holds (the spellbook, a glass and ale to
    // begin with, then what it buys and trades for), what its bank box holds, what it put down on
    // the ground and what it put into its side of a trade. Each goes from one to another as the
    // player moves it, and is shown where it is.
    struct Thing {
        uint16_t graphic, amount;
        int x = 60, y = 100; // where it lies in its container, or on the map
    };
    std::map<uint32_t, Thing> m_pack{{SPELLBOOK, {SPELLBOOK_GRAPHIC, 1, 40, 60}},
                                     {PACK_ITEMS[0], {GLASS, 1, 70, 80}},
                                     {PACK_ITEMS[1], {ALE, 5, 100, 70}}},
        m_bank{{BANKED[0], {ALE, 12, 50, 60}}, {BANKED[1], {GLASS, 3, 90, 70}}}, m_lying, m_offered;
    // The book as the player last wrote it: every page, the empty ones too.
    std::vector<BookPageFixture> m_bookPages{{1, {"Day one.", "The rain came", "with the evening."}},
                                             {2, {"A monster in the", "east field. Beware."}},
                                             {3, {}}};
    uint32_t m_nextSerial = FIRST_BOUGHT;
    uint16_t m_playerHits = PLAYER_HITS;
    uint16_t m_monsterHits = MONSTER_HITS;
    uint32_t m_gold = 500;
    bool m_war = false, m_fighting = false, m_dead = false, m_spellPending = false, m_inParty = false;
    // The house stands once the player first designed it; the trader's glass is the player's
    // once a trade went through.
    bool m_houseBuilt = false, m_traded = false;
    int m_rounds = 0;
    int m_ticks = 0;
    // The beat of the player's last step.
    int m_lastStep = 0;
    int m_animalStep = 0;
    int m_animalX = 0;
    uint8_t m_animalFacing = EAST;
    int m_companionX = 0, m_companionY = 0;
    // What of the world the client holds.
    RangeKeeper m_range;
    uint8_t m_nextTip = TIP_NUMBER;
};

Bytes World::Status(uint16_t hits) const
{
    StatusFixture s;
    s.serial = PLAYER;
    s.name = PlayerName();
    s.hits = hits;
    s.hitsMax = PLAYER_HITS;
    s.strength = 60;
    s.dexterity = 45;
    s.intelligence = 35;
    s.stamina = s.staminaMax = 45;
    s.mana = s.manaMax = 35;
    s.gold = m_gold;
    s.armor = 8;
    return StatusMessage(s);
}

Bytes World::CompanionStatus() const
{
    StatusFixture s;
    s.serial = COMPANION;
    s.name = "Tamsin";
    s.hits = s.hitsMax = 50;
    s.version = 0;
    return StatusMessage(s);
}

Bytes World::Placed(uint32_t serial) const
{
    const auto in = [serial](const std::map<uint32_t, Thing>& things) {
        const auto it = things.find(serial);
        return it == things.end() ? nullptr : &it->second;
    };
    if (const Thing* t = in(m_lying))
        return GroundItem(serial, t->graphic, t->amount, t->x, t->y, m_options.z);
    const std::pair<const std::map<uint32_t, Thing>*, uint32_t> containers[] = {
        {&m_pack, BACKPACK}, {&m_bank, BANK_BOX}, {&m_offered, trade::OWN_CONTAINER}};
    for (const auto& [things, container] : containers)
        if (const Thing* t = in(*things))
            return IntoContainer(serial, t->graphic, t->amount, t->x, t->y, container);
    return {};
}

std::vector<Bytes> World::Enter(const Bytes& request)
{
    if (!request.empty() && request[0] == 0x00) {
        // A new character: its own name, body and colours. The data kit dresses every person in
        // its one shirt and one hair style, so the styles chosen keep the kit's shapes.
        const client::Created c = client::CreateCharacter(request);
        const uint16_t skin = c.skinHue ? uint16_t(0x8000 | c.skinHue) : uint16_t(0x83EA);
        m_made[c.name] = {c.name,    c.female ? m_options.femaleBody : m_options.body,
                          skin,      c.shirtHue,
                          c.hairHue, c.hairStyle != 0};
        Become(m_made[c.name]);
    } else {
        // A character made in this run comes back as it was made.
        const std::string name = client::PlayCharacter(request).name;
        Become(m_made.count(name) ? m_made[name] : PlayedLooks(name));
    }
    return Entry();
}

std::vector<Bytes> World::Entry()
{
    const LoginScenarioOptions& o = m_options;
    std::vector<Bytes> out;
    // The place: its season (a change rebuilds the view and clears the light, so the light
    // follows), evening light, the clock, rain and the region's song.
    out.push_back({0xBC, SEASON, 1});
    // The account's features: chat (the paperdoll's chat button).
    out.push_back({0xB9, 0x00, 0x01});
    out.push_back({0x4F, LIGHT_LEVEL});
    out.push_back({0x5B, 19, 30, 0});
    out.push_back({0x65, RAIN, RAIN_DROPS, 20});
    out.push_back({0x6D, 0, REGION_SONG});
    // The player dressed, and its spellbook where it keeps it. An offer left in a trade when the
    // player left is back in its backpack, as the trade ended then.
    out.push_back(MobileMessage(PLAYER, m_looks.body, o.x, o.y, 2, m_looks.skin, 1, PlayerWorn()));
    m_pack.merge(m_offered);
    m_offered.clear();
    if (m_pack.count(SPELLBOOK))
        out.push_back(Placed(SPELLBOOK));
    out.push_back(Status(m_playerHits));
    // Everything else the client is sent as it comes into range: all of it, around the start. The
    // barrel and the crate came with world entry.
    Start();
    m_range.Reset(o.x, o.y, {ENTRY_BARREL, ENTRY_CRATE});
    for (Bytes& m : m_range.Settle())
        out.push_back(std::move(m));
    // The player's own side of a trade, a container the player carries.
    out.push_back(trade::SetUpMessages(PLAYER, uint16_t(X(TRADE_BASE)), uint16_t(Y(TRADE_BASE)), o.z)[2]);
    // A tip at entry, and the companion's invitation to its party.
    out.push_back(TipMessage(0, TIP_NUMBER, "Double-click yourself to see your paperdoll."));
    Bytes invite{7};
    AppendBe32(invite, COMPANION);
    out.push_back(Extended(0x06, invite));
    out.push_back(Say(COMPANION, "Tamsin", u"Shall we travel together? Type /accept."));
    return Record(std::move(out));
}

void World::Start()
{
    m_companionX = m_options.x - 1;
    m_companionY = m_options.y + 1;
    m_animalStep = 0;
    m_animalX = X(ANIMAL_AT);
    m_animalFacing = EAST;
    PlaceWorld();
    m_range.Reset(m_options.x, m_options.y);
}

void World::PlaceWorld()
{
    const LoginScenarioOptions& o = m_options;
    const auto item = [this, z = o.z](uint32_t serial, uint16_t graphic, Offset at) {
        const uint16_t x = uint16_t(X(at)), y = uint16_t(Y(at));
        m_range.Place(serial, x, y,
                      [=] { return std::vector<Bytes>{house::ItemMessage(serial, graphic, x, y, z)}; });
    };
    // What world entry put beside the player.
    item(ENTRY_BARREL, BARREL, {2, 0});
    item(ENTRY_CRATE, BAG_GRAPHIC, {1, 2});
    // The companion, the healer, a monster and an animal, where they stand and as they are now.
    m_range.Place(COMPANION, m_companionX, m_companionY, [this] {
        return std::vector<Bytes>{MobileMessage(COMPANION, MAN, m_companionX, m_companionY, SOUTH_WEST,
                                                0x83F0, 1, {{0x40001030, SHIRT, 5, 0x59}})};
    });
    m_range.Place(HEALER, X(HEALER_AT), Y(HEALER_AT), [this] {
        return std::vector<Bytes>{MobileMessage(HEALER, MAN, X(HEALER_AT), Y(HEALER_AT), 4, 0x8400, 2,
                                                {{0x40001031, SHIRT, 5, 0x481}})};
    });
    m_range.Place(MONSTER, X(MONSTER_AT), Y(MONSTER_AT), [this] {
        std::vector<Bytes> out{MobileMessage(MONSTER, MONSTER_BODY, X(MONSTER_AT), Y(MONSTER_AT), 6, 0, 6)};
        if (m_monsterHits < MONSTER_HITS)
            out.push_back(HitsMessage(MONSTER, MONSTER_HITS, m_monsterHits));
        return out;
    });
    m_range.Place(ANIMAL, m_animalX, Y(ANIMAL_AT), [this] {
        return std::vector<Bytes>{
            MobileMessage(ANIMAL, ANIMAL_BODY, m_animalX, Y(ANIMAL_AT), m_animalFacing, 0, 3)};
    });
    // The vendor with its wares, the trader with its offer (the mobile the player ignores belongs
    // to another scene).
    m_range.Place(shop::VENDOR, o.x + 1, o.y + 1,
                  [o] { return shop::SetUpMessages(o.x, o.y, o.z, GROCER_STOCK, GROCER_RESALE); });
    m_range.Place(trade::PARTNER, X(TRADE_BASE) + 1, Y(TRADE_BASE), [this] {
        const std::vector<Bytes> trade =
            trade::SetUpMessages(PLAYER, uint16_t(X(TRADE_BASE)), uint16_t(Y(TRADE_BASE)), m_options.z);
        std::vector<Bytes> out{trade[0], trade[3]};
        if (!m_traded)
            out.push_back(IntoContainer(trade::OFFERED_ITEM, GLASS, 1, trade::OFFERED_X, trade::OFFERED_Y,
                                        trade::OTHER_CONTAINER));
        return out;
    });
    // A book, the bulletin board, the course chart, the mahjong table and the house sign.
    item(BOOK, BOOK_GRAPHIC, BOOK_AT);
    item(periphery::BOARD, periphery::BOARD_GRAPHIC, {BOARD_BASE.dx + 1, BOARD_BASE.dy});
    item(periphery::CHART, periphery::CHART_GRAPHIC, {CHART_BASE.dx + 1, CHART_BASE.dy});
    item(mahjong::TABLE, mahjong::TABLE_GRAPHIC, {MAHJONG_BASE.dx + 1, MAHJONG_BASE.dy});
    item(SIGN, HOUSE_SIGN_GRAPHIC, SIGN_AT);
    if (m_houseBuilt)
        PlaceHouse();
}

void World::PlaceHouse()
{
    m_range.Place(
        house::HOUSE, X(HOUSE_AT), Y(HOUSE_AT),
        [this] {
            return std::vector<Bytes>{house::HouseMessage(uint16_t(X(HOUSE_AT)), uint16_t(Y(HOUSE_AT))),
                                      house::RevisionMessage(house::REVISION)};
        },
        HOUSE_EXTENT);
}

std::vector<Bytes> World::Use(uint32_t serial)
{
    const LoginScenarioOptions& o = m_options;
    if (serial == (PLAYER | 0x80000000u) || serial == PLAYER)
        return {PaperdollMessage(PLAYER, PlayerTitle(PlayerName()), uint8_t((m_war ? 1 : 0) | 2))};
    if (serial == BACKPACK) {
        std::vector<Content> contents;
        for (const auto& [serial, thing] : m_pack)
            contents.push_back({serial, thing.graphic, thing.amount, thing.x, thing.y});
        return OpenContainer(BACKPACK, BAG_ART, contents);
    }
    if (serial == SPELLBOOK) {
        // The book where it is (a client forgets what a closed container held), its window
        // (0xFFFF), then its first sixteen spells.
        Bytes open{0x24};
        AppendBe32(open, SPELLBOOK);
        AppendBe16(open, 0xFFFF);
        // A client without item properties reads the spells as the book's contents, each an
        // item whose amount is its spell's number; one with them reads the content message.
        std::vector<Content> spells;
        for (uint16_t spell = 1; spell <= SPELLS_IN_BOOK; ++spell)
            spells.push_back({SPELL_ITEMS + spell, SPELL_SCROLL, spell, 0, 0});
        return {Placed(SPELLBOOK), open, OpenContainer(SPELLBOOK, 0xFFFF, spells)[1],
                SpellbookContentMessage(SPELLBOOK, SPELLBOOK_GRAPHIC, 1, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0})};
    }
    if (serial == BOOK)
        return {BookHeaderLongMessage(BOOK, true, true, BOOK_PAGES, "A Traveller's Notes", "Alda"),
                BookPagesMessage(BOOK, m_bookPages)};
    if (serial == periphery::BOARD) {
        std::vector<Bytes> out = periphery::BoardSetUp(uint16_t(X(BOARD_BASE)), uint16_t(Y(BOARD_BASE)), o.z);
        out.erase(out.begin());
        return out;
    }
    if (serial == periphery::CHART) {
        std::vector<Bytes> out = periphery::ChartSetUp(uint16_t(X(CHART_BASE)), uint16_t(Y(CHART_BASE)), o.z,
                                                       {{40, 30}, {120, 90}});
        out.erase(out.begin());
        return out;
    }
    if (serial == mahjong::TABLE)
        return mahjong::OpenTable(mahjong::Dealt(PLAYER));
    if (serial == SIGN)
        return {Say(HEALER, "Orrin", u"That is your house. Say \"design\" to change it.")};
    if (serial == HEALER && m_dead)
        return Resurrect();
    if (serial == shop::VENDOR || serial == COMPANION || serial == HEALER || serial == trade::PARTNER)
        return {PaperdollMessage(serial, serial == shop::VENDOR ? "Bram the Grocer" : "A citizen", 0)};
    return {};
}

std::vector<Bytes> World::BookPages(const Bytes& m)
{
    // Pages the player wrote, each its number, its line count and the lines ended by NUL; a line
    // count of 0xFFFF asks for the page instead. The reading ends at what does not add up (a page
    // the book lacks, a line cut short, a page too full), keeping the pages read before it.
    constexpr uint16_t ASKED = 0xFFFF;
    const client::BookPages header = client::BookPagesHeader(m);
    if (m.size() < client::BOOK_PAGES_AT || header.book != BOOK)
        return {};
    std::vector<BookPageFixture> asked;
    size_t at = client::BOOK_PAGES_AT;
    for (uint16_t n = header.count; n > 0 && at + 4 <= m.size(); --n) {
        const uint16_t page = ReadBe16(m, at), count = ReadBe16(m, at + 2);
        at += 4;
        if (page < 1 || page > BOOK_PAGES || (count != ASKED && count > BOOK_PAGE_LINES))
            break;
        BookPageFixture& kept = m_bookPages[page - 1];
        if (count == ASKED) {
            asked.push_back(kept);
            continue;
        }
        std::vector<std::string> lines;
        while (lines.size() < count) {
            const auto end = std::find(m.begin() + long(at), m.end(), 0);
            if (end == m.end() || size_t(end - m.begin()) - at > BOOK_LINE_BYTES)
                break;
            lines.emplace_back(m.begin() + long(at), end);
            at = size_t(end - m.begin()) + 1;
        }
        if (lines.size() < count)
            break;
        kept.lines = std::move(lines);
    }
    if (asked.empty())
        return {};
    return {BookPagesMessage(BOOK, asked)};
}

std::vector<Bytes> World::Resurrect()
{
    m_dead = false;
    m_playerHits = PLAYER_HITS;
    m_monsterHits = MONSTER_HITS;
    return {Bytes{0x2C, 1},
            Removed(SHROUD),
            m_walk.Update(),
            MobileMessage(PLAYER, m_looks.body, m_walk.X(), m_walk.Y(), 2, m_looks.skin, 1, PlayerWorn()),
            Status(m_playerHits),
            EffectMessage(3, PLAYER, PLAYER, SPELL_EFFECT, m_walk.X(), m_walk.Y(), m_walk.X(), m_walk.Y()),
            SoundMessage(SPELL_SOUND, m_walk.X(), m_walk.Y()),
            Say(HEALER, "Orrin", u"Live again, and be more careful!")};
}

std::vector<Bytes> World::Speech(const Bytes& m)
{
    const std::string text = SpokenWords(m);
    // The speaker's own line comes back to it as everyone around hears it.
    std::vector<Bytes> out{Say(PLAYER, PlayerName(), m_dead ? u"OooOOoo" : Wide(text))};
    if (m_dead) {
        out.push_back(Say(HEALER, "Orrin", u"A ghost! Come to me and I shall raise you."));
        return out;
    }
    const auto has = [&](const char* word) { return text.find(word) != std::string::npos; };
    if (has("hello") || has("hail")) {
        out.push_back(Say(shop::VENDOR, "Bram", Wide(VENDOR_GREETING)));
        out.push_back(LocalizedMessage(HEALER, "Orrin", GREETING_TEXT, u""));
        out.push_back(LocalizedMessage(COMPANION, "Tamsin", NAMED_TEXT, Wide(PlayerName())));
    } else if (has("spellbook")) {
        for (Bytes& b : Use(SPELLBOOK))
            out.push_back(std::move(b));
    } else if (has("trade")) {
        out.push_back(Say(trade::PARTNER, trade::PARTNER_NAME, u"Have a look at this glass."));
        out.push_back(trade::OpenMessage());
    } else if (has("quest")) {
        out.push_back(quest::QuestionMessage(HEALER));
    } else if (has("design")) {
        for (Bytes& b : Design())
            out.push_back(std::move(b));
    }
    return out;
}

std::vector<Bytes> World::Design()
{
    // The house stands from the first design on, and comes and goes with the range as the rest.
    if (!m_houseBuilt) {
        m_houseBuilt = true;
        PlaceHouse();
    }
    std::vector<Bytes> out = m_range.Follow(m_walk.X(), m_walk.Y());
    if (!m_range.Known(house::HOUSE))
        return {SystemLine(u"Your house is too far away to design it.")};
    if (out.empty())
        out = {house::HouseMessage(uint16_t(X(HOUSE_AT)), uint16_t(Y(HOUSE_AT))),
               house::RevisionMessage(house::REVISION)};
    out.push_back(house::DesignActionMessage(4));
    out.push_back(house::DesignMessage(0, house::REVISION, false));
    return out;
}

std::vector<Bytes> World::Walk(const Bytes& request)
{
    using Kit = datakit::DemoWorld;
    int x = 0, y = 0;
    m_walk.Target(request, x, y);
    std::vector<Bytes> out;
    if (x < Kit::FIRST_CELL || x > Kit::LAST_CELL || y < Kit::FIRST_CELL || y > Kit::LAST_CELL) {
        // The kit's map ends there: no land to stand on. The client took the step already and let
        // go of what is out of range there.
        m_range.Forget(x, y);
        out = {m_walk.Refusal(request)};
    } else {
        out = m_walk.Answer(request);
    }
    for (Bytes& b : m_range.Follow(m_walk.X(), m_walk.Y()))
        out.push_back(std::move(b));
    m_lastStep = m_ticks;
    return out;
}

std::vector<Bytes> World::Buy(const Bytes& m)
{
    const std::vector<Purchase> lines = BuyLines(m);
    uint32_t total = 0;
    for (const Purchase& p : lines)
        total += p.ware->price * p.amount;
    if (lines.empty())
        return {shop::AnswerMessage(0)};
    if (total > m_gold)
        return {shop::AnswerMessage(0), Say(shop::VENDOR, "Bram", u"Thou canst not afford that.")};
    m_gold -= total;
    std::vector<Bytes> out{shop::AnswerMessage(0)};
    for (const Purchase& p : lines) {
        // A pile of ale comes as one; other wares one by one.
        const bool pile = p.ware->graphic == ALE;
        for (uint16_t n = 0; n < (pile ? 1 : p.amount); ++n) {
            const uint32_t serial = m_nextSerial++;
            const Thing& b = m_pack[serial] = {p.ware->graphic, pile ? p.amount : uint16_t(1),
                                               BoughtX(serial), BoughtY(serial)};
            out.push_back(IntoContainer(serial, b.graphic, b.amount, b.x, b.y, BACKPACK));
        }
    }
    out.push_back(Status(m_playerHits));
    const std::string sum = std::to_string(total);
    out.push_back(
        Say(shop::VENDOR, "Bram", u"The total of thy purchase is " + Wide(sum) + u" gold. My thanks!"));
    return out;
}

std::vector<Bytes> World::Sell(const Bytes& m)
{
    // After the vendor's serial, the count and each line: the serial sold and the amount.
    constexpr size_t COUNT_AT = 7, FIRST_LINE_AT = 9, LINE_SIZE = 6;
    std::vector<Bytes> out{shop::AnswerMessage(0)};
    if (m.size() < FIRST_LINE_AT)
        return out;
    uint32_t total = 0;
    const size_t lines = ReadBe16(m, COUNT_AT);
    for (size_t i = 0, at = FIRST_LINE_AT; i < lines && at + LINE_SIZE <= m.size(); ++i, at += LINE_SIZE) {
        const auto it = m_pack.find(ReadBe32(m, at));
        const shop::Ware* ware = it == m_pack.end() ? nullptr : StockOf(it->second.graphic);
        if (!ware)
            continue;
        const uint16_t price = GrocerPays(*ware);
        Thing& thing = it->second;
        const uint16_t sold = std::min(ReadBe16(m, at + 4), thing.amount);
        total += uint32_t(price) * sold;
        thing.amount = uint16_t(thing.amount - sold);
        if (thing.amount > 0) {
            out.push_back(IntoContainer(it->first, thing.graphic, thing.amount, thing.x, thing.y, BACKPACK));
        } else {
            out.push_back(Removed(it->first));
            m_pack.erase(it);
        }
    }
    if (total == 0)
        return out;
    m_gold += total;
    out.push_back(Status(m_playerHits));
    out.push_back(
        Say(shop::VENDOR, "Bram", u"Here are " + Wide(std::to_string(total)) + u" gold for thy wares."));
    return out;
}

std::vector<Bytes> World::Lift(uint32_t serial)
{
    if (Own(serial))
        return {};
    // Things on the ground near by belong to others; farther ones are out of reach.
    int x = 0, y = 0;
    const std::pair<uint32_t, Offset> ground[] = {{BOOK, BOOK_AT}, {SIGN, SIGN_AT}};
    bool far = false;
    for (const auto& [s, at] : ground)
        if (s == serial) {
            x = X(at);
            y = Y(at);
            far = std::max(std::abs(x - m_walk.X()), std::abs(y - m_walk.Y())) > REACH;
        }
    return {Bytes{0x27, far ? REFUSE_TOO_FAR : REFUSE_NOT_YOURS}};
}

std::vector<Bytes> World::Drop(const Bytes& m)
{
    const client::Dropped drop = client::DropItem(m);
    const uint32_t serial = drop.serial, container = drop.container;
    const uint16_t x = drop.x, y = drop.y;
    // The thing leaves where it was (the backpack, the bank box, the ground, the trade) for where
    // it is put. Only what the player could lift is the player's to put down.
    if (!Own(serial))
        return {Bytes{0x29}};
    Thing thing{};
    for (std::map<uint32_t, Thing>* from : {&m_pack, &m_bank, &m_lying, &m_offered})
        if (const auto it = from->find(serial); it != from->end()) {
            thing = it->second;
            from->erase(it);
        }
    const uint16_t graphic = thing.graphic, amount = thing.amount;
    // Put down on the ground, it lies there for anyone who comes by; taken up again, it is gone
    // from there.
    m_range.Remove(serial);
    if (container == NO_SERIAL) {
        thing.x = x;
        thing.y = y;
        m_lying[serial] = thing;
        m_range.Place(serial, x, y, [=, z = m_options.z] {
            return std::vector<Bytes>{GroundItem(serial, graphic, amount, x, y, z)};
        });
        std::vector<Bytes> out = m_range.Follow(m_walk.X(), m_walk.Y());
        out.push_back(Bytes{0x29});
        return out;
    }
    const bool inside = x != 0xFFFF;
    // The player's side of a trade keeps what is put into it until the trade ends; the bank box
    // what is put into it or onto a thing in it; everything else goes into the backpack.
    const uint32_t into = container == trade::OWN_CONTAINER                  ? trade::OWN_CONTAINER
                          : container == BANK_BOX || m_bank.count(container) ? BANK_BOX
                                                                             : BACKPACK;
    thing.x = inside ? x : 60;
    thing.y = inside ? y : 60;
    (into == trade::OWN_CONTAINER ? m_offered : into == BANK_BOX ? m_bank : m_pack)[serial] = thing;
    return {IntoContainer(serial, graphic, amount, thing.x, thing.y, into), Bytes{0x29}};
}

std::vector<Bytes> World::TradeAction(const Bytes& m)
{
    constexpr size_t ACTION_AT = 3;
    if (m.size() <= ACTION_AT)
        return {};
    const client::TradeAsk ask = client::TradeAction(m);
    const uint8_t action = ask.action;
    std::vector<Bytes> out;
    if (action == 2 && ask.value != 1)
        return {trade::AcceptMessage(false, false)};
    if (action == 2) {
        // The partner accepts at once: both boxes show it, then the offers change hands.
        m_traded = true;
        m_pack[trade::OFFERED_ITEM] = {GLASS, 1, 90, 90};
        out = {trade::AcceptMessage(true, true), trade::CloseMessage(),
               IntoContainer(trade::OFFERED_ITEM, GLASS, 1, 90, 90, BACKPACK)};
        for (const auto& [serial, thing] : m_offered)
            out.push_back(Removed(serial));
        out.push_back(SystemLine(u"The trade is complete: " + Wide(trade::PARTNER_NAME) +
                                 u"'s glass is in your backpack."));
    } else if (action == 1) {
        out = {trade::CloseMessage()};
        for (const auto& [serial, thing] : m_offered) {
            m_pack[serial] = thing;
            out.push_back(IntoContainer(serial, thing.graphic, thing.amount, thing.x, thing.y, BACKPACK));
        }
        out.push_back(SystemLine(u"The trade is cancelled: your offer is back in your backpack."));
    }
    m_offered.clear();
    return out;
}

std::vector<Bytes> World::Target(const Bytes& m)
{
    constexpr size_t TARGET_REPLY_SIZE = 19;
    if (!m_spellPending || m.size() < TARGET_REPLY_SIZE)
        return {};
    m_spellPending = false;
    const client::Targeted target = client::TargetReply(m);
    const uint32_t clicked = target.serial;
    if (clicked == 0 && target.x == 0xFFFF)
        return {SystemLine(u"The spell fizzles.")};
    int tx = target.x, ty = target.y;
    std::vector<Bytes> out;
    out.push_back(EffectMessage(0, PLAYER, clicked, SPELL_EFFECT, m_walk.X(), m_walk.Y(), tx, ty));
    out.push_back(SoundMessage(SPELL_SOUND, tx, ty));
    if (clicked == MONSTER) {
        m_monsterHits = uint16_t(std::max(0, m_monsterHits - SPELL_DAMAGE));
        out.push_back(DamageMessage(MONSTER, SPELL_DAMAGE));
        out.push_back(HitsMessage(MONSTER, MONSTER_HITS, m_monsterHits));
    }
    return out;
}

std::vector<Bytes> World::Party(const Bytes& m)
{
    const uint8_t code = client::PartyCode(m);
    if (code == 8 && !m_inParty) {
        m_inParty = true;
        Bytes list{1, 2};
        AppendBe32(list, PLAYER);
        AppendBe32(list, COMPANION);
        return {Extended(0x06, list), CompanionStatus(), PartyTextMessage(COMPANION, COMPANION_PARTY_LINE)};
    }
    if (code == 4 && m_inParty) {
        const std::u16string line = client::PartyLine(m);
        return {PartyTextMessage(PLAYER, line), PartyTextMessage(COMPANION, COMPANION_PARTY_ANSWER)};
    }
    return {};
}

std::vector<Bytes> World::Fight()
{
    // One round: the monster swings and hits; the player's blow lands back.
    std::vector<Bytes> out{SwingMessage(MONSTER, PLAYER)};
    ++m_rounds;
    if (m_rounds > ROUNDS_TO_DEATH) {
        m_fighting = false;
        m_dead = true;
        m_war = false;
        m_playerHits = 0;
        out.push_back(DamageMessage(PLAYER, uint8_t(MONSTER_DAMAGE)));
        out.push_back(HitsMessage(PLAYER, PLAYER_HITS, 0));
        out.push_back(Bytes{0x2C, 0});
        // A ghost wears only its shroud: the clothes, hair and torch leave with the body (they
        // come back with the living one). The ghost's body is drawn as a living person's, so the
        // shroud is what shows the player dead.
        for (uint32_t worn : WORN)
            out.push_back(Removed(worn));
        Bytes shroud{0x2E};
        AppendBe32(shroud, SHROUD);
        AppendBe16(shroud, SHROUD_GRAPHIC);
        shroud.push_back(0);
        shroud.push_back(SHROUD_LAYER);
        AppendBe32(shroud, PLAYER);
        AppendBe16(shroud, 0);
        out.push_back(shroud);
        Bytes ghost = m_walk.Update();
        ghost[5] = uint8_t(GHOST_BODY >> 8);
        ghost[6] = uint8_t(GHOST_BODY & 0xFF);
        out.push_back(ghost);
        out.push_back(Bytes{0x72, 0, 0, 0x32, 0});
        // The fight is over: no one is the player's combatant, and the monster is drawn in its
        // own colours again rather than in the hue that marks whom the player fights.
        out.push_back(Bytes{0xAA, 0, 0, 0, 0});
        out.push_back(Bytes{0x31});
        out.push_back(SystemLine(u"You are dead. Double-click the healer to live again."));
        return out;
    }
    m_playerHits = uint16_t(std::max(1, m_playerHits - MONSTER_DAMAGE));
    out.push_back(DamageMessage(PLAYER, uint8_t(MONSTER_DAMAGE)));
    out.push_back(HitsMessage(PLAYER, PLAYER_HITS, m_playerHits));
    out.push_back(Status(m_playerHits));
    m_monsterHits = uint16_t(std::max(1, m_monsterHits - SWING_DAMAGE));
    out.push_back(SwingMessage(PLAYER, MONSTER));
    out.push_back(DamageMessage(MONSTER, uint8_t(SWING_DAMAGE)));
    out.push_back(HitsMessage(MONSTER, MONSTER_HITS, m_monsterHits));
    return out;
}

std::vector<Bytes> World::Answer(const Bytes& m)
{
    if (m.empty())
        return {};
    std::vector<Bytes> out;
    switch (m[0]) {
    case 0x02:
        out = Walk(m);
        break;
    case 0xC8:
        // The range the client asks for: the shard answers with the one it keeps to.
        if (m.size() >= 2) {
            out = {Bytes{0xC8, uint8_t(m_range.SetRange(m[1]))}};
            for (Bytes& b : m_range.Follow(m_walk.X(), m_walk.Y()))
                out.push_back(std::move(b));
        }
        break;
    case 0x22:
        out = {m_walk.Update()};
        break;
    case 0x06:
        out = Use(client::ObjectSerial(m));
        break;
    case 0x09: {
        const uint32_t serial = client::ObjectSerial(m);
        const std::string own = PlayerName();
        const std::pair<uint32_t, const char*> names[] = {{PLAYER, own.c_str()},
                                                          {COMPANION, "Tamsin"},
                                                          {HEALER, "Orrin the Healer"},
                                                          {MONSTER, "a swamp troll"},
                                                          {ANIMAL, "a grey cat"},
                                                          {shop::VENDOR, "Bram the Grocer"},
                                                          {BOOK, "a book"},
                                                          {SIGN, "a house sign"},
                                                          {periphery::BOARD, "the town board"},
                                                          {periphery::CHART, "a course chart"},
                                                          {mahjong::TABLE, "a game table"},
                                                          {ENTRY_BARREL, "a barrel"},
                                                          {ENTRY_CRATE, "a crate"},
                                                          {trade::PARTNER, trade::PARTNER_NAME.c_str()}};
        for (const auto& [s, name] : names)
            if (s == serial)
                out = {AsciiSpeechMessage(serial, 6, name, name)};
        break;
    }
    case 0x34:
        if (client::MobileQuery(m).type == 4)
            out = {client::MobileQuery(m).serial == COMPANION ? CompanionStatus() : Status(m_playerHits)};
        else if (client::MobileQuery(m).type == 5) {
            std::vector<world::SkillRow> rows;
            for (uint16_t skill = 0; skill < 8; ++skill)
                rows.push_back({skill, uint16_t(300 + 55 * skill), uint16_t(300 + 55 * skill), 0, 1000});
            out = {world::SkillListMessage(0x02, rows)};
        }
        break;
    case 0xAD:
        out = Speech(m);
        break;
    case 0x07:
        out = Lift(client::ObjectSerial(m));
        break;
    case 0x08:
        out = Drop(m);
        break;
    case 0x13: {
        const uint32_t serial = client::ObjectSerial(m);
        m_range.Remove(serial);
        out = {Bytes{0x2E}, Bytes{0x29}};
        AppendBe32(out[0], serial);
        AppendBe16(out[0], GLASS);
        out[0].push_back(0);
        out[0].push_back(client::WearLayer(m));
        AppendBe32(out[0], PLAYER);
        AppendBe16(out[0], 0);
        break;
    }
    case 0x72:
        if (m.size() >= 2 && !m_dead) {
            m_war = client::WarFlag(m);
            out = {Bytes{0x72, uint8_t(m_war), 0, 0x32, 0}};
        }
        break;
    case 0x05:
        if (client::ObjectSerial(m) == MONSTER && !m_dead) {
            Bytes ok{0xAA};
            AppendBe32(ok, MONSTER);
            out = {ok, SystemLine(u"The swamp troll attacks you!")};
            m_fighting = true;
            m_rounds = 0;
        }
        break;
    case 0x12:
        if (client::TextCommandType(m) == 0x27 || client::TextCommandType(m) == 0x56) {
            m_spellPending = true;
            out = {Bytes{0x6C, 0, 0x5E, 0xE1, 0x10, 0x01, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
        }
        break;
    case 0x6C:
        out = Target(m);
        break;
    case 0x71:
        if (m.size() >= 12 && client::BoardRequest(m).action == 4)
            out = periphery::BoardSummaries();
        else if (m.size() >= 12 && client::BoardRequest(m).action == 3)
            out = {periphery::BoardBody(client::BoardRequest(m).message,
                                        BoardLines(client::BoardRequest(m).message))};
        break;
    case 0x3B:
        out = Buy(m);
        break;
    case 0x9F:
        out = Sell(m);
        break;
    case 0x6F:
        out = TradeAction(m);
        break;
    case 0x9B: {
        // A help request opens the help pages on a topic (0xBF 0x17: show, with the open flag).
        Bytes show{1};
        AppendBe32(show, HELP_TOPIC);
        show.push_back(1);
        out = {Extended(0x17, show)};
        break;
    }
    case 0xB1:
        if (m.size() >= 15 && client::ServerGumpReply(m).gump == quest::GUMP_ID)
            out = {Say(HEALER, "Orrin", quest::Answer(client::ServerGumpReply(m).button))};
        break;
    case 0xB5: {
        // The chat server's welcome: the window with the player's own name, the channel joined
        // with its members, a member's line and the channel's notice.
        const std::u16string own = Wide(PlayerName());
        out = {ChatCommandMessage(1005, "ENU", own, u""),
               ChatCommandMessage(1000, "ENU", CHAT_CHANNEL, u"0"),
               ChatCommandMessage(1009, "ENU", CHAT_CHANNEL, u""),
               ChatCommandMessage(1006, "ENU", u"0" + own, u""),
               ChatCommandMessage(1006, "ENU", u"0Tamsin", u""),
               ChatCommandMessage(37, "ENU", u"0Tamsin", CHAT_LINE),
               ChatTextMessage("ENU", 5, u"Type a line below and press Enter to speak on the channel.")};
        break;
    }
    case 0xB3: {
        // A line typed into the chat window comes back to everyone on the channel.
        const std::u16string line = client::ChatText(m);
        // The first unit is the command: 'a' a line to the channel; the others (leaving with 'X',
        // joining, whispering) change nothing the demo shows.
        if (line.size() > 1 && line[0] == u'a')
            out = {ChatCommandMessage(37, "ENU", u"0" + Wide(PlayerName()), line.substr(1))};
        break;
    }
    case 0x66:
        out = BookPages(m);
        break;
    case 0xA7:
        out = {TipMessage(0, ++m_nextTip, "Single-click the grocer for his menu: buy, sell or bank.")};
        break;
    case 0xD7:
        if (m.size() >= 10 && client::HouseCommand(m) == 4)
            out = {house::DesignActionMessage(5), SystemLine(u"Your design is built.")};
        break;
    case 0xBF: {
        const uint16_t sub = client::ExtendedSub(m);
        if (sub == 0x13) {
            const uint32_t serial = client::PopupSerial(m);
            Bytes menu;
            AppendBe16(menu, 1);
            AppendBe32(menu, serial);
            std::vector<uint16_t> entries;
            if (serial == shop::VENDOR)
                entries = {MENU_BUY, MENU_SELL, MENU_BANK};
            menu.push_back(uint8_t(entries.size()));
            for (uint16_t e : entries) {
                AppendBe16(menu, e);
                AppendBe16(menu, e);
                AppendBe16(menu, 0);
            }
            if (!entries.empty())
                out = {Extended(0x14, menu)};
        } else if (sub == 0x15 && client::PopupSerial(m) == shop::VENDOR) {
            const uint16_t tag = client::PopupChoice(m);
            if (tag == MENU_BUY)
                out = {shop::OpenShopMessage()};
            else if (tag == MENU_SELL) {
                // What the player carries that the grocer buys, at his prices.
                std::vector<SellFixture> offer;
                for (const auto& [serial, thing] : m_pack)
                    if (const shop::Ware* ware = StockOf(thing.graphic))
                        offer.push_back(
                            {serial, thing.graphic, 0, thing.amount, GrocerPays(*ware), ware->name});
                out = {offer.empty() ? Say(shop::VENDOR, "Bram", u"Thou hast nothing I would buy.")
                                     : SellListMessage(shop::VENDOR, offer)};
            } else if (tag == MENU_BANK) {
                std::vector<Content> contents;
                for (const auto& [serial, thing] : m_bank)
                    contents.push_back({serial, thing.graphic, thing.amount, thing.x, thing.y});
                out = OpenContainer(BANK_BOX, BANK_ART, contents);
                out.insert(out.begin(), IntoContainer(BANK_BOX, BAG_GRAPHIC, 1, 0, 0, PLAYER));
            }
        } else if (sub == 0x06) {
            out = Party(m);
        } else if (sub == 0x1C) {
            m_spellPending = true;
            Bytes target{0x6C, 0};
            AppendBe32(target, SPELL_CURSOR);
            target.push_back(1);
            target.resize(19, 0);
            out = {target};
        } else if (sub == 0x1E) {
            out = {house::DesignMessage(0, house::REVISION, false)};
        }
        break;
    }
    default:
        break;
    }
    return Record(std::move(out));
}

std::vector<Bytes> World::Idle()
{
    std::vector<Bytes> out;
    ++m_ticks;
    // The troll fights only a player it can reach; one who walked out of its sight ends the
    // fight, and no one is the player's combatant any more.
    if (m_fighting && !m_range.InRange(MONSTER)) {
        m_fighting = false;
        out.push_back(Bytes{0xAA, 0, 0, 0, 0});
    }
    if (m_fighting && m_ticks % 4 == 0) {
        out = Fight();
    } else if (m_ticks % 2 == 0) {
        // The cat walks to and fro along its row; the companion keeps beside the player.
        // Once the player has stood a while, the client's player stands where the shard's does.
        if (m_ticks - m_lastStep >= SETTLE_BEATS)
            for (Bytes& m : m_range.Settle())
                out.push_back(std::move(m));
        const int step = m_animalStep++ % (2 * ANIMAL_SPAN);
        m_animalX = X(ANIMAL_AT) + (step < ANIMAL_SPAN ? step : 2 * ANIMAL_SPAN - step);
        m_animalFacing = step < ANIMAL_SPAN ? EAST : WEST;
        for (Bytes& m :
             m_range.Moved(ANIMAL, m_animalX, Y(ANIMAL_AT),
                           MovingMessage(ANIMAL, ANIMAL_BODY, m_animalX, Y(ANIMAL_AT), m_animalFacing)))
            out.push_back(std::move(m));
        if (m_inParty &&
            (std::abs(m_companionX - (m_walk.X() - 1)) + std::abs(m_companionY - (m_walk.Y() + 1))) > 0) {
            m_companionX += (m_walk.X() - 1 > m_companionX) - (m_walk.X() - 1 < m_companionX);
            m_companionY += (m_walk.Y() + 1 > m_companionY) - (m_walk.Y() + 1 < m_companionY);
            for (Bytes& m :
                 m_range.Moved(COMPANION, m_companionX, m_companionY,
                               MovingMessage(COMPANION, MAN, m_companionX, m_companionY, SOUTH_WEST, 0x83F0)))
                out.push_back(std::move(m));
        }
    }
    return Record(std::move(out));
}

std::shared_ptr<World> Configure(LoginScenarioOptions& options)
{
    // Context menus on; chat comes with the feature message at world entry.
    options.featureFlags |= 0x08;
    auto world = std::make_shared<World>(options);
    options.enter = [world](const Bytes& request) { return world->Enter(request); };
    options.answer = [world](const Bytes& m) { return world->Answer(m); };
    options.idle = [world] { return world->Idle(); };
    return world;
}

std::vector<uint32_t> TownSerials()
{
    return {COMPANION, HEALER,           MONSTER,          ANIMAL,         shop::VENDOR, trade::PARTNER, BOOK,
            SIGN,      periphery::BOARD, periphery::CHART, mahjong::TABLE, ENTRY_BARREL, ENTRY_CRATE};
}

std::vector<Bytes> Sent(const World& world)
{
    return world.Sent();
}

std::u16string PlayingName(const World& world)
{
    return Wide(world.Playing());
}

std::string StarterLayout()
{
    DesktopFile layout;
    layout.playerSerial = PLAYER;
    layout.hasSerial = true;
    DesktopRecord chat;
    chat.kind = DSK_CHAT;
    chat.x = CHAT_X;
    chat.y = CHAT_Y;
    chat.wide = CHAT_WIDTH;
    chat.high = CHAT_HEIGHT;
    // The member list's width and the typing pane's height.
    chat.panel1 = 200;
    chat.panel2 = 60;
    layout.records.push_back(chat);
    return FormatDesktopFile(layout);
}

} // namespace testshard::demo
