// The test shard's messenger service: a loopback peer that accepts the client's messenger
// connection and speaks its line format (UTF-16 little-endian lines, each ended by a zero unit).
// Tests script it with "send these lines / these wire bytes" and "expect these lines", compared
// byte for byte. It never blocks longer than its time-out, and the client runs on the same thread:
// every wait pumps the client through the caller's pump.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testshard {

class MessengerPeer {
public:
    using Pump = std::function<void()>;

    struct Step {
        enum Kind { SEND, EXPECT } kind;
        std::u16string line;
    };

    // Listens on 127.0.0.1 at `port` (0: the system picks one).
    explicit MessengerPeer(int timeoutMs = 3000, uint16_t port = 0);
    ~MessengerPeer();
    MessengerPeer(const MessengerPeer&) = delete;
    MessengerPeer& operator=(const MessengerPeer&) = delete;

    bool Listening() const { return m_listen != -1; }
    uint16_t Port() const { return m_port; }
    // Waits (pumping the client) for the client to connect.
    bool Accept(const Pump& pump);
    bool Connected() const { return m_conn != -1; }
    int Accepted() const { return m_accepted; }

    // The wire form of one line: its units low byte first, then the zero unit.
    static std::vector<uint8_t> Encode(const std::u16string& line);
    // Writes the bytes in one write per chunk cut at `splits` (ascending offsets), pumping the
    // client after each chunk so that every chunk arrives in a read of its own.
    bool SendRaw(const std::vector<uint8_t>& bytes, const std::vector<size_t>& splits, const Pump& pump);
    bool SendLine(const std::u16string& line, const Pump& pump) { return SendRaw(Encode(line), {}, pump); }
    // Reads (pumping the client) until the line's bytes have come, and compares them.
    bool ExpectLine(const std::u16string& line, const Pump& pump);
    // Reads (pumping the client) the next whole line the client wrote, without its zero unit. False
    // when none came within the time-out, or when the client closed (then Connected() is false).
    bool ReadLine(std::u16string& line, const Pump& pump);
    // True when the client closes its end within the time-out.
    bool WaitForClose(const Pump& pump);
    // The scripted lines in order; false at the first step that fails (see LastError).
    bool Run(const std::vector<Step>& script, const Pump& pump);

    void CloseClient();
    const std::string& LastError() const { return m_error; }

private:
    bool ReadSome(int ms);

    int m_timeoutMs;
    int m_listen = -1;
    int m_conn = -1;
    uint16_t m_port = 0;
    int m_accepted = 0;
    std::vector<uint8_t> m_received;
    std::string m_error;
};

} // namespace testshard
