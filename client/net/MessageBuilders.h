// Builders of outgoing messages: each fills a packet buffer from its arguments; the caller sends.
#pragma once

#include "net/PacketBuffer.h"

#include <cstdint>
#include <string_view>

// 0x73 keep-alive, one byte.
void BuildPing(PacketBuffer& buffer, uint8_t value);

// 0xAC the answer to a text query: serial, context id, the answering button's index (1 OK,
// 0 cancel), the text's length with its terminator, the text with its terminator.
void BuildTextEntryReply(PacketBuffer& buffer, uint32_t serial, uint16_t context, uint8_t index,
                         std::string_view text);
