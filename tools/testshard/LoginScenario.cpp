/*
 * Plays a login server and a game server on two loopback ports, taking a client from the account
 * login to the game world. One thread does the serving: Run waits for a connection, ServeLogin
 * hands out the server list and the relay with its key, and ServeGame checks that key, sends the
 * characters and then answers messages until the client leaves. Both read through Next, which also
 * records messages, echoes keep-alives and sends what was pushed. Tests call the public methods
 * from their own thread, so the records, characters, pushed messages and last error are guarded by
 * m_lock.
 */
#include "testshard/LoginScenario.h"

#include "testshard/CharacterStore.h"
#include "testshard/ClientMessages.h"
#include "testshard/EnvironmentScenario.h"

#include "testshard/TestShard.h"
#include "testshard/WorldScenario.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

namespace testshard {

namespace {

using Bytes = std::vector<uint8_t>;

bool IsLoopback(uint32_t address)
{
    return (address >> 24) == 127;
}

Bytes Fixed(std::initializer_list<uint8_t> bytes)
{
    return Bytes(bytes);
}

} // namespace

Bytes ServerListMessage(const LoginScenarioOptions& o)
{
    Bytes p{o.nextLoginKey};
    // With the servers down the list is still sent, with a count of 0 and no rows.
    AppendBe16(p, o.serversDown ? 0 : uint16_t(o.servers.size()));
    if (!o.serversDown) {
        for (const auto& s : o.servers) {
            AppendBe16(p, s.index);
            AppendText(p, s.name, 32);
            p.push_back(s.fullness);
            p.push_back(uint8_t(s.timeZone));
            AppendBe32(p, s.address);
        }
    }
    return VariableMessage(0xA8, p);
}

// The count covers the names in use, while five slots are written regardless. {"A", "", "B"} gives
// a count of 2 and keeps B in the third slot. Names past the fifth are left out.
Bytes CharacterListMessage(const LoginScenarioOptions& o)
{
    uint8_t count = 0;
    for (size_t s = 0; s < o.characters.size() && s < 5; ++s)
        count += o.characters[s].empty() ? 0 : 1;
    Bytes p{count};
    // A slot is 60 bytes, a name and an empty field, so the five take 300 bytes from offset 4 of
    // the finished message. CombinedCharacterListMessage and the update after a deletion cut the
    // message at these offsets.
    for (size_t s = 0; s < 5; ++s) {
        AppendText(p, s < o.characters.size() ? o.characters[s] : "", 30);
        AppendText(p, "", 30);
    }
    p.push_back(uint8_t(o.cities.size()));
    for (size_t j = 0; j < o.cities.size(); ++j) {
        p.push_back(uint8_t(j));
        AppendText(p, o.cities[j].city, 31);
        AppendText(p, o.cities[j].area, 31);
    }
    AppendBe32(p, o.featureFlags);
    return VariableMessage(0xA9, p);
}

// The older combined list (0x81) as a game server sends it: the characters with the login key
// byte after their count, no servers, the starting locations, and no feature flags.
Bytes CombinedCharacterListMessage(const LoginScenarioOptions& o)
{
    const Bytes list = CharacterListMessage(o);
    // After the three header bytes, offset 3 holds the count. The slots end at offset 304, and the
    // last four bytes, the feature flags, are dropped.
    Bytes p{list[3], o.nextLoginKey};
    p.insert(p.end(), list.begin() + 4, list.begin() + 4 + 300);
    p.push_back(0);
    p.insert(p.end(), list.begin() + 4 + 300, list.end() - 4);
    return VariableMessage(0x81, p);
}

// m_characters is the list that changes while the scenario runs; m_options.characters keeps what
// the caller passed.
LoginScenario::LoginScenario(const LoginScenarioOptions& options)
    : m_options(options), m_characters(options.charactersFile.empty()
                                           ? options.characters
                                           : LoadCharacters(options.charactersFile, options.characters))
{
}

std::vector<std::string> LoginScenario::Characters() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_characters;
}

// Lengthens the list when the slot lies past its end. An empty name clears a slot.
void LoginScenario::SetCharacter(size_t slot, const std::string& name)
{
    std::vector<std::string> kept;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_characters.size() <= slot)
            m_characters.resize(slot + 1);
        m_characters[slot] = name;
        // A copy is saved after the lock is released: Fail takes m_lock itself, and a std::mutex
        // cannot be locked twice by one thread.
        kept = m_characters;
    }
    if (!m_options.charactersFile.empty() && !SaveCharacters(m_options.charactersFile, kept))
        Fail("cannot keep the characters in " + m_options.charactersFile);
}

LoginScenario::~LoginScenario()
{
    // Joins the thread before the members it uses go away; destroying a joinable std::thread would
    // end the process.
    Stop();
}

// Returns false, with the reason in LastError, when a server address is not loopback or a port
// cannot be opened. Addresses are checked before the ports are opened. Call Stop before starting
// again, because assigning over a joinable thread ends the process.
bool LoginScenario::Start()
{
    for (const auto& s : m_options.servers) {
        if (!IsLoopback(s.address)) {
            Fail("server '" + s.name + "' names an address outside loopback");
            return false;
        }
    }
    TestShard::Options login;
    login.keys = m_options.keys;
    login.keyFlag = false;
    // Short waits, so that a stop is noticed soon; a quiet client is waited for in a loop.
    login.timeoutMs = 250;
    login.port = m_options.loginPort;
    TestShard::Options game = login;
    game.keyFlag = true;
    game.port = m_options.gamePort;
    m_login = std::make_unique<TestShard>(login);
    m_game = std::make_unique<TestShard>(game);
    if (!m_login->Listening() || !m_game->Listening()) {
        Fail("cannot listen on the login or game port of 127.0.0.1");
        return false;
    }
    // Cleared before the thread starts, or Run would return at once after an earlier Stop.
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

// Works before Start and when called twice, thanks to the joinable test. The serving loops look at
// m_stop between short waits. The `enter`, `answer` and `idle` callbacks run on the serving thread
// and must not call this, as a thread cannot join itself.
void LoginScenario::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

// Gives 0 until Start has created the shard.
uint16_t LoginScenario::LoginPort() const
{
    return m_login ? m_login->Port() : 0;
}

uint16_t LoginScenario::GamePort() const
{
    return m_game ? m_game->Port() : 0;
}

// Returns a copy, so a test can read it while the thread goes on adding.
std::vector<LoginScenario::Received> LoginScenario::Messages() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_messages;
}

std::vector<uint32_t> LoginScenario::Seeds() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_seeds;
}

std::string LoginScenario::LastError() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_error;
}

// Keeps the newest error only. The caller must not hold m_lock.
void LoginScenario::Fail(const std::string& text)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_error = text;
}

std::vector<Bytes> LoginScenario::WorldEntryMessages() const
{
    return WorldEntryMessages(m_options.body);
}

std::vector<Bytes> LoginScenario::WorldEntryMessages(uint16_t body) const
{
    // The body is set in a copy of the options so that the confirmation, the player update and the
    // second mobile agree on it.
    LoginScenarioOptions o = m_options;
    o.body = body;
    Bytes confirm{0x1B};
    AppendBe32(confirm, o.playerSerial);
    AppendBe32(confirm, 0);
    AppendBe16(confirm, o.body);
    AppendBe16(confirm, o.x);
    AppendBe16(confirm, o.y);
    // Widened through int16_t so that a height below zero keeps its sign: -5 is sent as FFFB.
    AppendBe16(confirm, uint16_t(int16_t(o.z)));
    confirm.push_back(2); // direction
    confirm.push_back(0); // map rectangle key
    AppendBe32(confirm, 0);
    AppendBe16(confirm, 0);
    AppendBe16(confirm, 0);
    AppendBe16(confirm, 6144);
    AppendBe16(confirm, 4096);
    // The fields so far fill 31 bytes; six zeros bring the message to its fixed 37.
    confirm.resize(37, 0);

    // The facet change takes the player out of the client's world and clears the map around it;
    // the player update that follows puts the player back and has the map drawn on the new facet.
    std::vector<Bytes> out{confirm, VariableMessage(0xBF, {0x00, 0x08, o.facet}), WalkServer(o).Update()};
    // A barrel and a crate beside the player, and another mobile facing it.
    const struct {
        uint32_t serial;
        uint16_t graphic, x, y;
    } items[] = {{ENTRY_BARREL, 205, uint16_t(o.x + 2), o.y},
                 {ENTRY_CRATE, 209, uint16_t(o.x + 1), uint16_t(o.y + 2)}};
    for (const auto& item : items) {
        Bytes p;
        AppendBe32(p, item.serial);
        AppendBe16(p, item.graphic);
        AppendBe16(p, item.x);
        AppendBe16(p, item.y);
        p.push_back(uint8_t(o.z));
        out.push_back(VariableMessage(0x1A, p));
    }
    Bytes mobile;
    AppendBe32(mobile, 0x00000200);
    AppendBe16(mobile, o.body);
    AppendBe16(mobile, uint16_t(o.x - 1));
    AppendBe16(mobile, uint16_t(o.y + 1));
    mobile.push_back(uint8_t(o.z));
    mobile.push_back(3);
    AppendBe16(mobile, 0);
    mobile.push_back(0);
    mobile.push_back(1);
    AppendBe32(mobile, 0);
    out.push_back(VariableMessage(0x78, mobile));
    // The caller's extra messages go in here because 0x55 has to be the last of the entry.
    out.insert(out.end(), o.beforeComplete.begin(), o.beforeComplete.end());
    out.push_back(Fixed({0x55}));
    return out;
}

// Only queues the messages. The serving thread sends them from Unasked once a client is in the
// world, so those pushed earlier wait for the entry.
void LoginScenario::Push(const std::vector<Bytes>& messages)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_pushed.insert(m_pushed.end(), messages.begin(), messages.end());
}

size_t LoginScenario::Pushed() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_pushed.size();
}

size_t LoginScenario::PushedSent() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_pushedSent;
}

// Sends what the client did not ask for. Next calls it on each turn of its loop, and it does
// nothing on the login connection or before EnterWorld.
void LoginScenario::Unasked(TestShard& shard, char connection)
{
    // The world's own time (a fight's rounds, mobiles walking) goes by in beats of this length,
    // whether the client talks or keeps quiet.
    constexpr auto IDLE_BEAT = std::chrono::milliseconds(250);
    if (connection != 'G' || !m_inWorld)
        return;
    std::vector<Bytes> due;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Pushed messages are never removed; m_pushedSent marks where the unsent ones begin. With
        // three pushed and one sent, two are copied out and the mark moves to 3.
        due.assign(m_pushed.begin() + std::ptrdiff_t(m_pushedSent), m_pushed.end());
    }
    if (!due.empty()) {
        // Sent without the lock, so Push need not wait for the socket. The mark moves afterwards,
        // so PushedSent does not run ahead of the sending; messages pushed meanwhile lie behind
        // the copied ones and go out next time.
        shard.SendMessages(due);
        std::lock_guard<std::mutex> hold(m_lock);
        m_pushedSent += due.size();
    }
    const auto now = std::chrono::steady_clock::now();
    if (m_options.idle && now - m_lastBeat >= IDLE_BEAT) {
        // The next beat is counted from now, so beats missed during a long answer are not made up.
        m_lastBeat = now;
        shard.SendMessages(m_options.idle());
    }
}

void LoginScenario::EnterWorld()
{
    m_inWorld = true;
    // Starting the clock here puts the first idle beat at least 250 ms after the entry.
    m_lastBeat = std::chrono::steady_clock::now();
    ++m_entries;
}

// Waits for the next message that its caller has to handle, for as long as the client stays quiet.
// It returns false when the scenario stops, the client leaves or reading fails; `out` then has no
// new message to act on.
bool LoginScenario::Next(TestShard& shard, char connection, Bytes& out)
{
    // How long the shard listens before it looks for pushed messages again.
    constexpr int PUSH_POLL_MS = 5;
    while (!m_stop) {
        Unasked(shard, connection);
        if (!shard.Readable(PUSH_POLL_MS)) {
            if (!shard.Connected())
                return false;
            continue;
        }
        if (!shard.ReceiveMessage(out)) {
            // A quiet client; keep waiting until stopped.
            if (shard.Connected() && shard.LastError().rfind("timed out", 0) == 0)
                continue;
            return false;
        }
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // Recorded before the keep-alive test, so Messages lists those too.
            m_messages.push_back({connection, out});
        }
        // The keep-alive is answered wherever it comes.
        if (out[0] == 0x73) {
            shard.SendMessages({out});
            continue;
        }
        return true;
    }
    return false;
}

// Lets the client close first, so that it can read the last answer. The wait goes in steps of 100
// ms to notice a stop; a timeoutMs of 250 allows three.
void LoginScenario::AwaitClose(TestShard& shard)
{
    for (int waited = 0; waited < m_options.timeoutMs && !m_stop; waited += 100)
        if (shard.WaitForClose(100))
            break;
    shard.CloseClient();
}

// One connection is served at a time. After a relay, the game connection is taken up only when
// ServeLogin has returned, which is when the client closes the login connection or AwaitClose
// gives up.
void LoginScenario::Run()
{
    while (!m_stop) {
        pollfd fds[2] = {{m_login->ListenHandle(), POLLIN, 0}, {m_game->ListenHandle(), POLLIN, 0}};
        if (::poll(fds, 2, 50) <= 0)
            continue;
        if (fds[0].revents & POLLIN)
            ServeLogin();
        if (fds[1].revents & POLLIN)
            ServeGame();
    }
}

void LoginScenario::ServeLogin()
{
    TestShard& shard = *m_login;
    if (!shard.Accept()) {
        Fail("login: " + shard.LastError());
        shard.CloseClient();
        return;
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_seeds.push_back(shard.Seed());
    }
    const LoginScenarioOptions& o = m_options;
    Bytes m;
    if (!Next(shard, 'L', m) || m[0] != 0x80) {
        Fail("login: no account login");
        shard.CloseClient();
        return;
    }
    const client::Account login = client::AccountLogin(m);
    const bool known = login.name == o.account && login.password == o.password;
    // A denyCode of 0 or more refuses even a correct login and is sent as the reason. With -1, a
    // wrong name or password gives reason 0.
    if (o.denyCode >= 0 || !known) {
        shard.SendMessages({Fixed({0x82, uint8_t(o.denyCode >= 0 ? o.denyCode : 0)})});
    } else if (o.serversDown) {
        shard.SendMessages({ServerListMessage(o)});
    } else {
        shard.SendMessages({ServerListMessage(o)});
        // Other messages are passed over until a server is chosen. The loop also ends when the
        // client leaves, hence the second look at `m` before relaying.
        while (Next(shard, 'L', m) && m[0] != 0xA0) {
        }
        if (!m.empty() && m[0] == 0xA0) {
            Bytes relay{0x8C};
            // A full shard is shown by a relay to address 0. The key sent here is the one
            // ServeGame expects back.
            AppendBe32(relay, o.shardFull ? 0 : TestShard::LOOPBACK);
            AppendBe16(relay, m_game->Port());
            AppendBe32(relay, o.relayKey);
            shard.SendMessages({relay});
        }
    }
    AwaitClose(shard);
}

// Sends the whole entry in a fixed order, for a played and a new character alike. The environment
// needs the world scenario before it, and the caller's own messages follow both. `request` is the
// client's message, passed on so that `enter` can depend on it.
void LoginScenario::SendWorld(TestShard& shard, const Bytes& request, uint16_t body)
{
    const LoginScenarioOptions& o = m_options;
    shard.SendMessages(WorldEntryMessages(body));
    if (o.world)
        shard.SendMessages(WorldScenarioMessages(o));
    if (o.world && o.environment)
        shard.SendMessages(EnvironmentScenarioMessages(o));
    if (!o.afterEntry.empty())
        shard.SendMessages(o.afterEntry);
    if (o.enter)
        shard.SendMessages(o.enter(request));
    // Comes last, so pushed and idle messages begin after the entry.
    EnterWorld();
}

void LoginScenario::ServeGame()
{
    TestShard& shard = *m_game;
    if (!shard.Accept()) {
        Fail("game: " + shard.LastError());
        shard.CloseClient();
        return;
    }
    shard.SetGamePhase(true);
    // Cleared before the first Next, which would otherwise send pushed messages ahead of the
    // character list.
    m_inWorld = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_seeds.push_back(shard.Seed());
    }
    const LoginScenarioOptions& o = m_options;
    Bytes m;
    if (!Next(shard, 'G', m) || m[0] != 0x91) {
        Fail("game: no game-server login");
        shard.CloseClient();
        return;
    }
    const client::Account login = client::GameLogin(m);
    // The key ties this connection to the relay; name and password are checked again as well.
    if (login.relayKey != o.relayKey || login.name != o.account || login.password != o.password) {
        shard.SendMessages({Fixed({0x82, 3})});
        AwaitClose(shard);
        return;
    }
    // The list as the account has it now, characters made and deleted before included.
    const auto list = [this] {
        LoginScenarioOptions now = m_options;
        now.characters = Characters();
        return now;
    };
    shard.SendMessages(
        {o.combinedCharacterList ? CombinedCharacterListMessage(list()) : CharacterListMessage(list())});
    // Made once per connection, so steps and resynchronisations below work on the same walk state.
    WalkServer walk(o);
    while (Next(shard, 'G', m)) {
        if (m[0] == 0x00) {
            // A new character takes its slot and enters the world as a played one does.
            const client::Created created = client::CreateCharacter(m);
            if (created.slot < 5)
                SetCharacter(created.slot, created.name);
            SendWorld(shard, m, created.female ? o.femaleBody : o.body);
        } else if (m[0] == 0x5D) {
            // A refused play request leaves the connection open, and the client may choose again.
            if (o.playError >= 0) {
                shard.SendMessages({Fixed({0x53, uint8_t(o.playError)})});
                continue;
            }
            SendWorld(shard, m, o.body);
        } else if (m[0] == 0x02 && (o.world || o.walks)) {
            shard.SendMessages(walk.Answer(m));
        } else if (m[0] == 0x22 && (o.world || o.walks)) {
            // A resynchronisation: the player where the shard has it.
            shard.SendMessages({walk.Update()});
        } else if (m[0] == 0x83) {
            const uint32_t slot = client::DeletedSlot(m);
            // A deleteRefusal of 0 or more is the reason sent; without one, a slot past the list
            // is refused with reason 1.
            if (o.deleteRefusal >= 0 || slot >= Characters().size()) {
                shard.SendMessages({Fixed({0x85, uint8_t(o.deleteRefusal >= 0 ? o.deleteRefusal : 1)})});
                continue;
            }
            // The name is blanked and not erased, so the characters behind it keep their slot
            // numbers.
            SetCharacter(slot, "");
            // Built after the deletion, so its count is already lower. The cut skips the 3 header
            // bytes and takes 301: the count and five slots of 60.
            Bytes update = CharacterListMessage(list());
            // The update carries the count and the five slots only.
            Bytes p(update.begin() + 3, update.begin() + 3 + 301);
            shard.SendMessages({VariableMessage(0x86, p)});
        } else if (o.answer) {
            shard.SendMessages(o.answer(m));
        }
    }
    // Messages pushed from now on wait until a client enters the world again.
    m_inWorld = false;
    shard.CloseClient();
}

} // namespace testshard
