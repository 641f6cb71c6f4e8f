// The messages that open and feed the item windows, with a bag's window and the player's paperdoll
// open: container opens and contents, items put in, equipment, deletions, the paperdoll message,
// corpse equipment and the lift and drop answers. Each message is a kind byte (which picks one of
// those ids), a little-endian 16-bit body length and the body; a run lets one message make what
// the next changes. The open windows repaint after every message, so whatever the messages leave
// in the world is drawn.
#include "fuzz/FuzzSupport.h"

#include "app/AppGameWindows.h"
#include "app/EventShell.h"
#include "app/WorldShell.h"
#include "core/PointerRegistry.h"
#include "csocket/PacketLengthTable.h"
#include "datakit/GameWindowArt.h"
#include "datakit/WorldDemo.h"
#include "gumps/GumpManager.h"
#include "gumps/TextManager.h"
#include "net/ConnectionManager.h"
#include "net/EventMessages.h"
#include "net/GameSock.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "net/WorldHandlers.h"
#include "net/WorldMessages.h"
#include "windows/ContainerGump.h"
#include "windows/GameWindowServices.h"
#include "windows/PaperdollGump.h"
#include "world/ContainerObj.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"
#include "world/WalkQueue.h"

#include <algorithm>
#include <vector>

namespace fuzz_item_windows {

namespace {

using W = datakit::DemoWorld;
constexpr uint32_t PLAYER = 0x42;
constexpr uint32_t BAG = 0x40000100;
constexpr uint16_t BAG_GRAPHIC = 2480;
constexpr int MAX_MESSAGES = 16;
constexpr uint8_t IDS[] = {0x24, 0x25, 0x3C, 0x2E, 0x1D, 0x88, 0x89, 0x27, 0x28, 0x29};

// The world's changes reach the open windows as they do in the client.
struct WindowWorld : NullWorldServices {
    void containerChanged(CContainerObj* c, CDynamicObj* item) override
    {
        GameWindowHooks::ContainerChanged(c, item);
    }
    void containerGone(CContainerObj* c) override { GameWindowHooks::ContainerGone(c); }
    void paperdollChanged(CMobile* m) override { GameWindowHooks::PaperdollChanged(m); }
    bool openAmountWindow(CDynamicObj* item) override { return GameWindowHooks::OpenAmountWindow(item); }
};

struct Sides {
    WindowWorld world;
    AppWorldMessageServices messages;
    AppEventServices events;
};

Sides& TheSides()
{
    static Sides sides;
    return sides;
}

void Start()
{
    fuzz::StartDemoWorld(W::FACET);
    TextManager::startup();
    CObjectManager::SetServices(&TheSides().world);
    WorldMessages::SetServices(&TheSides().messages);
    EventMessages::SetServices(&TheSides().events);
    RegisterWorldHandlers();
    GameWindows::Install();
}

// The player in the middle of the demo world, a bag beside it with its window open, and the
// player's paperdoll.
void MakeScene()
{
    CObjectManager::state().loginPlayerSerial = PLAYER;
    auto* player = new CPlayerMobile(PLAYER, 400, 0);
    CObjectManager::HandleMove(PLAYER, 400, 0, 1, W::CENTRE_X, W::CENTRE_Y, 0, 2, 0, 0);
    MapManager::SetPosition(W::CENTRE_X, W::CENTRE_Y, 0);
    auto* bag = new CContainerObj(BAG, BAG_GRAPHIC, 0, true);
    bag->PlaceInWorld(W::CENTRE_X + 1, W::CENTRE_Y, 0);
    CGumpManager::OpenGump(bag, datakit::GameWindowGumpIds::BAG, nullptr, true, false);
    GameWindowHooks::OpenPaperdoll(player, "Fuzzed", 0x03);
}

// Everything the input made goes: the windows first, then the loose objects with what they hold.
void ClearScene()
{
    while (CGump* g = CGumpManager::Head())
        delete g;
    CGumpManager::DeletePending();
    WorldLists& w = CObjectManager::state().lists;
    std::vector<CDynamicObj*> loose;
    for (CDynamicObj* d = w.dynamicObjects.head; d; d = d->nextDynamic)
        if (!d->GetContainer() && d != w.player)
            loose.push_back(d);
    for (CDynamicObj* d : loose)
        if (PointerRegistry::state().IsValid(d))
            d->Release();
    if (CPlayerMobile* player = w.player) {
        for (CObj* worn : player->layers)
            if (worn && PointerRegistry::state().IsValid(worn))
                worn->Release();
        player->Release();
    }
    CObjectManager::state().held = HeldObject{};
    CObjectManager::state().loginPlayerSerial = 0;
    WorldMessages::Reset();
    EventMessages::Reset();
    WalkQueue::Clear();
}

// The open item windows draw what the world now holds.
void RepaintWindows()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next) {
        if (g->IsContainerGump())
            static_cast<CContainerGump*>(g)->RedrawAll();
        else if (g->IsPaperdoll())
            static_cast<CPaperdollGump*>(g)->Repaint();
    }
    CGumpManager::Update();
}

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
    CGameSock socket;
    socket.SetGameMode(true);
    SetCurrentGameSocket(&socket);
    MakeScene();
    fuzz::InputReader in(data, size);
    for (int i = 0; i < MAX_MESSAGES && in.remaining() > 0; ++i) {
        const uint8_t id = IDS[in.byte() % (sizeof IDS / sizeof IDS[0])];
        const size_t n = std::min<size_t>(in.u16(), in.remaining());
        const uint8_t* body = in.rest();
        in.take(n);
        const fuzz::Bytes message = Frame(id, body, n);
        if (message.size() <= PacketBuffer::MAX_PACKET_LENGTH)
            PacketManager::HandleMessage(socket, message.data(), static_cast<uint32_t>(message.size()));
        RepaintWindows();
    }
    ClearScene();
    SetCurrentGameSocket(nullptr);
    if (fuzz::TakeFatalReports() != 0)
        __builtin_trap();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const auto be16 = [](fuzz::Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)}); };
    const auto be32 = [&](fuzz::Bytes& b, uint32_t v) {
        be16(b, v >> 16);
        be16(b, v);
    };
    // One message of the run: the kind byte of an id, the body's length and the body.
    const auto add = [](fuzz::Bytes& run, uint8_t id, const fuzz::Bytes& body) {
        const auto* at = std::find(std::begin(IDS), std::end(IDS), id);
        run.push_back(static_cast<uint8_t>(at - std::begin(IDS)));
        fuzz::PutLE16(run, static_cast<uint16_t>(body.size()));
        run.insert(run.end(), body.begin(), body.end());
    };

    // The bag opened again and filled: a glass, a pile of ale and an ale hued above 60000.
    fuzz::Bytes fill;
    fuzz::Bytes open;
    be32(open, BAG);
    be16(open, datakit::GameWindowGumpIds::BAG);
    add(fill, 0x24, open);
    fuzz::Bytes contents;
    be16(contents, 3);
    const uint16_t items[3][4] = {{206, 1, 60, 0}, {208, 4, 110, 0}, {208, 1, 80, 60001}};
    for (int i = 0; i < 3; ++i) {
        be32(contents, BAG + 1 + uint32_t(i));
        be16(contents, items[i][0]);
        contents.push_back(0);
        be16(contents, items[i][1]);
        be16(contents, items[i][2]);
        be16(contents, 90);
        be32(contents, BAG);
        be16(contents, items[i][3]);
    }
    add(fill, 0x3C, contents);
    // One more put in far outside the item area, then the pile deleted.
    fuzz::Bytes put;
    be32(put, BAG + 9);
    be16(put, 206);
    put.push_back(0);
    be16(put, 1);
    be16(put, 5000);
    be16(put, 5000);
    be32(put, BAG);
    be16(put, 0);
    add(fill, 0x25, put);
    fuzz::Bytes gone;
    be32(gone, BAG + 2);
    add(fill, 0x1D, gone);
    seeds.add("bag_filled", fill);

    // The player dressed (a shirt, a worn backpack), the paperdoll message, then the bag deleted
    // under its open window.
    fuzz::Bytes dress;
    const uint16_t worn[2][2] = {{0x1517, 5}, {0x0E75, 21}};
    for (int i = 0; i < 2; ++i) {
        fuzz::Bytes equip;
        be32(equip, 0x40000200 + uint32_t(i));
        be16(equip, worn[i][0]);
        equip.push_back(0);
        equip.push_back(static_cast<uint8_t>(worn[i][1]));
        be32(equip, PLAYER);
        be16(equip, 0x0481);
        add(dress, 0x2E, equip);
    }
    fuzz::Bytes doll;
    be32(doll, PLAYER);
    const std::string title = "Sir Fuzz";
    doll.insert(doll.end(), title.begin(), title.end());
    doll.resize(doll.size() + 60 - title.size(), 0);
    doll.push_back(0x02);
    add(dress, 0x88, doll);
    fuzz::Bytes bagGone;
    be32(bagGone, BAG);
    add(dress, 0x1D, bagGone);
    seeds.add("player_dressed", dress);
}

const fuzz::Target target("item_windows", TestOneInput, WriteSeeds, Start);

} // namespace fuzz_item_windows
