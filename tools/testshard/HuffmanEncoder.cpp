/*
 * Packs a message's codes and the end symbol into bytes, highest bit first. The bit buffer is
 * local to a call, so a message starts on a fresh byte and an empty one still yields the end
 * symbol.
 */
#include "testshard/HuffmanEncoder.h"

#include "csocket/Huffman.h"

namespace testshard {

void HuffmanCompress(const uint8_t* message, size_t length, std::vector<uint8_t>& out)
{
    uint32_t acc = 0;
    int accBits = 0;
    auto put = [&](const HuffmanCode& code) {
        for (int b = code.bits - 1; b >= 0; --b) {
            acc = (acc << 1) | ((code.value >> b) & 1);
            if (++accBits == 8) {
                out.push_back((uint8_t)acc);
                acc = 0;
                accBits = 0;
            }
        }
    };
    for (size_t i = 0; i < length; ++i)
        put(HuffmanCodeTable[message[i]]);
    put(HuffmanCodeTable[HUFFMAN_END_SYMBOL]);
    // Left-over bits move to the top: 101 is written as A0.
    if (accBits > 0)
        out.push_back((uint8_t)(acc << (8 - accBits)));
}

std::vector<uint8_t> HuffmanCompress(const std::vector<uint8_t>& message)
{
    std::vector<uint8_t> out;
    HuffmanCompress(message.data(), message.size(), out);
    return out;
}

} // namespace testshard
