// The login scenario of the test shard: a login port and a game port on 127.0.0.1 that serve the
// whole road (account login, server list, relay, game-server login, character list, play or
// delete) and then world entry with a few objects around the player in the data kit's map. It
// serves one client connection at a time on a thread of its own until stopped, records every
// message the client sent, and takes the refusal paths when asked to.
#pragma once

#include "csocket/ProtocolSettings.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testshard {

class TestShard;

// The barrel and the crate that world entry puts beside the player.
constexpr uint32_t ENTRY_BARREL = 0x40000001, ENTRY_CRATE = 0x40000002;

struct LoginScenarioOptions {
    std::string account = "demo";
    std::string password = "demo";
    uint16_t loginPort = 0; // 0: the system picks one
    uint16_t gamePort = 0;

    struct Server {
        uint16_t index;
        std::string name;
        uint8_t fullness;
        int8_t timeZone;
        uint32_t address; // host order; the scenario refuses any that is not loopback
    };
    std::vector<Server> servers = {{1, "Loopback", 12, 0, 0x7F000001}};
    std::vector<std::string> characters = {"Alda", "Bren"}; // slots 0-4, empty = free
    // Where the characters made and deleted are kept between runs (testshard/CharacterStore.h);
    // empty: nowhere, each run starts from `characters`.
    std::string charactersFile;
    struct City {
        std::string city, area;
    };
    std::vector<City> cities = {{"Veldt", "The Inn"}, {"Veldt", "The Docks"}};
    // Context menus; not the one-character switch, which would show only the first of the
    // account's characters.
    uint32_t featureFlags = 0x08;
    // The game server answers the login with the older combined list (0x81) instead of 0xA9.
    bool combinedCharacterList = false;
    uint8_t nextLoginKey = 7;
    uint32_t relayKey = 0x51A7C0DEu;

    // Refusal paths: -1 (or false) serves the road.
    int denyCode = -1;        // 0x82 with this code in place of the server list
    bool serversDown = false; // a server list without servers
    bool shardFull = false;   // a relay naming address 0
    int playError = -1;       // 0x53 with this code in place of world entry
    int deleteRefusal = -1;   // 0x85 with this code in place of the updated list

    // The player's place in the data kit's map.
    uint32_t playerSerial = 0x00000100;
    uint16_t body = 0x190;
    uint16_t femaleBody = 0x191; // a created character's, when it is female
    uint16_t x = 32, y = 32;
    int8_t z = 0;
    uint8_t facet = 2;

    // After world entry, the world scenario (testshard/WorldScenario.h) and the walk answers: each
    // walk request is acknowledged except the one of this index (from 0), which is refused; the
    // acknowledgement of the request of index forceAfterStep is followed by a forced step.
    bool world = false;
    int refuseStep = -1;
    int forceAfterStep = -1;
    // With the world scenario, the environment scenario after it (testshard/EnvironmentScenario.h).
    bool environment = false;
    // The walk answers without the world scenario's messages.
    bool walks = false;
    // Messages sent after the world-entry messages and before the login complete (0x55).
    std::vector<std::vector<uint8_t>> beforeComplete;
    // A test's own scene: messages sent after world entry, and the answer to each game message the
    // road does not serve (called on the scenario's thread).
    std::vector<std::vector<uint8_t>> afterEntry;
    // The world a character enters, given the request that brought it in (0x5D play or 0x00
    // create): sent after world entry and afterEntry, on the scenario's thread.
    std::function<std::vector<std::vector<uint8_t>>(const std::vector<uint8_t>&)> enter;
    std::function<std::vector<std::vector<uint8_t>>(const std::vector<uint8_t>&)> answer;
    // What the world does by itself (mobiles walking about, a fight going on): called on the
    // scenario's thread while the client is in the world, about four times a second.
    std::function<std::vector<std::vector<uint8_t>>()> idle;

    ProtocolKeys keys = ProtocolKeys();
    int timeoutMs = 5000;
};

class LoginScenario {
public:
    explicit LoginScenario(const LoginScenarioOptions& options);
    ~LoginScenario();
    LoginScenario(const LoginScenario&) = delete;
    LoginScenario& operator=(const LoginScenario&) = delete;

    // Binds both ports; false (with LastError) when either cannot be had.
    bool Start();
    void Stop();
    uint16_t LoginPort() const;
    uint16_t GamePort() const;

    struct Received {
        char connection; // 'L' login, 'G' game
        std::vector<uint8_t> message;
    };
    std::vector<Received> Messages() const;
    // The seeds the client opened its connections with, in order.
    std::vector<uint32_t> Seeds() const;
    // The account's characters now: those made and deleted stay so for every later connection.
    std::vector<std::string> Characters() const;
    // Players that reached the world.
    int WorldEntries() const { return m_entries; }
    // The game connection's player is in the world now (from world entry until it goes).
    bool InWorld() const { return m_inWorld; }
    std::string LastError() const;

    // The messages the game server sends for world entry (the test compares the client's state
    // against them).
    std::vector<std::vector<uint8_t>> WorldEntryMessages() const;
    std::vector<std::vector<uint8_t>> WorldEntryMessages(uint16_t body) const;

    // Messages for the game connection, sent in order as soon as its player is in the world (at
    // once when it already is); any thread may push. Pushed counts every message ever pushed and
    // PushedSent those written to the client so far.
    void Push(const std::vector<std::vector<uint8_t>>& messages);
    size_t Pushed() const;
    size_t PushedSent() const;

private:
    void Run();
    void ServeLogin();
    void ServeGame();
    bool Next(TestShard& shard, char connection, std::vector<uint8_t>& out);
    // While the game connection's player is in the world: writes what was pushed, and the
    // world's own beat when one is due.
    void Unasked(TestShard& shard, char connection);
    // The player entered the world: counted, and its beat starts.
    void EnterWorld();
    // World entry of the character a play (0x5D) or create (0x00) request names, in `body`.
    void SendWorld(TestShard& shard, const std::vector<uint8_t>& request, uint16_t body);
    // A slot of the account's characters made (a name) or freed (empty), kept in the file too.
    void SetCharacter(size_t slot, const std::string& name);
    // Waits (bounded, and only while not stopped) for the client to close, then closes.
    void AwaitClose(TestShard& shard);
    void Fail(const std::string& text);

    LoginScenarioOptions m_options;
    std::unique_ptr<TestShard> m_login;
    std::unique_ptr<TestShard> m_game;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_entries{0};
    // The game connection's player is in the world (set on the scenario's thread).
    std::atomic<bool> m_inWorld{false};
    std::chrono::steady_clock::time_point m_lastBeat;
    mutable std::mutex m_lock;
    std::vector<Received> m_messages;
    std::vector<uint32_t> m_seeds;
    std::string m_error;
    std::vector<std::vector<uint8_t>> m_pushed;
    size_t m_pushedSent = 0;
    std::vector<std::string> m_characters;
};

// The server list, character list, relay and world-entry messages as the scenario sends them.
std::vector<uint8_t> ServerListMessage(const LoginScenarioOptions& options);
std::vector<uint8_t> CharacterListMessage(const LoginScenarioOptions& options);

} // namespace testshard
