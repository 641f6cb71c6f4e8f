#include "csocket/Huffman.h"

#include <cstddef>

namespace {

// The code as a lookup table of its longest code length: the next 11 bits of the stream index
// the symbol whose code word begins them and that code's length, so one lookup decodes one
// symbol instead of one tree step per bit.
constexpr int MAX_CODE_BITS = 11;

struct HuffmanEntry {
    int16_t symbol;
    uint8_t bits;
};

namespace huffmantable {

struct State {
    HuffmanEntry lookup[1 << MAX_CODE_BITS];
    bool built = false;
};

State& state()
{
    static State s;
    return s;
}

} // namespace huffmantable

} // namespace

void BuildHuffmanTree()
{
    huffmantable::State& st = huffmantable::state();
    if (st.built)
        return;
    for (int s = 0; s < HUFFMAN_SYMBOL_COUNT; ++s) {
        const HuffmanCode code = HuffmanCodeTable[s];
        const int spread = MAX_CODE_BITS - code.bits;
        const int base = code.value << spread;
        for (int i = 0; i < (1 << spread); ++i)
            st.lookup[base + i] = {(int16_t)s, (uint8_t)code.bits};
    }
    st.built = true;
}

HuffmanStatus HuffmanDecodeMessage(const uint8_t* in, uint32_t inLength, uint32_t& bitPos, uint8_t* out,
                                   uint32_t outCapacity, uint32_t& outLen)
{
    BuildHuffmanTree();
    const HuffmanEntry* lookup = huffmantable::state().lookup;
    uint64_t pos = bitPos;
    if (pos >= (uint64_t)inLength * 8)
        return HuffmanStatus::NeedMore;
    // A 64-bit window of the stream, most significant bit next, refilled a byte at a time.
    uint64_t next = pos >> 3;
    uint64_t window = 0;
    int available = 0;
    auto refill = [&] {
        while (available <= 56 && next < inLength) {
            window |= (uint64_t)in[next++] << (56 - available);
            available += 8;
        }
    };
    refill();
    window <<= pos & 7;
    available -= (int)(pos & 7);
    for (;;) {
        if (available < MAX_CODE_BITS)
            refill();
        if (available == 0)
            break;
        const HuffmanEntry e = lookup[window >> (64 - MAX_CODE_BITS)];
        // Past the input the window holds zeros; a code longer than what is left is unfinished.
        if (e.bits > available)
            break;
        window <<= e.bits;
        available -= e.bits;
        pos += e.bits;
        if (e.symbol == HUFFMAN_END_SYMBOL) {
            bitPos = (uint32_t)((pos + 7) & ~(uint64_t)7);
            return HuffmanStatus::Complete;
        }
        if (outLen >= outCapacity)
            return HuffmanStatus::Full;
        out[outLen++] = (uint8_t)e.symbol;
        bitPos = (uint32_t)pos;
    }
    return HuffmanStatus::NeedMore;
}
