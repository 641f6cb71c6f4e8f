// The server-side half of the game stream's Huffman code: each message becomes its codes
// followed by the end symbol, the last byte filled up with zero bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testshard {

// Appends one compressed message to `out`.
void HuffmanCompress(const uint8_t* message, size_t length, std::vector<uint8_t>& out);
std::vector<uint8_t> HuffmanCompress(const std::vector<uint8_t>& message);

} // namespace testshard
