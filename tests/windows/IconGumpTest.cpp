// Icon clicks: the double click runs the action, a press held past the double-click time never
// completes one, dragging moves from the first pixel, the right button closes; and the skill
// icon's picture and size.
#include "KitWindowFixture.h"

#include "windows/IconGump.h"

namespace {

// One step of a click script: press or release at a point, move the pointer to a point, or
// let time pass (with the per-tick update).
struct Step {
    char what; // 'd' down, 'u' up, 'm' move, 't' time
    int a = 0, b = 0;
};

struct ClickCase {
    const char* label;
    std::vector<Step> steps;
    int uses;
    int movedX, movedY;
};

class IconClicks : public KitWindowFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(IconClicks, RunTheActionOnlyOnADoubleClick)
{
    SkillTable::LoadSkillNames();
    auto* icon = new CSkillIconGump(100, 80, 3);
    CGumpManager::AddGump(icon, nullptr);
    for (const Step& s : GetParam().steps) {
        switch (s.what) {
        case 'd':
            icon->OnLButtonDown(s.a, s.b);
            break;
        case 'u':
            icon->OnLButtonUp(s.a, s.b);
            break;
        case 'm':
            icon->OnMouseDrag(s.a, s.b);
            break;
        default:
            for (int t = 0; t < s.a; t += 50) {
                clock += 50;
                icon->Update();
            }
        }
    }
    const std::vector<Bytes> sent = Sent();
    EXPECT_EQ(static_cast<int>(sent.size()), GetParam().uses);
    for (const Bytes& m : sent)
        EXPECT_EQ(m, SkillUseMessage(3));
    EXPECT_EQ(icon->x, 100 + GetParam().movedX);
    EXPECT_EQ(icon->y, 80 + GetParam().movedY);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, IconClicks,
    ::testing::Values(
        ClickCase{"double_click", {{'d', 5, 5}, {'u', 5, 5}, {'t', 100}, {'d', 5, 5}, {'u', 5, 5}}, 1, 0, 0},
        ClickCase{"single_click", {{'d', 5, 5}, {'u', 5, 5}, {'t', 1000}}, 0, 0, 0},
        ClickCase{"too_slow", {{'d', 5, 5}, {'u', 5, 5}, {'t', 600}, {'d', 5, 5}, {'u', 5, 5}}, 0, 0, 0},
        ClickCase{"held_past_the_time_then_one_click",
                  {{'d', 5, 5}, {'t', 600}, {'u', 5, 5}, {'d', 5, 5}, {'u', 5, 5}},
                  0,
                  0,
                  0},
        ClickCase{"two_double_clicks",
                  {{'d', 5, 5},
                   {'u', 5, 5},
                   {'d', 5, 5},
                   {'u', 5, 5},
                   {'d', 5, 5},
                   {'u', 5, 5},
                   {'d', 5, 5},
                   {'u', 5, 5}},
                  2,
                  0,
                  0},
        ClickCase{"drag_one_pixel", {{'d', 5, 5}, {'m', 6, 5}, {'u', 6, 5}}, 0, 1, 0},
        ClickCase{"drag_keeps_the_grab_point",
                  {{'d', 10, 10}, {'m', 30, 4}, {'m', 12, 12}, {'u', 12, 12}},
                  0,
                  22,
                  -4}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(KitWindowFixture, SkillIconIsTwiceTheSizeArtWideAndClosesOnTheRightButton)
{
    SkillTable::LoadSkillNames();
    auto* icon = new CSkillIconGump(10, 10, 25);
    CGumpManager::AddGump(icon, nullptr);
    int w = 0, h = 0;
    render::GumpArt::GetSize(CSkillIconGump::SIZE_ART, w, h);
    ASSERT_GT(w, 0);
    EXPECT_EQ(icon->width, 2 * w);
    EXPECT_EQ(icon->height, h);
    EXPECT_TRUE(icon->IsSkillIcon());
    EXPECT_FALSE(icon->IsDisposable());
    // Every point of the rectangle hits, transparent or not; none outside.
    EXPECT_TRUE(icon->HitTest(0, 0));
    EXPECT_TRUE(icon->HitTest(icon->width - 1, icon->height - 1));
    EXPECT_FALSE(icon->HitTest(icon->width, 0));
    // The name is drawn in white over the frame.
    const render::Bitmap16* frame = icon->CurrentBitmap();
    ASSERT_NE(frame, nullptr);
    int white = 0;
    for (render::Pixel p : frame->pixels)
        white += p == CSkillIconGump::NAME_COLOUR;
    EXPECT_GT(white, 10);

    ValidatedObject* alive = icon;
    icon->OnRButtonUp(3, 3);
    CGumpManager::DeletePending();
    EXPECT_FALSE(PointerRegistry::state().IsValid(alive));
}

// The skill's name is wrapped from the top of its rectangle (row 4), 18 rows a line, each line
// centred across; a short name is not moved down to the middle.
struct SkillNameRows {
    const char* name;
    int lines;
};

class SkillIconName : public KitWindowFixture, public ::testing::WithParamInterface<SkillNameRows> {};

TEST_P(SkillIconName, StartsAtTheTopOfItsRectangle)
{
    SkillTable::LoadSkillNames();
    WorldMessages::state().skillNames[25].name = GetParam().name;
    auto* icon = new CSkillIconGump(10, 10, 25);
    CGumpManager::AddGump(icon, nullptr);
    const render::Bitmap16* frame = icon->CurrentBitmap();
    ASSERT_NE(frame, nullptr);
    int top = frame->height, bottom = -1;
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x)
            if (frame->pixels[size_t(y * frame->width + x)] == CSkillIconGump::NAME_COLOUR) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    SkillTable::LoadSkillNames();
    ASSERT_GE(bottom, 0) << "no letter drawn";
    EXPECT_GE(top, 4);
    // One line keeps to its 18 rows; more are cut at the rectangle's bottom, 6 rows above the edge.
    EXPECT_LT(bottom, GetParam().lines == 1 ? 4 + 18 : frame->height - 6);
    if (GetParam().lines > 1)
        EXPECT_GE(bottom, 4 + 18) << "the second line is drawn";
}

INSTANTIATE_TEST_SUITE_P(Names, SkillIconName,
                         ::testing::Values(SkillNameRows{"Magery", 1}, SkillNameRows{"Resisting Spells", 2}),
                         [](const auto& info) { return "lines_" + std::to_string(info.param.lines); });

TEST_F(KitWindowFixture, ASkillNameOfAccentedLettersIsDrawnWithThem)
{
    SkillTable::LoadSkillNames();
    WorldMessages::state().skillNames[25].name = "\xE9\xFC\xC4";
    auto* icon = new CSkillIconGump(10, 10, 25);
    CGumpManager::AddGump(icon, nullptr);
    const render::Bitmap16* frame = icon->CurrentBitmap();
    ASSERT_NE(frame, nullptr);
    int white = 0;
    for (render::Pixel p : frame->pixels)
        white += p == CSkillIconGump::NAME_COLOUR;
    EXPECT_GT(white, 10) << "the bytes 0x80-0xFF are the letters U+0080-U+00FF";
    SkillTable::LoadSkillNames();
}

} // namespace
