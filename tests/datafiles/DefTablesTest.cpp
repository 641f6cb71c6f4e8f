/*
 * Checks the parser for single def lines and the tables that remap missing ids to alternatives.
 * One parameterized test feeds literal lines straight to ParseDefLine, while the fixture tests
 * write a demo installation, load the tables from it and query them through DefTables::Get.
 * Services objects passed to DefTables stand in for the rest of the program, answering questions
 * about bodies and item flags. They must be set before Load when the test concerns flags, because
 * Load itself changes those.
 */
#include "datafiles/FilesFixture.h"

#include "datafiles/DefTables.h"
#include "datakit/DemoCopy.h"
#include "datakit/DemoInstallation.h"

#include <filesystem>
#include <set>

#include <ostream>

namespace {

struct DefLineCase {
    const char* line;
    bool valid;
    // This and the two fields below are compared only when valid is true; rejected lines carry
    // filler values.
    uint16_t id;
    std::vector<uint16_t> alternatives;
    int32_t hue;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// DefLineCase.
void PrintTo(const DefLineCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class DefLineTest : public ::testing::TestWithParam<DefLineCase> {};

TEST_P(DefLineTest, Grammar)
{
    const DefLineCase& c = GetParam();
    uint16_t id = 0;
    ArtTableEntry entry;
    ASSERT_EQ(ParseDefLine(c.line, id, entry), c.valid) << c.line;
    if (!c.valid)
        return;
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(entry.alternatives, c.alternatives);
    EXPECT_EQ(entry.hue, c.hue);
}

// The hue is required and must end the line apart from blanks or a # comment: "102 {400} " and
// "105 {401} 3 trailing" both fail. Between the closing brace and the hue other text is tolerated,
// even a #, so "108 {1} # 5" gives hue 5, while "109 {1} # none" fails for want of a number. An id
// of -1 wraps to 65535 in uint16_t.
INSTANTIATE_TEST_SUITE_P(
    Lines, DefLineTest,
    ::testing::Values(
        DefLineCase{"100 {200, 201} 0", true, 100, {200, 201}, 0},
        DefLineCase{"  100 { 200 ,201 } 5 # why\n", true, 100, {200, 201}, 5},
        DefLineCase{"101 {} 7", true, 101, {}, 7}, DefLineCase{"102 {3} hue -4\r\n", true, 102, {3}, -4},
        DefLineCase{"-1 {2} 3", true, 65535, {2}, 3}, DefLineCase{"102 {400} ", false, 0, {}, 0},
        DefLineCase{"103 400} 1", false, 0, {}, 0}, DefLineCase{"104 {400 1", false, 0, {}, 0},
        DefLineCase{"105 {401} 3 trailing", false, 0, {}, 0}, DefLineCase{"106 {1,} 2", false, 0, {}, 0},
        DefLineCase{"107 {a} 1", false, 0, {}, 0}, DefLineCase{"108 {1} # 5", true, 108, {1}, 5},
        DefLineCase{"109 {1} # none", false, 0, {}, 0}, DefLineCase{"# 1 {2} 3", false, 0, {}, 0},
        DefLineCase{"", false, 0, {}, 0}, DefLineCase{"   \t", false, 0, {}, 0},
        DefLineCase{"junk line", false, 0, {}, 0}));

class DefTablesTest : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        // The demo files must be on disk before the startup calls below. A fatal failure here
        // makes GoogleTest skip the test body.
        ASSERT_TRUE(datakit::WriteDemoInstallation(install));
        Options::state().CacheSize = 1;
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
        CDHDCache::LoadVersionFile();
    }
    void TearDown() override
    {
        DefTables::Teardown();
        // Tests pass in services objects that live on their own stack, so the pointer is cleared
        // here to keep it from reaching the next test.
        DefTables::SetServices(nullptr);
        FilesFixture::TearDown();
    }
};

TEST_F(DefTablesTest, FirstValidLineWinsAndEmptyListsMapToThemselves)
{
    ASSERT_TRUE(DefTables::Load());
    ArtTable* gumps = DefTables::Get(DefTables::Gump);
    EXPECT_EQ(gumps->validLines(), 3);
    const ArtTableEntry* e = gumps->FindEntry(100);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->alternatives, (std::vector<uint16_t>{200, 201}));
    EXPECT_TRUE(gumps->HasEntry(101));
    // An empty list still makes an entry, but with nothing to choose from the id comes back
    // unchanged, just as for 999, which has no entry.
    EXPECT_EQ(gumps->GetAlternative(101, 5), 101);
    EXPECT_FALSE(gumps->HasEntry(102));
    EXPECT_EQ(gumps->GetAlternative(999, 5), 999);
}

TEST_F(DefTablesTest, TheSameSeedAlwaysChoosesTheSameAlternative)
{
    ASSERT_TRUE(DefTables::Load());
    ArtTable* bodies = DefTables::Get(DefTables::Body);
    std::set<uint16_t> seen;
    // Repeating each seed shows that the choice does not depend on earlier calls. Sixty-four seeds
    // are enough for all three alternatives, 301 to 303, to turn up in the set.
    for (int32_t seed = 0; seed < 64; ++seed) {
        uint16_t first = bodies->GetAlternative(300, seed);
        for (int again = 0; again < 3; ++again)
            EXPECT_EQ(bodies->GetAlternative(300, seed), first);
        EXPECT_TRUE(first >= 301 && first <= 303);
        seen.insert(first);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(DefTablesTest, SoundsAndArtThatExistAreNotRemapped)
{
    ASSERT_TRUE(DefTables::Load());
    ArtTable* sounds = DefTables::Get(DefTables::Sound);
    EXPECT_EQ(sounds->GetAlternative(datakit::DemoIds::SOUND_HEADER_ONLY, 1), 6);
    EXPECT_EQ(sounds->GetAlternative(datakit::DemoIds::SOUND_PRESENT, 1), datakit::DemoIds::SOUND_PRESENT);
    ArtTable* art = DefTables::Get(DefTables::Art);
    EXPECT_EQ(art->GetAlternative(datakit::DemoIds::ART_REPLACED, 1), datakit::DemoIds::ART_REPLACED);
    EXPECT_EQ(art->GetAlternative(datakit::DemoIds::ART_ABSENT, 1), 9);
}

TEST_F(DefTablesTest, BodiesWithTheirOwnAnimationSetAreNeverRemapped)
{
    struct Body9HasItsOwnSet : NullDefTableServices {
        bool bodyHasOwnAnimSet(uint16_t body) override { return body == 9; }
    } services;
    DefTables::SetServices(&services);
    ASSERT_TRUE(DefTables::Load());
    EXPECT_EQ(DefTables::Get(DefTables::Body)->GetAlternative(9, 1), 9);
    EXPECT_EQ(DefTables::Get(DefTables::Corpse)->GetAlternative(9, 1), 9);
    // The tables are not reloaded here, yet 9 now gives 21: the services are asked at lookup time,
    // not when the file is read.
    DefTables::SetServices(nullptr);
    EXPECT_EQ(DefTables::Get(DefTables::Corpse)->GetAlternative(9, 1), 21);
}

TEST_F(DefTablesTest, RemappedItemsLoseTheCheckFlagWhenTheirTargetLacksIt)
{
    std::vector<uint32_t> flags(ArtDefTable::ITEM_ROWS, 0);
    // Row 6 is 16390 - 16384. The extra low bit shows that only the check flag is cleared and
    // other flags survive, leaving 1.
    flags[6] = ArtDefTable::FLAG_REMAP_CHECK | 1; // item 16390, remapped to 16391 without the flag
    flags[8] = ArtDefTable::FLAG_REMAP_CHECK;     // not remapped
    struct FlagTable : NullDefTableServices {
        // Held by reference so that what Load writes through setItemFlags shows up in the test's
        // own vector.
        std::vector<uint32_t>& flags;
        explicit FlagTable(std::vector<uint32_t>& f) : flags(f) {}
        uint32_t itemFlags(int row) override { return flags[static_cast<size_t>(row)]; }
        void setItemFlags(int row, uint32_t f) override { flags[static_cast<size_t>(row)] = f; }
    } services(flags);
    DefTables::SetServices(&services);
    ASSERT_TRUE(DefTables::Load());
    EXPECT_EQ(flags[6], 1u);
    EXPECT_EQ(flags[8], ArtDefTable::FLAG_REMAP_CHECK);
    EXPECT_EQ(DefTables::Get(DefTables::Art)->FindEntry(16390)->hue, 33);
}

TEST_F(DefTablesTest, OnlyTargetsThatAreItemsDecideTheCheckFlag)
{
    // Item 16390 carries the flag; row 5 lacks it. A target past the item rows (0x8005) is no
    // item, so it must not be read as row 5; a target that is land art (5) is no item either.
    struct Case {
        const char* line;
        bool flagKept;
    } cases[] = {
        {"16390 {32773} 0\r\n", true},
        {"16390 {5} 0\r\n", true},
        {"16390 {16389} 0\r\n", false},
    };
    // Masking 32773 with 0x3FFF gives 5, so a wrongly accepted target would read the flagless row
    // 5 and clear the flag. Only 16389, which really is row 5, may do that.
    for (const Case& c : cases) {
        std::vector<uint32_t> flags(ArtDefTable::ITEM_ROWS, 0);
        flags[6] = ArtDefTable::FLAG_REMAP_CHECK;
        struct FlagTable : NullDefTableServices {
            std::vector<uint32_t>& flags;
            explicit FlagTable(std::vector<uint32_t>& f) : flags(f) {}
            // Rows wrap as in the tile data, so a stray row is seen as a wrong answer.
            uint32_t itemFlags(int row) override { return flags[static_cast<size_t>(row) & 0x3FFF]; }
            void setItemFlags(int row, uint32_t f) override { flags[static_cast<size_t>(row) & 0x3FFF] = f; }
        } services(flags);
        DefTables::SetServices(&services);
        // Replaces the demo art.def, so it has to happen before Load.
        writeFile(install + "art.def", c.line);
        ASSERT_TRUE(DefTables::Load());
        EXPECT_EQ(flags[6] == ArtDefTable::FLAG_REMAP_CHECK, c.flagKept) << c.line;
        // Drops the loaded tables so the next pass starts from its own art.def. The services
        // object dies with this iteration, hence the reset that follows.
        DefTables::Teardown();
        DefTables::SetServices(nullptr);
    }
}

TEST_F(DefTablesTest, MissingFileGivesAnEmptyTable)
{
    // A missing def file is not an error: Load still succeeds, no fatal report is raised and
    // lookups return the id they were given.
    std::filesystem::remove(install + "texterr.def");
    ASSERT_TRUE(DefTables::Load());
    EXPECT_EQ(DefTables::Get(DefTables::TextErr)->validLines(), 0);
    EXPECT_EQ(DefTables::Get(DefTables::TextErr)->GetAlternative(1, 0), 1);
    EXPECT_EQ(reports.fatals(), 0);
}

} // namespace
