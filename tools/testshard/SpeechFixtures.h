// The server's speech messages as the test shard sends them: 8-bit speech (0x1C) and Unicode
// speech (0xAE), each with the speaker's serial, body 0x190, hue 0x22 and font 3.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testshard {

// The text goes with its NUL.
std::vector<uint8_t> AsciiSpeechMessage(uint32_t serial, uint8_t type, const std::string& name,
                                        const std::string& text);
// The three-letter language code, then the text in big-endian UTF-16, with its 0 unit unless
// `terminated` is false.
std::vector<uint8_t> UnicodeSpeechMessage(uint32_t serial, uint8_t type, const std::string& name,
                                          const std::string& language, const std::u16string& text,
                                          bool terminated = true);

} // namespace testshard
