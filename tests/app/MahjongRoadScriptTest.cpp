// A played mahjong hand as a player plays it: scripted pointer events through the whole client's
// main loop against the test shard, which seats the player at server seat 3 and echoes each tile
// move the client asks for, as a server does. The client drags a tile to a new place, flips it with
// a double click and turns it with the right button; the shard reads every 0xDA byte for byte in
// the server's terms.
//
// The client moves a piece in its model at once and the server's record overrides it later, so a
// move made before the echo of the one before has come would be judged (and sent) from a state the
// echo then replaces. Each step therefore waits until the shard has answered every move so far and
// the client has handled every 0xDA the shard sent.
#include "ScriptedRoad.h"

#include "app/CApp.h"
#include "mahjong/MahjongBoard.h"
#include "mahjong/MahjongBoardGump.h"
#include "mahjong/MahjongTable.h"
#include "mahjong/MahjongTileGump.h"
#include "net/PacketManager.h"
#include "testshard/LoginScenario.h"
#include "testshard/MahjongFixtures.h"
#include "testshard/MahjongScenario.h"

#include <atomic>

namespace mahjongroad {

using scripted::Click;
using scripted::Middle;
using scripted::Step;
namespace scene = testshard::mahjong;
using Bytes = scene::Bytes;

constexpr uint32_t PLAYER = 0x00000100;
constexpr uint8_t FACE_UP = 0x10;
// The values the scenario dealt, by tile id.
constexpr uint8_t TILE_VALUES[] = {11, 12};

// The exchange of 0xDA between the shard and the client. The shard counts what it sent before it
// counts the client's message it answered, so a step that sees `answered` reach n also sees every
// answer to those n in `sent`.
struct Exchange {
    std::atomic<int> sent{0};     // 0xDA the shard sent: the scene and every answer
    std::atomic<int> answered{0}; // 0xDA of the client the shard has answered
    int handled = 0;              // 0xDA the client's dispatcher handled (main thread)
    PacketHandler handler = nullptr;
};
Exchange exchange;

void CountingHandler(PacketReader& message)
{
    ++exchange.handled;
    exchange.handler(message);
}

// Puts the counting handler in front of the client's own once the dispatcher has it.
void CountHandled()
{
    const PacketHandler current = PacketManager::GetHandler(0xDA);
    if (current && current != CountingHandler) {
        exchange.handler = current;
        PacketManager::SetHandler(0xDA, CountingHandler);
    }
}

int CountTableMessages(const std::vector<Bytes>& messages)
{
    int n = 0;
    for (const Bytes& m : messages)
        n += !m.empty() && m[0] == 0xDA;
    return n;
}

// The shard has answered the client's first `moves` 0xDA and the client has handled all it was sent.
bool Settled(int moves)
{
    return exchange.answered.load() >= moves && exchange.handled == exchange.sent.load();
}

uint16_t Be16At(const Bytes& m, size_t at)
{
    return uint16_t(m[at] << 8 | m[at + 1]);
}

// The shard's answer to a tile move (sub-command 23): the tile where the client asked for it.
std::vector<Bytes> EchoTileMove(const Bytes& m)
{
    if (m.size() != 24 || m[0] != 0xDA || Be16At(m, 7) != 23 || m[9] >= std::size(TILE_VALUES))
        return {};
    testshard::MahjongTileFixture tile;
    tile.id = m[9];
    tile.value = TILE_VALUES[m[9]];
    tile.orientation = m[11];
    tile.flags = m[13] ? FACE_UP : 0;
    tile.x = Be16At(m, 19);
    tile.y = Be16At(m, 21);
    tile.z = m[23];
    return {testshard::MahjongTileMessage(scene::TABLE, tile)};
}

// The shard's answer to each of the client's game messages, counted.
std::vector<Bytes> Answer(const Bytes& m)
{
    if (m.empty() || m[0] != 0xDA)
        return {};
    const std::vector<Bytes> answer = EchoTileMove(m);
    exchange.sent += CountTableMessages(answer);
    ++exchange.answered;
    return answer;
}

CMahjongBoardGump* Board()
{
    return CMahjongBoardGump::state().open;
}

const MahjongTile* Tile(int id)
{
    const MahjongTable* t = GetMahjongTable();
    return t ? t->GetTile(id) : nullptr;
}

// The tile's window at rest where its record is.
bool TileAt(int id, int x, int y)
{
    const MahjongTile* tile = Tile(id);
    if (!tile || tile->pos.x != x || tile->pos.y != y)
        return false;
    const auto* window = static_cast<const CMahjongTileGump*>(tile->window);
    return window && !window->Slide().running && window->GetX() == x && window->GetY() == y;
}

std::string DoubleClick(scripted::ScreenPoint p)
{
    return Click(p) + Click(p);
}

std::string RightClick(scripted::ScreenPoint p)
{
    return "move " + scripted::At(p) + "\nwait 2\nbutton right down " + scripted::At(p) +
           "\nwait 1\nbutton right up " + scripted::At(p) + "\nwait 2\n";
}

class MahjongRoadScript : public scripted::ScriptedClient {
protected:
    std::vector<Bytes> SentToTable() const
    {
        std::vector<Bytes> out;
        for (const auto& m : scenario->Messages())
            if (m.connection == 'G' && !m.message.empty() && m.message[0] == 0xDA)
                out.push_back(m.message);
        return out;
    }

    std::unique_ptr<testshard::LoginScenario> scenario;
};

TEST_F(MahjongRoadScript, ATileIsDraggedFlippedAndTurnedWithThePointerInTheServersTerms)
{
    testshard::LoginScenarioOptions options;
    options.timeoutMs = 120000;
    options.afterEntry = scene::SetUp(PLAYER, options.x, options.y, options.z);
    options.answer = Answer;
    exchange.sent = CountTableMessages(options.afterEntry);
    exchange.answered = 0;
    exchange.handled = 0;
    scenario = std::make_unique<testshard::LoginScenario>(options);
    ASSERT_TRUE(scenario->Start()) << scenario->LastError();
    PointAt(scenario->LoginPort());

    std::vector<Step> steps = scripted::LogInSteps();
    steps.push_back({"selection", scripted::SelectionReady, [] { return "wait 2\n" + scripted::Enter(); }});
    // Tile 1 lies face up at (350, 340) of the turned board; it is dragged 150 left and 140 up.
    steps.push_back({"board",
                     [] {
                         const MahjongTable* t = GetMahjongTable();
                         return Settled(0) && CApp::InWorld() && scripted::Shown(Board()) && t &&
                                t->ViewerActive() && t->GetDie(1) == 5 && TileAt(1, 350, 340);
                     },
                     [] {
                         const scripted::ScreenPoint from = Middle(Tile(1)->window);
                         return "wait 2\n" + scripted::Drag(from, {from.x - 150, from.y - 140});
                     }});
    steps.push_back({"dragged", [] { return Settled(1) && TileAt(1, 200, 200); },
                     [] { return DoubleClick(Middle(Tile(1)->window)); }});
    steps.push_back({"flipped", [] { return Settled(2) && TileAt(1, 200, 200) && !Tile(1)->FaceUp(); },
                     [] { return RightClick(Middle(Tile(1)->window)); }});
    steps.push_back(
        {"turned", [] { return Settled(3) && TileAt(1, 195, 205); }, [] { return std::string("close\n"); }});

    const auto road = Play(steps, CountHandled);
    scenario->Stop();
    ASSERT_TRUE(road->finished()) << "stalled at " << road->stalledAt << " after\n"
                                  << road->played << scenario->LastError();

    const std::vector<Bytes> expected = {
        scene::ExpectedTileMove({1, 1, 1, 1, 1, 300, 300, 0, 450, 440, 0}),
        scene::ExpectedTileMove({1, 1, 1, 1, 0, 450, 440, 0, 450, 440, 0}),
        scene::ExpectedTileMove({1, 1, 2, 0, 0, 450, 440, 0, 445, 445, 0}),
    };
    // What the client's close sends after them belongs to the exit, not to the hand.
    std::vector<Bytes> sent = SentToTable();
    sent.resize(std::min(sent.size(), expected.size()));
    EXPECT_EQ(sent, expected);
}

} // namespace mahjongroad
