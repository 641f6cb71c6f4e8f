/*
 * Exercises the allocator of a cache laid out in one memory buffer: where blocks are cut, what is
 * evicted, how freed space merges and how chunks are found again. Each test calls make first to
 * attach the cache to a fresh buffer, then reserves and enters blocks with alloc, and compares the
 * free list, the use order or lookups with values worked out by hand. Fatal reports go to the
 * recorder, so a failed request can be checked like a return value.
 */
#include "datafiles/RecordCache.h"
#include "ReportRecorder.h"
#include "core/VTReport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

using FreeList = std::vector<std::pair<int32_t, int32_t>>;

// A cache over memory with a data area of `dataSize` bytes; offsets in checks are taken relative
// to the start of the data area.
class RecordCacheTest : public ::testing::Test {
protected:
    void make(int32_t headers, int32_t dataSize)
    {
        VTReport::setEchoToStderr(false);
        // The headers come before the data: with 8 of them it starts at 24 + 8 * 24 = 216, and 100
        // data bytes make a buffer of 316.
        dataStart = 24 + headers * 24;
        // The non-zero fill keeps a test from passing just because fresh memory happened to be
        // zero.
        memory.assign(static_cast<size_t>(dataStart + dataSize), 0xEE);
        ASSERT_TRUE(cache.attach(memory.data(), static_cast<int64_t>(memory.size()), headers, 2));
    }

    // Reserving space and entering the chunk are two steps; a negative result is handed back
    // without an Insert.
    int32_t alloc(int chunk, int32_t size)
    {
        int32_t k = cache.GetCacheSpace(1, chunk, size);
        if (k >= 0)
            cache.Insert(1, chunk, k);
        return k;
    }
    FreeList freeList()
    {
        FreeList out = cache.freeList();
        for (auto& [offset, size] : out)
            offset -= dataStart;
        return out;
    }
    int32_t relOffset(int32_t k) { return cache.block(k).offset - dataStart; }

    std::vector<uint8_t> memory;
    RecordCache cache;
    int32_t dataStart = 0;
    ReportRecorder reports;
};

TEST_F(RecordCacheTest, BlocksAreCutFromTheEndOfTheFirstFittingFreeBlock)
{
    // The first 30 bytes come off the end of 0 to 100 and start at 70, the next 20 start at 50,
    // and one free block of 50 remains.
    make(8, 100);
    int32_t a = alloc(1, 30);
    int32_t b = alloc(2, 20);
    EXPECT_EQ(relOffset(a), 70);
    EXPECT_EQ(relOffset(b), 50);
    EXPECT_EQ(freeList(), (FreeList{{0, 50}}));
    EXPECT_EQ(cache.lruOrder(), (std::vector<int32_t>{b, a}));
}

TEST_F(RecordCacheTest, EvictionTakesTheLeastRecentlyUsedFirst)
{
    make(8, 100);
    alloc(1, 40);
    alloc(2, 40);
    alloc(3, 20);                     // the cache is full now
    ASSERT_GE(cache.Lookup(1, 1), 0); // chunk 1 becomes the most recent
    ASSERT_GE(alloc(4, 30), 0);       // evicts chunk 2 only
    EXPECT_LT(cache.Lookup(1, 2), 0);
    // A lookup that succeeds also refreshes its chunk, so after these three the oldest is 1, then
    // 3, then 4.
    EXPECT_GE(cache.Lookup(1, 1), 0);
    EXPECT_GE(cache.Lookup(1, 3), 0);
    EXPECT_GE(cache.Lookup(1, 4), 0);
    // The 60 bytes must lie in one piece. Chunk 4 sits at 30 to 60, between the space of chunk 3
    // and that of chunk 1, so the request fits only once it is gone too.
    ASSERT_GE(alloc(5, 60), 0); // evicts in LRU order: 3, then 1 (4 and 1 were touched after 3)
    EXPECT_LT(cache.Lookup(1, 3), 0);
    EXPECT_EQ(reports.fatals(), 0);
}

struct MergeCase {
    const char* name;
    // The order matters: it decides which neighbours are already free when a block is dropped.
    std::vector<int> dropped;
    FreeList expected;
};

void PrintTo(const MergeCase& c, std::ostream* os)
{
    *os << '"' << c.name << '"';
}

class RecordCacheMergeTest : public RecordCacheTest, public ::testing::WithParamInterface<MergeCase> {};

// Chunks 1-5 take 20 bytes each from the end: chunk 1 at 80, 2 at 60, 3 at 40, 4 at 20, 5 at 0.
TEST_P(RecordCacheMergeTest, FreedBlocksMergeWithTheirNeighbours)
{
    make(8, 100);
    for (int chunk = 1; chunk <= 5; ++chunk)
        ASSERT_GE(alloc(chunk, 20), 0);
    ASSERT_TRUE(freeList().empty());
    for (int chunk : GetParam().dropped)
        cache.Drop(1, chunk);
    EXPECT_EQ(freeList(), GetParam().expected);
    // Everything freed is whole again once the rest goes too.
    for (int chunk = 1; chunk <= 5; ++chunk)
        cache.Drop(1, chunk);
    // The loop above also drops chunks that are already gone, which must leave the free list
    // unharmed.
    EXPECT_EQ(freeList(), (FreeList{{0, 100}}));
}

// In the three-way merge, 60 to 80 and 20 to 40 are free first, and dropping 40 to 60 joins them
// into 60 bytes from 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordCacheMergeTest,
    ::testing::Values(MergeCase{"Alone", {3}, {{40, 20}}},
                      MergeCase{"TwoApart", {1, 4}, {{20, 20}, {80, 20}}},
                      MergeCase{"BetweenTwoFreeMergesAllThree", {2, 4, 3}, {{20, 60}}},
                      MergeCase{"IntoPredecessor", {3, 2}, {{40, 40}}},
                      MergeCase{"IntoSuccessorWithoutPredecessor", {3, 4}, {{20, 40}}},
                      MergeCase{"PredecessorThenSuccessor", {5, 3, 4}, {{0, 60}}},
                      MergeCase{"IntoSuccessorBesideADistantPredecessor", {5, 2, 3}, {{0, 20}, {40, 40}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordCacheTest, ARequestLargerThanTheDataAreaIsACachingError)
{
    make(8, 100);
    alloc(1, 50);
    // This asks for 101 + 216 = 317 bytes, one more than the whole buffer, headers included.
    EXPECT_EQ(cache.GetCacheSpace(1, 9, 101 + dataStart), -1);
    EXPECT_EQ(reports.exits, (std::vector<int>{1}));
    ASSERT_EQ(reports.boxes.size(), 1u);
    EXPECT_EQ(reports.boxes[0].first,
              "Cache is entirely filled with versioned data.  Please increase your cache size, or buy an "
              "updated cd.");
    EXPECT_EQ(reports.boxes[0].second, "Caching Error");
}

TEST_F(RecordCacheTest, ASplitWithoutSpareHeadersEvictsUntilOneIsFree)
{
    make(2, 100); // block 0 and a single spare header
    int32_t a = alloc(1, 10);
    ASSERT_GE(a, 0);
    int32_t b = alloc(2, 10);
    ASSERT_GE(b, 0);
    EXPECT_LT(cache.Lookup(1, 1), 0);
    EXPECT_GE(cache.Lookup(1, 2), 0);
    // The 90 free bytes show that chunk 1's space was merged back before the second cut; with both
    // chunks kept it would be 80.
    EXPECT_EQ(freeList(), (FreeList{{0, 90}}));
    EXPECT_EQ(reports.fatals(), 0);
}

TEST_F(RecordCacheTest, ChunksSharingABucketStayApart)
{
    make(8, 100);
    int32_t k0 = alloc(0, 10);
    int32_t k1 = alloc(RecordCache::BUCKETS_PER_FILE, 10);
    int32_t k2 = alloc(2 * RecordCache::BUCKETS_PER_FILE, 10);
    // The chunk added second is dropped, so entries added before and after it must both survive
    // its removal.
    cache.Drop(1, RecordCache::BUCKETS_PER_FILE);
    EXPECT_EQ(cache.Lookup(1, 0), k0);
    EXPECT_LT(cache.Lookup(1, RecordCache::BUCKETS_PER_FILE), 0);
    EXPECT_EQ(cache.Lookup(1, 2 * RecordCache::BUCKETS_PER_FILE), k2);
    EXPECT_LT(cache.Lookup(0, 0), 0); // another file with the same chunk id
    (void)k1;
}

} // namespace
