// The house design cache: look-ups by house and position, ageing and eviction order, local
// edits, applying a design to its house, and "Multicache.dat" in the character's folder.
#include "ObjectFixture.h"

#include "datakit/MultiDemo.h"
#include "world/MultiCache.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace {

using M = datakit::MultiDemo;
using W = datakit::DemoWorld;

// The cache is static and outlives a single test, so it is emptied on both sides of each one;
// otherwise designs left by one test would change the order and counts the next expects.
class MultiCacheTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        MultiCache::Clear();
    }
    void TearDown() override
    {
        MultiCache::Clear();
        ObjectFixture::TearDown();
    }

    // Makes a design of revision 1 whose single record stands for the multi itself. No world
    // object is created for the serial, so Find returns null for such an entry; use cachedHouse
    // where a look-up has to succeed.
    static std::unique_ptr<MultiCacheEntry> entry(uint32_t serial, int usage = 1, int x = 0, int y = 0,
                                                  int z = 0)
    {
        auto e = std::make_unique<MultiCacheEntry>(serial, 1, 1, x, y, z);
        e->components[0] = {1, 0, 0, 0, 0};
        e->usage = usage;
        return e;
    }

    // Lists the serials front to back, so comparing the result checks the order as well as which
    // entries are present.
    static std::vector<uint32_t> serials()
    {
        std::vector<uint32_t> out;
        for (const auto& e : MultiCache::Entries())
            out.push_back(e->serial);
        return out;
    }

    // A house of the demo data standing in the world, with a cached design of one wall.
    CDynamicObj* cachedHouse(uint32_t n, uint32_t revision = 4)
    {
        // item() sets the item bit in the serial, so the house's real serial is not n. Callers
        // have to use house->serial.
        CDynamicObj* house = item(n, MULTI_GRAPHIC_BASE + M::HOUSE_10X10, W::CENTRE_X, W::CENTRE_Y, 0);
        // The entry takes its position from the house, because Find returns a design only while
        // the house stands where the entry says. The 2 is the component count and has to match the
        // records filled in below.
        auto e = std::make_unique<MultiCacheEntry>(house->serial, revision, 2, house->locX, house->locY, 0);
        e->components[0] = {1, 0, 0, 0, 0};
        e->components[1] = {static_cast<uint16_t>(W::WALL), 0, 1, 1, 7};
        MultiCache::Add(std::move(e), true);
        return house;
    }

    // These three names select the folder that cacheFile() spells out, so tests that read or write
    // the file call this first.
    void useCharacter()
    {
        LoginConfig::state().AccountName = "acct";
        LoginConfig::state().ShardName = "shard";
        LoginConfig::state().CharacterName = "hero";
    }
    std::string cacheFile() const { return user + "Desktop/acct/shard/hero/Multicache.dat"; }
};

struct EvictionCase {
    const char* name;
    int cacheSize;
    std::vector<int> usages; // front to back before the new entry comes in front
    // Serials, counted from 1 in the order of usages: serial 4 is usages[3].
    std::vector<uint32_t> evicted;
};

class MultiCacheEvictionTest : public MultiCacheTest, public ::testing::WithParamInterface<EvictionCase> {};

TEST_P(MultiCacheEvictionTest, EvictsTheLeastUsedOutsideTheRecentHead)
{
    const EvictionCase& c = GetParam();
    Options::state().HouseCacheSize = c.cacheSize;
    for (size_t i = 0; i < c.usages.size(); ++i)
        MultiCache::Add(entry(static_cast<uint32_t>(i + 1), c.usages[i]), false);
    // The fill must not evict anything by itself. The cache is now exactly at its limit, so the
    // next entry forces out a single old one.
    ASSERT_EQ(MultiCache::Entries().size(), c.usages.size());
    MultiCache::Add(entry(9999, 1), true);
    std::vector<uint32_t> missing;
    std::vector<uint32_t> kept = serials();
    // Walks the old serials in ascending order, so missing comes out sorted and can be compared
    // directly with the expected list.
    for (size_t i = 0; i < c.usages.size(); ++i)
        if (std::find(kept.begin(), kept.end(), i + 1) == kept.end())
            missing.push_back(static_cast<uint32_t>(i + 1));
    EXPECT_EQ(missing, c.evicted);
    EXPECT_EQ(kept.front(), 9999u);
}

std::vector<int> fullCache()
{
    // 300 entries; the least used (0) twice outside the head, once inside it.
    std::vector<int> usages(300, 5);
    usages[10] = 0;  // position 12 once the new entry is in front: protected
    usages[100] = 0; // position 102
    usages[250] = 0; // position 252: the later of the two goes
    return usages;
}

// In "Five" the order after the add is 9999, 1, 2, 3, 4, 5 with uses 1, 9, 3, 1, 1, 4. The head is
// protected, serials 3 and 4 tie at 1, and the later one, 4, goes. In "ZeroMeansOne" the new entry
// has fewer uses than the old (1 against 2) and still stays, because it is the head.
INSTANTIATE_TEST_SUITE_P(
    Sizes, MultiCacheEvictionTest,
    ::testing::Values(
        // Size 5 protects only the first entry: the least used of the rest goes, the later on a tie.
        EvictionCase{"Five", 5, {9, 3, 1, 1, 4}, {4}},
        // The new entry is the protected head, so even the least-used old entry can go.
        EvictionCase{"FiveOldHeadIsFair", 5, {0, 3, 2, 2, 4}, {1}},
        EvictionCase{"ThreeHundred", 300, fullCache(), {251}},
        // A limit of 0 counts as 1: only the newest stays.
        EvictionCase{"ZeroMeansOne", 0, {2}, {1}}),
    [](const ::testing::TestParamInfo<EvictionCase>& info) { return std::string(info.param.name); });

TEST_F(MultiCacheTest, FindCountsUsesAndNeedsTheHouseWhereItWas)
{
    CDynamicObj* house = cachedHouse(1);
    // Puts another entry in front, so that the look-up below has to bring the house's design back
    // to the head.
    MultiCache::Add(entry(77), true);
    MultiCacheEntry* e = MultiCache::Find(house->serial);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->usage, 2);
    EXPECT_EQ(serials().front(), house->serial);
    // The raw pointer is kept across look-ups, so this also relies on Find reordering entries
    // without recreating them. A further hit leaves a count of 50 unchanged.
    e->usage = 50;
    MultiCache::Find(house->serial);
    EXPECT_EQ(e->usage, 50);
    EXPECT_EQ(MultiCache::Find(77), nullptr) << "no object of that serial";
    // A house that moved since is not found: its design is asked for again.
    item(1, MULTI_GRAPHIC_BASE + M::HOUSE_10X10, W::CENTRE_X + 1, W::CENTRE_Y, 0);
    EXPECT_EQ(MultiCache::Find(house->serial), nullptr);
    MultiCache::Evict(house->serial);
    EXPECT_EQ(MultiCache::Entries().size(), 2u) << "an entry at another place stays";
}

// Each edit that changes the design raises its revision by one: 4 becomes 5 with the door and 6
// once the wall is gone. An edit that matches nothing leaves the revision alone.
TEST_F(MultiCacheTest, LocalEditsAreRevisions)
{
    CDynamicObj* house = cachedHouse(1, 4);
    const MultiComponentRecord door{static_cast<uint16_t>(W::GLASS), 0, 2, 2, 7};
    MultiCache::AddComponent(house->serial, door);
    MultiCacheEntry* e = MultiCache::Find(house->serial);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->revision, 5u);
    ASSERT_EQ(e->ComponentCount(), 3);
    EXPECT_EQ(e->components[2], door);
    // Differs from the door only in its hue, 1 instead of 0, so a removal has to match the whole
    // record and not just graphic and place.
    MultiCache::RemoveComponent(house->serial, {static_cast<uint16_t>(W::GLASS), 1, 2, 2, 7});
    EXPECT_EQ(e->revision, 5u) << "a record not in the design changes nothing";
    MultiCache::RemoveComponent(house->serial, {static_cast<uint16_t>(W::WALL), 0, 1, 1, 7});
    EXPECT_EQ(e->revision, 6u);
    EXPECT_EQ(e->components, (std::vector<MultiComponentRecord>{{1, 0, 0, 0, 0}, door}));
    // No design is cached under this serial; the call must neither create one nor touch the
    // house's.
    MultiCache::AddComponent(12345, door);
    EXPECT_EQ(e->ComponentCount(), 2);
}

TEST_F(MultiCacheTest, ApplyBuildsTheCachedDesign)
{
    CDynamicObj* house = cachedHouse(1);
    ASSERT_TRUE(MultiCache::Apply(house->serial));
    ASSERT_NE(house->multiComponents, nullptr);
    // The design has two records, but the first is the multi itself and does not become a
    // component, which leaves the wall. It replaces everything the demo data had built for the
    // house.
    ASSERT_EQ(house->multiComponents->Size(), 1u);
    const MultiComponentEntry& wall = house->multiComponents->Entries().front();
    EXPECT_EQ(wall.object->graphic, W::WALL);
    EXPECT_EQ(wall.object->locX, W::CENTRE_X + 1);
    EXPECT_EQ(wall.object->locZ, 7);
    EXPECT_FALSE(MultiCache::Apply(4242));
}

// A header line holds serial, revision, component count, x, y, z and uses; a component line holds
// graphic, hue, x, y and z. Ageing happens on saving, not on loading: 50 uses are written as 49
// and are still 49 after the load.
TEST_F(MultiCacheTest, FileRoundTripAgesEveryDesign)
{
    useCharacter();
    MultiCache::Add(entry(3, 50, -5, 6, -7), true);
    auto big = std::make_unique<MultiCacheEntry>(0x40000002u, 9, 2, 100, 200, 10);
    // Two records, matching the count given to the constructor. The values check signs: 0xFFFF and
    // 0x8001 have to be written as 65535 and 32769, while the offsets keep their minus.
    big->components = {{1, 0, 0, 0, 0}, {0xFFFF, 0x8001, -3, 4, -128}};
    MultiCache::Add(std::move(big), true);
    ASSERT_TRUE(MultiCache::Save());
    EXPECT_EQ(readFile(cacheFile()), " ver 5\n"
                                     "1073741826\t9\t2\t100\t200\t10\t0\n"
                                     "1\t0\t0\t0\t0\n"
                                     "65535\t32769\t-3\t4\t-128\n"
                                     "3\t1\t1\t-5\t6\t-7\t49\n"
                                     "1\t0\t0\t0\t0\n");
    MultiCache::Clear();
    MultiCache::Load();
    ASSERT_EQ(serials(), (std::vector<uint32_t>{0x40000002u, 3}));
    const MultiCacheEntry& first = *MultiCache::Entries().front();
    EXPECT_EQ(first.usage, 0);
    EXPECT_EQ(first.components[1], (MultiComponentRecord{0xFFFF, 0x8001, -3, 4, -128}));
    EXPECT_EQ(MultiCache::Entries().back()->usage, 49);
    EXPECT_FALSE(std::filesystem::exists(user + "Multicache.dat")) << "only the character's folder";
}

// serials and counts run in parallel, in cache order: counts[i] is the number of components of
// serials[i].
struct FileCase {
    const char* name;
    const char* text;
    std::vector<uint32_t> serials;
    std::vector<int> counts;
};

class MultiCacheFileTest : public MultiCacheTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(MultiCacheFileTest, KeepsWhatIsWholeAndSkipsTheRest)
{
    useCharacter();
    writeFile(cacheFile(), GetParam().text);
    MultiCache::Add(entry(555), true); // a load starts afresh
    MultiCache::Load();
    std::vector<int> counts;
    for (const auto& e : MultiCache::Entries())
        counts.push_back(e->ComponentCount());
    EXPECT_EQ(serials(), GetParam().serials);
    EXPECT_EQ(counts, GetParam().counts);
}

// An old version line stops the reading but keeps what came before it, so "OldVersionLater" still
// has entry 1, whose header also lacks the uses field. In "CutInsideAnEntry" entry 2 promises
// three components and has two lines, so it is dropped whole. "BadHeaders" refuses counts of 0, -2
// and 65537 and then still finds entry 7, whose lines end in \r\n.
INSTANTIATE_TEST_SUITE_P(
    Files, MultiCacheFileTest,
    ::testing::Values(FileCase{"OldVersion", " ver 4\n1\t1\t1\t0\t0\t0\t1\n1\t0\t0\t0\t0\n", {}, {}},
                      FileCase{"OldVersionLater",
                               " ver 5\n1\t1\t1\t0\t0\t0\n1\t0\t0\t0\t0\n ver 3\n2\t1\t1\t0\t0\t0\n1\n",
                               {1},
                               {1}},
                      FileCase{"CutInsideAnEntry",
                               " ver 5\n1\t1\t1\t0\t0\t0\n1\t0\t0\t0\t0\n2\t1\t3\t0\t0\t0\n1\n2\n",
                               {1},
                               {1}},
                      FileCase{"BadHeaders",
                               " ver 5\nnonsense\n4\t1\t0\t0\t0\t0\n5\t1\t-2\t0\t0\t0\n6\t1\t65537\t0\t0\t0\n"
                               "\n7\t1\t2\t0\t0\t0\t3\r\n1\t0\t0\t0\t0\r\nxx\r\n9\r\n",
                               {7},
                               {2}},
                      FileCase{"Empty", "", {}, {}}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(MultiCacheTest, ASaveThatFailsKeepsTheOldFile)
{
    useCharacter();
    MultiCache::Add(entry(1), true);
    ASSERT_TRUE(MultiCache::Save());
    const std::string before = readFile(cacheFile());
    // The first file, with one design, takes 31 bytes. Every further design adds at least 24, so
    // three are already more than the 64 bytes allowed below.
    for (uint32_t s = 2; s < 200; ++s)
        MultiCache::Add(entry(s), true);
    // The new file cannot grow past a few bytes, as on a full disk: the rename never happens.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is ignored
    // the write fails with an error instead, and that is the path Save has to handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Copying the old limits keeps the hard limit as it was; only the soft one is lowered, so it
    // can be raised again afterwards.
    rlimit limit = old;
    limit.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool saved = MultiCache::Save();
    // The limit applies to the whole process, so it is lifted before any check runs and might need
    // to write output. The signal is restored only after that.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile(cacheFile()), before);
    for (const auto& e : std::filesystem::directory_iterator(user + "Desktop/acct/shard/hero"))
        EXPECT_EQ(e.path().filename(), "Multicache.dat") << "no temporary file is left";
}

TEST_F(MultiCacheTest, NamesFromOutsideStayInTheUserFolder)
{
    LoginConfig::state().AccountName = "..";
    LoginConfig::state().ShardName = "../../etc";
    LoginConfig::state().CharacterName = "a/b";
    const std::string path = MultiCache::FilePath();
    EXPECT_EQ(path.find(".."), std::string::npos) << path;
    // rfind with position 0 can match only at the very start, so this tests that the path begins
    // with "Desktop/", relative to the user folder.
    EXPECT_EQ(path.rfind("Desktop/", 0), 0u);
    // Without a character name there is no folder to write to: the path is empty and Save reports
    // failure.
    LoginConfig::state().CharacterName.clear();
    EXPECT_EQ(MultiCache::FilePath(), "");
    EXPECT_FALSE(MultiCache::Save());
}

} // namespace
