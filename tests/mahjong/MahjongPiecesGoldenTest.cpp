// The mahjong pieces' pictures, compared pixel for pixel: a row of tiles face down and a row face
// up in each orientation, the dealer indicator's four faces in the four orientations with the
// wall-break indicator, the dice and the score token, and the journal pane over a board-coloured
// ground, whose empty parts show the ground through.
#include "windows/KitWindowFixture.h"
#include "render/GoldenImage.h"

#include "gumps/ThumbGump.h"
#include "mahjong/DiceGump.h"
#include "mahjong/MahjongIndicatorGumps.h"
#include "mahjong/MahjongScoreGumps.h"
#include "mahjong/MahjongTable.h"
#include "mahjong/MahjongTextGump.h"
#include "mahjong/MahjongTileGump.h"

#include <array>

namespace {

// A plain ground the pieces lie on, as the board picture would be.
class Ground : public CGump {
public:
    // As large as the board, so that the pane's controls lie on it.
    Ground() : CGump(0, 0, nullptr, nullptr, 1, 670, 670)
    {
        render::Bitmap16* frame = MakeFrame(0, 670, 670);
        std::fill(frame->pixels.begin(), frame->pixels.end(), render::MakePixel(3, 12, 6));
    }
    void Draw(const render::Rect& dirty) override { DrawBitmapBlit(this, dirty); }
};

class MahjongPiecesGolden : public KitWindowFixture {
protected:
    void SetUp() override
    {
        KitWindowFixture::SetUp();
        ground = new Ground;
        CGumpManager::AddGump(ground, nullptr);
    }
    ::testing::AssertionResult matches(const std::string& name)
    {
        return rendertest::PresentedFrameMatches(
            shell, [&] { drawFrame(); }, name, "mahjong/golden");
    }
    template <class Window, class Record> Window* place(Record& record)
    {
        auto* w = new Window(&record);
        record.window = w;
        CGumpManager::AddGump(w, ground);
        return w;
    }

    Ground* ground = nullptr;
    // The records outlive their windows, which the gump manager's shutdown deletes.
    std::array<MahjongTile, 8> tiles{};
    std::array<MahjongDealerIndicator, 4> dealers{};
    MahjongWallBreakIndicator wallBreak{};
};

TEST_F(MahjongPiecesGolden, TilesFaceDownAndUpInEveryOrientation)
{
    for (int i = 0; i < 8; ++i) {
        MahjongTile& t = tiles[size_t(i)];
        t.id = uint8_t(i);
        t.value = uint8_t(1 + i * 5);
        t.orientation = uint8_t(i % 4);
        t.flags = i < 4 ? 0 : MAHJONG_FACE_UP;
        t.pos = {40 + i % 4 * 50, 40 + i / 4 * 50, 0};
        place<CMahjongTileGump>(t);
    }
    EXPECT_TRUE(matches("tile_rows_555"));
}

TEST_F(MahjongPiecesGolden, IndicatorsDiceAndToken)
{
    for (int i = 0; i < 4; ++i) {
        MahjongDealerIndicator& d = dealers[size_t(i)];
        d.face = uint8_t(i);
        d.orientation = uint8_t(i);
        d.pos = {40 + i * 60, 40, 0};
        place<CMahjongDealerIndicatorGump>(d);
    }
    wallBreak.pos = {300, 40, 0};
    place<CMahjongWallBreakIndicatorGump>(wallBreak);
    auto* two = new CDiceGump(40, 120, 2);
    CGumpManager::AddGump(two, ground);
    two->SetDie(0, 3, false);
    two->SetDie(1, 6, true);
    auto* three = new CDiceGump(120, 120, 3);
    CGumpManager::AddGump(three, ground);
    for (int i = 0; i < 3; ++i)
        three->SetDie(i, 2 * i + 1, i == 2);
    auto* token = new CMahjongScoreDragGump(nullptr, 10);
    token->x = 40;
    token->y = 180;
    CGumpManager::AddGump(token, nullptr);
    EXPECT_TRUE(matches("indicators_dice_token_555"));
}

TEST_F(MahjongPiecesGolden, JournalPaneOverTheBoard)
{
    for (int i = 0; i < 12; ++i)
        TextManager::AddJournalEntryAscii("Seat " + std::to_string(i % 4) + " draws a tile from the wall", 0);
    TextManager::AddJournalEntry(u"A seat scores", 0);
    ground->x = -150;
    ground->y = -150;
    auto* pane = new CMahjongTextGump(ground);
    pane->OnScroll(40, 100, pane->thumb);
    pane->PlaceThumb();
    EXPECT_TRUE(matches("journal_pane_555"));
}

} // namespace
