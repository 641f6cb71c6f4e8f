// The receive side of a client socket without the socket: bytes are committed to a receive
// stream in pieces as reads would deliver them, framed, and every message goes to the real
// dispatcher through a game socket, as CClientSock::Poll does.
#pragma once

#include "csocket/PacketLengthTable.h"
#include "csocket/ReceiveStream.h"
#include "csocket/StreamCiphers.h"
#include "fuzz/FuzzSupport.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/PacketManager.h"

#include <algorithm>
#include <cstring>

namespace fuzz {

class DispatchSink : public IMessageSink {
public:
    DispatchSink(ReceiveStream& stream, CGameSock& socket) : m_stream(stream), m_socket(socket) {}
    bool DeliverMessage(const uint8_t* message, uint32_t length) override
    {
        PacketManager::HandleMessage(m_socket, message, length);
        // The dispatcher marks the socket, whose own stream this one stands in for.
        if (m_socket.Grouping()) {
            m_stream.SetGrouping(true);
            m_socket.SetGrouping(false);
        }
        return true;
    }

private:
    ReceiveStream& m_stream;
    CGameSock& m_socket;
};

// Input: a flags byte (bit 0: the socket is the current game connection, else only the
// restricted set passes in the game phase), a 16-bit piece size, then the wire bytes.
inline void FeedStream(const uint8_t* data, size_t size, bool gameMode, ReceivePad* pad)
{
    static CGameSock current;
    static CGameSock other;
    static ReceiveStream stream;
    InputReader in(data, size);
    const uint8_t flags = in.byte();
    const size_t piece = 1 + in.u16() % ReceiveStream::RAW_BUFFER_SIZE;
    CGameSock& socket = (flags & 1) ? current : other;
    SetCurrentGameSocket(&current);
    socket.SetGameMode(gameMode);
    socket.SetGrouping(false);
    stream.Reset();
    if (pad)
        pad->Reset();
    DispatchSink sink(stream, socket);
    const uint8_t* wire = in.rest();
    size_t left = in.remaining();
    while (left > 0) {
        stream.Compact();
        uint32_t space = 0;
        uint8_t* to = stream.WriteSpace(space);
        const size_t n = std::min({left, piece, static_cast<size_t>(space)});
        if (n == 0)
            break; // a full buffer: the socket stops reading until framing makes room
        std::memcpy(to, wire, n);
        if (pad)
            pad->Apply(to, n);
        stream.Commit(static_cast<uint32_t>(n));
        wire += n;
        left -= n;
        if (stream.Frame(gameMode, sink) == ReceiveStream::Result::ProtocolError)
            break;
    }
    SetCurrentGameSocket(nullptr);
}

// Messages of every known id, each as long as the length table says (variable ones with a few
// payload bytes), for the seed streams.
inline std::vector<Bytes> SampleMessages()
{
    std::vector<Bytes> out;
    for (int id = 0; id < PACKET_ID_COUNT; ++id) {
        Bytes m;
        m.push_back(static_cast<uint8_t>(id));
        if (IsVariablePacketId(id)) {
            const uint16_t total = 3 + 5;
            m.push_back(static_cast<uint8_t>(total >> 8));
            m.push_back(static_cast<uint8_t>(total));
        }
        const uint32_t total = IsVariablePacketId(id) ? 8 : GetPacketLengthEntry(id);
        for (uint32_t i = static_cast<uint32_t>(m.size()); i < total; ++i)
            m.push_back(static_cast<uint8_t>(i * 7 + id));
        out.push_back(std::move(m));
    }
    return out;
}

inline Bytes StreamHeader(uint8_t flags, uint16_t piece)
{
    Bytes b{flags};
    PutLE16(b, piece);
    return b;
}

} // namespace fuzz
