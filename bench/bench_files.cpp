// Data-file record access: a record by (pair, id) through the data-file cache, straight from the
// mappings and through the record cache, read against the floor of the same look-up done on an
// index and data image in memory (BM_RecordLookupReference).
#include "KitInstallation.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int ART_INDEX = 3;
constexpr int ART_DATA = 4;
constexpr int32_t IDS = 40;

void readRecords(benchmark::State& state)
{
    int64_t bytes = 0;
    int32_t id = 0;
    for (auto _ : state) {
        int32_t length = 0, extra = 0;
        const uint8_t* p = CDHDCache::GetCacheItem(ART_INDEX, ART_DATA, id, &length, &extra);
        benchmark::DoNotOptimize(p);
        bytes += length;
        id = id + 1 == IDS ? 0 : id + 1;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}

void BM_GetCacheItemMapped(benchmark::State& state)
{
    KitInstallation kit(false);
    readRecords(state);
}
BENCHMARK(BM_GetCacheItemMapped);

void BM_GetCacheItemRecordCache(benchmark::State& state)
{
    KitInstallation kit(true);
    readRecords(state);
}
BENCHMARK(BM_GetCacheItemRecordCache);

void BM_RecordLookupReference(benchmark::State& state)
{
    datakit::Installation inst = datakit::BuildDemoInstallation();
    datakit::Bytes index = inst.fileBytes(ART_INDEX);
    datakit::Bytes data = inst.fileBytes(ART_DATA);
    int64_t bytes = 0;
    int32_t id = 0;
    for (auto _ : state) {
        IndexEntry e = ReadIndexEntry(index.data() + id * INDEX_ENTRY_SIZE);
        const uint8_t* p = e.offset < 0 ? nullptr : data.data() + e.offset;
        benchmark::DoNotOptimize(p);
        bytes += e.offset < 0 ? 0 : e.length;
        id = id + 1 == IDS ? 0 : id + 1;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_RecordLookupReference);

} // namespace
