// The dispatcher with the world-message handlers on a run of arbitrary messages against the demo
// world: the first input byte chooses whether the player exists and the connection's state, then
// each message is an id byte, a little-endian 16-bit body length and the body (the length field
// of a variable message is written from it). A run lets one message create what the next changes.
#include "fuzz/FuzzSupport.h"

#include "core/FileManager.h"
#include "core/PointerRegistry.h"
#include "csocket/PacketLengthTable.h"
#include "datafiles/CDHDCache.h"
#include "datafiles/DefTables.h"
#include "datakit/WorldDemo.h"
#include "net/ConnectionManager.h"
#include "net/EventMessages.h"
#include "net/GameSock.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "net/WorldHandlers.h"
#include "net/WorldMessages.h"
#include "render/DirtyRects.h"
#include "render/DrawManager.h"
#include "world/Facets.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/Sequence.h"
#include "world/WalkQueue.h"

#include <memory>
#include <vector>

namespace fuzz_world_messages {

namespace {

using W = datakit::DemoWorld;
constexpr uint32_t PLAYER = 0x42;
// Caps the work of one input; bytes left after the last message are ignored.
constexpr int MAX_MESSAGES = 32;

std::vector<render::Pixel>& BackBuffer()
{
    // Static because DirtyRects is given a bare pointer into it once, at start. The vector must
    // not be resized later, or that pointer would dangle.
    static std::vector<render::Pixel> buffer(640 * 480);
    return buffer;
}

// One-time setup, passed to the target as its start function. ResetWorld relies on it, since it
// walks the object manager's lists and moves the map before every input.
void OpenDemoWorld()
{
    fuzz::CopyDemoInstallation();
    FileManager::startup();
    CDHDCache::startup();
    CDHDCache::Init();
    DefTables::Load();
    DrawManager::BuildDrawOrder();
    DrawManager::ResetDrawTable();
    DirtyRects::SetScreenSize(640, 480);
    DirtyRects::SetBackBuffer(BackBuffer().data(), 640, 480);
    CObjectManager::startup();
    SetCurrentFacet(W::FACET);
    MapManager::startup();
    MapManager::SetFacet(W::FACET);
    RegisterWorldHandlers();
}

// Everything the previous input made goes; the player is made again when the input asks for it.
void ResetWorld(bool withPlayer)
{
    WorldLists& w = CObjectManager::state().lists;
    // Objects are gathered first and released afterwards, because a release can change the list
    // being walked. Contained objects are left out, as is the player, which is handled below.
    std::vector<CDynamicObj*> loose;
    for (CDynamicObj* d = w.dynamicObjects.head; d; d = d->nextDynamic)
        if (!d->GetContainer() && d != w.player)
            loose.push_back(d);
    // Releasing one object may take others in this vector with it, so each pointer is checked
    // against the registry before it is touched.
    for (CDynamicObj* d : loose)
        if (PointerRegistry::state().IsValid(d))
            d->Release();
    if (w.player) {
        CPlayerMobile* player = w.player;
        // Worn objects go while the player still exists, since the layers are read through it.
        for (CObj* worn : player->layers)
            if (worn && PointerRegistry::state().IsValid(worn))
                worn->Release();
        player->Release();
    }
    CObjectManager::state().held = HeldObject{};
    WorldMessages::Reset();
    EventMessages::Reset();
    CSequence::Reset();
    WalkQueue::Clear();
    // The view range a previous input set would decide which of this input's objects are kept,
    // and a finding would not come back from its own input.
    DrawManager::SetPlayerUpdateRange(DrawManager::DEFAULT_UPDATE_RANGE);
    CObjectManager::state().loginPlayerSerial = withPlayer ? PLAYER : 0;
    if (withPlayer) {
        // The pointer is not kept here: the next ResetWorld reaches the player through
        // lists.player.
        new CPlayerMobile(PLAYER, 400, 0);
        CObjectManager::HandleMove(PLAYER, 400, 0, 1, W::CENTRE_X, W::CENTRE_Y, 0, 2, 0, 0);
        // Same tile as the move above, so the map and the player agree before the first message.
        MapManager::SetPosition(W::CENTRE_X, W::CENTRE_Y, 0);
    }
}

// Builds the message as it would arrive. A variable id gets a big-endian length that counts the id
// and the length field too: a body of 5 bytes gives a total of 8, written 00 08. A fixed id gets
// its body as it stands, neither cut nor padded to the table's length.
fuzz::Bytes Frame(uint8_t id, const uint8_t* body, size_t n)
{
    fuzz::Bytes m{id};
    if (GetPacketLengthEntry(id) == PACKET_VARIABLE) {
        const size_t total = n + 3;
        m.push_back(uint8_t(total >> 8));
        m.push_back(uint8_t(total));
    }
    m.insert(m.end(), body, body + n);
    return m;
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    const uint8_t mode = in.byte();
    ResetWorld(!(mode & 1));

    auto rec = std::make_unique<ConnectionRecord>();
    rec->socket = new CGameSock();
    rec->socket->SetGameMode(true);
    // Taken now because rec is moved into the connection list below and is null from then on.
    CGameSock* socket = rec->socket;
    // Bit 1: the messages come on a second connection, not the current one.
    CGameSock* current = (mode & 2) ? new CGameSock() : socket;
    SetCurrentGameSocket(current);
    ConnectionManager::state().records.push_back(std::move(rec));

    for (int i = 0; i < MAX_MESSAGES && in.remaining() > 0; ++i) {
        const uint8_t id = in.byte();
        const size_t n = std::min<size_t>(in.u16(), in.remaining());
        // Read before take, which moves the reader past the body.
        const uint8_t* body = in.rest();
        in.take(n);
        const fuzz::Bytes message = Frame(id, body, n);
        if (message.size() <= PacketBuffer::MAX_PACKET_LENGTH)
            PacketManager::HandleMessage(*socket, message.data(), static_cast<uint32_t>(message.size()));
    }
    // The second socket is in no connection record, so it is deleted here, after the
    // current-socket pointer has let go of it.
    if (current != socket) {
        SetCurrentGameSocket(nullptr);
        delete current;
    }
    ShutdownConnections();
    return 0;
}

// Seeds share the constants PLAYER, npc and box, but ResetWorld runs before each input, so a seed
// can't count on objects another one made.
void WriteSeeds(fuzz::Seeds& seeds)
{
    // One message in the input's framing: id, body length (little-endian), body.
    auto msg = [](fuzz::Bytes& out, uint8_t id, std::initializer_list<uint32_t> fields,
                  std::initializer_list<int> widths) {
        fuzz::Bytes body;
        // Walks in step with the fields and is not checked, so widths needs at least one entry for
        // each field.
        auto w = widths.begin();
        for (uint32_t f : fields) {
            const int width = *w++;
            // High byte first: 0x200 at width 4 becomes 00 00 02 00. A narrower width keeps the
            // low bytes, and no width may exceed 4.
            for (int b = width - 1; b >= 0; --b)
                body.push_back(uint8_t(f >> (8 * b)));
        }
        out.push_back(id);
        fuzz::PutLE16(out, uint16_t(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    };
    const uint32_t npc = 0x200, box = 0x40000020;
    // Mode 0: the player exists and the messages come on the current connection.
    fuzz::Bytes world{0};
    // The second worn item sets 0x8000 on its graphic and so carries one more word, 33; the first
    // does not. Four zero bytes close the list.
    msg(world, 0x78,
        {npc, 400, 30, 30, 0, 2, 0, 0, 1, 0x40000100, W::GLASS, 1, 0x40000101, W::ALE | 0x8000, 5, 33, 0},
        {4, 2, 2, 2, 1, 1, 2, 1, 1, 4, 2, 1, 4, 2, 1, 2, 4});
    // The top bits of the serial, graphic, x and y mark optional fields, so bits and field list
    // must change together.
    msg(world, 0x1A, {box | 0x80000000, W::CRATE | 0x8000, 0, 3, 31 | 0x8000, 32 | 0xC000, 2, 0, 33, 0x20},
        {4, 2, 1, 2, 2, 2, 1, 1, 2, 1});
    // Both items name box as their container, so this follows the message that makes it.
    msg(world, 0x3C,
        {2, 0x40000031, W::GLASS, 0, 1, 40, 50, box, 0, 0x40000032, W::ALE, 0, 1, 41, 51, box, 0},
        {2, 4, 2, 1, 2, 2, 2, 4, 2, 4, 2, 1, 2, 2, 2, 4, 2});
    msg(world, 0x2E, {0x40000102, W::ALE, 0, 2, npc, 7}, {4, 2, 1, 1, 4, 2});
    msg(world, 0x77, {npc, 400, 31, 30, 0, 3, 0, 0, 2}, {4, 2, 2, 2, 1, 1, 2, 1, 1});
    msg(world, 0x20, {PLAYER, 400, 0, 0, 0, 33, 32, 0, 2, 0}, {4, 2, 1, 2, 1, 2, 2, 2, 1, 1});
    msg(world, 0x22, {0, 1}, {1, 1});
    msg(world, 0x21, {0, 32, 32, 2, 0}, {1, 2, 2, 1, 1});
    // Removes the first of the two items put in the box above.
    msg(world, 0x1D, {0x40000031}, {4});
    seeds.add("objects", world);

    fuzz::Bytes status{0};
    // The name takes 30 bytes: one field of letters, six zero fields of 4 bytes and one of 2,
    // since a field holds 4 at most.
    msg(status, 0x11, {PLAYER, 0x416C6461, 0,  0,    0, 0,  0,   0, 0, 40, 60, 0, 4, 1,      50, 20, 30, 11,
                       12,     13,         14, 1234, 5, 80, 300, 2, 6, 1,  2,  3, 4, 0xFFFF, 7,  9,  77},
        {4, 4, 4, 4, 4, 4, 4, 4, 2, 2, 2, 1, 1, 1, 2, 2, 2, 2,
         2, 2, 2, 4, 2, 2, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 4});
    msg(status, 0x2D, {PLAYER, 100, 90, 80, 70, 60, 50}, {4, 2, 2, 2, 2, 2, 2});
    msg(status, 0xA1, {PLAYER, 10, 9}, {4, 2, 2});
    // The first byte picks the body's form, which is why the three 0x3A messages differ in their
    // widths.
    msg(status, 0x3A, {2, 1, 100, 90, 0, 1000, 0}, {1, 2, 2, 2, 1, 2, 2});
    msg(status, 0x3A, {0xFE, 1, 1, 3, 0x616263}, {1, 2, 1, 1, 3});
    msg(status, 0x3A, {0xDF, 3, 500, 450, 1, 1200}, {1, 2, 2, 2, 1, 2});
    msg(status, 0x2C, {0}, {1});
    seeds.add("status", status);

    fuzz::Bytes extended{0};
    // The leading word is the subcommand. Here a list of two members comes first, then text from
    // npc in 16-bit characters, then npc's removal.
    msg(extended, 0xBF, {6, 1, 2, PLAYER, npc}, {2, 1, 1, 4, 4});
    msg(extended, 0xBF, {6, 4, npc, 'h', 'i', 0}, {2, 1, 4, 2, 2, 2});
    msg(extended, 0xBF, {6, 2, 1, npc, PLAYER}, {2, 1, 1, 4, 4});
    msg(extended, 0xBF, {1, 1, 2, 3, 4, 5}, {2, 4, 4, 4, 4, 4});
    msg(extended, 0xBF, {0x18, 2, 1, 2, 3, 4}, {2, 4, 4, 4, 4, 4});
    // The 3 counts the three letter bytes after it; the values around them read as -3 and -1 when
    // signed.
    msg(extended, 0xBF, {0x10, npc, 500, 1000, 2, 0xFFFFFFFD, 3, 0x616263, 0xFFFFFFFF},
        {2, 4, 4, 4, 2, 4, 2, 3, 4});
    msg(extended, 0xBF, {0x19, 2, npc, 1, 0x24}, {2, 1, 4, 1, 1});
    msg(extended, 0xBF, {0x1D, box, 3}, {2, 4, 4});
    seeds.add("extended", extended);

    // Mode 2: bit 0 is clear, so the player exists, and bit 1 puts the messages on the second
    // connection.
    fuzz::Bytes target{2};
    msg(target, 0x6C, {0, 0xABCD, 1, 0, 0, 0, 0, 0}, {1, 4, 1, 4, 2, 2, 2, 2});
    msg(target, 0x99, {1, 0x4444, 0, 0, 0, 0x10, 0, 0, 0}, {1, 4, 4, 4, 4, 2, 2, 2, 2});
    msg(target, 0xB4, {0, 0x5555, 0, 0, 0, 1, 1, 2, 3, 4, 5}, {1, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    msg(target, 0x6C, {0, 0x2222, 3, 0, 0, 0, 0, 0}, {1, 4, 1, 4, 2, 2, 2, 2});
    msg(target, 0x89, {box, 1, 5, 0}, {4, 1, 4, 1});
    msg(target, 0xC4, {npc, 1}, {4, 1});
    msg(target, 0x24, {box, 0x3C}, {4, 2});
    msg(target, 0x27, {3}, {1});
    seeds.add("targets", target);
}

const fuzz::Target target("world_messages", TestOneInput, WriteSeeds, OpenDemoWorld);

} // namespace fuzz_world_messages
