// The game stream's Huffman code: the table itself, the decoder, and the shard's encoder as its
// counterpart.
#include "csocket/Huffman.h"
#include "testshard/HuffmanEncoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using testshard::HuffmanCompress;
using Bytes = std::vector<uint8_t>;

// Decodes every message of `in` in turn.
std::vector<Bytes> DecodeAll(const Bytes& in, uint32_t& bitPos, HuffmanStatus& last)
{
    std::vector<Bytes> out;
    for (;;) {
        Bytes msg(65536);
        uint32_t len = 0;
        last = HuffmanDecodeMessage(in.data(), (uint32_t)in.size(), bitPos, msg.data(), (uint32_t)msg.size(),
                                    len);
        if (last != HuffmanStatus::Complete)
            return out;
        msg.resize(len);
        out.push_back(msg);
    }
}

TEST(HuffmanCode, IsCompletePrefixCode)
{
    // Kraft sum of exactly 1 and no code word a prefix of another: a mistyped entry breaks one.
    double kraft = 0;
    for (int s = 0; s < HUFFMAN_SYMBOL_COUNT; ++s) {
        const HuffmanCode a = HuffmanCodeTable[s];
        ASSERT_GE(a.bits, 2);
        ASSERT_LE(a.bits, 11);
        ASSERT_LT(a.value, 1 << a.bits);
        kraft += 1.0 / (1 << a.bits);
        for (int t = 0; t < HUFFMAN_SYMBOL_COUNT; ++t) {
            const HuffmanCode b = HuffmanCodeTable[t];
            if (t == s || b.bits < a.bits)
                continue;
            ASSERT_NE(b.value >> (b.bits - a.bits), a.value) << "symbol " << s << " prefixes " << t;
        }
    }
    EXPECT_DOUBLE_EQ(kraft, 1.0);
}

TEST(Huffman, PingExample)
{
    EXPECT_EQ(HuffmanCompress(Bytes{0x73, 0x00}), (Bytes{0x76, 0x34}));
    const Bytes wire{0x76, 0x34};
    uint32_t bitPos = 0;
    HuffmanStatus last;
    const auto msgs = DecodeAll(wire, bitPos, last);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0], (Bytes{0x73, 0x00}));
    EXPECT_EQ(bitPos, 16u);
}

TEST(Huffman, EveryByteValueRoundTrips)
{
    Bytes all;
    Bytes wire;
    for (int v = 0; v < 256; ++v) {
        all.push_back((uint8_t)v);
        HuffmanCompress(&all.back(), 1, wire);
    }
    HuffmanCompress(all.data(), all.size(), wire);
    uint32_t bitPos = 0;
    HuffmanStatus last;
    const auto msgs = DecodeAll(wire, bitPos, last);
    ASSERT_EQ(msgs.size(), 257u);
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(msgs[v], Bytes{(uint8_t)v}) << v;
    EXPECT_EQ(msgs[256], all);
    EXPECT_EQ(last, HuffmanStatus::NeedMore);
    EXPECT_EQ(bitPos, wire.size() * 8);
}

TEST(Huffman, RandomMessagesSplitAtEveryByteBoundary)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 8; ++round) {
        Bytes msg(1 + rng() % 60);
        for (auto& b : msg)
            b = (uint8_t)rng();
        const Bytes wire = HuffmanCompress(msg);
        for (size_t split = 0; split <= wire.size(); ++split) {
            // The first part arrives alone; the decoder must wait at the start of an unfinished
            // code and finish once the rest is there.
            uint32_t bitPos = 0;
            Bytes out(65536);
            uint32_t len = 0;
            HuffmanStatus s =
                HuffmanDecodeMessage(wire.data(), (uint32_t)split, bitPos, out.data(), 65536, len);
            if (split < wire.size()) {
                ASSERT_EQ(s, HuffmanStatus::NeedMore) << split;
                ASSERT_LE(bitPos, split * 8);
            }
            if (s != HuffmanStatus::Complete) {
                s = HuffmanDecodeMessage(wire.data(), (uint32_t)wire.size(), bitPos, out.data(), 65536, len);
            }
            ASSERT_EQ(s, HuffmanStatus::Complete) << "split " << split;
            out.resize(len);
            ASSERT_EQ(out, msg) << "split " << split;
            ASSERT_EQ(bitPos, wire.size() * 8);
        }
    }
}

TEST(Huffman, EndSymbolInsideByteSkipsRestOfByte)
{
    // 0x00 is 2 bits and the end symbol 4: the first message ends after 6 bits of byte 0.
    Bytes both = HuffmanCompress(Bytes{0x00});
    ASSERT_EQ(both.size(), 1u);
    const Bytes second = HuffmanCompress(Bytes{0x73, 0x00});
    both.insert(both.end(), second.begin(), second.end());
    both[0] |= 0x03; // garbage in the skipped low bits must not matter
    uint32_t bitPos = 0;
    HuffmanStatus last;
    const auto msgs = DecodeAll(both, bitPos, last);
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0], Bytes{0x00});
    EXPECT_EQ(msgs[1], (Bytes{0x73, 0x00}));
}

TEST(Huffman, TwoEndSymbolsInARowGiveAnEmptyMessage)
{
    // End (1101), end (1101): one byte 0xDD.
    const Bytes wire{0xD0, 0xD0};
    uint32_t bitPos = 0;
    HuffmanStatus last;
    const auto msgs = DecodeAll(wire, bitPos, last);
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_TRUE(msgs[0].empty());
    EXPECT_TRUE(msgs[1].empty());
}

TEST(Huffman, StreamWithoutEndSymbolNeverWritesPastTheBuffer)
{
    // 70,000 zero bytes coded without an end symbol: two bits each.
    Bytes wire(70000 / 4, 0x00);
    const uint32_t capacity = 65536;
    Bytes out(capacity + 64, 0xA5);
    uint32_t len = 0;
    uint32_t bitPos = 0;
    const HuffmanStatus s =
        HuffmanDecodeMessage(wire.data(), (uint32_t)wire.size(), bitPos, out.data(), capacity, len);
    EXPECT_EQ(s, HuffmanStatus::Full);
    EXPECT_EQ(len, capacity);
    EXPECT_EQ(bitPos, capacity * 2); // the code that found no room is not consumed
    for (size_t i = capacity; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0xA5) << "written past the end at " << i;
}

} // namespace
