// The three byte-wise XOR streams of a real server connection, all derived from the 4-byte seed:
// the login keystream (client output in the login phase), the game keystream (client output in
// the game phase) and the receive pad (server input in the game phase). Every stream runs on
// across message boundaries; only a new connect or a reset starts it again.
#pragma once

#include "csocket/ProtocolSettings.h"

#include <nettle/twofish.h>

#include <cstddef>
#include <cstdint>

class LoginKeystream {
public:
    void Init(uint32_t seed, const ProtocolKeys& keys);
    void Reset() { m_a = m_b = 0; }
    // The next keystream byte; the registers step once per call.
    uint8_t NextByte();
    void Apply(uint8_t* data, size_t count);

private:
    uint32_t m_a = 0;
    uint32_t m_b = 0;
    uint32_t m_k1 = 0, m_k2 = 0, m_k3 = 0;
};

class CPacketCipher {
public:
    static constexpr int TABLE_SIZE = 256;

    // keyWord: the seed's bytes in wire order read as a little-endian word (already mixed with
    // the key constant where the connection asks for it).
    void Init(uint32_t keyWord);
    void Apply(uint8_t* data, size_t count);
    void Reset() { m_position = 0; }
    const uint8_t* GetTable() const { return m_table; }

    // The key word for a seed: the key flag 0 mixes in the protocol's key constant.
    static uint32_t KeyWordForSeed(uint32_t seed, bool keyFlag, uint32_t k4);

private:
    void Renew();

    twofish_ctx m_ctx{};
    uint8_t m_table[TABLE_SIZE]{};
    int m_position = TABLE_SIZE;
};

// The 16-byte pad removed from game-phase input: the MD5 digest of the game keystream's first
// table. It repeats every 16 bytes and is never renewed.
class ReceivePad {
public:
    static constexpr int PAD_SIZE = 16;

    void Init(const uint8_t* table, size_t tableSize);
    void Reset() { m_position = 0; }
    void Apply(uint8_t* data, size_t count);
    uint32_t Position() const { return m_position; }

private:
    uint8_t m_pad[PAD_SIZE]{};
    uint32_t m_position = 0;
};
