// The chat and help messages as the shard sends them, and the chat messages the client answers
// with, built the way the shard reads them: 0xB2 chat commands, 0xB3 chat text both ways, 0xB5
// open chat, and the extended command's help mail (0xBF 0x03).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testshard {

// 0xB2: command number, the sender's language, two texts (UTF-16 big-endian, each ended by 0).
std::vector<uint8_t> ChatCommandMessage(uint16_t number, const std::string& language,
                                        const std::u16string& first, const std::u16string& second);
// 0xB3 from the shard: language, sender kind and the text.
std::vector<uint8_t> ChatTextMessage(const std::string& language, uint16_t kind, const std::u16string& text);
// 0xB3 from the client: its language code, then the command letter and argument.
std::vector<uint8_t> ChatTextRequest(const std::string& language, const std::u16string& text);
// 0xB5: 64 bytes, the name cut at 30 units.
std::vector<uint8_t> OpenChatRequest(const std::u16string& name);
// 0xBF 0x03: four zero-padded 8-bit fields of 32, 32, 32 and 128 bytes.
std::vector<uint8_t> HelpMailMessage(const std::string& address, const std::string& name,
                                     const std::string& subject, const std::string& body);

} // namespace testshard
