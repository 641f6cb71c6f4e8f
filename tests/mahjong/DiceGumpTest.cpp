// The dice window: its size from the face art, which die SetDie reaches, the faces it paints, and
// the double click that runs the action (the local roll unless replaced), with the right button
// that only raises it.
#include "windows/KitWindowFixture.h"

#include "datakit/MahjongPieceArt.h"
#include "mahjong/DiceGump.h"

#include <cstdlib>

namespace {

using Ids = datakit::MahjongPieceArtIds;

// Tests drive the gump through its own mouse handlers and judge it two ways: by the values Die
// returns and by the pixels of its current bitmap. The two can differ, because SetDie may store a
// value without repainting.
class Dice : public KitWindowFixture {
protected:
    CDiceGump* open(int count)
    {
        auto* dice = new CDiceGump(40, 30, count);
        CGumpManager::AddGump(dice, nullptr);
        return dice;
    }
    // Whether die `index` of the picture shows the art of `value`.
    static bool shows(CDiceGump* dice, int index, int value)
    {
        // The bitmap is fetched on every call, so a repaint between two checks is seen. Die
        // `index` starts at column index * DIE_SIZE, and one differing pixel is enough to answer
        // false.
        const render::Bitmap16* frame = dice->CurrentBitmap();
        for (int y = 0; y < Ids::DIE_SIZE; ++y)
            for (int x = 0; x < Ids::DIE_SIZE; ++x)
                if (frame->at(index * Ids::DIE_SIZE + x, y) !=
                    render::GumpArt::GetPixel(CDiceGump::FACE_ART_BASE + value, x, y))
                    return false;
        return true;
    }
    // Both clicks land on the same point with the test clock untouched between them, which is what
    // makes them a pair.
    static void doubleClick(CDiceGump* dice)
    {
        for (int i = 0; i < 2; ++i) {
            dice->OnLButtonDown(3, 3);
            dice->OnLButtonUp(3, 3);
        }
    }
};

TEST_F(Dice, AreAsWideAsTheirFacesSideBySideAndStartAtOne)
{
    CDiceGump* dice = open(2);
    EXPECT_STREQ(dice->GetName(), "dice gump");
    EXPECT_EQ(dice->width, 2 * Ids::DIE_SIZE);
    EXPECT_EQ(dice->height, Ids::DIE_SIZE);
    EXPECT_TRUE(shows(dice, 0, 1));
    EXPECT_TRUE(shows(dice, 1, 1));
}

struct SetDieCase {
    const char* label;
    int index, value;
    // The expected values below are what Die must return; a painted flag of false means the
    // picture must still show the opening face.
    bool repaint;
    int die0, die1;
    bool painted0, painted1;
};

class DiceSetDie : public Dice, public ::testing::WithParamInterface<SetDieCase> {};

TEST_P(DiceSetDie, ReachesOnlyExistingDiceAndPaintsOnRequest)
{
    const SetDieCase& c = GetParam();
    CDiceGump* dice = open(2);
    dice->SetDie(c.index, c.value, c.repaint);
    EXPECT_EQ(dice->Die(0), c.die0);
    EXPECT_EQ(dice->Die(1), c.die1);
    // In stored_not_painted die 1 holds 3, yet its picture is compared with face 1.
    EXPECT_TRUE(shows(dice, 0, c.painted0 ? c.die0 : 1));
    EXPECT_TRUE(shows(dice, 1, c.painted1 ? c.die1 : 1));
}

// For two dice the valid indices are 0 and 1, so 2 and -1 lie just outside. Both must change
// neither die, even with a repaint asked for.
INSTANTIATE_TEST_SUITE_P(Cases, DiceSetDie,
                         ::testing::Values(SetDieCase{"first_painted", 0, 4, true, 4, 1, true, true},
                                           SetDieCase{"second_painted", 1, 6, true, 1, 6, true, true},
                                           SetDieCase{"stored_not_painted", 1, 3, false, 1, 3, true, false},
                                           SetDieCase{"index_two_of_two", 2, 5, true, 1, 1, true, true},
                                           SetDieCase{"negative_index", -1, 5, true, 1, 1, true, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Dice, TheBoardsOrderSetsTheFirstQuietlyThenPaintsBoth)
{
    CDiceGump* dice = open(2);
    dice->SetDie(0, 2, false);
    EXPECT_TRUE(shows(dice, 0, 1));
    // Painting redraws the whole picture, so the 2 stored for die 0 appears together with the 5.
    dice->SetDie(1, 5, true);
    EXPECT_TRUE(shows(dice, 0, 2));
    EXPECT_TRUE(shows(dice, 1, 5));
}

TEST_F(Dice, ADoubleClickRollsLocallyByDefault)
{
    CDiceGump* dice = open(3);
    std::srand(7);
    // The dice open at 1, so a double click that did nothing would pass the range and picture
    // checks; this flag catches that.
    bool changed = false;
    for (int roll = 0; roll < 8; ++roll) {
        doubleClick(dice);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(dice->Die(i), 1);
            EXPECT_LE(dice->Die(i), 6);
            EXPECT_TRUE(shows(dice, i, dice->Die(i)));
            changed = changed || dice->Die(i) != 1;
        }
    }
    EXPECT_TRUE(changed) << "eight rolls of three dice never left all ones";
}

struct ActionLog {
    // The list is static and outlasts a test, so a test clears it before use.
    static inline std::vector<CDiceGump*> calls;
    static void record(CDiceGump* d) { calls.push_back(d); }
};

TEST_F(Dice, AReplacedActionRunsInsteadOfTheRollAndOnlyOnADoubleClick)
{
    ActionLog::calls.clear();
    CDiceGump* dice = open(2);
    dice->action = ActionLog::record;
    dice->OnLButtonDown(3, 3);
    dice->OnLButtonUp(3, 3);
    // A second passes and Update runs, so a delayed single-click action would have fired by now,
    // and the next press starts a new pair.
    clock += 1000;
    dice->Update();
    EXPECT_TRUE(ActionLog::calls.empty()) << "a single click does nothing";
    doubleClick(dice);
    ASSERT_EQ(ActionLog::calls.size(), 1u);
    EXPECT_EQ(ActionLog::calls[0], dice);
    EXPECT_EQ(dice->Die(0), 1);
    EXPECT_EQ(dice->Die(1), 1);
}

TEST_F(Dice, TheRightButtonRaisesAndReleasesButNeverCloses)
{
    CDiceGump* dice = open(2);
    auto* other = new ProbeGump(0, 0, 50, 50);
    CGumpManager::AddGump(other, nullptr);
    // The capture and the gump added on top give the right click something to release and
    // something to rise above.
    CGumpManager::SetCapture(dice);
    dice->OnRButtonUp(2, 2);
    // Carries out deferred deletions, so a requested close would show in the next check.
    CGumpManager::DeletePending();
    ASSERT_TRUE(PointerRegistry::state().IsValid(dice));
    EXPECT_EQ(CGumpManager::GetCapture(), nullptr);
    EXPECT_EQ(CGumpManager::Head(), dice);
}

} // namespace
