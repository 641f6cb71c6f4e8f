#include "datafiles/FilesFixture.h"

#include "core/AppFlags.h"
#include "datafiles/CMMF.h"
#include "datafiles/RecordCache.h"
#include "datafiles/ServerRecordFile.h"
#include "datafiles/VersionOverlay.h"
#include "datakit/CoreFormats.h"
#include "datakit/DemoCopy.h"
#include "datakit/DemoInstallation.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using datakit::Bytes;

// Overlay files are little-endian 32-bit fields throughout.
void PutLE32(Bytes& to, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        to.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// The demo installation opened through the client's data-file cache, either straight from the
// mappings or with every file forced through the record cache.
class DataFilesTest : public FilesFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        ASSERT_TRUE(datakit::WriteDemoInstallation(install));
    }

    void open()
    {
        Options::state().CacheSize = 1;
        CDHDCache::ForceRecordCache(GetParam());
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
        CDHDCache::LoadVersionFile();
    }

    // What the kit says a record is, the overlay applied: null when absent or deleted.
    const Bytes* expectedRecord(int dataFile, int32_t id, int32_t* extra)
    {
        const datakit::OverlayItem* last = nullptr;
        for (const auto& item : kit.overlay())
            if (item.fileId == dataFile && item.blockId == id)
                last = &item;
        if (last) {
            *extra = last->extra;
            return last->bytes.empty() ? nullptr : &last->bytes;
        }
        const auto* recs = kit.records(dataFile);
        if (!recs || !recs->count(id))
            return nullptr;
        *extra = recs->at(id).extra;
        return recs->at(id).bytes.empty() ? nullptr : &recs->at(id).bytes;
    }

    void expectPairMatchesKit(int indexFile, int dataFile)
    {
        const auto* recs = kit.records(dataFile);
        ASSERT_NE(recs, nullptr);
        int32_t last = recs->rbegin()->first + 2;
        for (int32_t id = 0; id <= last; ++id) {
            int32_t wantExtra = 0, length = -1, extra = -1;
            const Bytes* want = expectedRecord(dataFile, id, &wantExtra);
            const uint8_t* got = CDHDCache::GetCacheItem(indexFile, dataFile, id, &length, &extra);
            if (!want) {
                EXPECT_EQ(got, nullptr) << "file " << dataFile << " id " << id;
                EXPECT_EQ(length, 0);
                continue;
            }
            ASSERT_NE(got, nullptr) << "file " << dataFile << " id " << id;
            ASSERT_EQ(length, static_cast<int32_t>(want->size())) << "file " << dataFile << " id " << id;
            EXPECT_EQ(std::memcmp(got, want->data(), want->size()), 0) << "file " << dataFile << " id " << id;
            EXPECT_EQ(extra, wantExtra);
        }
    }

    // Only read: a copy of it for every case cost more than most cases.
    const datakit::Installation& kit = datakit::SharedDemoInstallation();
};

const std::pair<int, int> PAIRS[] = {{1, 2},   {3, 4},   {5, 6},   {7, 8},   {9, 10},  {11, 12}, {13, 14},
                                     {15, 16}, {17, 18}, {19, 20}, {30, 31}, {32, 33}, {34, 35}, {37, 38}};

TEST_P(DataFilesTest, EveryRowOfTheTableIsOpened)
{
    open();
    for (int file = 0; file < NUM_DATA_FILES; ++file)
        EXPECT_TRUE(CDHDCache::IsFound(file)) << DataFileTable[file].name;
    for (int file = 0; file < NUM_DATA_FILES; ++file)
        EXPECT_EQ(CDHDCache::ReadsDirectly(file), !GetParam()) << DataFileTable[file].name;
    EXPECT_EQ(reports.fatals(), 0);
}

TEST_P(DataFilesTest, EveryRecordEqualsWhatTheKitWroteWithTheOverlayApplied)
{
    open();
    for (int pass = 0; pass < 2; ++pass) // the second pass reads from the cache
        for (auto [index, data] : PAIRS)
            expectPairMatchesKit(index, data);
    expectPairMatchesKit(11, 12); // id 5000 lies in the second index chunk
}

TEST_P(DataFilesTest, OverlayWinsAndALengthZeroEntryHidesTheRecord)
{
    open();
    int32_t length = 0, extra = 0;
    const uint8_t* replaced = CDHDCache::GetCacheItem(3, 4, datakit::DemoIds::ART_REPLACED, &length, &extra);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(length, 77);
    EXPECT_EQ(extra, 42);
    Bytes want = datakit::PatternRecord(4, 1001, 77);
    EXPECT_EQ(std::memcmp(replaced, want.data(), 77), 0);

    ASSERT_TRUE(kit.records(4)->count(datakit::DemoIds::ART_DELETED));
    EXPECT_EQ(CDHDCache::GetCacheItem(3, 4, datakit::DemoIds::ART_DELETED, &length, &extra), nullptr);
    EXPECT_EQ(length, 0);

    EXPECT_NE(CDHDCache::GetCacheItem(3, 4, datakit::DemoIds::ART_TWICE, &length, &extra), nullptr);
    EXPECT_EQ(length, 12); // the later of the two entries
}

TEST_P(DataFilesTest, FixedRecordsEqualTheKitsFiles)
{
    open();
    Bytes map = kit.fileBytes(0);
    for (int32_t block = 0; block < 17; ++block) {
        const uint8_t* got = CDHDCache::GetFixedRecord(0, block);
        if (block == 16) {
            EXPECT_EQ(got, nullptr);
            continue;
        }
        ASSERT_NE(got, nullptr);
        Bytes want(map.begin() + block * 196, map.begin() + (block + 1) * 196);
        if (block == datakit::DemoIds::MAP_BLOCK_REPLACED)
            want = datakit::MapBlock(0x7777, 0x44, -3);
        EXPECT_EQ(Bytes(got, got + 196), want) << "block " << block;
    }
    // Index entries, the last (partial) chunk included, and nothing past the end.
    Bytes index = kit.fileBytes(11);
    int32_t entries = static_cast<int32_t>(index.size() / 12);
    for (int32_t id : {0, 1, 4095, 4096, entries - 1}) {
        const uint8_t* got = CDHDCache::GetFixedRecord(11, id);
        ASSERT_NE(got, nullptr) << id;
        EXPECT_EQ(std::memcmp(got, index.data() + id * 12, 12), 0) << id;
    }
    EXPECT_EQ(CDHDCache::GetFixedRecord(11, entries), nullptr);
    EXPECT_EQ(CDHDCache::GetFixedRecord(11, -1), nullptr);
}

TEST_P(DataFilesTest, AnimationSetSelectorAppliesToTheNextAnimationReadOnly)
{
    open();
    int32_t length = 0;
    CDHDCache::SetAnimFileSet(1);
    CDHDCache::GetCacheItem(3, 4, 0, &length, nullptr);
    EXPECT_EQ(CDHDCache::GetAnimFileSet(), 1); // another pair leaves it
    const uint8_t* got = CDHDCache::GetCacheItem(5, 6, 0, &length, nullptr);
    ASSERT_NE(got, nullptr);
    const Bytes& want = kit.records(33)->at(0).bytes;
    ASSERT_EQ(length, static_cast<int32_t>(want.size()));
    EXPECT_EQ(std::memcmp(got, want.data(), want.size()), 0);
    EXPECT_EQ(CDHDCache::GetAnimFileSet(), 0);
}

TEST_P(DataFilesTest, NoRecordsAfterTheExitBegan)
{
    open();
    AppFlags::state().exiting = true;
    int32_t length = -1;
    EXPECT_EQ(CDHDCache::GetCacheItem(3, 4, 0, &length, nullptr), nullptr);
    EXPECT_EQ(length, 0);
    AppFlags::state().exiting = false;
}

TEST_P(DataFilesTest, TruncatedIndexAndEntriesPastTheEndGiveNoRecord)
{
    // artidx.ksd cut inside entry 4; entry 1 of the sound index points past the data file.
    std::string index = readFile(install + "artidx.ksd");
    writeFile(install + "artidx.ksd", index.substr(0, 12 * 4 + 5));
    std::string sounds = readFile(install + "soundidx.ksd");
    int32_t past = 1 << 20;
    std::memcpy(sounds.data() + 12, &past, 4);
    writeFile(install + "soundidx.ksd", sounds);
    open();
    int32_t length = -1;
    EXPECT_NE(CDHDCache::GetCacheItem(3, 4, 0, &length, nullptr), nullptr);
    EXPECT_EQ(CDHDCache::GetCacheItem(3, 4, 4, &length, nullptr), nullptr);
    EXPECT_EQ(length, 0);
    if (!GetParam()) { // read through the cache, the cut entry is past the last whole record
        EXPECT_NE(std::string(VTReport::lastText()).find("cut off"), std::string::npos);
    }
    EXPECT_EQ(CDHDCache::GetCacheItem(3, 4, 4000, &length, nullptr), nullptr);
    EXPECT_EQ(CDHDCache::GetCacheItem(7, 8, 1, &length, nullptr), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_NE(std::string(VTReport::lastText()).find("outside the data file"), std::string::npos);
    EXPECT_EQ(CDHDCache::GetCacheItem(7, 8, -5, &length, nullptr), nullptr);
    EXPECT_NE(CDHDCache::GetCacheItem(7, 8, 0, &length, nullptr), nullptr);
    EXPECT_EQ(reports.fatals(), 0);
}

// An editing server's records: served in place of the installation's, which is never rewritten,
// and kept in the user folder for the next run; for a pair read through the record cache (a
// medium's files) the server's record only drops the cached copy.
TEST_P(DataFilesTest, ServerRecordsAreKeptForLaterRunsOfPairsReadFromTheDisk)
{
    const std::string kept = user + ServerRecordFile::FILE_NAME;
    CDHDCache::KeepServerRecordsIn(kept);
    open();
    const std::string artBefore = readFile(install + "art.ksd");
    const std::string indexBefore = readFile(install + "artidx.ksd");
    const uint8_t record[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(CDHDCache::AddVersionedItem(3, 4, 0, 9, record, 6)) << "not an edit server";

    const uint8_t address[4] = {127, 0, 0, 1};
    std::memcpy(Options::state().EditServerAddress, address, 4);
    const bool fromDisk = !GetParam();
    int32_t extra = 0;
    const Bytes installed = *expectedRecord(4, 0, &extra);
    EXPECT_EQ(CDHDCache::AddVersionedItem(3, 4, 0, 9, record, 6), fromDisk);
    EXPECT_EQ(CDHDCache::AddVersionedItem(3, 4, 6, 0, nullptr, 0), fromDisk);
    // The overlay file still wins; ids and lengths are bounded.
    EXPECT_EQ(CDHDCache::AddVersionedItem(3, 4, datakit::DemoIds::ART_REPLACED, 0, record, 6), fromDisk);
    EXPECT_FALSE(CDHDCache::AddVersionedItem(3, 4, 1000000, 0, record, 6));
    EXPECT_FALSE(CDHDCache::AddVersionedItem(3, 4, 0, 0, record, VersionOverlay::MAX_SERVER_RECORD + 1));

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "this run" : "the next run");
        int32_t length = 0;
        const uint8_t* got = CDHDCache::GetCacheItem(3, 4, 0, &length, &extra);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(Bytes(got, got + length), fromDisk ? Bytes(record, record + 6) : installed);
        EXPECT_EQ(CDHDCache::GetCacheItem(3, 4, 6, &length, &extra) == nullptr, fromDisk) << "deleted";
        CDHDCache::GetCacheItem(3, 4, datakit::DemoIds::ART_REPLACED, &length, &extra);
        EXPECT_EQ(length, 77);

        CDHDCache::shutdown();
        CDHDCache::KeepServerRecordsIn(kept);
        open();
    }
    EXPECT_EQ(std::filesystem::exists(kept), fromDisk);
    EXPECT_EQ(readFile(install + "art.ksd"), artBefore);
    EXPECT_EQ(readFile(install + "artidx.ksd"), indexBefore);

    // Without the record file a run serves the installation's records.
    CDHDCache::shutdown();
    open();
    int32_t length = 0;
    const uint8_t* got = CDHDCache::GetCacheItem(3, 4, 0, &length, &extra);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(Bytes(got, got + length), installed);
}

// The overlay file is mapped after the server's records of earlier runs are read back: an overlay
// file that cannot be used must not take them with it.
TEST_P(DataFilesTest, ServerRecordsOutliveAnOverlayFileTooShortToRead)
{
    const std::string kept = user + ServerRecordFile::FILE_NAME;
    ASSERT_TRUE(ServerRecordFile::Append(kept, {4, 0, 9, {1, 2, 3}}));
    writeFile(install + "verdata.ksd", "ab");
    CDHDCache::KeepServerRecordsIn(kept);
    open();
    int32_t length = 0, extra = 0;
    const uint8_t* got = CDHDCache::GetCacheItem(3, 4, 0, &length, &extra);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(Bytes(got, got + length), (Bytes{1, 2, 3}));
    EXPECT_EQ(extra, 9);
    EXPECT_EQ(reports.fatals(), 0);
}

INSTANTIATE_TEST_SUITE_P(ReadPaths, DataFilesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "RecordCache" : "Mapped"; });

class DataFilesOnlyTest : public DataFilesTest {};

TEST_P(DataFilesOnlyTest, RecordCacheFileIsSparseAndRemovedAtShutdown)
{
    open();
    struct stat sb {};
    ASSERT_EQ(stat(CDHDCache::CacheFilePath().c_str(), &sb), 0);
    EXPECT_EQ(CDHDCache::CacheFilePath(), user + "cache0.vt");
    EXPECT_EQ(sb.st_size, 1000000);
    EXPECT_LT(static_cast<int64_t>(sb.st_blocks) * 512, 500000);
    CDHDCache::shutdown();
    EXPECT_NE(stat(CDHDCache::CacheFilePath().c_str(), &sb), 0);
}

// A cache barely larger than one index chunk and the largest record: nearly every read evicts,
// and every record still equals what the kit wrote.
TEST_P(DataFilesOnlyTest, RecordsStayRightInACacheThatKeepsEvicting)
{
    size_t largest = 0;
    for (auto [index, data] : PAIRS)
        if (const auto* recs = kit.records(data))
            for (const auto& [id, rec] : *recs)
                largest = std::max(largest, rec.bytes.size());
    Options::state().CacheSize = 1;
    FileManager::startup();
    CDHDCache::ForceRecordCache(true, 24 + 64 * 24 + 49152 + 2000 + static_cast<int64_t>(largest));
    CDHDCache::startup();
    CDHDCache::Init();
    CDHDCache::LoadVersionFile();
    for (int pass = 0; pass < 2; ++pass) {
        for (auto [index, data] : PAIRS)
            expectPairMatchesKit(index, data);
        expectPairMatchesKit(11, 12);
    }
    EXPECT_EQ(reports.fatals(), 0);
    EXPECT_GT(CDHDCache::Cache().lruOrder().size(), 0u);
}

TEST_P(DataFilesOnlyTest, OverlayBlocksReachTheirTables)
{
    struct Recorder : NullOverlayServices {
        std::vector<int> anim, hues;
        std::vector<std::pair<int, size_t>> fonts;
        void animArt(const OverlayAnimArt& a) override { anim.push_back(a.index * 100 + a.tail[1]); }
        void hue(const OverlayHue& h) override { hues.push_back(h.index); }
        void font(int n, std::vector<OverlayFontChar>&& chars) override
        {
            fonts.emplace_back(n, chars.size());
            EXPECT_EQ(chars[0].pixels.size(), 12u);
        }
    } recorder;
    VersionOverlay::SetServices(&recorder);
    open();
    VersionOverlay::SetServices(nullptr);
    EXPECT_EQ(recorder.anim, (std::vector<int>{1602, 1703, 1804, 1905, 2006, 2107, 2208, 2309}));
    std::vector<int> hueRows;
    for (int r = 0; r < 8; ++r)
        hueRows.push_back(datakit::DemoIds::HUE_BLOCK_REPLACED * 8 + r);
    EXPECT_EQ(recorder.hues, hueRows);
    EXPECT_EQ(recorder.fonts, (std::vector<std::pair<int, size_t>>{{datakit::DemoIds::FONT_REPLACED, 224}}));
}

TEST_P(DataFilesOnlyTest, DifferenceListsAreLimitedByTheCounts)
{
    open();
    EXPECT_EQ(CDHDCache::ChunkUsesStaticDiff(5, 0), -1); // counts start at 0
    CDHDCache::SetDiffCounts(0, 3, 2);
    CDHDCache::LoadDiffLists();
    EXPECT_EQ(CDHDCache::ChunkUsesStaticDiff(5, 0), 0);
    EXPECT_EQ(CDHDCache::ChunkUsesStaticDiff(12, 0), 2);
    EXPECT_EQ(CDHDCache::ChunkUsesMapDiff(7, 0), 1);
    EXPECT_EQ(CDHDCache::ChunkUsesMapDiff(5, 0), -1);
    EXPECT_EQ(CDHDCache::ChunkUsesStaticDiff(5, 1), -1);
    CDHDCache::SetDiffCounts(0, 4, 0);
    CDHDCache::LoadDiffLists();
    EXPECT_EQ(CDHDCache::ChunkUsesStaticDiff(5, 0), 3); // listed twice: the later index
    EXPECT_EQ(CDHDCache::ChunkUsesMapDiff(7, 0), -1);
    EXPECT_EQ(CDHDCache::ChunkUsesMapDiff(7, 9), -1); // a facet the server made up
    EXPECT_EQ(reports.fatals(), 0);
}

TEST_P(DataFilesOnlyTest, BadOverlayEntriesAreSkipped)
{
    // Entries: a good replacement, one past the end, one with a negative length, a short hue
    // block, and a count that claims more entries than the file holds.
    Bytes file;
    auto put = [&](int32_t v) { PutLE32(file, v); };
    put(9);
    int32_t payload = 4 + 4 * 20;
    put(4), put(0), put(payload), put(3), put(5);
    put(4), put(7), put(payload), put(1000), put(0);
    put(4), put(8), put(payload), put(-4), put(0);
    put(52), put(0), put(payload), put(3), put(0);
    file.push_back('a'), file.push_back('b'), file.push_back('c');
    writeFile(install + "verdata.ksd", std::string(file.begin(), file.end()));
    struct HueCounter : NullOverlayServices {
        int hues = 0;
        void hue(const OverlayHue&) override { ++hues; }
    } counter;
    VersionOverlay::SetServices(&counter);
    open();
    VersionOverlay::SetServices(nullptr);
    const int hues = counter.hues;
    int32_t length = 0, extra = 0;
    const uint8_t* got = CDHDCache::GetCacheItem(3, 4, 0, &length, &extra);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got), length), "abc");
    EXPECT_EQ(extra, 5);
    // Records behind the bad entries come from the data files.
    EXPECT_EQ(CDHDCache::GetCacheItem(3, 4, 7, &length, &extra) != nullptr, kit.records(4)->count(7) == 1);
    EXPECT_EQ(hues, 0);
    EXPECT_EQ(reports.fatals(), 0);
}

// A file of fixed records is read a whole record at a time: an overlay entry cut shorter than
// one (here at the overlay file's very end) would be read past its end, so it is skipped and the
// file's own record served.
TEST_P(DataFilesOnlyTest, OverlayEntriesShorterThanAFixedRecordAreSkipped)
{
    Bytes file;
    auto put = [&](int32_t v) { PutLE32(file, v); };
    put(2);
    const int32_t payload = 4 + 2 * 20;
    put(0), put(3), put(payload), put(4), put(0);  // a map block of 4 bytes, not 196
    put(11), put(0), put(payload), put(8), put(0); // a gump index entry of 8 bytes, not 12
    for (char c : {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'})
        file.push_back(static_cast<uint8_t>(c));
    writeFile(install + "verdata.ksd", std::string(file.begin(), file.end()));
    open();
    const Bytes map = kit.fileBytes(0);
    const uint8_t* block = CDHDCache::GetFixedRecord(0, 3);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Bytes(block, block + 196), Bytes(map.begin() + 3 * 196, map.begin() + 4 * 196));
    const Bytes index = kit.fileBytes(11);
    const uint8_t* entry = CDHDCache::GetFixedRecord(11, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Bytes(entry, entry + 12), Bytes(index.begin(), index.begin() + 12));
    EXPECT_EQ(reports.fatals(), 0);
}

// A deletion carries no data: whatever offset its entry holds (a patch tool may leave -1 there),
// it hides the record, the indexed kind and the fixed kind alike.
TEST_P(DataFilesOnlyTest, ALengthZeroEntryHidesItsRecordWhateverItsOffset)
{
    const int32_t artId = kit.records(4)->begin()->first;
    for (int32_t offset : {-1, 0x7FFFFFFF, INT32_MIN, 100000}) {
        Bytes file;
        auto put = [&](int32_t v) { PutLE32(file, v); };
        put(2);
        put(4), put(artId), put(offset), put(0), put(9);
        put(0), put(3), put(offset), put(0), put(0);
        writeFile(install + "verdata.ksd", std::string(file.begin(), file.end()));
        open();
        int32_t length = -1, extra = 0;
        EXPECT_EQ(CDHDCache::GetCacheItem(3, 4, artId, &length, &extra), nullptr) << "offset " << offset;
        EXPECT_EQ(length, 0);
        EXPECT_EQ(extra, 9) << "offset " << offset;
        EXPECT_EQ(CDHDCache::GetFixedRecord(0, 3), nullptr) << "offset " << offset;
        CDHDCache::shutdown();
        FileManager::shutdown();
    }
    EXPECT_EQ(reports.fatals(), 0);
}

// Hue blocks cover 8 rows each; a block id from the file is never multiplied into a row number
// that could overflow and wrap onto the first rows. The first file is the fuzzer's minimised
// input: one hue entry of block 0x4D000001 under a count that claims eight.
TEST_P(DataFilesOnlyTest, HueBlocksPastTheTableAreIgnored)
{
    const Bytes minimised = {0x08, 0x00, 0x00, 0x00, 0x34, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x4D,
                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x35, 0x00, 0x35, 0x40};
    const int32_t blocks[] = {374, 375, 0x20000000, 0x7FFFFFFF, -1};
    const int32_t count = static_cast<int32_t>(std::size(blocks));
    const Bytes block = datakit::HueBlock(7);
    Bytes edges;
    auto put = [&](int32_t v) { PutLE32(edges, v); };
    put(count);
    for (int32_t b : blocks)
        put(52), put(b), put(4 + count * 20), put(static_cast<int32_t>(block.size())), put(0);
    edges.insert(edges.end(), block.begin(), block.end());

    const std::pair<Bytes, std::vector<int>> cases[] = {
        {minimised, {}},
        {edges, {2992, 2993, 2994, 2995, 2996, 2997, 2998, 2999}},
    };
    struct HueRows : NullOverlayServices {
        std::vector<int> rows;
        void hue(const OverlayHue& h) override { rows.push_back(h.index); }
    };
    for (const auto& [file, expected] : cases) {
        CDHDCache::shutdown();
        FileManager::shutdown();
        writeFile(install + "verdata.ksd", std::string(file.begin(), file.end()));
        HueRows recorder;
        VersionOverlay::SetServices(&recorder);
        open();
        VersionOverlay::SetServices(nullptr);
        EXPECT_EQ(recorder.rows, expected);
    }
    EXPECT_EQ(reports.fatals(), 0);
}

INSTANTIATE_TEST_SUITE_P(Once, DataFilesOnlyTest, ::testing::Values(true));

// Overlay files of random entries, many pointing nearly right: every read stays inside the file.
TEST_P(DataFilesOnlyTest, RandomOverlayFilesAreReadSafely)
{
    std::mt19937 rng(1234);
    for (int round = 0; round < 12; ++round) {
        CDHDCache::shutdown();
        FileManager::shutdown();
        Bytes file;
        auto put = [&](int32_t v) { PutLE32(file, v); };
        int32_t entries = static_cast<int32_t>(rng() % 40);
        put(round % 3 == 0 ? entries + 100 : entries);
        int32_t size = 4 + entries * 20 + 600;
        const int32_t ids[] = {0, 3, 4, 11, 51, 52, 53, 99, -1};
        for (int32_t i = 0; i < entries; ++i) {
            put(ids[rng() % 9]);
            put(static_cast<int32_t>(rng() % 10) - 1);
            put(static_cast<int32_t>(rng() % (size + 40)) - 20);
            put(static_cast<int32_t>(rng() % 900) - 100);
            put(static_cast<int32_t>(rng()));
        }
        while (static_cast<int32_t>(file.size()) < size)
            file.push_back(static_cast<uint8_t>(rng()));
        if (round % 4 == 1)
            file.resize(file.size() / 2);
        writeFile(install + "verdata.ksd", std::string(file.begin(), file.end()));
        open();
        for (int32_t id = -1; id < 10; ++id) {
            int32_t length = 0;
            if (const uint8_t* p = CDHDCache::GetCacheItem(3, 4, id, &length, nullptr)) {
                volatile uint8_t sum = 0;
                for (int32_t i = 0; i < length; ++i)
                    sum = static_cast<uint8_t>(sum + p[i]);
            }
            if (const uint8_t* p = CDHDCache::GetFixedRecord(0, id)) {
                volatile uint8_t last = p[195];
                (void)last;
            }
        }
    }
    EXPECT_EQ(reports.fatals(), 0);
}

// A data file taken out of the installation folder, left nowhere or moved to the medium's folder,
// under either installation kind.
struct MissingFileCase {
    const char* name;
    int file;
    bool onMedium;
    bool maximumInstall;
    const char* fatalStart; // null: the client goes on
    bool readDirectly;      // when it goes on and the file was found
};

class MissingDataFiles : public FilesFixture, public ::testing::WithParamInterface<MissingFileCase> {};

TEST_P(MissingDataFiles, RequiredFilesAreLookedForOnTheMediumUnlessTheInstallIsMaximum)
{
    const MissingFileCase& c = GetParam();
    ASSERT_TRUE(datakit::WriteDemoInstallation(install));
    // The medium's files are in its "client" folder.
    const std::string medium = root + "/medium/";
    datakit::CreateFolders(medium + "client/");
    const std::string bytes = readFile(install + DataFileTable[c.file].name);
    ASSERT_FALSE(bytes.empty());
    std::remove((install + DataFileTable[c.file].name).c_str());
    if (c.onMedium)
        writeFile(medium + "client/" + DataFileTable[c.file].name, bytes);
    FileManager::setInstallPaths(install, medium);
    Options::state().CacheSize = 1;
    Options::state().hdConfig = c.maximumInstall ? Options::MaxHD : Options::CacheConfig;
    FileManager::startup();
    CDHDCache::startup();
    CDHDCache::Init();

    if (c.fatalStart) {
        ASSERT_EQ(reports.fatals(), 1);
        ASSERT_FALSE(reports.boxes.empty());
        EXPECT_EQ(reports.boxes.back().first.rfind(c.fatalStart, 0), 0u) << reports.boxes.back().first;
        return;
    }
    EXPECT_EQ(reports.fatals(), 0);
    EXPECT_EQ(CDHDCache::IsFound(c.file), c.onMedium);
    if (!c.onMedium) {
        EXPECT_EQ(CDHDCache::GetFixedRecord(c.file, 0), nullptr);
        return;
    }
    EXPECT_EQ(CDHDCache::ReadsDirectly(c.file), c.readDirectly);
    // The first record comes from the medium's copy.
    const uint8_t* first = CDHDCache::GetFixedRecord(c.file, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::memcmp(first, bytes.data(), static_cast<size_t>(DataFileTable[c.file].recordSize)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MissingDataFiles,
    ::testing::Values(
        MissingFileCase{"OptionalNowhere", 29, false, false, nullptr, false},
        MissingFileCase{"RequiredOnTheMedium", 15, true, false, nullptr, false},
        MissingFileCase{"RequiredNowhere", 8, false, false,
                        "CDHDCache::Init(): cannot open file 'sound.ksd' from either HD or CD. Please insert the "
                        "Vetlora Online CD and try again.",
                        false},
        MissingFileCase{"RequiredNowhereOnAMaximumInstall", 8, false, true,
                        "Failed to open 'sound.ksd' from HD using a maximum install.", false},
        MissingFileCase{"RequiredOnlyOnTheMediumOfAMaximumInstall", 15, true, true,
                        "Failed to open 'skills.idx' from HD using a maximum install.", false},
        MissingFileCase{"OptionalNowhereOnAMaximumInstall", 29, false, true, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

class MappedFiles : public FilesFixture {};

// A mapping that fails where the caller asked to be told shows the player a box naming the file
// and the system's error number; one asked to stay quiet shows nothing.
TEST_F(MappedFiles, FailedMappingsShowTheirBoxOnlyWhenAskedTo)
{
    writeFile(install + "empty.ksd", "");
    writeFile(install + "full.ksd", "data");
    const struct {
        std::string path;
        bool showErrors;
        std::string box; // empty: none
    } cases[] = {
        {install + "missing.ksd", true, "Failed to open mmf " + install + "missing.ksd: Error 2."},
        {install + "missing.ksd", false, ""},
        {install + "empty.ksd", true, "Failed to create mapping for mmf " + install + "empty.ksd: Error 22."},
        {install + "empty.ksd", false, ""},
        {install + "full.ksd", true, ""},
    };
    for (const auto& c : cases) {
        reports.boxes.clear();
        CMMF file(c.path.c_str());
        EXPECT_EQ(file.Open(c.showErrors) != nullptr, c.path == install + "full.ksd") << c.path;
        if (c.box.empty()) {
            EXPECT_TRUE(reports.boxes.empty()) << c.path;
        } else {
            ASSERT_EQ(reports.boxes.size(), 1u) << c.path;
            EXPECT_EQ(reports.boxes[0].first, c.box);
            EXPECT_EQ(reports.boxes[0].second, "MMF Error");
        }
    }
    // A scratch file that cannot be made shows its box; one that is there but cannot take its size
    // or be mapped (a device here) is only logged.
    const struct {
        std::string path;
        std::string box;  // empty: none
        std::string line; // the error line, when there is no box
    } scratches[] = {
        {install + "no-such-folder/cache.vt",
         "Failed to open mmf_wr " + install + "no-such-folder/cache.vt: Error 2.", ""},
        {"/dev/null", "", "CMMF_Wr::Open: Failed to create mapping for mmf_wr /dev/null: Error 22."},
    };
    for (const auto& c : scratches) {
        reports.boxes.clear();
        CMMF_Wr scratch(c.path.c_str(), 64);
        EXPECT_EQ(scratch.Open(), nullptr) << c.path;
        if (c.box.empty()) {
            EXPECT_TRUE(reports.boxes.empty()) << c.path;
            EXPECT_EQ(std::string(VTReport::lastText()).rfind(c.line, 0), 0u) << VTReport::lastText();
        } else {
            ASSERT_EQ(reports.boxes.size(), 1u) << c.path;
            EXPECT_EQ(reports.boxes[0].first, c.box);
        }
    }
    EXPECT_EQ(reports.fatals(), 0);
}

// Making a mapped file is a message of the log, not a bare trace line: the log shows it with the
// message caption, for the read-only file and the scratch file alike.
TEST_F(MappedFiles, MakingOneIsLoggedAsAMessage)
{
    VTReport::reset();
    VTReport::setInstanceIndex(0);
    const std::string path = install + "logged.ksd";
    {
        CMMF file(path.c_str());
        CMMF_Wr scratch(path.c_str(), 64);
    }
    VTReport::stop();
    const std::string log = readFile(root + "/VTReport0.log");
    VTReport::reset();
    EXPECT_NE(log.find("VTReport::message: CMMF::CMMF: begin. file '" + path + "'\n"), std::string::npos) << log;
    EXPECT_NE(log.find("VTReport::message: CMMF_Wr::CMMF_Wr(const char *theName, int theSize): begin.\n"),
              std::string::npos)
        << log;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VT_SANITIZED_ADDRESS_SPACE 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VT_SANITIZED_ADDRESS_SPACE 1
#endif

// Bytes of address space the process holds now.
uint64_t AddressSpaceInUse()
{
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// A mapping refused for want of memory ends the client through the out-of-memory handler (here
// one that exits with 3), for a read-only file and for the scratch file alike. The address space
// is capped below the file's size so that the system refuses the mapping.
TEST_F(MappedFiles, RunningOutOfMemoryWhileMappingEndsTheClient)
{
#ifdef VT_SANITIZED_ADDRESS_SPACE
    GTEST_SKIP() << "the sanitizers' shadow memory leaves no address space to cap";
#endif
    constexpr uint64_t BIG = uint64_t(1) << 30;
    const std::string path = install + "big.ksd";
    writeFile(path, "data");
    std::filesystem::resize_file(path, BIG);
    const auto capAddressSpace = [] {
        std::set_new_handler([] { std::_Exit(3); });
        const rlim_t cap = AddressSpaceInUse() + (BIG >> 2);
        const rlimit limit{cap, cap};
        setrlimit(RLIMIT_AS, &limit);
    };
    EXPECT_EXIT(
        {
            capAddressSpace();
            CMMF file(path.c_str());
            file.Open(false);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(
        {
            capAddressSpace();
            CMMF_Wr scratch(path.c_str(), static_cast<int64_t>(BIG));
            scratch.Open();
        },
        ::testing::ExitedWithCode(3), "");
}

} // namespace
