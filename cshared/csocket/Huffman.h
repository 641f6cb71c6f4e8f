// The fixed Huffman code of game-server output: 256 byte values and an end symbol that closes
// each message. The client only decodes; the code table is public so a server side can encode.
#pragma once

#include <cstdint>

struct HuffmanCode {
    int bits;  // 2 to 11
    int value; // the low `bits` bits, sent most significant first
};

constexpr int HUFFMAN_SYMBOL_COUNT = 257;
constexpr int HUFFMAN_END_SYMBOL = 256;
extern const HuffmanCode HuffmanCodeTable[HUFFMAN_SYMBOL_COUNT];

enum class HuffmanStatus {
    Complete, // an end symbol was read: the message is out
    NeedMore, // the input ran out inside a message; the unfinished code is not consumed
    Full,     // the output has no room for the next byte; that code is not consumed
};

// Builds the shared decoding tree unless it exists (safe to call from several places).
void BuildHuffmanTree();

// Decodes one message. `bitPos` counts the input bits already consumed from `in` and is
// advanced; after an end symbol it moves to the next byte boundary. Bytes are appended to
// out[outLen..outCapacity) and `outLen` advanced; nothing is ever written at or past
// outCapacity.
HuffmanStatus HuffmanDecodeMessage(const uint8_t* in, uint32_t inLength, uint32_t& bitPos, uint8_t* out,
                                   uint32_t outCapacity, uint32_t& outLen);
