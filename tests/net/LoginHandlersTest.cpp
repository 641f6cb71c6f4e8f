// The login-road and world-entry handlers: what each message does to the login state, the
// connections and the front end (through a recording set of screens and services), and the
// replies that reach the server, byte for byte, over loopback.
#include "NetTestSupport.h"

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/Random.h"
#include "core/SafeFile.h"
#include "net/LoginBuilders.h"
#include "net/LoginHandlers.h"
#include "net/LoginState.h"
#include "net/ShardPinger.h"
#include "net/SystemSurvey.h"
#include "net/WorldMessages.h"
#include "world/FeatureFlags.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

namespace {

using namespace nettest;

// Windows without a text of their own come out as "none", which is the owner expected for the
// wrong-password box when no selection is open.
std::string Name(LoginWindow w)
{
    switch (w) {
    case LoginWindow::MainMenu:
        return "menu";
    case LoginWindow::AccountLogin:
        return "account";
    case LoginWindow::ServerList:
        return "servers";
    case LoginWindow::CharacterSelection:
        return "selection";
    default:
        return "none";
    }
}

// Every call the handlers make upward, in order, as short texts.
struct Recorder : NullLoginScreens, NullLoginServices {
    // Screens and services write to the same list, so a test can check the order of calls across
    // both. The last entry is what the handler did last.
    std::vector<std::string> calls;
    // The windows that hasWindow reports as open. A test fills this in before it delivers a
    // message, and nothing here opens or closes a window by itself.
    std::set<LoginWindow> windows;
    bool autoLogin = false;

    // The last flag is dropped, so no test can tell the two kinds of waiting box apart.
    void openWaitingBox(const char* text, LoginWindow owner, bool) override
    {
        calls.push_back("wait:" + Name(owner) + ":" + text);
    }
    // The logout flag goes into the prefix, so a box that should log out never matches one that
    // should not.
    void openMessageBox(const char* text, LoginWindow owner, bool logout) override
    {
        calls.push_back(std::string(logout ? "box+logout:" : "box:") + Name(owner) + ":" + text);
    }
    bool hasWindow(LoginWindow w) override { return windows.count(w) != 0; }
    void enableWindow(LoginWindow w, bool on) override
    {
        calls.push_back((on ? "enable:" : "disable:") + Name(w));
    }
    void openServerList() override { calls.push_back("serverList"); }
    void openServerChoice() override { calls.push_back("serverChoice"); }
    void openCharacterSelection() override { calls.push_back("selection"); }
    void startCharacterCreation() override { calls.push_back("creation"); }
    void refillCharacterSelection() override { calls.push_back("refill"); }
    void removeSelectedCharacter() override { calls.push_back("removeSelected"); }
    void playSelectedCharacter() override { calls.push_back("play"); }

    void returnToMainMenu() override { calls.push_back("mainMenu"); }
    void logoutToMainMenu() override { calls.push_back("logout"); }
    void quitClient() override { calls.push_back("quit"); }
    void enterWorld() override { calls.push_back("enterWorld"); }
    void resetWorldState() override { calls.push_back("resetWorld"); }
    // The two numbers before the text are not recorded; tests compare the wording alone.
    void systemMessage(int, int, const char* text) override { calls.push_back(std::string("sys:") + text); }
    void showMessageBox(const char* text, const char* caption, bool exitAfter) override
    {
        calls.push_back(std::string("sysbox:") + caption + ":" + text + (exitAfter ? ":exit" : ""));
    }
    // Has a bit above the low byte on purpose: the opening requests are expected to report 00 00
    // 00 03, without the 0x0100.
    uint32_t mapFilesMask() override { return 0x0103; }
    bool autoLogIn() override { return autoLogin; }
    // Copies the values out of the caller's array. Events stay out of `calls`, so they cannot
    // upset tests that compare that whole list.
    void automationEvent(int code, const int32_t* args, int count) override
    {
        events.push_back({code, std::vector<int32_t>(args, args + count)});
    }

    // The automation events, each with its values.
    std::vector<std::pair<int, std::vector<int32_t>>> events;

    // Needs the exact text but not the position; tests that care about order look at calls.back()
    // or at the whole list.
    bool Has(const std::string& call) const
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

Bytes Text(const std::string& s, size_t width)
{
    Bytes b;
    testshard::AppendText(b, s, width);
    return b;
}

void Append(Bytes& to, const Bytes& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

using testshard::AppendBe16;
using testshard::AppendBe32;

// The members stand in the order of the row on the wire, where a row takes 2 + 32 + 1 + 1 + 4 = 40
// bytes.
struct ServerRow {
    uint16_t index;
    std::string name;
    uint8_t fullness;
    int8_t zone;
    uint32_t address;
};

// The count is given apart from the rows, so that a test can announce more or fewer than the
// message carries.
Bytes ServerList(uint8_t key, uint16_t count, const std::vector<ServerRow>& rows)
{
    Bytes p{key};
    AppendBe16(p, count);
    for (const auto& row : rows) {
        AppendBe16(p, row.index);
        Append(p, Text(row.name, 32));
        p.push_back(row.fullness);
        // A zone west of zero goes out as two's complement, so -3 is sent as 0xFD and the handler
        // must read it back as signed.
        p.push_back((uint8_t)row.zone);
        AppendBe32(p, row.address);
    }
    return testshard::VariableMessage(0xA8, p);
}

// The count byte is the number of names given, empty ones included, but five slots of name and
// password are written whatever it says. At most five names fit.
Bytes CharacterList(const std::vector<std::string>& names,
                    const std::vector<std::pair<std::string, std::string>>& cities, uint32_t flags)
{
    Bytes p{(uint8_t)names.size()};
    for (int s = 0; s < 5; ++s) {
        Append(p, Text(s < (int)names.size() ? names[s] : "", 30));
        // A password is sent only beside a name that is not empty, so empty slots are blank
        // throughout.
        Append(p, Text(s < (int)names.size() && !names[s].empty() ? "charpw" : "", 30));
    }
    p.push_back((uint8_t)cities.size());
    for (size_t j = 0; j < cities.size(); ++j) {
        // Starts at 10 so that a city's index cannot be mistaken for its position in the list.
        p.push_back((uint8_t)(j + 10));
        Append(p, Text(cities[j].first, 31));
        Append(p, Text(cities[j].second, 31));
    }
    AppendBe32(p, flags);
    return testshard::VariableMessage(0xA9, p);
}

// Calls the handler registered for the first byte directly, with no socket and no framing in
// between, so a test can hand over a message that is cut short. If no handler is registered, the
// assertion leaves this helper but not the test that called it.
void Deliver(const Bytes& m)
{
    PacketReader r(m.data(), (uint32_t)m.size());
    const PacketHandler h = PacketManager::GetHandler(m[0]);
    ASSERT_NE(h, nullptr);
    h(r);
}

// Each test starts with only the login handlers registered, fresh options and login state, its own
// user folder and one recorder. A test sets up a serviced record, delivers a message, then looks
// at the state and at the recorder.
class LoginHandlersTest : public NetTest {
protected:
    void SetUp() override
    {
        NetTest::SetUp();
        // Handlers are global, so those left by an earlier test are removed before the login ones
        // go in.
        PacketManager::ClearHandlers();
        RegisterLoginHandlers();
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/vtloginXXXXXX";
        folder = mkdtemp(tmpl);
        Options::ResetToDefaults();
        LoginConfig::Reset();
        ResetConfigReadState();
        SetUserFolder(folder + "/");
        LoginState::Reset();
        // One recorder stands behind both interfaces, which keeps their calls in a single order.
        LoginState::SetScreens(&rec);
        LoginState::SetServices(&rec);
        // The names a login would have filled in. "Loop" is also the server name many of the
        // messages below carry.
        LoginConfig::state().AccountName = "acct";
        LoginConfig::state().ShardName = "Loop";
        ClientFeatureFlags::Reset();
    }
    void TearDown() override
    {
        ShardPinger::Stop();
        // The recorder is a member of the fixture and dies with it, so the global pointers to it
        // are cleared first.
        LoginState::SetScreens(nullptr);
        LoginState::SetServices(nullptr);
        LoginState::Reset();
        LoginConfig::Reset();
        Options::ResetToDefaults();
        // The user folder is unset before its directory is deleted, so the global setting does not
        // name a removed path.
        SetUserFolder("");
        std::filesystem::remove_all(folder);
        NetTest::TearDown();
    }
    // A record serviced as if its socket had delivered the message.
    ConnectionRecord* ServicedRecord(const char* name, bool current = true)
    {
        auto r = std::make_unique<ConnectionRecord>();
        r->serverName = name;
        r->socket = new CGameSock();
        // With `current` false the current socket stays as it was, which is how a test plays a
        // second connection beside the first.
        if (current)
            SetCurrentGameSocket(r->socket);
        // Taken before the move, which empties `r`. The manager's list owns the record from here
        // on, so the returned pointer is valid only until the record is dropped from that list.
        ConnectionRecord* raw = r.get();
        ConnectionManager::state().records.push_back(std::move(r));
        SetServicedRecord(raw);
        return raw;
    }

    std::string folder;
    Recorder rec;
};

// Going round a 24-hour day, the distance is the plain difference or 24 minus it, whichever is
// smaller.
TEST(TimeZoneDistance, ShorterWayRoundTheDay)
{
    struct Case {
        int server, local, distance;
    };
    // 10 and -8 are 18 apart, so the way round is 24 - 18 = 6. 1 and -11 are exactly half a day
    // apart, 12 either way. -12 and 12 are 24 apart, the same time of day, so 0.
    for (const Case c : {Case{10, -8, 6}, Case{0, 0, 0}, Case{-5, -8, 3}, Case{1, -11, 12}, Case{-12, 12, 0}})
        EXPECT_EQ(TimeZoneDistance(c.server, c.local), c.distance) << c.server << " from " << c.local;
}

TEST_F(LoginHandlersTest, ServerListFillsTheTableAndOpensTheScreen)
{
    // The handler works on the serviced record, so one must exist before the message is delivered.
    ServicedRecord("login");
    rec.windows = {LoginWindow::AccountLogin};
    Deliver(ServerList(
        42, 3,
        {{7, std::string(32, 'S'), 55, 10, 0x7F000001}, {8, "", 0, 0, 0}, {9, "Loop", 5, -3, 0x7F000002}}));
    const auto& servers = LoginState::state().servers;
    ASSERT_EQ(servers.size(), 3u);
    // The wire field holds 32 characters, but the table keeps 15 of the name.
    EXPECT_EQ(servers[0].name, std::string(15, 'S'));
    EXPECT_EQ(servers[0].index, 7);
    EXPECT_EQ(servers[0].fullness, 55);
    EXPECT_EQ(servers[0].timeZone, 10);
    EXPECT_EQ(servers[0].address, 0x7F000001u);
    // A row without a name keeps its place, so the row after it is still at position 2.
    EXPECT_TRUE(servers[1].name.empty());
    EXPECT_EQ(servers[2].timeZone, -3);
    // FindServer looks for the index sent in the row, while GetShardName below takes the position
    // in the table: "Loop" has index 9 but position 2.
    EXPECT_EQ(LoginState::FindServer(9), &servers[2]);
    // Index 8 was sent, but with an empty name, and such a row is not found.
    EXPECT_EQ(LoginState::FindServer(8), nullptr);
    EXPECT_EQ(LoginState::GetShardName(2), "Loop");
    // A position past the end or below zero gives this text instead of reading outside the table.
    EXPECT_EQ(LoginState::GetShardName(3), "shard number out of range");
    EXPECT_EQ(LoginState::GetShardName(-1), "shard number out of range");
    // The key is the first byte after the message's length. It is kept in the options and also
    // written to the configuration as decimal text, checked just below.
    EXPECT_EQ(Options::state().NextLoginKey, 42);
    std::string key;
    ASSERT_TRUE(getVTCfgDirective(CFG_NextLoginKey, key));
    EXPECT_EQ(key, "42");
    EXPECT_TRUE(rec.Has("disable:account"));
    EXPECT_EQ(rec.calls.back(), "serverList");
}

// The distances are measured from the zone the survey took at start-up (UTC minus local time),
// whatever the machine's own clock says.
TEST_F(LoginHandlersTest, ServerListMeasuresDistancesFromTheSurveyedZone)
{
    struct Case {
        int localHours;
        int distances[3]; // to the zones 10, -3 and 5
    };
    // The surveyed zone is global. The destructor puts the old value back on every way out of the
    // test, including the early return of a failed ASSERT.
    struct KeepZone {
        int hours = SystemSurvey::state().timeZoneHours;
        ~KeepZone() { SystemSurvey::state().timeZoneHours = hours; }
    } keep;
    // From 5 the zones 10, -3 and 5 are 5, 8 and 0 away. From -8 the plain differences are 18, 5
    // and 13, of which 18 and 13 are shorter the other way round: 6 and 11.
    for (const Case c : {Case{5, {5, 8, 0}}, Case{-8, {6, 5, 11}}}) {
        SystemSurvey::state().timeZoneHours = c.localHours;
        // Each round adds a new record and makes it the serviced one; the list delivered next
        // replaces the table of the round before.
        ServicedRecord("login");
        Deliver(ServerList(0, 3, {{1, "Far", 0, 10, 1}, {2, "West", 0, -3, 2}, {3, "Home", 0, 5, 3}}));
        const auto& servers = LoginState::state().servers;
        ASSERT_EQ(servers.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(int(servers[i].distance), c.distances[i])
                << servers[i].name << " from " << c.localHours;
    }
}

TEST_F(LoginHandlersTest, ServerListCountIsBoundedByTheTableAndTheMessage)
{
    ServicedRecord("login");
    // 200 rows are really carried, so here it is the size of the table that limits the result and
    // not the length of the message.
    std::vector<ServerRow> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back({uint16_t(i), "s" + std::to_string(i), 0, 0, 0x7F000001});
    // The count's high byte does not count: 0x01C8 is 200.
    Deliver(ServerList(0, 0x01C8, rows));
    EXPECT_EQ(LoginState::state().servers.size(), LoginState::MAX_SERVERS);
    // A count larger than the rows carried keeps only those.
    Deliver(ServerList(0, 50, {{1, "only", 0, 0, 1}}));
    // One server and not more than the maximum: a new list replaces the old one and does not add
    // to it.
    EXPECT_EQ(LoginState::state().servers.size(), 1u);
}

TEST_F(LoginHandlersTest, ServerListWithoutServersClosesQuietly)
{
    // Raised beforehand, so that finding it down afterwards proves the handler lowered it.
    ConnectionManager::state().watchFlag = true;
    ServicedRecord("login");
    rec.windows = {LoginWindow::AccountLogin};
    Deliver(ServerList(1, 0, {}));
    EXPECT_FALSE(ConnectionManager::state().watchFlag);
    EXPECT_TRUE(
        rec.Has("wait:account:The Veltora Online servers are currently down.  Please try again in a few "
                "moments."));
    // An empty list must not open the server screen; the waiting box takes its place.
    EXPECT_FALSE(rec.Has("serverList"));
}

TEST_F(LoginHandlersTest, ShardSwitchConnectionSelectsItsShardOrIsDropped)
{
    // The record says "loop" and the row says "LOOP", so the match must ignore case. The matching
    // row is the second, which rules out simply taking the first.
    ConnectionRecord* r = ServicedRecord("loop", false);
    r->shardSwitch = true;
    Deliver(ServerList(0, 2, {{4, "Other", 0, 0, 1}, {6, "LOOP", 0, 0, 1}}));
    EXPECT_EQ(r->socket->SendLength(), 3u); // the select-server message, queued on its own socket
    EXPECT_FALSE(rec.Has("serverList"));

    // The same record now names a server that is in no row, which leads to the other outcome: a
    // message, and the connection dropped.
    r->serverName = "gone";
    Deliver(ServerList(0, 1, {{4, "Other", 0, 0, 1}}));
    EXPECT_TRUE(rec.Has("sys:gone is not in the server list!"));
    // The record is destroyed with its entry here, so `r` must not be used any more.
    EXPECT_TRUE(ConnectionManager::state().records.empty());
    // The serviced pointer has to go with the record, or it would point at freed memory.
    EXPECT_EQ(GetServicedRecord(), nullptr);
}

TEST_F(LoginHandlersTest, CharacterListStoresSlotsAndCities)
{
    ServicedRecord("game");
    Deliver(CharacterList({"Alda", "", std::string(35, 'B')}, {{"Veldt", "The Inn"}, {"", "skipped"}}, 0x18));
    const auto& s = LoginState::state();
    EXPECT_EQ(s.slots[0].name, "Alda");
    EXPECT_EQ(s.slots[0].password, "charpw");
    EXPECT_TRUE(s.slots[1].name.empty());
    // Of 35 letters the 30-byte field carries at most 30, and the slot keeps 29 of them.
    EXPECT_EQ(s.slots[2].name, std::string(29, 'B'));
    ASSERT_EQ(s.cities.size(), 2u);
    // City and area are joined with a colon and a space.
    EXPECT_EQ(s.cities[0].text, "Veldt: The Inn");
    EXPECT_EQ(s.cities[0].index, 10);
    // Without a city name the text stays empty even though an area was sent, yet the entry remains
    // and the count is still two.
    EXPECT_TRUE(s.cities[1].text.empty());
    EXPECT_EQ(rec.calls.back(), "selection");
}

// The combined list of a login server: one server, no characters, and the starting locations,
// each {its index byte, city, area}.
Bytes CombinedList(const std::vector<std::tuple<uint8_t, std::string, std::string>>& locations)
{
    // No characters are announced, but the five slots of 60 bytes each are still written, since
    // the layout is fixed.
    Bytes p{0, 7};
    for (int s = 0; s < 5; ++s)
        Append(p, Text("", 60));
    p.push_back(1);
    p.push_back(0);
    // The server's name has 16 bytes here, against 32 in the rows of message 0xA8.
    Append(p, Text("Loop", 16));
    // The locations follow a count of one byte, each being 1 + 31 + 31 = 63 bytes long.
    p.push_back((uint8_t)locations.size());
    for (const auto& [index, city, area] : locations) {
        p.push_back(index);
        Append(p, Text(city, 31));
        Append(p, Text(area, 31));
    }
    return testshard::VariableMessage(0x81, p);
}

// The expected order belongs to one seed and holds only as long as the generator and the number of
// draws per shuffle stay the same.
struct ShuffleCase {
    const char* name;
    uint32_t seed;
    // The rows after the shuffle: "text@index".
    std::vector<std::string> rows;
};

class LocationShuffle : public LoginHandlersTest, public testing::WithParamInterface<ShuffleCase> {};

// Each entry lands at the position its index byte names; the groups of one city are then drawn
// in random order and every entry keeps that position as the index the creation message sends.
TEST_P(LocationShuffle, GroupsMoveTogetherAndKeepTheirFormerPositionAsIndex)
{
    // Seeded right before the delivery, so that no other draw comes in between.
    SeedRandom(GetParam().seed);
    // The rows arrive as 3, 0, 2, 1, so the two of Veldt are apart in the message. Their indices 0
    // and 1 put them side by side, as one group, before the shuffle.
    Deliver(CombinedList(
        {{3, "Port", "Gate"}, {0, "Veldt", "The Inn"}, {2, "Marsh", "Docks"}, {1, "Veldt", "The Bank"}}));
    std::vector<std::string> rows;
    for (const auto& c : LoginState::state().cities)
        rows.push_back(c.text + "@" + std::to_string(c.index));
    // Comparing text and index together shows that an entry moves without its index being
    // renumbered.
    EXPECT_EQ(rows, GetParam().rows);
    EXPECT_EQ(rec.calls.back(), "serverChoice");
}

// In each row The Inn stays directly before The Bank: the order inside a group does not change,
// only the place of the group.
INSTANTIATE_TEST_SUITE_P(
    Draws, LocationShuffle,
    testing::Values(
        ShuffleCase{"Seed1", 1, {"Marsh: Docks@2", "Port: Gate@3", "Veldt: The Inn@0", "Veldt: The Bank@1"}},
        ShuffleCase{"Seed2", 2, {"Marsh: Docks@2", "Veldt: The Inn@0", "Veldt: The Bank@1", "Port: Gate@3"}},
        ShuffleCase{"Seed5", 5, {"Veldt: The Inn@0", "Veldt: The Bank@1", "Port: Gate@3", "Marsh: Docks@2"}},
        ShuffleCase{"Seed8", 8, {"Port: Gate@3", "Veldt: The Inn@0", "Veldt: The Bank@1", "Marsh: Docks@2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The combined list as a game server sends it: the characters, no servers, no locations.
Bytes CombinedCharacterList(const std::vector<std::string>& names)
{
    // The count is the number of names given, empty ones included; {"", "Alda"} announces two. At
    // most five fit the slots below.
    Bytes p{(uint8_t)names.size(), 7};
    for (int s = 0; s < 5; ++s) {
        Append(p, Text(s < (int)names.size() ? names[s] : "", 30));
        Append(p, Text("", 30));
    }
    // Zero servers and zero locations, one byte each, with no rows after them.
    p.push_back(0);
    p.push_back(0);
    return testshard::VariableMessage(0x81, p);
}

struct AutoLogInCase {
    const char* name;
    bool autoLogIn;
    std::vector<std::string> characters;
    // The front end's last two calls.
    std::vector<std::string> ends;
};

class CombinedAutoLogIn : public LoginHandlersTest, public testing::WithParamInterface<AutoLogInCase> {};

// With the option on, the character form of the combined list plays the selected character at
// once; with no character there is nothing to play, and the creation it opened stays in front.
TEST_P(CombinedAutoLogIn, PlaysOnlyACharacterTheSelectionHolds)
{
    ServicedRecord("game");
    // Set before the delivery, because the same message 0x81 is expected to end at the server
    // choice in the shuffle test, which leaves the flag alone.
    LoginState::state().gameServerFlag = true;
    rec.autoLogin = GetParam().autoLogIn;
    Deliver(CombinedCharacterList(GetParam().characters));
    // Must stop the test when it fails: stepping back two from the end of a shorter list is not
    // allowed.
    ASSERT_GE(rec.calls.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(rec.calls.end() - 2, rec.calls.end()), GetParam().ends);
}

// The first slot is empty in the cases with a character, so the choice cannot rest on slot 0
// alone. Only the last two calls are compared; with the option on, "play" is added after
// "selection" and pushes the earlier call out of view.
INSTANTIATE_TEST_SUITE_P(
    Forms, CombinedAutoLogIn,
    testing::Values(AutoLogInCase{"OnWithACharacter", true, {"", "Alda"}, {"selection", "play"}},
                    AutoLogInCase{"OffWithACharacter", false, {"", "Alda"}, {"disable:account", "selection"}},
                    AutoLogInCase{"OnWithoutCharacters", true, {}, {"disable:account", "creation"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginHandlersTest, CharacterListWithoutCharactersStartsCreation)
{
    ServicedRecord("game");
    // The count says five but each name is empty, so it is the names that decide and not the
    // count.
    Deliver(CharacterList({"", "", "", "", ""}, {}, 0));
    EXPECT_EQ(rec.calls.back(), "creation");
}

TEST_F(LoginHandlersTest, ShardSwitchCharacterListPlaysTheFirstCharacter)
{
    ConnectionRecord* r = ServicedRecord("Loop", false);
    r->shardSwitch = true;
    // The first slot is empty, so the first character to play is in slot 1, counted from zero.
    Deliver(CharacterList({"", "Bren"}, {}, 0));
    EXPECT_EQ(r->characterName, "Bren");
    EXPECT_EQ(LoginConfig::state().CurrentCharSlot, 1);
    // The play message: id 1, the 0xEDEDEDED word 4, name 30, client block 30, slot 4 and address
    // 4 make 73 bytes, queued on the record's own socket.
    EXPECT_EQ(r->socket->SendLength(), 73u);
    EXPECT_TRUE(rec.Has("sys:Connected to Loop with Bren"));

    ConnectionRecord* empty = ServicedRecord("Bare", false);
    empty->shardSwitch = true;
    Deliver(CharacterList({}, {}, 0));
    // The connection is only marked for closing and the record is still there to be read, unlike
    // the shard missing from the server list, whose record is dropped at once.
    EXPECT_TRUE(empty->closeRequest);
    EXPECT_TRUE(rec.Has("sys:You have no characters on Bare!"));
}

TEST_F(LoginHandlersTest, VersionQuestionsOfASecondShardAreAnsweredOnItsOwnConnection)
{
    // The first record is current and the second is merely serviced, so the test can tell an
    // answer on the serviced connection from one on the current one.
    ConnectionRecord* current = ServicedRecord("Home");
    ConnectionRecord* second = ServicedRecord("Loop", false);
    Deliver(testshard::VariableMessage(0xBD, {}));
    EXPECT_EQ(second->socket->SendLength(), 10u); // 0xBD, its length and "4.0.0q" with its NUL
    Deliver(testshard::VariableMessage(0xBE, {9, 8, 7, 6}));
    // The second answer adds 14 bytes: id 1, length 2, the echoed value 4 and the version text 7
    // with its NUL.
    EXPECT_EQ(second->socket->SendLength(), 10u + 14u);
    EXPECT_EQ(current->socket->SendLength(), 0u);
}

struct DenialCase {
    uint8_t code;
    const char* call; // the box, or the return to the main menu
};

class LoginDeniedTable : public LoginHandlersTest, public testing::WithParamInterface<DenialCase> {};

TEST_P(LoginDeniedTable, ShowsItsTextAndClosesTheConnection)
{
    ServicedRecord("login");
    // Both flags are raised first, so the checks below prove that each code lowers them.
    ConnectionManager::state().watchFlag = true;
    LoginState::state().gameServerFlag = true;
    Deliver(Bytes{0x82, GetParam().code});
    // On a failure the whole list of calls is printed, since the texts are long and easily differ
    // in a single space.
    EXPECT_TRUE(rec.Has(GetParam().call)) << testing::PrintToString(rec.calls);
    EXPECT_FALSE(ConnectionManager::state().watchFlag);
    EXPECT_FALSE(LoginState::state().gameServerFlag);
}

// Codes 0 and 9 ask for a logout with their box, 1 to 3 show a plain one, and 254 goes back to the
// main menu with no box at all.
INSTANTIATE_TEST_SUITE_P(
    Codes, LoginDeniedTable,
    testing::Values(
        DenialCase{0, "box+logout:account:Either the Account Name or Password you provided were "
                      "incorrect.  If this is a new account your account may not be active yet.  "
                      "Please try again shortly."},
        DenialCase{1, "box:account:Someone is already using this account."},
        DenialCase{2, "box:account:Your account has been blocked. Please visit "
                      "https://accounts.veltora.example/ for information on reactivating your account."},
        DenialCase{3, "box:account:Your account credentials are invalid. Check your user ID and password "
                      "and try again."},
        DenialCase{9, "box+logout:account:There is some problem communicating with Tessaly. Please "
                      "restart Veltora Online and try again."},
        DenialCase{254, "mainMenu"}));

TEST_F(LoginHandlersTest, DeleteRefusalAndListUpdateNeedTheSelection)
{
    ServicedRecord("game");
    Deliver(Bytes{0x85, 3});
    // With no selection open there is no window to own the box, so the refusal is ignored.
    EXPECT_TRUE(rec.calls.empty());
    rec.windows = {LoginWindow::CharacterSelection};
    // 77 stands for the codes without a text of their own, which get the general one.
    for (uint8_t code : {0, 1, 2, 3, 4, 77}) {
        rec.calls.clear();
        Deliver(Bytes{0x85, code});
        // The expected text comes from the same function as the shown one, so this proves only
        // that the right code is looked up. Just the text for 77 is spelled out, below.
        EXPECT_EQ(rec.calls.back(), std::string("box:selection:") + DeleteRefusedText(code));
    }
    EXPECT_STREQ(DeleteRefusedText(77), "Couldn't carry out your request.");

    // The update has the count and the five 60-byte slots of the character list, but no cities and
    // no flags.
    Bytes update{1};
    Append(update, Text("Cara", 30));
    Append(update, Text("", 30));
    for (int s = 1; s < 5; ++s)
        Append(update, Bytes(60, 0));
    // An old name in a slot that the update sends empty: it must be cleared and not left standing.
    LoginState::state().slots[3].name = "Old";
    Deliver(testshard::VariableMessage(0x86, update));
    EXPECT_EQ(LoginState::state().slots[0].name, "Cara");
    EXPECT_TRUE(LoginState::state().slots[3].name.empty());
    EXPECT_TRUE(rec.Has("refill"));
    // The selection is enabled last, after it was refilled, so it does not take input while it
    // shows the old list.
    EXPECT_EQ(rec.calls.back(), "enable:selection");
}

TEST_F(LoginHandlersTest, RelayStoresTheKeyAndDefersTheConnect)
{
    ConnectionRecord* r = ServicedRecord("login");
    // The message is 11 bytes: the id, then address 4, port 2 and key 4, all high byte first.
    Bytes relay{0x8C};
    AppendBe32(relay, 0x7F000001);
    AppendBe16(relay, 2594);
    AppendBe32(relay, 0xA1B2C3D4);
    Deliver(relay);
    EXPECT_EQ(LoginState::state().relayKey, 0xA1B2C3D4u);
    // The handler only notes the new address on the record; its connection is not replaced while
    // the handler is still working on it.
    EXPECT_TRUE(r->relayPending);
    EXPECT_EQ(r->relayAddress, 0x7F000001u);
    EXPECT_EQ(r->relayPort, 2594);

    // A relay cut short names no server: nothing is asked for.
    r->relayPending = false;
    // Carries three of the four address bytes. The mark was lowered just above, or the one left by
    // the good relay would hide the result.
    Deliver(Bytes{0x8C, 0x7F, 0, 0});
    EXPECT_FALSE(r->relayPending);
}

TEST_F(LoginHandlersTest, FeatureFlagsSetTheMask)
{
    // The same low byte gives two masks. Without 0x80 in the high byte the value 3 is translated
    // to 10; with it the 3 is taken as it is.
    Deliver(Bytes{0xB9, 0x00, 0x03});
    EXPECT_EQ(ClientFeatureFlags::GetMask(), 10u);
    Deliver(Bytes{0xB9, 0x80, 0x03});
    EXPECT_EQ(ClientFeatureFlags::GetMask(), 3u);
}

TEST_F(LoginHandlersTest, LogoutConfirmationReturnsToTheMainMenu)
{
    Deliver(Bytes{0xD1, 0});
    // Compares the whole list, so nothing else may be called. No serviced record is needed for
    // this message.
    EXPECT_EQ(rec.calls, std::vector<std::string>{"logout"});
}

// With the character selection open the player can choose again, so the same code may end in a
// different box than without it.
struct LoginErrorCase {
    uint8_t code;
    bool selection;
    std::vector<std::string> calls; // in order, after the windows closed
};

class LoginErrorTable : public LoginHandlersTest, public testing::WithParamInterface<LoginErrorCase> {};

TEST_P(LoginErrorTable, EndsAtItsScreenAndText)
{
    ServicedRecord("game");
    if (GetParam().selection)
        rec.windows = {LoginWindow::CharacterSelection};
    ConnectionManager::state().watchFlag = true;
    Deliver(Bytes{0x53, GetParam().code});
    // Compares the whole list, so an additional call or a wrong order fails too.
    EXPECT_EQ(rec.calls, GetParam().calls);
    // Of the codes in the table, only 5 lowers the flag.
    EXPECT_EQ(ConnectionManager::state().watchFlag, GetParam().code != 5);
}

// Codes 0 and 1 appear twice: with the selection open they return to it, without it they end the
// session. For code 1 the character is removed before the box is shown.
INSTANTIATE_TEST_SUITE_P(
    Codes, LoginErrorTable,
    testing::Values(
        LoginErrorCase{0, true, {"box:selection:Incorrect password."}},
        LoginErrorCase{0, false, {"box+logout:none:You entered an incorrect password.  Closing..."}},
        LoginErrorCase{
            1,
            true,
            {"removeSelected",
             "box:selection:This character does not exist anymore.  You will have to recreate it."}},
        LoginErrorCase{1, false, {"sysbox:Access Denied!:Character does not exist.\n Closing...", "quit"}},
        LoginErrorCase{
            5,
            false,
            {"box:account:Another character from this account is currently online in this world.  You "
             "must either log in as that character or wait for it to time out."}},
        LoginErrorCase{
            7,
            true,
            {"box:selection:You have been idle for too long.  If you do not do anything in the next "
             "minute, you will be logged out."}},
        LoginErrorCase{99,
                       false,
                       {"box:account:The client could not attach to the game server. It must have been taken "
                        "down, please wait a few minutes and try again."}}));

// The replies go out on the wire: checked by a shard that reads them with the game keystream.
class WorldEntryWireTest : public LoginHandlersTest {
protected:
    void SetUp() override
    {
        LoginHandlersTest::SetUp();
        // Makes a real loopback connection to the test shard, unlike ServicedRecord, whose socket
        // is never connected. Its record must then be made the serviced one, as the handlers
        // answer there.
        game = Connect(shard, "Loop", true);
        SetServicedRecord(game);
    }
    void TearDown() override
    {
        // The login confirmation creates the player and leaves it in the global list, so it is
        // freed here. In tests without a confirmation the pointer is null and delete does nothing.
        delete CObjectManager::state().lists.player;
        CObjectManager::state().lists.player = nullptr;
        // Clears the last target too, which one of the tests below fills in and which a login
        // leaves alone.
        WorldMessages::Reset();
        // The login confirmation placed the view: its land holds tiles of the pools, and its centre
        // and map rectangle stay, for a world case after to find.
        MapManager::Reset();
        MapManager::startup();
        LoginHandlersTest::TearDown();
    }
    // Replies wait in the socket's queue, so they are flushed before the shard is asked what it
    // received. This looks at the current connection only; a second one is checked through its own
    // queue length.
    void ExpectSent(const Bytes& bytes)
    {
        CGameSock* s = GetCurrentGameSocket();
        s->FlushAll();
        EXPECT_TRUE(shard.Expect(bytes)) << shard.LastError();
    }

    testshard::TestShard shard;
    ConnectionRecord* game = nullptr;
};

TEST_F(WorldEntryWireTest, VersionRequestsAreAnsweredWithTheVersionText)
{
    // The three bytes after the header have no effect on the answer to 0xBD, whereas the four
    // bytes of 0xBE below are sent back in front of the version.
    Deliver(testshard::VariableMessage(0xBD, {1, 2, 3}));
    ExpectSent({0xBD, 0x00, 0x0A, '4', '.', '0', '.', '0', 'q', 0});
    Deliver(testshard::VariableMessage(0xBE, {9, 8, 7, 6}));
    ExpectSent({0xBE, 0x00, 0x0E, 9, 8, 7, 6, '4', '.', '0', '.', '0', 'q', 0});
}

// The fields written below end at offset 31 and the message is filled with zeros to its fixed 37
// bytes. All numbers go high byte first; z is taken as unsigned so that a test can send a negative
// height by its bit pattern.
Bytes LoginConfirm(uint32_t serial, uint16_t x, uint16_t y, uint16_t z)
{
    Bytes m{0x1B};
    AppendBe32(m, serial);
    AppendBe32(m, 0);
    AppendBe16(m, 0x0190);
    AppendBe16(m, x);
    AppendBe16(m, y);
    AppendBe16(m, z);
    m.push_back(2);
    m.push_back(0);
    AppendBe32(m, 0);
    AppendBe16(m, 0);
    AppendBe16(m, 0);
    // The width and height of the map rectangle, in cells, follow its zero origin.
    AppendBe16(m, 6144);
    AppendBe16(m, 4096);
    m.resize(37, 0);
    return m;
}

TEST_F(WorldEntryWireTest, LoginConfirmPlacesThePlayerAndSendsTheOpeningRequests)
{
    LoginConfig::state().CharacterName = "Alda";
    Deliver(LoginConfirm(0x00001234, 100, 200, 5));
    CPlayerMobile* player = CObjectManager::state().lists.player;
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->serial, 0x1234u);
    EXPECT_EQ(player->graphic, 0x190);
    EXPECT_EQ(player->direction, 2);
    // The record keeps its own copy of serial and position beside the player object, which is what
    // a second connection has to live on.
    EXPECT_EQ(game->playerSerial, 0x1234u);
    EXPECT_EQ(game->x, 100);
    EXPECT_TRUE(game->socket->LoginConfirmed());
    EXPECT_TRUE(ConnectionManager::state().loginConfirmedFlag);
    EXPECT_EQ(MapManager::MapRectangle(), (MapManager::Rectangle{0, 0, 6144, 4096}));
    EXPECT_TRUE(rec.Has("sys:Login confirm on Loop"));
    EXPECT_TRUE(rec.Has("sys:Welcome to Veltora Online!"));

    // The opening requests must leave in this order: status query, version, screen size, language,
    // map files. The screen size reads 0x0280 = 640 by 0x01E0 = 480, and the map mask 0x0103
    // leaves as 03.
    Bytes expected{0x34, 0xED, 0xED, 0xED, 0xED, 5, 0, 0, 0x12, 0x34};
    Append(expected, {0xBD, 0x00, 0x0A, '4', '.', '0', '.', '0', 'q', 0});
    Append(expected, {0xBF, 0x00, 0x0D, 0x00, 0x05, 0, 0, 0x02, 0x80, 0, 0, 0x01, 0xE0});
    Append(expected, {0xBF, 0x00, 0x09, 0x00, 0x0B, 'e', 'n', 'u', 0});
    Append(expected, {0xBF, 0x00, 0x0A, 0x00, 0x0F, 0x0A, 0, 0, 0, 0x03});
    ExpectSent(expected);

    // The confirmation alone does not enter the world; that waits for this second message.
    Deliver(Bytes{0x55});
    EXPECT_EQ(rec.calls.back(), "enterWorld");
}

TEST_F(WorldEntryWireTest, ANewLoginKeepsTheLastTargetTheMacrosAimAt)
{
    // Each member gets a value other than its likely default, so a partial reset would show up as
    // well.
    WorldMessages::LastTarget& last = WorldMessages::state().lastTarget;
    last.kind = 3;
    last.serial = 0x00005678;
    last.x = 1200;
    last.y = 1300;
    last.z = -4;
    last.graphic = 0x0EED;

    Deliver(LoginConfirm(0x00001234, 100, 200, 5));

    const WorldMessages::LastTarget& kept = WorldMessages::state().lastTarget;
    EXPECT_EQ(kept.kind, 3);
    EXPECT_EQ(kept.serial, 0x5678u);
    EXPECT_EQ(kept.x, 1200);
    EXPECT_EQ(kept.y, 1300);
    EXPECT_EQ(kept.z, -4);
    EXPECT_EQ(kept.graphic, 0x0EEDu);
}

TEST_F(WorldEntryWireTest, LoginConfirmPostsItsThirteenFieldsZeroExtended)
{
    // 0xFFFB is -5 as a signed 16-bit number. The event must carry 65531, so the height is widened
    // without its sign.
    Deliver(LoginConfirm(0x00001234, 100, 200, 0xFFFB));
    ASSERT_FALSE(rec.events.empty());
    // Code 5, then serial, a zero, graphic, x, y, z, direction, four zeros, and the width and
    // height of the map.
    EXPECT_EQ(rec.events.back(), (std::pair<int, std::vector<int32_t>>{
                                     5, {0x1234, 0, 0x190, 100, 200, 0xFFFB, 2, 0, 0, 0, 0, 6144, 4096}}));
}

// The values 1, 2 and 3 before the key differ from the player's position, so a handler that moved
// the centre to them would be caught.
Bytes MapRectangleChange(uint8_t key, uint16_t x, uint16_t y, uint16_t width, uint16_t height)
{
    Bytes m{0x76, 0, 1, 0, 2, 0, 3, key};
    AppendBe16(m, x);
    AppendBe16(m, y);
    AppendBe16(m, width);
    AppendBe16(m, height);
    return m;
}

TEST_F(WorldEntryWireTest, TheRectanglesBlockBoundsFollowOnlyANewKey)
{
    MapManager::startup();
    Deliver(LoginConfirm(0x00001234, 100, 200, 5));
    EXPECT_EQ(MapManager::MapRectangleKey(), 0);
    // A block is 8 cells wide: 6144 / 8 = 768 and 4096 / 8 = 512.
    EXPECT_EQ(MapManager::MapRectangleBlocks(), (MapManager::Rectangle{0, 0, 768, 512}));

    // The same key: the cells change, the blocks and the centre stay.
    Deliver(MapRectangleChange(0, 16, 24, 800, 808));
    EXPECT_EQ(MapManager::MapRectangle(), (MapManager::Rectangle{16, 24, 800, 808}));
    EXPECT_EQ(MapManager::MapRectangleBlocks(), (MapManager::Rectangle{0, 0, 768, 512}));
    EXPECT_EQ(MapManager::CentreX(), 100);

    // The same rectangle again under a new key: now the blocks follow, 16 / 8 = 2, 24 / 8 = 3, 800
    // / 8 = 100 and 808 / 8 = 101.
    Deliver(MapRectangleChange(3, 16, 24, 800, 808));
    EXPECT_EQ(MapManager::MapRectangleKey(), 3);
    EXPECT_EQ(MapManager::MapRectangleBlocks(), (MapManager::Rectangle{2, 3, 100, 101}));
    EXPECT_EQ(MapManager::CentreY(), 200);
    EXPECT_TRUE(ConnectionManager::state().loginConfirmedFlag);
}

TEST_F(WorldEntryWireTest, LoginConfirmOnASecondConnectionKeepsOnlyItsCopy)
{
    // The fixture's connection stays the current one, and only the serviced record changes to this
    // one.
    ConnectionRecord* second = ServicedRecord("Far", false);
    Deliver(LoginConfirm(0x00000777, 10, 20, 0));
    EXPECT_EQ(second->playerSerial, 0x777u);
    EXPECT_TRUE(second->socket->LoginConfirmed());
    // The world belongs to the current connection, so a confirmation on another must neither
    // create a player nor raise the global flag nor reset the world.
    EXPECT_EQ(CObjectManager::state().lists.player, nullptr);
    EXPECT_FALSE(ConnectionManager::state().loginConfirmedFlag);
    EXPECT_FALSE(rec.Has("resetWorld"));
}

} // namespace
