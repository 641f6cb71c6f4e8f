// The tile windows: the one-second slide towards the record (and its retarget mid-way), the
// picture's size and face, snapping while dragged, the drop, flip and turn a seated viewer makes,
// what a covered tile or an onlooker cannot do, and a release during the board's seat pick.
#include "MahjongPieceFixture.h"

#include "render/ArtLookup.h"

namespace {

// --- the slide ----------------------------------------------------------------------------------

struct SlideStep {
    uint32_t at;                        // ms after the first start
    int retargetX = -1, retargetY = -1; // a new target at this time
    // Where the window must be once the slide has been stepped at this time.
    int x, y;
    bool running;
};

// The start tick matters in itself: one case begins just below the top of the 32-bit clock.
struct SlideCase {
    const char* label;
    uint32_t startTick;
    std::vector<SlideStep> steps;
};

class SlideTimes : public ::testing::TestWithParam<SlideCase> {};

TEST_P(SlideTimes, FollowTheStraightLineForOneSecond)
{
    const SlideCase& c = GetParam();
    MahjongSlide slide;
    // These carry over from step to step: Step writes them, and a retarget starts from whatever
    // they hold then.
    int x = 100, y = 100;
    slide.Start(c.startTick, x, y, 200, 150, 0);
    for (const SlideStep& s : c.steps) {
        // The unsigned sum may wrap. From 0xFFFFFF00, 256 ms later is tick 0, and the slide must
        // still count 256 ms as elapsed.
        const uint32_t now = c.startTick + s.at;
        // The retarget comes before the step at the same time, so that step sees no time elapsed
        // and leaves the window where it was.
        if (s.retargetX >= 0)
            slide.Start(now, x, y, s.retargetX, s.retargetY, 0);
        slide.Step(now, x, y);
        // Positions between pixels round down, in whichever direction the tile moves. At 250 ms y
        // is 112.5 and shows as 112; moving up from 125 to 100, 112.5 shows as 112 as well, so it
        // is the position that is rounded and not the distance covered.
        EXPECT_EQ(x, s.x) << "at " << s.at;
        EXPECT_EQ(y, s.y) << "at " << s.at;
        EXPECT_EQ(slide.running, s.running) << "at " << s.at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SlideTimes,
    ::testing::Values(SlideCase{"start_to_arrival",
                                100000,
                                {{0, -1, -1, 100, 100, true},
                                 {250, -1, -1, 125, 112, true},
                                 {500, -1, -1, 150, 125, true},
                                 {999, -1, -1, 199, 149, true},
                                 {1000, -1, -1, 200, 150, false},
                                 {1700, -1, -1, 200, 150, false}}},
                      SlideCase{"retarget_mid_slide_starts_again_from_there",
                                100000,
                                {{500, -1, -1, 150, 125, true},
                                 {500, 300, 100, 150, 125, true},
                                 {1000, -1, -1, 225, 112, true},
                                 {1499, -1, -1, 299, 100, true},
                                 {1500, -1, -1, 300, 100, false}}},
                      SlideCase{"across_the_clock_wrap",
                                0xFFFFFF00u,
                                {{256, -1, -1, 125, 112, true}, {1000, -1, -1, 200, 150, false}}},
                      SlideCase{"late_first_draw_lands_at_once", 5000, {{4000, -1, -1, 200, 150, false}}}),
    [](const auto& info) { return std::string(info.param.label); });

class MahjongTiles : public MahjongPieceFixture {};

TEST_F(MahjongTiles, AServerMoveSlidesTheWindowForOneSecondAndRetargets)
{
    deal();
    CMahjongTileGump* w = tile(5);
    const int x0 = w->x, y0 = w->y;
    table->UpdateTile(5, 3, {x0 + 100, y0 + 200, 0}, 1, 0);
    // The record has already changed; the window catches up only as the slide is stepped.
    EXPECT_EQ(w->x, x0) << "the window starts where it was";
    clock += 500;
    w->StepSlide();
    // Half of the second has passed, so half of the 100 by 200 distance is covered.
    EXPECT_EQ(w->x, x0 + 50);
    EXPECT_EQ(w->y, y0 + 100);
    // The new target is given while the first slide runs, with the window 50 to the right of it
    // and already at its height.
    table->UpdateTile(5, 3, {x0, y0 + 100, 0}, 1, 0);
    clock += 500;
    w->StepSlide();
    EXPECT_EQ(w->x, x0 + 25) << "the new slide starts from where the window was";
    EXPECT_EQ(w->y, y0 + 100);
    clock += 500;
    // Drawing a frame steps the slide too, so no explicit call is needed to arrive.
    drawFrame();
    EXPECT_EQ(w->x, x0);
    EXPECT_EQ(w->y, y0 + 100);
    EXPECT_FALSE(w->Slide().running);
}

// One look of a tile and the art it must show; swapped marks the orientations 0 and 2, where width
// and height change places.
struct PictureCase {
    uint8_t orientation;
    uint8_t flags;
    uint8_t value;
    int art;
    bool swapped;
};

class MahjongTilePicture : public MahjongPieceFixture, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(MahjongTilePicture, ShowsFaceOrBackAtTheOrientedSize)
{
    const PictureCase& c = GetParam();
    deal();
    // The tile keeps its position, so only its look changes.
    table->UpdateTile(7, c.value, table->GetTile(7)->pos, c.orientation, c.flags);
    CMahjongTileGump* w = tile(7);
    // The window always has the back's size, even for a face without art of its own.
    int aw = 0, ah = 0;
    render::GumpArt::GetSize(CMahjongTileGump::BACK_ART, aw, ah);
    // Guards against missing kit art, which would let the size checks pass on zeros.
    ASSERT_GT(aw, 0);
    EXPECT_EQ(w->width, c.swapped ? ah : aw);
    EXPECT_EQ(w->height, c.swapped ? aw : ah);
    // The middle pixel of the turned picture is the art's middle pixel.
    EXPECT_EQ(w->CurrentBitmap()->at(w->width / 2, w->height / 2) & 0x7FFF,
              render::GumpArt::GetPixel(c.art, aw / 2, ah / 2));
}

INSTANTIATE_TEST_SUITE_P(
    Orientations, MahjongTilePicture,
    ::testing::Values(PictureCase{0, 0, 9, CMahjongTileGump::BACK_ART, true},
                      PictureCase{1, 0, 9, CMahjongTileGump::BACK_ART, false},
                      PictureCase{2, MAHJONG_FACE_UP, 9, CMahjongTileGump::BACK_ART + 9, true},
                      PictureCase{3, MAHJONG_FACE_UP, 9, CMahjongTileGump::BACK_ART + 9, false},
                      // The kit has no art for value 200: the tile stays a tile's size.
                      PictureCase{1, MAHJONG_FACE_UP, 200, CMahjongTileGump::BACK_ART + 200, false},
                      PictureCase{2, MAHJONG_FACE_UP, 200, CMahjongTileGump::BACK_ART + 200, true}));

TEST_F(MahjongTiles, ADragSnapsToTheGridAndOutOfAnotherSeatsStrip)
{
    seat(MAHJONG_STATE_SEATED);
    deal();
    put(0, 300, 560);
    CMahjongTileGump* w = tile(0);
    // The press at (5, 5) fixes the grab point; later mouse positions are relative to the window,
    // so each drag moves it by the difference from that point.
    w->OnLButtonDown(5, 5);
    w->OnMouseDrag(12, 8);
    EXPECT_EQ(w->x, 305) << "307 snaps down to the grid";
    EXPECT_EQ(w->y, 560) << "563 snaps down to the grid";
    // Up into the top seat's strip (y 0 to 34): pushed out below it.
    w->OnMouseDrag(5, 5 - (560 - 20));
    // The second drag starts from where the window stands, (305, 560), not from the tile's record:
    // the y asked for is 20, and 35 is the first row clear of the strip.
    EXPECT_EQ(w->x, 305);
    EXPECT_EQ(w->y, 35);
    EXPECT_TRUE(Sent().empty()) << "dragging sends nothing";
}

TEST_F(MahjongTiles, ReleasingDropsTheTileWhereItSnapped)
{
    seat(MAHJONG_STATE_SEATED);
    deal();
    put(0, 300, 560);
    CMahjongTileGump* w = tile(0);
    w->OnLButtonDown(5, 5);
    // The tile is asked to go to 300 - 47 = 253 and 560 + 21 = 581, which the grid of 5 turns into
    // 250 and 580.
    w->OnMouseDrag(5 - 47, 5 + 21);
    w->OnLButtonUp(5, 5);
    EXPECT_EQ(subCommands(), std::vector<int>{MahjongMessages::TILE_MOVE});
    EXPECT_EQ(table->GetTile(0)->pos, (MahjongPosition{250, 580, 0})) << "applied before the server answers";
    EXPECT_EQ(w->x, 250);
    EXPECT_EQ(w->y, 580);
    // The window is already where the record now says, so there is nothing left to slide.
    EXPECT_FALSE(w->Slide().running);

    // A press and release in place, once the drag's press is no longer a first click, sends
    // nothing (within the double-click time it would be a double click, and flip the tile).
    clock += shell.DoubleClickTime() + 1;
    w->OnLButtonDown(5, 5);
    w->OnLButtonUp(5, 5);
    clock += 1000;
    // Gives a click that is handled late the chance to show itself before the check that nothing
    // was sent.
    w->Update();
    EXPECT_TRUE(subCommands().empty());
}

TEST_F(MahjongTiles, ADoubleClickFlipsAndTheRightButtonTurns)
{
    seat(MAHJONG_STATE_SEATED);
    deal();
    put(0, 300, 560);
    CMahjongTileGump* w = tile(0);
    // The clock stands still between the two clicks, so they make a double click. A single message
    // must result, which also shows that the first click alone sends nothing.
    for (int i = 0; i < 2; ++i) {
        w->OnLButtonDown(5, 5);
        w->OnLButtonUp(5, 5);
    }
    EXPECT_EQ(subCommands(), std::vector<int>{MahjongMessages::TILE_MOVE});
    EXPECT_TRUE(table->GetTile(0)->FaceUp());
    EXPECT_EQ(w->width, 20);

    w->OnRButtonUp(5, 5);
    EXPECT_EQ(subCommands(), std::vector<int>{MahjongMessages::TILE_MOVE});
    EXPECT_EQ(table->GetTile(0)->orientation, 2);
    // The centre (310, 575) is kept while 20 by 30 becomes 30 by 20.
    EXPECT_EQ(table->GetTile(0)->pos, (MahjongPosition{295, 565, 0})) << "turned about its centre";
    EXPECT_EQ(w->width, 30) << "lying across now";
    EXPECT_TRUE(table->GetTile(0)->FaceUp());
}

// A viewer and tile for which every command must be refused; being covered counts even for the
// active viewer.
struct RefusedTileCase {
    const char* label;
    int state; // 0: no record
    bool covered;
};

class MahjongTileRefused : public MahjongPieceFixture,
                           public ::testing::WithParamInterface<RefusedTileCase> {};

TEST_P(MahjongTileRefused, CannotBeDraggedFlippedOrTurned)
{
    const RefusedTileCase& c = GetParam();
    // State 0 skips this call, so the viewer has no record at the table at all.
    if (c.state != 0)
        seat(uint8_t(c.state));
    deal();
    put(0, 300, 560);
    // Tile 1 overlaps tile 0, shifted by 5 on both axes, and lies above it.
    if (c.covered)
        put(1, 305, 565, 1, 0, 1);
    CMahjongTileGump* w = tile(0);
    w->OnLButtonDown(5, 5);
    w->OnMouseDrag(40, 5);
    w->OnLButtonUp(40, 5);
    // The clock has not moved since the first press, so this would complete a double click and
    // flip a tile that allowed it.
    w->OnLButtonDown(5, 5);
    w->OnLButtonUp(5, 5);
    w->OnRButtonUp(5, 5);
    EXPECT_EQ(w->x, 300);
    EXPECT_EQ(w->y, 560);
    EXPECT_TRUE(subCommands().empty());
    EXPECT_EQ(table->GetTile(0)->orientation, 1);
    EXPECT_FALSE(table->GetTile(0)->FaceUp());
}

INSTANTIATE_TEST_SUITE_P(Cases, MahjongTileRefused,
                         ::testing::Values(RefusedTileCase{"onlooker", 0, false},
                                           RefusedTileCase{"covered_for_a_seated_viewer", 2, true},
                                           RefusedTileCase{"covered_for_the_active_viewer", 1, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(MahjongTiles, ARefusedDropSlidesTheTileBack)
{
    seat(MAHJONG_STATE_SEATED);
    deal();
    put(0, 300, 560);
    CMahjongTileGump* w = tile(0);
    w->OnLButtonDown(5, 5);
    w->OnMouseDrag(105, 5);
    // The drag has moved only the window; the record is still at 300, which is where the refusal
    // must bring the window back to.
    ASSERT_EQ(w->x, 400);
    // Off the grid: the table refuses and refreshes the window.
    table->DropTile(0, {402, 560, 0});
    EXPECT_TRUE(subCommands().empty());
    clock += MahjongSlide::DURATION / 2;
    w->StepSlide();
    // Halfway from 400 back to 300, so the slide starts from where the window was left and not
    // from the refused position.
    EXPECT_EQ(w->x, 350);
    clock += MahjongSlide::DURATION / 2;
    w->StepSlide();
    EXPECT_EQ(w->x, 300);
    EXPECT_EQ(w->y, 560);
}

TEST_F(MahjongTiles, AReleaseDuringTheSeatPickIsTheBoards)
{
    // The seat commands need the active state, so a merely seated viewer would send nothing here.
    seat(MAHJONG_STATE_ACTIVE);
    deal();
    put(0, 300, 100);
    board->BeginSeatPick(MahjongMessages::FIRST_SEAT_COMMAND);
    // Without a pick in progress the release would be an ordinary one, and the checks below would
    // prove nothing.
    ASSERT_TRUE(shell.IsTargeting());
    tile(0)->OnLButtonUp(5, 5);
    // The release ends the pick, even though it arrives at a tile and not at the board itself.
    EXPECT_FALSE(shell.IsTargeting());
    const Bytes body = onlyBody();
    ASSERT_EQ(body.size(), 1u) << "the seat pick's command with the top seat";
    EXPECT_EQ(table->GetTile(0)->pos, (MahjongPosition{300, 100, 0})) << "the tile did not move";
}

} // namespace
