// A loopback login and game server for tests: it accepts one client connection on 127.0.0.1,
// reads the seed, deciphers what the client sends (login keystream, then game keystream) and
// codes what it sends in the game phase (Huffman, then the receive pad). Tests script it with
// "send these messages / these wire bytes" and "expect these bytes".
#pragma once

#include "csocket/ProtocolSettings.h"
#include "csocket/StreamCiphers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testshard {

class TestShard {
public:
    struct Options {
        bool expectSeed = true; // false: the client runs in direct-server mode
        bool keyFlag = true;    // the key flag the client connects with
        ProtocolKeys keys = ProtocolKeys();
        int timeoutMs = 3000; // bound of every blocking wait
        uint16_t port = 0;    // 0: the system picks one
    };

    TestShard();
    explicit TestShard(const Options& options);
    ~TestShard();
    TestShard(const TestShard&) = delete;
    TestShard& operator=(const TestShard&) = delete;

    static constexpr uint32_t LOOPBACK = 0x7F000001;
    bool Listening() const { return m_listen != -1; }
    uint16_t Port() const { return m_port; }

    // Waits for the client to connect and, unless in direct-server mode, for its seed.
    bool Accept();
    uint32_t Seed() const { return m_seed; }
    bool Connected() const { return m_conn != -1; }

    // From now on the client's output is read with the game keystream and what the shard sends
    // is Huffman-coded and padded.
    void SetGamePhase(bool on) { m_game = on; }
    bool GamePhase() const { return m_game; }

    // The wire bytes of a run of messages in the current phase. Coding advances the pad, so
    // the bytes must be sent in the order they were made.
    std::vector<uint8_t> Encode(const std::vector<std::vector<uint8_t>>& messages);
    // Writes the bytes as they are, in one write per chunk cut at `splits` (ascending offsets).
    bool SendRaw(const std::vector<uint8_t>& bytes, const std::vector<size_t>& splits = {});
    bool SendMessages(const std::vector<std::vector<uint8_t>>& messages) { return SendRaw(Encode(messages)); }

    // Reads exactly `count` bytes from the client and deciphers them.
    bool Receive(size_t count, std::vector<uint8_t>& out);
    // Receives as many bytes as `expected` holds and compares; the difference goes to LastError.
    bool Expect(const std::vector<uint8_t>& expected);
    // True when no byte arrives within `ms` (the client closing counts as silence).
    bool ExpectSilence(int ms);

    // Reads one whole message of the client, its length from the packet length table (and from
    // the message itself for a variable one); false on a time-out, a close or an unknown id.
    bool ReceiveMessage(std::vector<uint8_t>& out);
    // True when a byte (or the client's close) is waiting to be read within `ms`.
    bool Readable(int ms);
    // Waits until the client closes its end; false when it is still open after `ms`. Bytes that
    // arrive meanwhile are read and dropped.
    bool WaitForClose(int ms);
    // The listening socket, for a caller that waits on several shards at once.
    int ListenHandle() const { return m_listen; }

    // Orderly close of the client connection (the client reads end of stream).
    void CloseClient();
    const std::string& LastError() const { return m_error; }

private:
    bool WaitFor(short events, int timeoutMs);

    Options m_options;
    int m_listen = -1;
    int m_conn = -1;
    uint16_t m_port = 0;
    uint32_t m_seed = 0;
    bool m_game = false;
    LoginKeystream m_login;
    CPacketCipher m_cipher;
    ReceivePad m_pad;
    std::string m_error;
};

// Appenders of message fields: big-endian numbers and a text NUL-padded (or cut) to its width.
void AppendBe16(std::vector<uint8_t>& to, uint16_t value);
void AppendBe32(std::vector<uint8_t>& to, uint32_t value);
void AppendText(std::vector<uint8_t>& to, const std::string& text, size_t width);
// A text as big-endian UTF-16 with its terminating zero.
void AppendWide(std::vector<uint8_t>& to, const std::u16string& text);
// Readers of a client message's big-endian numbers: 0 for a field past the message's end.
uint16_t ReadBe16(const std::vector<uint8_t>& m, size_t at);
uint32_t ReadBe32(const std::vector<uint8_t>& m, size_t at);

// The bytes of a variable-length message: id, big-endian total length, payload.
std::vector<uint8_t> VariableMessage(uint8_t id, const std::vector<uint8_t>& payload);

} // namespace testshard
