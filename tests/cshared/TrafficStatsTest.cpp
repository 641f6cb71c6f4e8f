/*
 * Checks the byte meter, the counters per message id and the running totals against clock values
 * chosen by the tests, so nothing waits for real time. The meter divides a time in milliseconds by
 * 1000 to get a bucket number and keeps at most 60 buckets in a row, the first of them numbered by
 * FirstBucket. Which buckets exist therefore depends on the times and the order of the Add calls.
 */
#include "csocket/TrafficStats.h"

#include <gtest/gtest.h>

namespace {

TEST(RateMeter, KeepsBucketsWithinTheWindow)
{
    uint32_t now = 1000000;
    RateMeter m(now);
    m.Add(10, now);
    // Moves from bucket 1000 to bucket 1059. Counting both ends that is 60 buckets, exactly the
    // full window.
    now += 59000;
    m.Add(20, now);
    ASSERT_EQ(m.Buckets().size(), 60u);
    EXPECT_EQ(m.Buckets().front(), 10u);
    EXPECT_EQ(m.Buckets().back(), 20u);
    now += 1000; // one more second pushes the oldest bucket out
    m.Add(5, now);
    EXPECT_EQ(m.Buckets().size(), 60u);
    // The front is now bucket 1001, a second without traffic that was filled in with zero.
    EXPECT_EQ(m.Buckets().front(), 0u);
    EXPECT_EQ(m.FirstBucket(), 1001u);
}

TEST(RateMeter, LongSilenceRestartsWithOneBucket)
{
    uint32_t now = 500000;
    RateMeter m(now);
    m.Add(10, now);
    // Bucket 570 lies more than a window past bucket 500, so the meter starts anew instead of
    // filling the gap with zeros.
    now += 70000;
    m.Add(7, now);
    ASSERT_EQ(m.Buckets().size(), 1u);
    EXPECT_EQ(m.Buckets().front(), 7u);
    EXPECT_EQ(m.FirstBucket(), 570u);
}

TEST(RateMeter, ZeroBytesChangeNothing)
{
    uint32_t now = 3000;
    RateMeter m(now);
    now = 9000;
    m.Add(0, now);
    EXPECT_TRUE(m.Buckets().empty());
    // Still the bucket of the constructor's time, 3000 / 1000 = 3; the time 9000 passed with no
    // bytes leaves no trace.
    EXPECT_EQ(m.NextBucket(), 3u);
}

TEST(RateMeter, EarlyClockKeepsItsBuckets)
{
    // Near the clock's start the bucket numbers are below the window; a subtraction of them
    // wraps and would throw every bucket away.
    uint32_t now = 0;
    RateMeter m(now);
    now = 2000;
    m.Add(4, now);
    now = 3500;
    m.Add(6, now);
    // The row starts at bucket 2, where the first bytes fell, and not at the constructor's bucket
    // 0. The time 3500 falls into bucket 3.
    ASSERT_EQ(m.Buckets().size(), 2u);
    EXPECT_EQ(m.Buckets()[0], 4u);
    EXPECT_EQ(m.Buckets()[1], 6u);
}

TEST(RateMeter, AddsBeforeTheFirstBucketAreIgnored)
{
    uint32_t now = 80000;
    RateMeter m(now);
    m.Add(1, now);
    // The clock goes back from bucket 80 to bucket 10, which lies before the row's first one, so
    // the 9 bytes are dropped.
    now = 10000;
    m.Add(9, now);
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
    // Static, so that the lambdas can count their calls without capturing anything. It is set to
    // zero separately because a static keeps its value if the test is repeated in one process.
    static int reads;
    reads = 0;
    TrafficTotals t;
    t.Add(10, [] {
        ++reads;
        return uint32_t{1234};
    });
    t.Add(5, [] {
        ++reads;
        return uint32_t{9999};
    });
    EXPECT_EQ(t.firstRecordTime, 1234u);
    EXPECT_EQ(reads, 1); // the clock is read for the first message only
    EXPECT_EQ(t.messages, 2u);
    EXPECT_EQ(t.bytes, 15u);
}

} // namespace
