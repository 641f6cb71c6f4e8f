// The three streams against values computed apart from the code under test: the login
// keystream against vectors from login_keystream_kat.py, the game keystream and the receive pad
// against the cryptography library called directly.
#include "csocket/StreamCiphers.h"

#include <gtest/gtest.h>
#include <nettle/md5.h>
#include <nettle/twofish.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// A seed and the first 24 keystream bytes it must give.
struct LoginVector {
    uint32_t seed;
    std::array<uint8_t, 24> bytes;
};

// Output of tests/cshared/login_keystream_kat.py for the default constants.
const LoginVector kLoginVectors[] = {
    {0x00000000u, {0xE1, 0xED, 0xEB, 0xE8, 0xE9, 0xE9, 0xE9, 0xE9, 0x69, 0xA9, 0x49, 0x39,
                   0x81, 0x5D, 0x33, 0x04, 0x1F, 0x12, 0x94, 0xD7, 0xF6, 0x66, 0xAE, 0xCA}},
    {0x7F000001u, {0xE0, 0xED, 0xEB, 0xE8, 0xE9, 0xE9, 0xE9, 0xE9, 0x69, 0x29, 0x09, 0x19,
                   0x91, 0x55, 0x37, 0x06, 0x1E, 0x12, 0x94, 0xD7, 0xF6, 0x66, 0xAE, 0xCA}},
    {0xC0A80164u, {0x85, 0x5F, 0xB2, 0xC4, 0xFF, 0xE2, 0xEC, 0xEB, 0x68, 0xA9, 0x49, 0xB9,
                   0xC1, 0x7D, 0xA3, 0xCC, 0x7B, 0xA0, 0xCD, 0xFB, 0xE0, 0x6D, 0xAB, 0xC8}},
    {0xFFFFFFFFu, {0x1E, 0x12, 0x14, 0x17, 0x16, 0x16, 0x16, 0x16, 0x96, 0x56, 0xB6, 0xC6,
                   0x7E, 0xA2, 0xCC, 0xFB, 0xE0, 0xED, 0x6B, 0x28, 0x09, 0x99, 0x51, 0x35}},
    {0x12345678u, {0x99, 0xD1, 0x75, 0x27, 0x8E, 0x5A, 0xB0, 0x45, 0x3F, 0x82, 0x5C, 0x33,
                   0x04, 0x9F, 0xD2, 0xF4, 0x67, 0x2E, 0x0A, 0x18, 0x91, 0xD5, 0xF7, 0x66}},
};

class LoginKeystreamKnownAnswer : public testing::TestWithParam<LoginVector> {};

TEST_P(LoginKeystreamKnownAnswer, MatchesIndependentScript)
{
    const LoginVector& v = GetParam();
    LoginKeystream ks;
    ks.Init(v.seed, ProtocolKeys());
    // Applied to zeros, the cipher leaves the bare keystream in the buffer, which can then be
    // compared directly.
    std::vector<uint8_t> data(v.bytes.size(), 0);
    // Two applications in a row must continue the stream, as consecutive messages do.
    ks.Apply(data.data(), 10);
    // The first call took 10 bytes, so this one must start at keystream byte 10 and not at 0
    // again.
    ks.Apply(data.data() + 10, data.size() - 10);
    EXPECT_EQ(data, std::vector<uint8_t>(v.bytes.begin(), v.bytes.end()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, LoginKeystreamKnownAnswer, testing::ValuesIn(kLoginVectors),
                         [](const testing::TestParamInfo<LoginVector>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ from each other, so the seed is written in hex. "seed_",
                             // eight digits and the closing zero need 14 of the 16 bytes.
                             char name[16];
                             std::snprintf(name, sizeof(name), "seed_%08X", info.param.seed);
                             return std::string(name);
                         });

// The expected game keystream: T0 = E(0..255), Tn+1 = E(Tn), by the library alone.
std::vector<uint8_t> ReferenceKeystream(uint32_t keyWord, size_t tables)
{
    // The key is the word's four bytes, lowest first, repeated four times: 0x0100007F gives 7F 00
    // 00 01 7F 00 00 01 and so on.
    uint8_t key[16];
    for (int i = 0; i < 16; ++i)
        key[i] = (uint8_t)(keyWord >> (8 * (i % 4)));
    twofish_ctx ctx;
    twofish_set_key(&ctx, 16, key);
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = (uint8_t)i;
    std::vector<uint8_t> out;
    for (size_t t = 0; t < tables; ++t) {
        // Encrypts the table in place as 16 separate blocks of 16 bytes, so each round takes the
        // previous result as its input. Output is taken after this step; the starting values 0 to
        // 255 are never part of the stream.
        twofish_encrypt(&ctx, 256, table, table);
        out.insert(out.end(), table, table + 256);
    }
    return out;
}

TEST(CPacketCipher, KeystreamCrossesTableBoundaries)
{
    const uint32_t word = 0x0100007Fu;
    // Three tables give 768 bytes, enough for the 700 compared below, which cross two table
    // boundaries.
    const std::vector<uint8_t> expected = ReferenceKeystream(word, 3);
    CPacketCipher cipher;
    cipher.Init(word);
    std::vector<uint8_t> data(700, 0);
    cipher.Apply(data.data(), data.size());
    EXPECT_EQ(data, std::vector<uint8_t>(expected.begin(), expected.begin() + 700));
    // The 257th byte is the first byte of the renewed table.
    EXPECT_EQ(data[256], expected[256]);
}

TEST(CPacketCipher, SeparateFlushesContinueOneStream)
{
    const uint32_t word = 0xDEADBEEFu;
    const std::vector<uint8_t> expected = ReferenceKeystream(word, 4);
    // Created outside the loop, so every round cuts the stream at different points, yet each run
    // of the test repeats the same ones.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        // A new cipher for each round, since the stream must start again at its first byte.
        CPacketCipher cipher;
        cipher.Init(word);
        std::vector<uint8_t> data(900, 0);
        size_t at = 0;
        while (at < data.size()) {
            const size_t n = std::min<size_t>(data.size() - at, rng() % 300);
            cipher.Apply(data.data() + at, n); // n may be 0: no byte of the stream is used
            at += n;
        }
        ASSERT_EQ(data, std::vector<uint8_t>(expected.begin(), expected.begin() + 900)) << "round " << round;
    }
}

TEST(CPacketCipher, KeyWordIsSeedInWireOrderWithOptionalConstant)
{
    // The seed's bytes are reversed first: 0x7F000001 becomes 0x0100007F. With the flag set, that
    // is the word and k4 plays no part. With it clear, k4 is combined by exclusive or: 0x0100007F
    // with 0x11111111 gives 0x1011116E.
    struct Case {
        uint32_t seed;
        bool keyFlag;
        uint32_t k4;
        uint32_t word;
    } cases[] = {
        {0x7F000001u, true, 0x11111111u, 0x0100007Fu},
        {0x7F000001u, false, 0x11111111u, 0x1011116Eu},
        {0x12345678u, true, 0u, 0x78563412u},
        {0x12345678u, false, 0xFFFFFFFFu, 0x87A9CBEDu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPacketCipher::KeyWordForSeed(c.seed, c.keyFlag, c.k4), c.word) << std::hex << c.seed;
}

TEST(ReceivePad, IsDigestOfFirstTableRepeatingEvery16Bytes)
{
    const uint32_t word = 0x0100007Fu;
    // One table is enough, because the pad depends on the first 256 bytes of the game keystream
    // only.
    const std::vector<uint8_t> t0 = ReferenceKeystream(word, 1);
    uint8_t digest[16];
    md5_ctx md5;
    md5_init(&md5);
    md5_update(&md5, 256, t0.data());
    md5_digest(&md5, 16, digest);

    CPacketCipher cipher;
    cipher.Init(word);
    ReceivePad pad;
    // The table is taken right after Init, when it already holds the first encrypted table. Once
    // Apply has used it up it is renewed, and the digest would come out different.
    pad.Init(cipher.GetTable(), CPacketCipher::TABLE_SIZE);
    std::vector<uint8_t> data(40, 0);
    // Stopping after 5 bytes makes the next call start in the middle of the pad, at pad byte 5.
    pad.Apply(data.data(), 5);
    pad.Apply(data.data() + 5, data.size() - 5);
    for (size_t i = 0; i < data.size(); ++i)
        ASSERT_EQ(data[i], digest[i % 16]) << "byte " << i;
    EXPECT_EQ(data[16], digest[0]); // the 17th byte uses pad byte 0 again
}

} // namespace
