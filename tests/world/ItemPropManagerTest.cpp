// The item-property cache: revisions and when they ask, the request pump's pacing and expiry,
// placeholders of the single-click mode, eviction order, the HTML texts and the list message.
#include "ObjectFixture.h"

#include "config/ConfigOptions.h"
#include "core/DebugTrace.h"
#include "core/UnicodeString.h"
#include "platform/Clock.h"
#include "world/ItemPropManager.h"

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

using W = datakit::DemoWorld;
using IPM = CItemPropManager;

// Stands in for the system clock and the trace output. Its members are static over one shared
// state so that they can be handed over as plain functions. That state outlives a test, so SetUp
// puts the time back to 100000 and empties the traces. Time moves only when a test adds to `now`.
struct PropClock {
    uint32_t now = 100000;
    static PropClock& state()
    {
        static PropClock s;
        return s;
    }
    static uint32_t tick() { return state().now; }
    std::vector<std::string> traces;
    static void trace(const char* line) { state().traces.push_back(line); }
};

// Casts each 16-bit unit to a char, which keeps plain ASCII intact. A unit above 0xFF would lose
// its upper byte, so the texts compared through this must stay ASCII.
std::string narrow(const UnicodeString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text[i]);
    return out;
}

// Texts "<id>:~1~|~2~" fill their tokens from the tab-separated arguments, as the language
// manager does, so a test sees which arguments reached which line.
class FakeServices : public NullItemPropServices {
public:
    void getString(UnicodeString& out, uint32_t id) override
    {
        auto it = texts.find(id);
        out = it == texts.end() ? "?" : it->second.c_str();
    }
    // Splits the arguments at tabs and puts part n in place of token ~n~: "10\t20" turns
    // "durability ~1~ / ~2~" into "durability 10 / 20". A token without a part stays in the text,
    // which the name test relies on. `arguments` must point to a terminated string, since a
    // std::u16string is built from it.
    void formatWithArguments(UnicodeString& text, const char16_t* arguments, uint32_t) override
    {
        std::u16string args(arguments);
        std::vector<std::u16string> parts;
        size_t start = 0;
        for (size_t tab; (tab = args.find(u'\t', start)) != std::u16string::npos; start = tab + 1)
            parts.push_back(args.substr(start, tab - start));
        // The loop stops at the last tab, so the piece after it is added here. Text without a tab
        // therefore gives one part, and an empty text one empty part.
        parts.push_back(args.substr(start));
        std::u16string out(text.GetBuffer());
        for (size_t i = 0; i < parts.size(); ++i) {
            // The part's number is a single character counted up from '1', so this works for at
            // most nine arguments.
            const std::u16string token = u"~" + std::u16string(1, char16_t(u'1' + i)) + u"~";
            // Each search starts again at the beginning of the text, so a token that occurs twice
            // is filled twice. An argument must not contain its own token, or the loop would not
            // end.
            for (size_t at; (at = out.find(token)) != std::u16string::npos;)
                out.replace(at, token.size(), parts[i]);
        }
        text = out.c_str();
    }
    bool rightButtonHeld() override { return rightHeld; }
    bool worldEntered() override { return inWorld; }
    // Requests are only recorded; no answer follows by itself. A test plays the server by calling
    // store() or by passing in a list message.
    void sendRequest(uint32_t serial) override { sent.push_back(serial); }
    bool shopHolds(uint32_t serial) override { return shop.count(serial) != 0; }
    void propertiesArrived(uint32_t serial) override { arrived.push_back(serial); }

    // The words are in lower case on purpose: capitals in an expected result, as in "Weight: 3
    // Stones", show that the manager put them there. An id not listed here reads "?".
    std::map<uint32_t, std::string> texts = {
        {IPM::AMOUNT_NAME_ID, "~1~ ~2~"},
        {IPM::STRENGTH_REQUIREMENT_ID, "strength requirement ~1~"},
        {1000, "plain name"},
        {1001, "weight: ~1~ stones"},
        {1002, "durability ~1~ / ~2~"},
    };
    bool rightHeld = false;
    bool inWorld = true;
    std::vector<uint32_t> sent;
    std::set<uint32_t> shop;
    std::vector<uint32_t> arrived;
};

class ItemPropTest : public ObjectFixture {
protected:
    // The cache and the pending requests are static and survive from one test to the next, so they
    // are emptied before each. The base fixture comes first because it sets up the world that the
    // tests place their items in.
    void SetUp() override
    {
        ObjectFixture::SetUp();
        SetTickFunction(PropClock::tick);
        SetDebugTraceSink(PropClock::trace);
        PropClock::state().now = 100000;
        PropClock::state().traces.clear();
        IPM::state().cache.clear();
        IPM::state().pending.clear();
        IPM::SetServices(&services);
        setMode("Follow Mouse");
    }
    // The manager holds a pointer to this fixture's `services`, which dies with the fixture, so it
    // is taken back first. The clock and trace functions are released before the base fixture is
    // torn down.
    void TearDown() override
    {
        IPM::SetServices(nullptr);
        IPM::state().cache.clear();
        IPM::state().pending.clear();
        setMode("Follow Mouse");
        SetTickFunction(nullptr);
        SetDebugTraceSink(nullptr);
        ObjectFixture::TearDown();
    }

    static void setMode(const char* mode)
    {
        std::snprintf(Options::state().ItemPropsMode, sizeof Options::state().ItemPropsMode, "%s", mode);
    }
    // The manager's maps are keyed by signed serials, hence the cast here and wherever a test
    // looks into them directly.
    static bool pending(uint32_t serial) { return IPM::state().pending.count(int32_t(serial)) != 0; }
    // Plays a complete list arriving: forget, store each line, report the request done. Without
    // Forget, a second call with the same revision would add to the lines already held instead of
    // replacing them, and the table-driven tests reuse one serial and revision for several cases.
    static void store(uint32_t serial, uint32_t revision,
                      std::initializer_list<std::pair<uint32_t, const char16_t*>> lines)
    {
        IPM::Forget(serial);
        for (const auto& [id, text] : lines)
            IPM::StoreProperties(serial, revision, id, text);
        IPM::RequestDone(serial);
    }
    static std::string nameText(uint32_t serial, bool centred, bool keepAmount)
    {
        UnicodeString out;
        IPM::GetNameText(out, serial, centred, keepAmount);
        return narrow(out);
    }
    static std::string propertiesText(uint32_t serial, bool centred, bool quiet)
    {
        UnicodeString out;
        IPM::GetPropertiesText(out, serial, centred, quiet);
        return narrow(out);
    }

    FakeServices services;
};

// Each row starts from an empty cache and queue. With revision 5 cached, announcing 5 or 4 queues
// nothing and 6 queues a request; with nothing cached even revision 0 does.
TEST_F(ItemPropTest, RevisionQueuesOnlyAMissingOrOlderList)
{
    const uint32_t serial = item(1, W::ALE, 31, 31)->serial;
    const struct {
        int cachedRevision; // -1: nothing cached
        uint32_t announced;
        bool queued;
    } cases[] = {{-1, 0, true}, {5, 5, false}, {5, 4, false}, {5, 6, true}};
    for (const auto& c : cases) {
        IPM::state().cache.clear();
        IPM::state().pending.clear();
        if (c.cachedRevision >= 0)
            store(serial, uint32_t(c.cachedRevision), {{1000, nullptr}});
        IPM::HandleRevision(serial, c.announced);
        EXPECT_EQ(pending(serial), c.queued) << c.cachedRevision << " then " << c.announced;
    }
}

TEST_F(ItemPropTest, SingleClickDefersItemsLyingInTheWorld)
{
    setMode("Single Click");
    CDynamicObj* crate = item(1, W::CRATE, 31, 31);
    const uint32_t ground = item(2, W::ALE, 31, 30)->serial;
    const uint32_t inside = contained(3, W::GLASS, crate->serial)->serial;
    const uint32_t unknown = itemSerial(99);
    // Same announcement, three outcomes to tell apart: the item on the ground becomes a
    // placeholder, while the one in the crate and the serial without an object are queued as
    // usual.
    for (uint32_t serial : {ground, inside, unknown})
        IPM::HandleRevision(serial, 1);
    EXPECT_TRUE(IPM::IsStale(ground));
    EXPECT_FALSE(pending(ground));
    EXPECT_TRUE(pending(inside));
    EXPECT_TRUE(pending(unknown));
    // A placeholder still needs its list; another revision keeps it deferred.
    EXPECT_TRUE(IPM::NeedsUpdate(ground, 1));
    EXPECT_EQ(IPM::GetPropertyCount(ground), 0);

    // Leaving the mode queues the placeholders; entering it turns the queue into placeholders.
    IPM::RequestAllStale();
    EXPECT_TRUE(pending(ground));
    // Here the place of an item no longer matters: whatever was queued becomes a placeholder,
    // including the contained item and the unknown serial that the announcement above had queued.
    IPM::StaleAllPending();
    EXPECT_TRUE(IPM::state().pending.empty());
    for (uint32_t serial : {ground, inside, unknown})
        EXPECT_TRUE(IPM::IsStale(serial)) << std::hex << serial;
    // A list that arrives ends the placeholder.
    store(inside, 2, {{1000, nullptr}});
    EXPECT_FALSE(IPM::IsStale(inside));
}

// Sixteen requests against a limit of fifteen leave one waiting, so the test can see when a slot
// becomes free. The clock runs from 100000 for the first batch to 101000 for the sixteenth, then
// to 101500, 101501 and 106501.
TEST_F(ItemPropTest, PumpKeepsFifteenInFlightAndDropsUnansweredOnes)
{
    std::vector<uint32_t> serials;
    for (uint32_t n = 1; n <= 16; ++n) {
        serials.push_back(item(n, W::ALE, 31, 31)->serial);
        IPM::QueueRequest(serials.back());
    }
    IPM::QueueRequest(serials[0]); // already present: nothing changes
    IPM::Pump();
    ASSERT_EQ(services.sent.size(), 15u);
    EXPECT_EQ(services.sent.front(), serials[0]);
    IPM::Pump();
    EXPECT_EQ(services.sent.size(), 15u) << "nothing goes out twice while fifteen are in flight";

    // Answering the fourth request frees one slot, which the next pump gives to the sixteenth
    // serial. It goes out 1000 ms after the others, so its waiting time ends later.
    store(serials[3], 1, {{1000, nullptr}});
    EXPECT_EQ(services.arrived, std::vector<uint32_t>{serials[3]});
    PropClock::state().now += 1000;
    IPM::Pump();
    ASSERT_EQ(services.sent.size(), 16u);
    EXPECT_EQ(services.sent.back(), serials[15]);

    // The first fourteen were sent 1500 ms ago: still waiting. One more millisecond drops them
    // for good; the sixteenth, sent later, stays.
    PropClock::state().now += 500;
    IPM::Pump();
    EXPECT_EQ(IPM::state().pending.size(), 15u);
    // At 101501 the fourteen unanswered requests are 1501 ms old and go, while the sixteenth is
    // 501 ms old and stays. The limit is thus passed only above 1500 ms.
    PropClock::state().now += 1;
    IPM::Pump();
    EXPECT_EQ(IPM::state().pending.size(), 1u);
    EXPECT_TRUE(pending(serials[15]));
    ASSERT_FALSE(PropClock::state().traces.empty());
    EXPECT_NE(PropClock::state().traces.back().find("ItemProp Todo: 1 pending, 1 in list"),
              std::string::npos);
    // At 106501 the last request is 5501 ms old and is dropped too. The count of sent requests
    // stays at sixteen, which shows that an expired request is not repeated.
    PropClock::state().now += 5000;
    const size_t traced = PropClock::state().traces.size();
    IPM::Pump();
    EXPECT_TRUE(IPM::state().pending.empty());
    EXPECT_EQ(services.sent.size(), 16u);
    EXPECT_EQ(PropClock::state().traces.size(), traced) << "an idle pump stays quiet";
}

// Three kinds of serial: one with an object in the world, one that only the shop knows, and one
// known to neither. The first two are sent, the last is dropped without being sent.
TEST_F(ItemPropTest, PumpWaitsAndDropsSerialsNoLongerAnywhere)
{
    const uint32_t known = item(1, W::ALE, 31, 31)->serial;
    const uint32_t offered = itemSerial(50);
    const uint32_t gone = itemSerial(51);
    services.shop.insert(offered);
    for (uint32_t serial : {known, offered, gone})
        IPM::QueueRequest(serial);

    // The two conditions are tried one at a time, so each must hold the pump back by itself. A
    // pump held back also drops nothing: even the serial known to neither is still pending
    // afterwards.
    services.rightHeld = true;
    IPM::Pump();
    services.rightHeld = false;
    services.inWorld = false;
    IPM::Pump();
    EXPECT_TRUE(services.sent.empty());
    EXPECT_EQ(IPM::state().pending.size(), 3u);

    services.inWorld = true;
    IPM::Pump();
    EXPECT_EQ(services.sent, (std::vector<uint32_t>{known, offered}));
    EXPECT_FALSE(pending(gone));
}

TEST_F(ItemPropTest, StoredLinesFollowTheRevision)
{
    const uint32_t serial = itemSerial(7);
    IPM::StoreProperties(serial, 3, 1000, nullptr);
    IPM::StoreProperties(serial, 3, 1001, u"5");
    IPM::StoreProperties(serial, 3, 1002, u"10\t20");
    IPM::StoreProperties(serial, 3, 1001, u"6"); // the same id again: replaced, moved last
    // A reference into the cache entry, valid only while that entry keeps these lines. It is read
    // before the calls below that store another revision and forget the serial. After the four
    // calls the order is 1000, 1002, 1001, the last holding "6".
    const auto& lines = IPM::state().cache.at(int32_t(serial))->lines;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].id, 1002u);
    EXPECT_EQ(lines[2].text, u"6");
    EXPECT_FALSE(lines[0].hasText);
    EXPECT_FALSE(IPM::NeedsUpdate(serial, 3));

    IPM::StoreProperties(serial, 4, 1000, nullptr); // another revision starts afresh
    EXPECT_EQ(IPM::GetPropertyCount(serial), 1);
    IPM::Forget(serial);
    EXPECT_EQ(IPM::GetPropertyCount(serial), 0);
    EXPECT_TRUE(IPM::NeedsUpdate(serial, 0));
}

// With "12\tred apples" the name is "Red Apples", or "12 Red Apples" when the amount is kept. An
// argument without a tab has no name part to fall back on, so "12" stays and the second token is
// left unfilled.
TEST_F(ItemPropTest, NameTextDropsTheAmountUnlessAsked)
{
    const struct {
        uint32_t id;
        const char16_t* arguments;
        bool centred, keepAmount;
        const char* want;
    } cases[] = {
        {IPM::AMOUNT_NAME_ID, u"12\tred apples", false, false, "Red Apples"},
        {IPM::AMOUNT_NAME_ID, u"12\tred apples", false, true, "12 Red Apples"},
        {IPM::AMOUNT_NAME_ID, u"12\tred apples", true, false, "<CENTER>Red Apples</CENTER>"},
        {IPM::AMOUNT_NAME_ID, u"12", false, false, "12 ~2~"},
        {1000, nullptr, false, false, "Plain Name"},
        {1001, u"3", false, false, "Weight: 3 Stones"},
    };
    const uint32_t serial = itemSerial(8);
    for (const auto& c : cases) {
        store(serial, 1, {{c.id, c.arguments}});
        EXPECT_EQ(nameText(serial, c.centred, c.keepAmount), c.want) << c.want;
    }
    // A serial without a list gives an empty name, but centring still adds its tags around it.
    // GetPropertiesText differs: its quiet form returns no tags at all.
    EXPECT_EQ(nameText(itemSerial(9), true, false), "<CENTER></CENTER>");
    EXPECT_EQ(nameText(itemSerial(9), false, false), "");
}

// The first line, id 1000, is the name and does not appear among the properties. Strength 40
// against a requirement of 45 turns the line red, while exactly 45 is enough. The -1 row needs a
// signed comparison: as an unsigned number it would exceed 45 and the line would lose its colour.
TEST_F(ItemPropTest, PropertiesTextMarksStrengthThePlayerLacks)
{
    const uint32_t serial = itemSerial(10);
    store(serial, 1,
          {{1000, nullptr}, {1001, u"4"}, {IPM::STRENGTH_REQUIREMENT_ID, u"45"}, {1002, u"10\t20"}});
    // The colour goes back to white before the line break, so the durability line that follows is
    // not red as well.
    const std::string red = "<BR><BASEFONT COLOR=#FF0000>Strength Requirement 45<BASEFONT COLOR=#FFFFFF><BR>";
    const std::string plain = "<BR>Strength Requirement 45<BR>";
    const struct {
        int strength;
        bool centred;
        std::string want;
    } cases[] = {
        {40, false, "Weight: 4 Stones" + red + "Durability 10 / 20"},
        {45, false, "Weight: 4 Stones" + plain + "Durability 10 / 20"},
        {-1, true, "<CENTER>Weight: 4 Stones" + red + "Durability 10 / 20</CENTER>"},
    };
    for (const auto& c : cases) {
        player->strength = c.strength;
        EXPECT_EQ(propertiesText(serial, c.centred, false), c.want) << c.strength;
    }

    // A list holding just the name has no properties to show. The notice then takes their place,
    // centred if asked, unless the quiet form is wanted.
    const uint32_t nameOnly = itemSerial(11);
    store(nameOnly, 1, {{1000, nullptr}});
    EXPECT_EQ(propertiesText(nameOnly, false, false), "No significant properties...");
    EXPECT_EQ(propertiesText(nameOnly, true, false), "<CENTER>No significant properties...</CENTER>");
    EXPECT_EQ(propertiesText(nameOnly, true, true), "");
    EXPECT_EQ(propertiesText(itemSerial(12), false, true), "");
}

TEST_F(ItemPropTest, EvictionSparesWhatThePlayerCanStillSee)
{
    CDynamicObj* crate = item(1, W::CRATE, 31, 31);
    const uint32_t ground = item(2, W::ALE, 31, 30)->serial;
    const uint32_t inside = contained(3, W::GLASS, crate->serial)->serial;
    const uint32_t gone = 5; // lower than every item serial: first in every pass
    const uint32_t held = 6;
    // The held serial is set directly and has no object behind it, so its survival below comes
    // from being held and not from being found in the world.
    CObjectManager::state().held.serial = held;
    for (uint32_t serial : {ground, inside, gone, held})
        store(serial, 1, {{1000, nullptr}});

    // What is left after each successive Evict(1). The serial without an object goes first, then
    // the item on the ground, then the one in the crate. The held one stays even when it is the
    // only entry left.
    const std::vector<std::set<uint32_t>> survivors = {
        {ground, inside, held},
        {inside, held},
        {held},
        {held},
    };
    for (const auto& want : survivors) {
        IPM::Evict(1);
        std::set<uint32_t> left;
        for (const auto& entry : IPM::state().cache)
            left.insert(uint32_t(entry.first));
        EXPECT_EQ(left, want);
    }
    // With the ground item back in the cache beside the held one, Clear has something to remove
    // and something to spare. It also empties the request queue.
    store(ground, 1, {{1000, nullptr}});
    IPM::QueueRequest(ground);
    IPM::Clear();
    EXPECT_TRUE(IPM::state().pending.empty());
    ASSERT_EQ(IPM::state().cache.size(), 1u);
    EXPECT_EQ(IPM::state().cache.begin()->first, int32_t(held));
    // This serial lives in the object manager's shared state and not in the fixture, so the test
    // puts it back itself.
    CObjectManager::state().held.serial = 0;
}

TEST_F(ItemPropTest, TheEntryPastTheLimitMakesRoomFromSerialsNoLongerInTheWorld)
{
    const uint32_t ground = item(1, W::ALE, 31, 30)->serial;
    IPM::MarkStale(ground);
    // Indexing the map is enough to create an entry, and only the number of entries matters here.
    // The ground item's placeholder comes on top, so the cache stands one above MAX_ENTRIES before
    // anything is stored.
    for (uint32_t serial = 1; serial <= IPM::MAX_ENTRIES; ++serial)
        IPM::state().cache[int32_t(serial)];
    ASSERT_EQ(IPM::state().cache.size(), IPM::MAX_ENTRIES + 1);
    IPM::StoreProperties(ground, 1, 1000, nullptr); // known serial: nothing evicted
    EXPECT_EQ(IPM::state().cache.size(), IPM::MAX_ENTRIES + 1);
    IPM::StoreProperties(itemSerial(2), 1, 1000, nullptr);
    // The new serial first makes the cache give up EVICT_BATCH entries and then adds its own,
    // hence the final + 1. Entries go in rising order of serial; the player's is passed over, so
    // the batch reaches one number further, to EVICT_BATCH + 1. This holds as long as
    // PLAYER_SERIAL lies within that range.
    EXPECT_EQ(IPM::state().cache.size(), IPM::MAX_ENTRIES + 1 - IPM::EVICT_BATCH + 1);
    // The player is in the world: its serial among the numbers survives, the next one goes.
    EXPECT_EQ(IPM::state().cache.count(1), 0u);
    EXPECT_EQ(IPM::state().cache.count(int32_t(PLAYER_SERIAL)), 1u);
    EXPECT_EQ(IPM::state().cache.count(int32_t(IPM::EVICT_BATCH + 1)), 0u);
    EXPECT_EQ(IPM::state().cache.count(int32_t(IPM::EVICT_BATCH + 2)), 1u);
    EXPECT_EQ(IPM::GetPropertyCount(ground), 1);
}

TEST_F(ItemPropTest, WantsPropertiesForContainersAndListedGraphics)
{
    EXPECT_FALSE(IPM::WantsProperties(nullptr));
    EXPECT_TRUE(IPM::WantsProperties(item(1, W::CRATE, 31, 31)));
    EXPECT_FALSE(IPM::WantsProperties(item(2, W::ALE, 31, 31)));
    // The false rows sit right beside listed graphics to fix where a range ends: 3086 is wanted
    // and 3087 is not, and 15946 to 15957 are wanted while 15945 and 15958 are not.
    const struct {
        int graphic;
        bool wants;
    } cases[] = {{2978, false},  {2979, true},  {3086, true},  {3087, false}, {3796, true},
                 {3806, true},   {4453, true},  {4484, true},  {4485, false}, {4759, true},
                 {4766, true},   {7975, false}, {7976, true},  {7977, true},  {7978, false},
                 {15945, false}, {15946, true}, {15957, true}, {15958, false}};
    // Ale is not wanted under its own graphic, as checked above, so one object can serve for the
    // whole table with just its graphic replaced.
    CDynamicObj* probe = item(3, W::ALE, 31, 31);
    for (const auto& c : cases) {
        probe->graphic = uint16_t(c.graphic);
        EXPECT_EQ(IPM::WantsProperties(probe), c.wants) << c.graphic;
    }
}

// Message 0xD6 as the server sends it: header, format, serial, two bytes, revision, lines.
struct ListBytes {
    // The two zeros after the message number keep room for the length, which done() fills in.
    std::vector<uint8_t> bytes{0xD6, 0, 0};

    ListBytes& u8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    // Numbers go out high byte first: 0x1234 becomes 0x12, 0x34. u32 builds on this and sends its
    // upper half first.
    ListBytes& u16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
    ListBytes& u32(uint32_t v) { return u16(uint16_t(v >> 16)).u16(uint16_t(v)); }
    // The length counts bytes, not characters, and the text units go low byte first, the opposite
    // of the numbers around them. The text "7" gives the length 2 and then the bytes 0x37, 0x00.
    ListBytes& line(uint32_t id, const std::u16string& text)
    {
        u32(id).u16(uint16_t(text.size() * 2));
        for (char16_t unit : text)
            u8(uint8_t(unit)).u8(uint8_t(unit >> 8));
        return *this;
    }
    static ListBytes start(uint16_t format, uint32_t serial, uint32_t revision)
    {
        ListBytes b;
        b.u16(format).u32(serial).u16(0).u32(revision);
        return b;
    }
    // Writes the total size into bytes 1 and 2, so it must come after the last field. Bytes
    // removed afterwards leave the message shorter than its header says, which is how the text is
    // cut below.
    std::vector<uint8_t> done()
    {
        bytes[1] = uint8_t(bytes.size() >> 8);
        bytes[2] = uint8_t(bytes.size());
        return bytes;
    }
};

TEST_F(ItemPropTest, PropertyListMessages)
{
    const uint32_t serial = itemSerial(20);
    const std::u16string longText(600, u'x');
    // A message is taken whole or not at all: "cut inside an id" holds one complete line, yet the
    // old list stays. Ending right after a line without the end mark is accepted. In the
    // odd-length case the five bytes h, 0, 0, 0, z give "h", because the text stops at the zero
    // unit; all five must still be skipped, or the end mark would be read from the wrong place.
    const struct {
        const char* name;
        std::vector<uint8_t> message;
        bool stored;
        std::vector<std::u16string> texts; // what the cache holds afterwards
    } cases[] = {
        {"two lines",
         ListBytes::start(0, serial, 9).line(1000, u"").line(1001, u"7").u32(0).done(),
         true,
         {u"", u"7"}},
        {"format 1", ListBytes::start(1, serial, 9).line(1001, u"8").u32(0).done(), true, {u"8"}},
        {"format 2 is not read",
         ListBytes::start(2, serial, 9).line(1001, u"9").u32(0).done(),
         false,
         {u"old"}},
        {"no end mark", ListBytes::start(0, serial, 9).line(1001, u"ab").done(), true, {u"ab"}},
        {"cut inside a text",
         [&] {
             auto m = ListBytes::start(0, serial, 9).line(1001, u"abc").done();
             // The length field promises six bytes for "abc" and five remain.
             m.resize(m.size() - 1);
             return m;
         }(),
         false,
         {u"old"}},
        {"cut inside a length",
         [&] {
             // One byte follows the id where the length needs two.
             auto m = ListBytes::start(0, serial, 9).u32(1001).u8(0).done();
             return m;
         }(),
         false,
         {u"old"}},
        {"cut inside an id", ListBytes::start(0, serial, 9).line(1000, u"a").u16(1).done(), false, {u"old"}},
        {"odd length, inner NUL",
         ListBytes::start(0, serial, 9).u32(1001).u16(5).u8('h').u8(0).u8(0).u8(0).u8('z').u32(0).done(),
         true,
         {u"h"}},
        {"long text cut",
         ListBytes::start(0, serial, 9).line(1001, longText).u32(0).done(),
         true,
         {longText.substr(0, IPM::MAX_ARGUMENT_UNITS)}},
        {"header only", {0xD6, 0, 3}, false, {u"old"}},
    };
    for (const auto& c : cases) {
        // Each case begins with an old list at revision 1 and an open request, so a rejected
        // message can be seen to leave both alone. The record of arrivals is cleared after
        // store(), which reports one of its own.
        store(serial, 1, {{1000, u"old"}});
        services.arrived.clear();
        IPM::QueueRequest(serial);
        EXPECT_EQ(IPM::ReadPropertyList(c.message.data(), c.message.size()), c.stored) << c.name;
        std::vector<std::u16string> texts;
        for (const auto& l : IPM::state().cache.at(int32_t(serial))->lines)
            texts.push_back(l.text);
        EXPECT_EQ(texts, c.texts) << c.name;
        EXPECT_EQ(pending(serial), !c.stored) << c.name;
        EXPECT_EQ(services.arrived.size(), c.stored ? 1u : 0u) << c.name;
        if (c.stored) {
            // The cached list was at revision 1, so needing no update for 9 shows that the
            // revision was taken from the message.
            EXPECT_FALSE(IPM::NeedsUpdate(serial, 9)) << c.name;
        }
    }
    // The size is long enough for a header, so the null pointer itself has to be what makes the
    // call return false.
    EXPECT_FALSE(IPM::ReadPropertyList(nullptr, 40));
}

} // namespace
