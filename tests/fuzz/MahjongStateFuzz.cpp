// Message 0xDA with a mahjong board open. The first input byte is a count of messages; each
// message is a control byte (low five bits: the sub-command, top bit: another table's serial), a
// length byte and that many body bytes. Then the rest of the input drives the viewer's commands
// on the table as it stands (moves, turns and flips of tiles, the indicators, the panel), so the
// geometry runs on whatever positions the messages left.
#include "fuzz/FuzzSupport.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "mahjong/MahjongBoard.h"
#include "mahjong/MahjongMessages.h"
#include "mahjong/MahjongTable.h"
#include "net/PacketReader.h"
#include "testshard/MahjongFixtures.h"
#include "world/ObjectManager.h"

#include <algorithm>

namespace fuzz_mahjong_state {

namespace {

constexpr uint32_t FUZZ_TABLE = 0x40000D01;
constexpr uint32_t FUZZ_OTHER = 0x40000D02;
constexpr uint32_t FUZZ_VIEWER = 0x00000D0D;
constexpr int MESSAGE_LIMIT = 32;
constexpr int COMMAND_LIMIT = 64;

void Start()
{
    fuzz::StartDemoGumps();
}

void Command(MahjongTable& table, fuzz::InputReader& in)
{
    const uint8_t kind = in.byte();
    const int id = in.byte();
    const MahjongPosition pos{static_cast<int16_t>(in.u16()), static_cast<int16_t>(in.u16()), in.byte() % 4};
    switch (kind % 12) {
    case 0:
        table.DropTile(id, pos);
        break;
    case 1:
        table.RotateTile(id);
        break;
    case 2:
        table.FlipTile(id);
        break;
    case 3:
        table.DropDealerIndicator(pos);
        break;
    case 4:
        table.RotateDealerIndicator();
        break;
    case 5:
        table.NextDealerFace();
        break;
    case 6:
        table.SendWallBreakIndicator(pos);
        break;
    case 7:
        table.SendGivePoints(id % 5, pos.x);
        break;
    case 8:
        table.SendSeatCommand(static_cast<uint16_t>(15 + id % 3), id % 5);
        break;
    case 9:
        table.SetOptionBit1(id & 1);
        break;
    case 10: {
        MahjongPosition target = pos;
        if (const MahjongTile* t = table.GetTile(id))
            MahjongPlaceTile(table, 1, t->orientation, t->pos, target, id);
        break;
    }
    default:
        table.RaisePieces();
        break;
    }
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    CObjectManager::state().loginPlayerSerial = FUZZ_VIEWER;
    OpenMahjongBoard(FUZZ_TABLE);
    fuzz::InputReader in(data, size);
    const int count = in.byte() % (MESSAGE_LIMIT + 1);
    for (int i = 0; i < count && in.remaining() > 0; ++i) {
        const uint8_t control = in.byte();
        const size_t n = std::min<size_t>(in.byte(), in.remaining());
        const std::string_view part = in.take(n);
        const fuzz::Bytes m = testshard::MahjongMessage(
            control & 0x80 ? FUZZ_OTHER : FUZZ_TABLE, control & 0x1F, fuzz::Bytes(part.begin(), part.end()));
        PacketReader r(m.data(), static_cast<uint32_t>(m.size()));
        HandleMahjongState(r);
    }
    for (int i = 0; i < COMMAND_LIMIT && in.remaining() > 0; ++i)
        if (MahjongTable* table = GetMahjongTable())
            Command(*table, in);
    CGumpManager::DeletePending();
    while (CGump* g = CGumpManager::Head())
        delete g;
    CGumpManager::DeletePending();
    CObjectManager::state().loginPlayerSerial = 0;
    if (fuzz::TakeFatalReports() != 0)
        __builtin_trap();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    namespace ts = testshard;
    // A message as the input carries it: control byte, length, the body after the sub-command.
    auto entry = [](uint8_t sub, const fuzz::Bytes& message, bool other = false) {
        fuzz::Bytes b{static_cast<uint8_t>(sub | (other ? 0x80 : 0)),
                      static_cast<uint8_t>(message.size() - 9)};
        b.insert(b.end(), message.begin() + 9, message.end());
        return b;
    };
    auto series = [](std::initializer_list<fuzz::Bytes> messages, const fuzz::Bytes& commands = {}) {
        fuzz::Bytes b{static_cast<uint8_t>(messages.size())};
        for (const fuzz::Bytes& m : messages)
            b.insert(b.end(), m.begin(), m.end());
        b.insert(b.end(), commands.begin(), commands.end());
        return b;
    };
    ts::MahjongPlayerFixture own{FUZZ_VIEWER, 1, 3, 100, 1, "Viewer", 0};
    ts::MahjongPlayerFixture other{0x777, 2, 0, 5, 0, "Other", 1};
    ts::MahjongStateFixture state{1, 3, 4, 2, 100, 200, 1, 300, 10};
    const fuzz::Bytes seated = entry(2, ts::MahjongPlayersMessage(FUZZ_TABLE, {other, own}));
    const fuzz::Bytes tiles = entry(4, ts::MahjongTilesMessage(FUZZ_TABLE, {{0, 5, 200, 200, 0, 1, 0x10},
                                                                            {1, 6, 205, 210, 1, 1, 0},
                                                                            {2, 7, 620, 515, 0, 2, 0}}));
    const fuzz::Bytes table = entry(5, ts::MahjongStateMessage(FUZZ_TABLE, state));
    seeds.add("seated", series({seated, entry(1, ts::MahjongPlayerMessage(FUZZ_TABLE, own)), table}));
    // Moves, turns and flips, and both indicators, on a dealt table.
    const fuzz::Bytes moves{0, 0, 0, 200, 1, 44, 0, 1, 1, 0, 0, 0, 0, 0, 2, 1, 0, 0,  0, 0,  0,
                            3, 0, 2, 188, 0, 12, 0, 4, 0, 0, 0, 0, 0, 0, 6, 0, 1, 44, 1, 54, 0};
    seeds.add("moves", series({seated, tiles, table}, moves));
    seeds.add("tile", series({entry(3, ts::MahjongTileMessage(FUZZ_TABLE, {9, 42, 100, 200, 1, 1, 0x10}))}));
    seeds.add("reopen", series({seated, entry(25, ts::MahjongOpenMessage(FUZZ_OTHER), true), tiles,
                                entry(26, ts::MahjongCloseMessage(FUZZ_OTHER), true)}));
    seeds.add("close", series({table, entry(26, ts::MahjongCloseMessage(FUZZ_TABLE)), tiles}));
}

const fuzz::Target target("mahjong_state", TestOneInput, WriteSeeds, Start);

} // namespace fuzz_mahjong_state
