#include "csocket/TrafficStats.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

uint32_t g_now = 0;
uint32_t FakeTime()
{
    return g_now;
}

class RateMeterTest : public testing::Test {
protected:
    ScopedTickFunction clock{FakeTime};
};

TEST_F(RateMeterTest, KeepsBucketsWithinTheWindow)
{
    g_now = 1000000;
    RateMeter m;
    m.Add(10);
    g_now += 59000;
    m.Add(20);
    ASSERT_EQ(m.Buckets().size(), 60u);
    EXPECT_EQ(m.Buckets().front(), 10u);
    EXPECT_EQ(m.Buckets().back(), 20u);
    g_now += 1000; // one more second pushes the oldest bucket out
    m.Add(5);
    EXPECT_EQ(m.Buckets().size(), 60u);
    EXPECT_EQ(m.Buckets().front(), 0u);
    EXPECT_EQ(m.FirstBucket(), 1001u);
}

TEST_F(RateMeterTest, LongSilenceRestartsWithOneBucket)
{
    g_now = 500000;
    RateMeter m;
    m.Add(10);
    g_now += 70000;
    m.Add(7);
    ASSERT_EQ(m.Buckets().size(), 1u);
    EXPECT_EQ(m.Buckets().front(), 7u);
    EXPECT_EQ(m.FirstBucket(), 570u);
}

TEST_F(RateMeterTest, ZeroBytesChangeNothing)
{
    g_now = 3000;
    RateMeter m;
    g_now = 9000;
    m.Add(0);
    EXPECT_TRUE(m.Buckets().empty());
    EXPECT_EQ(m.NextBucket(), 3u);
}

TEST_F(RateMeterTest, EarlyClockKeepsItsBuckets)
{
    // Near the clock's start the bucket numbers are below the window; a subtraction of them
    // wraps and would throw every bucket away.
    g_now = 0;
    RateMeter m;
    g_now = 2000;
    m.Add(4);
    g_now = 3500;
    m.Add(6);
    ASSERT_EQ(m.Buckets().size(), 2u);
    EXPECT_EQ(m.Buckets()[0], 4u);
    EXPECT_EQ(m.Buckets()[1], 6u);
}

TEST_F(RateMeterTest, AddsBeforeTheFirstBucketAreIgnored)
{
    g_now = 80000;
    RateMeter m;
    m.Add(1);
    g_now = 10000;
    m.Add(9);
    ASSERT_EQ(m.Buckets().size(), 1u);
    EXPECT_EQ(m.Buckets()[0], 1u);
}

TEST(CTrafficStats, CountsMessagesAndBytesPerId)
{
    CTrafficStats s;
    EXPECT_FALSE(s.Any());
    s.Record(0x1C, 40);
    s.Record(0x1C, 12);
    s.Record(0x73, 2);
    EXPECT_TRUE(s.Any());
    EXPECT_EQ(s.ById().at(0x1C).count, 2u);
    EXPECT_EQ(s.ById().at(0x1C).bytes, 52u);
    EXPECT_EQ(s.SeenIds(), (std::set<uint8_t>{0x1C, 0x73}));
}

TEST(TrafficTotals, FirstRecordTimeIsTakenOnce)
{
    g_now = 1234;
    ScopedTickFunction clock(FakeTime);
    TrafficTotals t;
    t.Add(10);
    g_now = 9999;
    t.Add(5);
    EXPECT_EQ(t.firstRecordTime, 1234u);
    EXPECT_EQ(t.messages, 2u);
    EXPECT_EQ(t.bytes, 15u);
}

} // namespace
