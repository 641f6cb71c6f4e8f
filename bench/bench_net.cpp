// The network hot paths: Huffman decoding of game-server output, read against zlib inflating
// the same bytes, and framing plus dispatch of a burst of small messages.
#include "csocket/Huffman.h"
#include "csocket/ReceiveStream.h"
#include "net/GameSock.h"
#include "net/PacketManager.h"
#include "testshard/HuffmanEncoder.h"
#include "testshard/TestShard.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A stream shaped like a busy game area: mostly movement and object updates, some speech,
// now and then a container's contents.
std::vector<Bytes> GameMessages(size_t count)
{
    // The seed is fixed and the raw output is reduced with a plain %, so each run gets the same
    // messages. The order of the draws counts too: one call of rng more or less changes the
    // messages that follow it.
    std::mt19937 rng(1234);
    auto serial = [&] { return (uint32_t)(0x40000000u + rng() % 5000); };
    // Most significant byte first: 0x40000100 is appended as 40 00 01 00.
    auto put32 = [](Bytes& m, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            m.push_back((uint8_t)(v >> s));
    };
    auto put16 = [](Bytes& m, uint16_t v) {
        m.push_back((uint8_t)(v >> 8));
        m.push_back((uint8_t)v);
    };
    const char* words[] = {"hail ", "vendor ", "buy ", "bank ", "guards ", "the ", "a ", "sword ", "help "};
    std::vector<Bytes> out;
    for (size_t i = 0; i < count; ++i) {
        Bytes m;
        const int kind = rng() % 10;
        if (kind < 5) { // mobile moving, 17 bytes
            m = {0x77};
            put32(m, serial());
            put16(m, 0x190);
            put16(m, (uint16_t)(1400 + rng() % 40));
            put16(m, (uint16_t)(1600 + rng() % 40));
            m.push_back(0);
            m.push_back((uint8_t)(rng() % 8));
            put16(m, 0x83EA);
            m.push_back(0);
            m.push_back(1);
        } else if (kind < 8) { // world item, variable
            // The two zeros hold room for the length, which is filled in once the body is
            // complete.
            m = {0x1A, 0, 0};
            put32(m, serial());
            put16(m, (uint16_t)(0x0EED + rng() % 16));
            put16(m, (uint16_t)(1400 + rng() % 40));
            put16(m, (uint16_t)(1600 + rng() % 40));
            m.push_back(0);
        } else if (kind < 9) { // speech
            m = {0x1C, 0, 0};
            put32(m, serial());
            put16(m, 0x190);
            m.push_back(0);
            put16(m, 0x3B2);
            put16(m, 3);
            // The rest of the array is zeros and all 30 bytes are copied, so the name field has a
            // fixed width.
            const char name[30] = "Townsperson";
            m.insert(m.end(), name, name + 30);
            // The limit is drawn again at each test. A line has at least three words and at most
            // eight, as 8 < 3 + 5 fails, and eight are rare.
            for (int w = 0; w < 3 + (int)(rng() % 6); ++w) {
                const char* word = words[rng() % 9];
                m.insert(m.end(), word, word + std::strlen(word));
            }
            m.push_back(0);
        } else { // container contents
            // An item takes 19 bytes after a head of 5, so these messages run from 100 bytes (5
            // items) to 461 (24 items).
            m = {0x3C, 0, 0};
            const int items = 5 + rng() % 20;
            put16(m, (uint16_t)items);
            for (int k = 0; k < items; ++k) {
                put32(m, serial());
                put16(m, (uint16_t)(0x0F00 + rng() % 64));
                m.push_back(0);
                put16(m, 1);
                put16(m, (uint16_t)(40 + rng() % 60));
                put16(m, (uint16_t)(60 + rng() % 40));
                put32(m, 0x40000100);
                put16(m, 0);
            }
        }
        // The length counts the whole message, head included: 461 is 0x01CD, stored as 01 CD.
        // Messages of kind 0x77 have no length field; their bytes 1 and 2 belong to the serial and
        // must stay as they are.
        if (m.size() >= 3 && (m[0] == 0x1A || m[0] == 0x1C || m[0] == 0x3C)) {
            m[1] = (uint8_t)(m.size() >> 8);
            m[2] = (uint8_t)m.size();
        }
        out.push_back(std::move(m));
    }
    return out;
}

struct GameStream {
    Bytes plain;
    Bytes huffman;
    Bytes zlib;
    size_t messages = 0;
};

// Built at the first call and then shared, so both decoders work on the same plain bytes and the
// encoding stays out of the timed loops.
const GameStream& Stream()
{
    static GameStream s = [] {
        GameStream g;
        const std::vector<Bytes> msgs = GameMessages(2000);
        g.messages = msgs.size();
        for (const Bytes& m : msgs) {
            g.plain.insert(g.plain.end(), m.begin(), m.end());
            // Coded one message at a time, because the decoder also stops at the end of each
            // message. The zlib copy below is one single stream.
            testshard::HuffmanCompress(m.data(), m.size(), g.huffman);
        }
        uLongf len = compressBound(g.plain.size());
        g.zlib.resize(len);
        // compress2 takes the room in len and leaves the used size there, so the second resize
        // cuts the buffer to the real data.
        compress2(g.zlib.data(), &len, g.plain.data(), g.plain.size(), Z_DEFAULT_COMPRESSION);
        g.zlib.resize(len);
        return g;
    }();
    return s;
}

void BM_HuffmanDecode(benchmark::State& state)
{
    const GameStream& g = Stream();
    Bytes out(65536);
    size_t produced = 0;
    for (auto _ : state) {
        // The position is counted in bits and carried from call to call, so each message is
        // decoded from where the last one ended. The first status other than Complete ends the
        // pass.
        uint32_t bitPos = 0;
        produced = 0;
        for (;;) {
            uint32_t len = 0;
            if (HuffmanDecodeMessage(g.huffman.data(), (uint32_t)g.huffman.size(), bitPos, out.data(), 65536,
                                     len) != HuffmanStatus::Complete)
                break;
            produced += len;
            benchmark::DoNotOptimize(out.data());
        }
    }
    if (produced != g.plain.size())
        state.SkipWithError("decoded stream differs in size");
    // The rate counts decoded bytes, as in BM_ZlibInflate, so the two can be compared although
    // their inputs differ in size.
    state.SetBytesProcessed((int64_t)(state.iterations() * g.plain.size()));
    state.counters["ratio"] = (double)g.huffman.size() / (double)g.plain.size();
}
BENCHMARK(BM_HuffmanDecode);

void BM_ZlibInflate(benchmark::State& state)
{
    const GameStream& g = Stream();
    Bytes out(g.plain.size());
    for (auto _ : state) {
        // Set again in each pass, since uncompress overwrites the capacity with the decoded size.
        uLongf len = out.size();
        uncompress(out.data(), &len, g.zlib.data(), g.zlib.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * g.plain.size()));
    state.counters["ratio"] = (double)g.zlib.size() / (double)g.plain.size();
}
BENCHMARK(BM_ZlibInflate);

void NoOpHandler(PacketReader& r)
{
    uint32_t serial = 0;
    r.GetLong(serial);
    benchmark::DoNotOptimize(serial);
}

// Joins framing to dispatch: each message that the stream cuts out goes straight to the handler
// table. The socket is held by reference and must outlive the sink.
class DispatchSink : public IMessageSink {
public:
    explicit DispatchSink(CGameSock& s) : sock(s) {}
    bool DeliverMessage(const uint8_t* m, uint32_t len) override
    {
        PacketManager::HandleMessage(sock, m, len);
        return true;
    }
    CGameSock& sock;
};

// Framing and dispatch of a burst of small messages, as raw login-phase bytes (arg 0) or as
// Huffman-coded game-phase bytes (arg 1).
void BM_FrameDispatch(benchmark::State& state)
{
    const bool game = state.range(0) != 0;
    std::vector<Bytes> msgs = GameMessages(3000);
    Bytes wire;
    size_t count = 0;
    for (const Bytes& m : msgs) {
        // This leaves the movements (17 bytes) and world items (14 bytes); speech takes more than
        // 44 bytes and container contents at least 100.
        if (m.size() > 40)
            continue;
        ++count;
        if (game)
            testshard::HuffmanCompress(m.data(), m.size(), wire);
        else
            wire.insert(wire.end(), m.begin(), m.end());
    }
    // The handlers belong to PacketManager, not to the socket, so they are set for all ids here
    // and cleared again after the loop.
    for (int id = 0; id < 256; ++id)
        PacketManager::SetHandler((uint8_t)id, NoOpHandler);
    CGameSock sock;
    ReceiveStream stream;
    DispatchSink sink(sock);
    for (auto _ : state) {
        stream.Reset();
        uint32_t space = 0;
        std::memcpy(stream.WriteSpace(space), wire.data(), wire.size());
        stream.Commit((uint32_t)wire.size());
        stream.Frame(game, sink);
    }
    PacketManager::ClearHandlers();
    // Items are messages and compare across both args. Bytes are those on the wire, which for arg
    // 1 means the coded size.
    state.SetItemsProcessed((int64_t)(state.iterations() * count));
    state.SetBytesProcessed((int64_t)(state.iterations() * wire.size()));
}
BENCHMARK(BM_FrameDispatch)->Arg(0)->Arg(1);

} // namespace
