// A played mahjong hand as a player plays it: scripted pointer and key events through the whole
// client's main loop against the test shard, which seats the player at server seat 3 and answers
// as a server does. The player drags, flips and turns a tile, drags the board about the small
// screen, rolls the dice, moves both indicators, gives points through the own tray, uses the
// command panel and its seat pick, and leaves through the notice; the shard seats the player again
// and then closes the board itself. The shard reads every 0xDA byte for byte in the server's terms.
//
// The client moves a piece in its model at once and the server's record overrides it later, so a
// move made before the answer to the one before has come would be judged (and sent) from a state
// the answer then replaces. Each step therefore waits until the shard has answered every message
// so far and the client has handled every 0xDA the shard sent.
#include "ScriptedRoad.h"

#include "app/CApp.h"
#include "gumps/ButtonGump.h"
#include "mahjong/DiceGump.h"
#include "mahjong/MahjongBoard.h"
#include "mahjong/MahjongBoardGump.h"
#include "mahjong/MahjongScoreGumps.h"
#include "mahjong/MahjongTable.h"
#include "mahjong/MahjongTileGump.h"
#include "messenger/HTMLMessageBox.h"
#include "net/PacketManager.h"
#include "render/ArtLookup.h"
#include "testshard/LoginScenario.h"
#include "testshard/MahjongFixtures.h"
#include "testshard/MahjongScenario.h"

#include <atomic>

namespace mahjongroad {

using scripted::Click;
using scripted::Middle;
using scripted::RightClick;
using scripted::ScreenPoint;
using scripted::Step;
namespace scene = testshard::mahjong;
using Bytes = scene::Bytes;

constexpr uint32_t PLAYER = 0x00000100;
constexpr uint8_t FACE_UP = 0x10;
constexpr uint8_t ROLLED[2] = {3, 6};
constexpr uint32_t POINTS = 120;
// Where the board is dragged to show its lower right part, then its command panel.
constexpr int RAISED_X = -215, RAISED_Y = -218, LOWERED_Y = 0;
// A point of the opposite seat's area (view seat 2, server seat 0), clear of every piece.
constexpr int OPPOSITE_X = 600, OPPOSITE_Y = 300;

uint16_t Be16At(const Bytes& m, size_t at)
{
    return uint16_t(m[at] << 8 | m[at + 1]);
}

uint32_t Be32At(const Bytes& m, size_t at)
{
    return uint32_t(Be16At(m, at)) << 16 | Be16At(m, at + 2);
}

// The exchange of 0xDA between the shard and the client. The shard counts what it sends before it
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

// The shard has answered the client's first `messages` 0xDA and the client has handled all it was
// sent.
bool Settled(int messages)
{
    return exchange.answered.load() >= messages && exchange.handled == exchange.sent.load();
}

// The server's side of the table (on the shard's thread): each move comes back as the record it
// makes, the roll as new dice, given points as new scores; the viewer's leave seats the viewer
// again on a fresh board, and the next message after that is answered by closing the board.
class ShardTable {
public:
    explicit ShardTable(uint32_t viewer) : table(scene::Dealt(viewer)) {}

    std::vector<Bytes> Answer(const Bytes& m)
    {
        if (m.size() < 9 || m[0] != 0xDA)
            return {};
        if (closeNext)
            return {scene::CloseBoard()};
        testshard::MahjongStateFixture& state = table.state;
        switch (Be16At(m, 7)) {
        case 6:
            closeNext = true;
            return scene::OpenTable(table);
        case 10:
            if (m.size() != 14)
                return {};
            for (auto& player : table.players) {
                if (player.seat == m[9])
                    player.score += Be32At(m, 10);
                if (player.seat == scene::VIEWER_SEAT)
                    player.score -= Be32At(m, 10);
            }
            return {testshard::MahjongPlayersMessage(scene::TABLE, table.players)};
        case 11:
            state.die1 = ROLLED[0];
            state.die2 = ROLLED[1];
            break;
        case 21:
            if (m.size() != 13)
                return {};
            state.wallBreakX = Be16At(m, 9);
            state.wallBreakY = Be16At(m, 11);
            break;
        case 23:
            return EchoTileMove(m);
        case 24:
            if (m.size() != 15)
                return {};
            state.dealerOrientation = m[9];
            state.dealerFace = m[10];
            state.dealerX = Be16At(m, 11);
            state.dealerY = Be16At(m, 13);
            break;
        default:
            return {};
        }
        return {testshard::MahjongStateMessage(scene::TABLE, state)};
    }

private:
    std::vector<Bytes> EchoTileMove(const Bytes& m)
    {
        if (m.size() != 24 || m[9] >= table.tiles.size())
            return {};
        testshard::MahjongTileFixture& tile = table.tiles[m[9]];
        tile.orientation = m[11];
        tile.flags = m[13] ? FACE_UP : 0;
        tile.x = Be16At(m, 19);
        tile.y = Be16At(m, 21);
        tile.z = m[23];
        return {testshard::MahjongTileMessage(scene::TABLE, tile)};
    }

    scene::Table table;
    bool closeNext = false;
};

CMahjongBoardGump* Board()
{
    return CMahjongBoardGump::state().open;
}

const MahjongTable* Table()
{
    return GetMahjongTable();
}

const MahjongTile* Tile(int id)
{
    const MahjongTable* t = Table();
    return t ? t->GetTile(id) : nullptr;
}

// The piece's window at rest where its record is.
bool PieceAt(const CGump* window, const MahjongPosition& pos, int x, int y)
{
    return window && pos.x == x && pos.y == y && window->GetX() == x && window->GetY() == y;
}

bool TileAt(int id, int x, int y)
{
    const MahjongTile* tile = Tile(id);
    if (!tile)
        return false;
    const auto* window = static_cast<const CMahjongTileGump*>(tile->window.get());
    return PieceAt(window, tile->pos, x, y) && !window->Slide().running;
}

bool BoardAt(int x, int y)
{
    return scripted::Shown(Board()) && Board()->GetX() == x && Board()->GetY() == y;
}

ScreenPoint OnBoard(int x, int y)
{
    return scripted::On(Board(), x, y);
}

// The middle of the own score-stick tray.
ScreenPoint OwnTray()
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(CMahjongBoardGump::STICK_ART, w, h);
    return OnBoard(235 + w, Board()->height - 152 - (h + 1) / 2);
}

CGump* PanelButton(int id)
{
    CGump* panel = Board()->panel;
    for (CGump* g = panel ? panel->firstChild : nullptr; g; g = g->next)
        if (auto* button = dynamic_cast<CButtonGump*>(g); button && button->buttonId == id)
            return button;
    return nullptr;
}

uint32_t ScoreAt(int viewSeat)
{
    const MahjongPlayer* player = Table() ? Table()->FindPlayerBySeat(viewSeat) : nullptr;
    return player ? player->score : 0;
}

std::string DoubleClick(ScreenPoint p)
{
    return Click(p) + Click(p);
}

// A piece dragged by (dx, dy) from its middle.
std::string DragBy(CGump* window, int dx, int dy)
{
    const ScreenPoint from = Middle(window);
    return scripted::Drag(from, {from.x + dx, from.y + dy});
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

TEST_F(MahjongRoadScript, AHandIsPlayedWithThePointerAndEveryMessageIsTheServersBytes)
{
    auto shardTable = std::make_shared<ShardTable>(PLAYER);
    testshard::LoginScenarioOptions options;
    options.timeoutMs = 120000;
    options.afterEntry = scene::SetUp(PLAYER, options.x, options.y, options.z);
    options.answer = [shardTable](const Bytes& m) {
        if (m.empty() || m[0] != 0xDA)
            return std::vector<Bytes>{};
        const std::vector<Bytes> answer = shardTable->Answer(m);
        exchange.sent += CountTableMessages(answer);
        ++exchange.answered;
        return answer;
    };
    exchange.sent = CountTableMessages(options.afterEntry);
    exchange.answered = 0;
    exchange.handled = 0;
    scenario = std::make_unique<testshard::LoginScenario>(options);
    ASSERT_TRUE(scenario->Start()) << scenario->LastError();
    PointAt(scenario->LoginPort());

    std::vector<Step> steps = scripted::WorldEntrySteps();
    // Tile 1 lies face up at (350, 340) of the turned board; it is dragged 150 left and 140 up,
    // flipped with a double click and turned with the right button.
    steps.push_back({"board",
                     [] {
                         const MahjongTable* t = Table();
                         return Settled(0) && CApp::InWorld() && scripted::Shown(Board()) && t &&
                                t->ViewerActive() && t->GetDie(1) == 5 && TileAt(1, 350, 340);
                     },
                     [] { return "wait 2\n" + DragBy(Tile(1)->window, -150, -140); },
                     // The dealt tiles slide out of the wall.
                     [] { return Settled(0) && CApp::InWorld(); }});
    steps.push_back({"dragged", [] { return Settled(1) && TileAt(1, 200, 200); },
                     [] { return DoubleClick(Middle(Tile(1)->window)); }});
    steps.push_back({"flipped", [] { return Settled(2) && TileAt(1, 200, 200) && !Tile(1)->FaceUp(); },
                     [] { return RightClick(Middle(Tile(1)->window)); }});
    // The board is larger than the screen: dragged up and left by an empty spot, it shows the
    // dice, the indicators and the own tray.
    steps.push_back({"turned", [] { return Settled(3) && TileAt(1, 195, 205); },
                     [] {
                         return scripted::Drag({620, 460}, {620 + RAISED_X - 5, 460 + RAISED_Y - 32});
                     },
                     [] { return Settled(3); }});
    steps.push_back({"board raised", [] { return BoardAt(RAISED_X, RAISED_Y); },
                     [] { return DoubleClick(Middle(Board()->dice)); }});
    steps.push_back({"rolled",
                     [] {
                         const auto* dice = static_cast<const CDiceGump*>(Board()->dice.get());
                         return Settled(4) && Table()->GetDie(0) == ROLLED[0] &&
                                Table()->GetDie(1) == ROLLED[1] && dice->Die(0) == ROLLED[0] &&
                                dice->Die(1) == ROLLED[1];
                     },
                     [] { return DragBy(Table()->DealerIndicator().window, -100, 50); }});
    steps.push_back({"dealer indicator moved",
                     [] {
                         const MahjongDealerIndicator& d = Table()->DealerIndicator();
                         return Settled(5) && d.orientation == 3 && d.face == 1 &&
                                PieceAt(d.window, d.pos, 510, 400);
                     },
                     [] { return DragBy(Table()->WallBreakIndicator().window, -50, -30); }});
    // Points: a drag out of the own tray opens the entry at the pointer; the amount typed and
    // confirmed becomes the token under the pointer, still held, and it is let go over the
    // opposite seat.
    steps.push_back(
        {"wall-break indicator moved",
         [] {
             const MahjongWallBreakIndicator& w = Table()->WallBreakIndicator();
             return Settled(6) && PieceAt(w.window, w.pos, 395, 475) &&
                    Board()->InOwnTray(OwnTray().x - Board()->GetX(), OwnTray().y - Board()->GetY());
         },
         [] {
             const ScreenPoint tray = OwnTray();
             return "move " + scripted::At(tray) + "\nwait 2\nbutton left down " + scripted::At(tray) +
                    "\nwait 2\nmove " + scripted::At({tray.x + 10, tray.y}) + "\nwait 2\n";
         }});
    steps.push_back({"points entry",
                     [] { return dynamic_cast<CMahjongPointsGump*>(CGumpManager::GetFocus()) != nullptr; },
                     [] { return scripted::Type(std::to_string(POINTS)) + scripted::Enter(); }});
    steps.push_back({"token", [] { return CMahjongScoreDragGump::Current() != nullptr; },
                     [] {
                         const ScreenPoint seat = OnBoard(OPPOSITE_X, OPPOSITE_Y);
                         return "move " + scripted::At(seat) + "\nwait 2\nbutton left up " +
                                scripted::At(seat) + "\nwait 2\n";
                     }});
    // The board dragged down again shows the command panel docked at its right edge.
    steps.push_back({"points given",
                     [] {
                         return Settled(7) && !CMahjongScoreDragGump::Current() &&
                                ScoreAt(1) == 500 - POINTS && ScoreAt(2) == POINTS;
                     },
                     [] {
                         return scripted::Drag({420, 100}, {420, 100 + LOWERED_Y - RAISED_Y});
                     }});
    steps.push_back({"board lowered",
                     [] { return BoardAt(RAISED_X, LOWERED_Y) && scripted::Shown(Board()->panel); },
                     [] { return Click(Middle(PanelButton(CMahjongCommandPanel::FIRST))); }});
    steps.push_back({"first command", [] { return Settled(8); },
                     [] { return Click(Middle(PanelButton(CMahjongCommandPanel::FIRST_SEAT))); }});
    steps.push_back({"seat pick", [] { return CApp::IsTargeting(); },
                     [] { return Click(OnBoard(OPPOSITE_X, OPPOSITE_Y)); }});
    steps.push_back({"seat picked", [] { return Settled(9) && !CApp::IsTargeting(); },
                     [] { return RightClick(OnBoard(OPPOSITE_X, OPPOSITE_Y)); }});
    steps.push_back({"leave notice", [] { return scripted::Shown(Board()->notice); },
                     [] {
                         auto* notice = static_cast<HTMLMessageBox*>(Board()->notice.get());
                         return Click(Middle(notice->WindowButton(HTMLBUTTON_CONFIRM)));
                     }});
    // Seated again on a fresh board, where the shard left the tile; the flip that follows is
    // answered by the server's close, after which nothing goes to the table.
    steps.push_back({"seated again",
                     [] {
                         return Settled(10) &&
                                BoardAt(CMahjongBoardGump::START_X, CMahjongBoardGump::START_Y) &&
                                TileAt(1, 195, 205) && !Tile(1)->FaceUp();
                     },
                     [] { return DoubleClick(Middle(Tile(1)->window)); }, [] { return Settled(10); }});
    steps.push_back({"closed by the server", [] { return Settled(11) && !Board() && !Table(); },
                     [] { return std::string("close\n"); }});

    const auto road = Play(steps, CountHandled);
    if (PacketManager::GetHandler(0xDA) == CountingHandler)
        PacketManager::SetHandler(0xDA, exchange.handler);
    scenario->Stop();
    ASSERT_TRUE(road->finished()) << "stalled at " << road->stalledAt << " after\n"
                                  << road->played << scenario->LastError() << "\n"
                                  << SentToTable().size() << " messages went to the table";

    // Server terms: the board turned half round, so a view point p of a piece of size s is 670 - p - s.
    const std::vector<Bytes> expected = {
        scene::ExpectedTileMove({1, 1, 1, 1, 1, 300, 300, 0, 450, 440, 0}),
        scene::ExpectedTileMove({1, 1, 1, 1, 0, 450, 440, 0, 450, 440, 0}),
        scene::ExpectedTileMove({1, 1, 2, 0, 0, 450, 440, 0, 445, 445, 0}),
        scene::ExpectedBare(11),
        scene::ExpectedDealer(1, 1, 120, 250),
        scene::ExpectedWallBreak(250, 170),
        scene::ExpectedGivePoints(0, POINTS),
        scene::ExpectedBare(12),
        scene::ExpectedSeat(15, 0),
        scene::ExpectedBare(6),
        scene::ExpectedTileMove({1, 2, 2, 0, 1, 445, 445, 0, 445, 445, 0}),
    };
    EXPECT_EQ(SentToTable(), expected);
}

} // namespace mahjongroad
