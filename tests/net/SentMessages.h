// What a game socket that only queues has been given to send: its queue cut into whole messages.
#pragma once

#include "csocket/PacketLengthTable.h"
#include "net/GameSock.h"

#include <cstdint>
#include <vector>

// The whole messages queued from `from` on; `from` moves past them.
inline std::vector<std::vector<uint8_t>> SentMessages(CGameSock& socket, uint32_t& from)
{
    std::vector<std::vector<uint8_t>> out;
    const uint8_t* data = socket.SendData();
    const uint32_t length = socket.SendLength();
    for (uint32_t at = from; at < length;) {
        const uint32_t n = PacketLength(data + at, length - at);
        if (n == 0 || at + n > length)
            break;
        out.emplace_back(data + at, data + at + n);
        at += n;
    }
    from = length;
    return out;
}
