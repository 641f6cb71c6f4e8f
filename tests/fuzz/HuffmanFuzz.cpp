// The Huffman decoder alone, message after message, into an output of a chosen size.
#include "csocket/Huffman.h"
#include "fuzz/FuzzSupport.h"
#include "testshard/HuffmanEncoder.h"

#include <vector>

namespace fuzz_huffman {

int TestOneInput(const uint8_t* data, size_t size)
{
    BuildHuffmanTree();
    fuzz::InputReader in(data, size);
    // Exactly the capacity the decoder is told, so a write past it is caught.
    std::vector<uint8_t> out(1 + in.u16() % 4096);
    const uint8_t* bits = in.rest();
    const uint32_t length = static_cast<uint32_t>(in.remaining());
    uint32_t bitPos = 0;
    while (bitPos < length * 8) {
        uint32_t outLen = 0;
        const HuffmanStatus status =
            HuffmanDecodeMessage(bits, length, bitPos, out.data(), static_cast<uint32_t>(out.size()), outLen);
        if (status != HuffmanStatus::Complete)
            break;
    }
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    fuzz::Bytes all{0xFF, 0x0F};
    for (int n = 1; n < 600; n += 37) {
        fuzz::Bytes message;
        for (int i = 0; i < n; ++i)
            message.push_back(static_cast<uint8_t>(i * 31 + n));
        fuzz::Bytes one{static_cast<uint8_t>(n / 2), 0};
        testshard::HuffmanCompress(message.data(), message.size(), one);
        seeds.add("message" + std::to_string(n), one);
        testshard::HuffmanCompress(message.data(), message.size(), all);
    }
    seeds.add("all", all);
}

const fuzz::Target target("huffman", TestOneInput, WriteSeeds);

} // namespace fuzz_huffman
