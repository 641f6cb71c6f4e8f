// Constants both ends of a connection must agree on, and the few connection settings the
// configuration may change. The client and the test shard read the same defaults from here.
#pragma once

#include <cstdint>
#include <string>

// Set-up and step constants of the login keystream and the key constant of the game keystream.
// A server that speaks to this client uses the same values; "vt.cfg" may override them.
struct ProtocolKeys {
    uint16_t c1 = 0x5A3C;
    uint16_t c2 = 0x93E1;
    uint16_t c3 = 0x27B4;
    uint16_t c4 = 0xC86D;
    uint32_t k1 = 0x6E2F9A1Du;
    uint32_t k2 = 0xB4C1573Eu;
    uint32_t k3 = 0x19D7E862u;
    uint32_t k4 = 0x8F3B2C57u;
};

struct NetSettings {
    ProtocolKeys keys;
    // Direct-server mode ("EditServer" is set): no seed, no ciphers in either direction.
    bool directServer = false;
    // Upper bound of one connect attempt, so an unreachable server cannot hold the client up.
    int connectTimeoutMs = 4000;
    // The messenger service: no host is built in, so without "MessengerHost" the client opens no
    // messenger connection. The mail host names the sender's domain in mail the client writes,
    // and the start page is what the page window asks for first.
    std::string messengerHost;
    uint16_t messengerPort = 5300;
    std::string messengerMailHost;
    std::string messengerStartPage;

    // The settings every connection reads when it connects and queues. The configuration reader
    // fills them once at start; tests replace them and restore them afterwards.
    static NetSettings& state();
};

// Applies one "vt.cfg" line's key and value to the settings: "LoginKeyC1" to "LoginKeyC4"
// (16-bit), "LoginKeyK1" to "LoginKeyK3" and "GameKey" (32-bit), "ConnectTimeout"
// (milliseconds, 100 to 60000), "MessengerPort" (1 to 65535), and the texts "MessengerHost",
// "MessengerMailHost" and "MessengerStartPage" (any value, kept as written). Keys match ignoring case, like
// every configuration key. Numbers are decimal or 0x-prefixed hexadecimal. Returns false, changing nothing,
// for another key or a value that is not a number in range.
bool ApplyNetSetting(NetSettings& settings, const char* key, const char* value);

// The keys ApplyNetSetting knows.
inline constexpr const char* NET_SETTING_KEYS[] = {
    "LoginKeyC1",    "LoginKeyC2",        "LoginKeyC3",        "LoginKeyC4",     "LoginKeyK1",
    "LoginKeyK2",    "LoginKeyK3",        "GameKey",           "ConnectTimeout", "MessengerHost",
    "MessengerPort", "MessengerMailHost", "MessengerStartPage"};
