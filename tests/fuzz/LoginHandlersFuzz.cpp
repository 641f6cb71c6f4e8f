// The login-road and world-entry handlers on arbitrary message bodies: the first input byte
// chooses the road's state (game-server flag, a second shard's connection, open windows, direct
// server), the second the message id, the rest is the message after its id.
#include "fuzz/FuzzSupport.h"

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/SafeFile.h"
#include "csocket/PacketLengthTable.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/LoginHandlers.h"
#include "net/LoginState.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "net/ShardPinger.h"

#include <cstring>
#include <memory>

namespace fuzz_login_handlers {

namespace {

// Runs one registered login handler per input against login state rebuilt each time. The mode byte
// is spread over the state, the options, the fake screens and a new connection record; then the
// message is framed and passed to the handler found by its id. Handlers and screens are registered
// once, before the first dispatch, and connections are shut down after each input. Seeds use the
// same layout: mode, index into this table, body.
constexpr uint8_t IDS[] = {0x81, 0x82, 0x85, 0x86, 0x8C, 0xA8, 0xA9, 0xB9,
                           0xBD, 0xBE, 0xD1, 0x1B, 0x53, 0x55, 0x76};

class FuzzScreens final : public NullLoginScreens {
public:
    uint8_t open = 0;
    // Bit w answers for window w. The mode shifted right by two lands here, so mode 0x0C opens
    // windows 0 and 1.
    bool hasWindow(LoginWindow w) override { return (open >> static_cast<int>(w)) & 1; }
};

FuzzScreens& Screens()
{
    static FuzzScreens screens;
    return screens;
}

fuzz::Bytes Message(uint8_t id, const fuzz::Bytes& body)
{
    fuzz::Bytes m{id};
    // Variable-length messages carry a big-endian total that counts the id and the two length
    // bytes: a 5-byte body gives 00 08.
    if (GetPacketLengthEntry(id) == PACKET_VARIABLE) {
        const size_t total = body.size() + 3;
        m.push_back(uint8_t(total >> 8));
        m.push_back(uint8_t(total));
    }
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = [] {
        SetUserFolder(fuzz::UserFolder());
        RegisterLoginHandlers();
        LoginState::SetScreens(&Screens());
        return true;
    }();
    (void)once;
    fuzz::InputReader in(data, size);
    const uint8_t mode = in.byte();
    // Entries are single bytes, so sizeof is their count, 15; an input byte of 16 wraps to index
    // 1, id 0x82.
    const uint8_t id = IDS[in.byte() % sizeof IDS];
    fuzz::Bytes body(in.rest(), in.rest() + in.remaining());

    LoginState::Reset();
    LoginState::state().gameServerFlag = mode & 1;
    Options::state().EditServerAddress[0] = (mode & 2) ? 127 : 0;
    Screens().open = mode >> 2;
    auto rec = std::make_unique<ConnectionRecord>();
    rec->serverName = "Loop";
    // Bit 7 also reaches the screens as window 5, so the two are set together.
    rec->shardSwitch = mode & 0x80;
    rec->socket = new CGameSock();
    SetCurrentGameSocket(rec->socket);
    // The raw pointer is taken before the move below empties rec; the record itself stays at the
    // same address.
    SetServicedRecord(rec.get());
    ConnectionManager::state().records.push_back(std::move(rec));

    const fuzz::Bytes message = Message(id, body);
    // The body is as long as the input allows, so a message over the packet limit is not
    // dispatched.
    if (message.size() <= PacketBuffer::MAX_PACKET_LENGTH) {
        PacketReader reader(message.data(), static_cast<uint32_t>(message.size()));
        PacketManager::GetHandler(id)(reader);
    }
    ShutdownConnections();
    ShardPinger::Stop();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    auto text = [](fuzz::Bytes& out, const char* s, size_t width) {
        // Pads with zeros or cuts to exactly width bytes, keeping the fields after it at fixed
        // offsets.
        for (size_t i = 0; i < width; ++i)
            out.push_back(i < std::strlen(s) ? uint8_t(s[i]) : 0);
    };
    fuzz::Bytes servers{0x00, 5, 7, 0, 2}; // 0xA8
    for (int i = 0; i < 2; ++i) {
        servers.insert(servers.end(), {0, uint8_t(i)});
        text(servers, i ? "Loop" : "Far", 32);
        servers.insert(servers.end(), {10, 0xFB, 127, 0, 0, 1});
    }
    seeds.add("server_list", servers);
    fuzz::Bytes characters{0x04, 6, 2};
    for (int s = 0; s < 5; ++s) {
        text(characters, s < 2 ? "Alda" : "", 30);
        text(characters, "", 30);
    }
    characters.push_back(1);
    characters.push_back(3);
    text(characters, "Veldt", 31);
    text(characters, "The Inn", 31);
    characters.insert(characters.end(), {0, 0, 0, 0x18});
    seeds.add("character_list", characters);
    fuzz::Bytes combined{0x02, 0, 1, 9};
    // Reuses the five 60-byte character slots, skipping the mode, index and count bytes in front
    // of them.
    combined.insert(combined.end(), characters.begin() + 3, characters.begin() + 3 + 300);
    combined.push_back(1);
    combined.push_back(4);
    text(combined, "Loop", 16);
    combined.push_back(0);
    seeds.add("combined_list", combined);
    fuzz::Bytes confirm{0x00, 11, 0, 0, 0x12, 0x34, 0, 0, 0, 0, 1, 0x90, 0, 100, 0, 200, 0, 5, 2, 0};
    // Zeros fill the body to 36 bytes after the two selector bytes.
    confirm.resize(38, 0);
    seeds.add("login_confirm", confirm);
    seeds.add("relay", fuzz::Bytes{0x00, 4, 127, 0, 0, 1, 0x0A, 0x22, 1, 2, 3, 4});
    for (uint8_t code : {0, 1, 5, 254})
        seeds.add("denied" + std::to_string(code), fuzz::Bytes{0x04, 1, code});
    for (uint8_t code : {0, 1, 5})
        seeds.add("refused" + std::to_string(code), fuzz::Bytes{0x10, 12, code});
    seeds.add("assist", fuzz::Bytes{0x00, 9, 1, 2, 3, 4});
}

const fuzz::Target target("login_handlers", TestOneInput, WriteSeeds);

} // namespace fuzz_login_handlers
