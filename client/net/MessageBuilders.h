// Builders of outgoing messages: each fills a packet buffer from its arguments; the caller sends.
#pragma once

#include "net/PacketBuffer.h"

// 0x73 keep-alive, one byte.
void BuildPing(PacketBuffer& buffer, uint8_t value);
