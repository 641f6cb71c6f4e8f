// The slider and its linked group: the rebalancing that keeps a group's sum, the value and thumb
// place rules with their guards, and the thumb drag's bounds.
#include "gumps/GumpFixture.h"

#include "frontend/SliderGump.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

struct CountingListener : ControlListener {
    void Notify(uint32_t id) override { reports.push_back((int)id); }
    std::vector<int> reports;
};

class Sliders : public GumpFixture {
protected:
    // Three sliders of one group with ids first..first + 2, as the profession window makes them.
    void MakeGroup(int total, int lo, int hi, std::array<int, 3> values, int first = 1)
    {
        group = std::make_unique<SliderGroup>(total, total, 11, &listener);
        owner = new ProbeGump(0, 0, 640, 480);
        CGumpManager::AddGump(owner, nullptr);
        for (int i = 0; i < 3; ++i) {
            auto* s = new slidergump();
            s->id = first + i;
            s->group = group.get();
            s->maximum = hi;
            s->minimum = lo;
            s->SetValue(values[size_t(i)]);
            s->PlaceThumb();
            CGumpManager::AddGump(s, owner);
            group->Add(s);
            sliders[size_t(i)] = s;
        }
    }

    std::array<int, 3> Values() const { return {sliders[0]->value, sliders[1]->value, sliders[2]->value}; }

    CountingListener listener;
    std::unique_ptr<SliderGroup> group;
    ProbeGump* owner = nullptr;
    std::array<slidergump*, 3> sliders{};
};

struct RebalanceCase {
    const char* name;
    int total, lo, hi;
    std::array<int, 3> start;
    int moved; // index of the slider the player moved
    int to;
    std::array<int, 3> expected;
};

class SliderRebalance : public Sliders, public ::testing::WithParamInterface<RebalanceCase> {};

TEST_P(SliderRebalance, KeepsTheSumWithinTheLimits)
{
    const RebalanceCase& c = GetParam();
    MakeGroup(c.total, c.lo, c.hi, c.start);
    slidergump* moved = sliders[size_t(c.moved)];
    // Where a drag would leave it.
    moved->value = c.to;
    moved->PlaceThumb();
    group->Notify((uint32_t)moved->id);
    EXPECT_EQ(Values(), c.expected);
    EXPECT_EQ(listener.reports, std::vector<int>{11});
    // Every thumb stands at the place of its value.
    for (slidergump* s : sliders) {
        const int x = s->thumb->x;
        s->PlaceThumb();
        EXPECT_EQ(s->thumb->x, x);
    }
}

const RebalanceCase REBALANCES[] = {
    {"strength_down", 80, 10, 60, {60, 10, 10}, 0, 30, {30, 25, 25}},
    {"third_skill_up", 100, 0, 50, {50, 50, 0}, 2, 30, {35, 35, 30}},
    {"first_skill_to_zero", 100, 0, 50, {50, 50, 0}, 0, 0, {0, 50, 50}},
    {"odd_rise_takes_two_from_a_three_from_b", 100, 0, 50, {30, 40, 30}, 0, 35, {35, 38, 27}},
    {"odd_fall_gives_two_to_a_three_to_b", 100, 0, 50, {30, 40, 30}, 0, 25, {25, 42, 33}},
    {"shortfall_of_b_moves_to_a", 80, 10, 60, {60, 10, 10}, 1, 60, {10, 60, 10}},
    {"a_rise_past_the_limit_moves_to_b", 100, 0, 50, {50, 50, 0}, 0, 10, {10, 50, 40}},
};

INSTANTIATE_TEST_SUITE_P(Groups, SliderRebalance, ::testing::ValuesIn(REBALANCES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sliders, AnIdOutsideTheGroupCountsEverySliderAsOther)
{
    MakeGroup(80, 10, 60, {40, 20, 40});
    group->Notify(99);
    EXPECT_EQ(Values(), (std::array<int, 3>{30, 10, 40}));
}

TEST_F(Sliders, AShortfallAfterBothPassesGoesToTheFirstWithRoomEnough)
{
    MakeGroup(150, 10, 60, {10, 10, 10});
    group->Notify(99);
    EXPECT_EQ(Values(), (std::array<int, 3>{60, 60, 30}));
}

TEST_F(Sliders, ValueAndThumbPlaceFollowTheTrack)
{
    MakeGroup(80, 10, 60, {60, 10, 10});
    slidergump& s = *sliders[0];
    const int track = slidergump::TRACK - s.thumbWidth;
    ASSERT_GT(track, 0);
    s.PlaceThumb();
    EXPECT_EQ(s.thumb->x, track);
    // The rules are not inverse off a zero minimum: x 0 reads the minimum, which is placed right of 0.
    group.reset();
    s.group = nullptr;
    s.OnThumbMoved(0);
    EXPECT_EQ(s.value, 10);
    s.PlaceThumb();
    EXPECT_EQ(s.thumb->x, track * 10 / 60);
    s.SetValue(500);
    EXPECT_EQ(s.value, 60);
    s.SetValue(-5);
    EXPECT_EQ(s.value, 10);

    // No division by zero: no maximum, or a thumb as wide as the track.
    s.minimum = 0;
    s.maximum = 0;
    s.value = 0;
    s.PlaceThumb();
    EXPECT_EQ(s.thumb->x, 0);
    s.maximum = 50;
    s.thumbWidth = slidergump::TRACK;
    s.OnThumbMoved(20);
    EXPECT_EQ(s.value, 0);
    s.PlaceThumb();
    EXPECT_EQ(s.thumb->x, 0);
}

TEST_F(Sliders, ADraggedThumbStopsAtBothEnds)
{
    MakeGroup(100, 0, 50, {50, 50, 0}, 4);
    slidergump& s = *sliders[2];
    SliderThumb& thumb = *s.thumb;
    thumb.OnLButtonDown(3, 2);
    EXPECT_EQ(CGumpManager::GetCapture(), &thumb);
    thumb.OnMouseDrag(3 + 1000, 2);
    EXPECT_EQ(thumb.x, s.width - thumb.width);
    EXPECT_GE(s.value, 0);
    EXPECT_LE(s.value, 50);
    thumb.OnMouseDrag(3 - 2000, 2);
    EXPECT_EQ(thumb.x, 0);
    EXPECT_EQ(s.value, 0);
    thumb.OnLButtonUp(0, 0);
    EXPECT_EQ(CGumpManager::GetCapture(), nullptr);
    EXPECT_FALSE(thumb.dragging);
    // Without a press the drag does nothing.
    thumb.OnMouseDrag(40, 2);
    EXPECT_EQ(thumb.x, 0);
    EXPECT_EQ(Values()[0] + Values()[1] + Values()[2], 100);
}

} // namespace
