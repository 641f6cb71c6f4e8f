// Builders of outgoing messages: each fills a packet buffer from its arguments; the caller sends.
#pragma once

#include "net/PacketBuffer.h"

#include <cstdint>
#include <string>
#include <string_view>

// 0x73 keep-alive, one byte.
void BuildPing(PacketBuffer& buffer, uint8_t value);

// 0x12 text command: the type byte, the text and its NUL.
void BuildTextCommand(PacketBuffer& buffer, uint8_t type, const std::string& text);
// 0x9A 8-bit prompt reply: serial, prompt id, type (32-bit each), the text and its NUL.
void BuildPromptReply(PacketBuffer& buffer, uint32_t serial, uint32_t prompt, uint32_t type,
                      const std::string& text);
// 0x9B help request (258 bytes): one byte, then the text NUL-padded to 256 bytes.
void BuildHelpRequest(PacketBuffer& buffer, uint8_t value, const std::string& text);
// 0xC2 Unicode prompt reply: serial, prompt id, type (32-bit each), the 4-byte language code of
// speech, then the text without a terminator in little-endian unit order.
void BuildUnicodePromptReply(PacketBuffer& buffer, uint32_t serial, uint32_t prompt, uint32_t type,
                             const char* language, const std::u16string& text);

// 0xAC the answer to a text query: serial, context id, the answering button's index (1 OK,
// 0 cancel), the text's length with its terminator, the text with its terminator.
void BuildTextEntryReply(PacketBuffer& buffer, uint32_t serial, uint16_t context, uint8_t index,
                         std::string_view text);
