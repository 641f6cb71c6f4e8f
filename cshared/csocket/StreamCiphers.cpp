/*
 * Provides three XOR streams: a shifting two-word login keystream, a table renewed by Twofish, and
 * a repeating MD5 pad. Each keeps its position between Apply calls, so bytes must pass exactly
 * once and in stream order.
 */
#include "csocket/StreamCiphers.h"

#include <nettle/md5.h>

void LoginKeystream::Init(uint32_t seed, const ProtocolKeys& keys)
{
    const uint32_t notSeed = ~seed;
    m_a = ((uint32_t)((notSeed & 0xFFFF) ^ keys.c1) << 16) | ((seed & 0xFFFF) ^ keys.c2);
    m_b = ((uint32_t)(((notSeed >> 16) & 0xFFFF) ^ keys.c3) << 16) | (((seed >> 16) & 0xFFFF) ^ keys.c4);
    m_k1 = keys.k1;
    m_k2 = keys.k2;
    m_k3 = keys.k3;
}

uint8_t LoginKeystream::NextByte()
{
    // Both old words are kept because each new word takes a bit from the other.
    const uint32_t a = m_a;
    const uint32_t b = m_b;
    const uint8_t out = (uint8_t)(a & 0xFF);
    m_a = ((a >> 1) | (b << 31)) ^ m_k1;
    m_b = (((((b >> 1) | (a << 31)) ^ m_k2) >> 1) | (a << 31)) ^ m_k3;
    return out;
}

void LoginKeystream::Apply(uint8_t* data, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        data[i] ^= NextByte();
}

uint32_t CPacketCipher::KeyWordForSeed(uint32_t seed, bool keyFlag, uint32_t k4)
{
    // The seed goes out in network order; those four bytes read little-endian form the word.
    const uint32_t wire = ((seed >> 24) & 0xFF) | ((seed >> 8) & 0xFF00) | ((seed << 8) & 0xFF0000) |
                          ((seed << 24) & 0xFF000000u);
    return keyFlag ? wire : wire ^ k4;
}

void CPacketCipher::Init(uint32_t keyWord)
{
    uint8_t key[16];
    for (int i = 0; i < 16; ++i)
        key[i] = (uint8_t)(keyWord >> (8 * (i & 3)));
    twofish128_set_key(&m_ctx, key);
    for (int i = 0; i < TABLE_SIZE; ++i)
        m_table[i] = (uint8_t)i;
    Renew();
}

void CPacketCipher::Renew()
{
    // Each renewal enciphers the previous table in place, so the tables form a chain that cannot
    // be entered midway.
    twofish_encrypt(&m_ctx, TABLE_SIZE, m_table, m_table);
    m_position = 0;
}

void CPacketCipher::Apply(uint8_t* data, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (m_position >= TABLE_SIZE)
            Renew();
        data[i] ^= m_table[m_position++];
    }
}

void ReceivePad::Init(const uint8_t* table, size_t tableSize)
{
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, tableSize, table);
    md5_digest(&ctx, PAD_SIZE, m_pad);
    m_position = 0;
}

void ReceivePad::Apply(uint8_t* data, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        data[i] ^= m_pad[(m_position++) & (PAD_SIZE - 1)];
}
