// The board's picture from server seat 3, the viewer active, with the other seats' scores hidden
// and shown, the command panel docked beside it; compared pixel for pixel.
#include "mahjong/MahjongBoardFixture.h"
#include "render/GoldenImage.h"

namespace {

class MahjongBoardGolden : public MahjongBoardTest {
protected:
    ::testing::AssertionResult matches(const std::string& name)
    {
        return rendertest::PresentedFrameMatches(
            shell, [&] { drawFrame(); }, name, "mahjong/golden");
    }
};

TEST_F(MahjongBoardGolden, FromSeatThreeWithScoresHiddenAndShown)
{
    SeatEveryone();
    board->MoveTo(0, 0, true, nullptr, false);
    EXPECT_TRUE(matches("board_seat3_scores_hidden_555"));
    ts::MahjongStateFixture s;
    s.options = 1;
    deliver(ts::MahjongStateMessage(TABLE, s));
    EXPECT_TRUE(matches("board_seat3_scores_shown_555"));
}

} // namespace
