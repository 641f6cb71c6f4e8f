// Game-phase input from a server: the receive pad removed, Huffman-decoded, framed and
// dispatched, with the restricted set for a connection that is not the current one.
#include "fuzz/StreamFeed.h"
#include "testshard/HuffmanEncoder.h"

namespace fuzz_game_receive {

namespace {

// The pad of a connection with a fixed seed; the seeds below are coded with the same pad.
ReceivePad& Pad()
{
    static ReceivePad pad = [] {
        const ProtocolKeys keys;
        CPacketCipher cipher;
        cipher.Init(CPacketCipher::KeyWordForSeed(0x0A0B0C0D, true, keys.k4));
        ReceivePad p;
        p.Init(cipher.GetTable(), CPacketCipher::TABLE_SIZE);
        return p;
    }();
    return pad;
}

fuzz::Bytes Coded(uint8_t flags, uint16_t piece, const std::vector<fuzz::Bytes>& messages)
{
    fuzz::Bytes wire;
    for (const auto& m : messages)
        testshard::HuffmanCompress(m.data(), m.size(), wire);
    Pad().Reset();
    Pad().Apply(wire.data(), wire.size());
    fuzz::Bytes out = fuzz::StreamHeader(flags, piece);
    out.insert(out.end(), wire.begin(), wire.end());
    return out;
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FeedStream(data, size, true, &Pad());
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const auto messages = fuzz::SampleMessages();
    seeds.add("all", Coded(1, 4000, messages));
    seeds.add("restricted", Coded(0, 7, messages));
    for (size_t i = 0; i < messages.size(); i += 11)
        seeds.add("id" + std::to_string(i), Coded(static_cast<uint8_t>(i & 1), 1 + i % 3, {messages[i]}));
    // A group: the marker on, two messages held, the marker off.
    seeds.add("group", Coded(1, 100, {{0x33, 1}, messages[0x1B], messages[0x73], {0x33, 0}}));
}

const fuzz::Target target("game_receive", TestOneInput, WriteSeeds);

} // namespace fuzz_game_receive
