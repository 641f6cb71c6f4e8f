// The messenger connection: a second TCP connection beside the game connection, to the host the
// configuration names ("MessengerHost", port "MessengerPort"). It carries UTF-16 lines ended by a
// zero unit. The network pump polls it once a pass; a closed connection is tried again at most
// once a minute while the player is in the game.
#pragma once

#include "csocket/Socket.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGMSSock : public CMeteredSocket {
public:
    static constexpr uint32_t RECEIVE_SIZE = 524288;
    static constexpr uint32_t SEND_SIZE = 65536;
    // Seconds that must pass between two connect attempts.
    static constexpr int RECONNECT_SECONDS = 60;

    CGMSSock();
    ~CGMSSock() override;

    void Close() override;

    // Appends the line and its terminator when both fit the free part of the send buffer; returns
    // the bytes appended (0 when it did not fit).
    uint32_t Queue(const std::u16string& line);
    void Poll();
    // Sends what the buffer holds; true while bytes remain.
    bool Flush();
    // Hands every complete line at the front of the receive buffer to MessengerReceive.
    void SplitLines();
    // Starts a connection to the configured host; false (and the socket stays closed) without a
    // host or when it cannot be started. A host name is looked up on a thread of its own, since
    // a slow name server would otherwise hold the game loop; the look-up and the connection
    // complete in later polls, within the connect time-out.
    bool Connect(uint16_t port);
    bool Connecting() const { return m_connecting; }
    bool Connected() const { return IsOpen() && !m_connecting; }
    bool Resolving() const { return m_lookup != nullptr; }

    uint32_t SendFill() const { return m_sendFill; }
    uint32_t ReceiveFill() const { return m_receiveFill; }
    const uint8_t* SendData() const { return m_send.get(); }

    // A closed connection's next step: the attempt, paced and only while in the game.
    static void Reconnect(const char* reason);

    // The host name look-up the connection uses; tests stand in a slow one. Null restores the
    // system's.
    using HostResolver = std::vector<uint32_t> (*)(const std::string& host);
    static void SetResolver(HostResolver resolver);

    struct Lookup;

private:
    void Lose(const char* reason);
    bool StartConnect(uint32_t address);
    void FinishLookup();
    void FinishConnect();
    void Receive();

    std::unique_ptr<uint8_t[]> m_receive;
    std::unique_ptr<uint8_t[]> m_send;
    uint32_t m_receiveFill = 0;
    uint32_t m_sendFill = 0;
    bool m_connecting = false;
    int64_t m_connectStartedMs = 0;
    // Shared with the look-up's thread, which may outlive the socket.
    std::shared_ptr<Lookup> m_lookup;
    uint16_t m_port = 0;
};

namespace gmssock {

struct State {
    std::unique_ptr<CGMSSock> socket;
    // Seconds of the messenger clock at the last connect attempt.
    int64_t lastAttempt = 0;
    // The host name look-up connections use (CGMSSock::SetResolver).
    CGMSSock::HostResolver resolver = &ResolveHostIPv4;
};
State& state();

} // namespace gmssock

// The one messenger socket, or null while it is being replaced.
CGMSSock* GetMessengerSocket();
// Creates the socket when there is none.
void CreateMessengerSocket();
// The logout paths: the socket and the mailbox are replaced by fresh ones.
void RecreateMessengerSocket();
// The network pump's call, once a pass after the game connections.
void PollMessenger();
