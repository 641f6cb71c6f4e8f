// One TCP connection to a login or game server. It sends the seed, keeps an enciphered send
// queue, reads what has arrived, removes the receive pad, Huffman-decodes game-phase input,
// frames the stream, holds grouped messages back and hands each complete message to the virtual
// HandleMessage. Everything runs on the main thread, one Poll per main-loop pass.
#pragma once

#include "csocket/ReceiveStream.h"
#include "csocket/Socket.h"
#include "csocket/StreamCiphers.h"

#include <cstdint>
#include <memory>

class CClientSock : public CMeteredSocket, private IMessageSink {
public:
    static constexpr uint32_t SEND_BUFFER_SIZE = 65536;

    // `clock` times the traffic figures.
    explicit CClientSock(TrafficClock clock);
    ~CClientSock() override;

    void Reset() override;
    // Called after the socket was closed because of an error or the peer's close.
    virtual void OnConnectionLost(const char* reason);
    // One complete message; `length` is its total length, bytes as they came off the wire.
    virtual void HandleMessage(const uint8_t* message, uint32_t length);

    // Host-order address and port; 1 when connected (and the seed sent), 0 otherwise.
    int Connect(uint32_t address, uint16_t port);
    // Appends one built message; `available` bytes are readable at `message`.
    void QueuePacket(const uint8_t* message, uint32_t available);
    // True while bytes remain queued.
    bool Flush();
    void FlushAll();
    void Poll();

    // Counts an accepted incoming message in the receive statistics.
    void RecordReceived(const uint8_t* message, uint32_t length);
    static void LogSocketError(int code);

    bool GameConnection() const { return m_gameConnection; }
    void SetGameConnection(bool on) { m_gameConnection = on; }
    bool LoginConfirmed() const { return m_loginConfirmed; }
    void SetLoginConfirmed(bool on) { m_loginConfirmed = on; }
    bool KeyFlag() const { return m_keyFlag; }
    void SetKeyFlag(bool on) { m_keyFlag = on; }
    bool GameMode() const { return m_gameMode; }
    void SetGameMode(bool on) { m_gameMode = on; }
    bool Encrypted() const { return m_encrypted; }
    bool Grouping() const { return m_stream.Grouping(); }
    void SetGrouping(bool on) { m_stream.SetGrouping(on); }
    uint32_t SendLength() const { return m_sendLength; }
    // The queued bytes, as far as SendLength (tests read what a handler queued).
    const uint8_t* SendData() const { return m_send.get(); }
    const ReceiveStream& Stream() const { return m_stream; }

    // The quiet flag: while the program closes, a closed socket is not reported as lost.
    static void SetQuiet(bool on);
    static bool IsQuiet();
    // The seed of the next connect: the key of the last relay message, else the local address.
    static void SetStoredSeed(uint32_t seed);
    static void ClearStoredSeed();

private:
    bool DeliverMessage(const uint8_t* message, uint32_t length) override;
    // 0 once connected, else the error (ETIMEDOUT when no answer came in time).
    int ConnectWithTimeout(int handle, uint32_t address, uint16_t port);
    bool SendAll(const uint8_t* data, uint32_t length);
    void ClearStreams();
    void LoseConnection(const char* reason);

    bool m_gameConnection = false;
    bool m_loginConfirmed = false;
    bool m_keyFlag = false;
    bool m_gameMode = false;
    bool m_encrypted = false;
    uint32_t m_enciphered = 0;
    uint32_t m_sendLength = 0;
    uint32_t m_generation = 0; // advanced by every reset, so delivery notices a reconnect
    std::unique_ptr<uint8_t[]> m_send;
    ReceiveStream m_stream;
    LoginKeystream m_login;
    CPacketCipher m_cipher;
    ReceivePad m_pad;
};
