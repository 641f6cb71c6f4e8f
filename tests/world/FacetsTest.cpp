/*
 * Checks the tables and switches that tell the client which world it is in: facet sizes and file
 * numbers, the current facet, feature masks from server messages, extra animation sets and body
 * conversions. The facet and flag cases work on values alone, while the animation and body cases
 * run over an installation on disk and delete files from it to see how a missing one is answered.
 * The current facet, the flags and the conversion table are static state, so the cases that change
 * them put them back for whichever test runs next.
 */
#include "ReportRecorder.h"
#include "WorldFixture.h"

#include "datafiles/DataFileTable.h"
#include "world/BodyConversion.h"
#include "world/Facets.h"
#include "world/FeatureFlags.h"

#include <cstring>
#include <filesystem>

namespace {

// The answers expected for one facet id. The rows are filled by position, so the order of the
// fields must match the columns of the table below.
struct FacetCase {
    int id;
    const char* name;
    int width, height, rwrap, bwrap, map, statics, staticsIndex, mapDiff, staticsDiff, staticsDiffIndex;
};

// Facets 0 and 1 share their map and statics files and differ only in the difference files; their
// wrap width, 5120, is less than the full 6144. The last three rows are ids just past the end,
// below zero and far outside, where sizes are 0 and file numbers -1.
const FacetCase FACET_CASES[] = {
    {0, "Vandrel", 6144, 4096, 5120, 4096, 0, 2, 1, 25, 18, 17},
    {1, "Lumeth", 6144, 4096, 5120, 4096, 0, 2, 1, 26, 20, 19},
    {2, "Orrindal", 2304, 1600, 2304, 1600, 29, 31, 30, 27, 22, 21},
    {3, "Keshra", 2560, 2048, 2560, 2048, 36, 38, 37, 28, 24, 23},
    {4, "Unknown", 0, 0, 0, 0, -1, -1, -1, -1, -1, -1},
    {-1, "Unknown", 0, 0, 0, 0, -1, -1, -1, -1, -1, -1},
    {255, "Unknown", 0, 0, 0, 0, -1, -1, -1, -1, -1, -1},
};

class FacetsTest : public ::testing::TestWithParam<FacetCase> {
protected:
    // Unknown ids write a report, which would otherwise clutter the test's output.
    void SetUp() override { VTReport::setEchoToStderr(false); }
    ReportRecorder reports;
};

TEST_P(FacetsTest, AccessorsAnswerTheRowAndNeverEndTheClient)
{
    const FacetCase& c = GetParam();
    EXPECT_STREQ(GetNameByFacetId(c.id), c.name);
    EXPECT_EQ(GetMapWidthByFacet(c.id), c.width);
    EXPECT_EQ(GetMapHeightByFacet(c.id), c.height);
    EXPECT_EQ(GetMapRWRAPByFacet(c.id), c.rwrap);
    EXPECT_EQ(GetMapBWRAPByFacet(c.id), c.bwrap);
    EXPECT_EQ(GetMapFileNumByFacetId(c.id), c.map);
    EXPECT_EQ(GetStaticFileNumByFacetId(c.id), c.statics);
    EXPECT_EQ(GetStaticIndexFileNumByFacetId(c.id), c.staticsIndex);
    EXPECT_EQ(GetMapDiffFileNumByFacetId(c.id), c.mapDiff);
    EXPECT_EQ(GetStaticDiffFileNumByFacetId(c.id), c.staticsDiff);
    EXPECT_EQ(GetStaticDiffIndexFileNumByFacetId(c.id), c.staticsDiffIndex);
    EXPECT_EQ(IsValidFacetId(c.id), c.id >= 0 && c.id <= 3);
    if (!IsValidFacetId(c.id)) {
        EXPECT_NE(std::strstr(VTReport::lastText(), "Unknown facet"), nullptr);
    }
    // An unknown id is answered with fallback values and a report, but must not raise a fatal
    // error.
    EXPECT_EQ(reports.fatals(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, FacetsTest, ::testing::ValuesIn(FACET_CASES), [](const auto& info) {
    // A test name may hold only letters, digits and underscores, so the minus sign of -1 cannot
    // appear and that row becomes id1000.
    return "id" + std::to_string(info.param.id < 0 ? 1000 : info.param.id);
});

TEST(FacetNames, FirstNameFoundInTheText)
{
    EXPECT_EQ(GetFacetIdByName("Lumeth"), 1);
    // Keshra stands earlier in the text, yet the answer is Vandrel's 0, so the position in the
    // text does not decide. The 4 below means that no name was found.
    EXPECT_EQ(GetFacetIdByName("the road to Keshra and Vandrel"), 0);
    EXPECT_EQ(GetFacetIdByName("keshra"), 4); // case matters
    EXPECT_EQ(GetFacetIdByName(""), 4);
    EXPECT_EQ(GetFacetIdByName(nullptr), 4);
}

TEST(FacetCurrent, AnUnknownIdKeepsTheFacet)
{
    VTReport::setEchoToStderr(false);
    SetCurrentFacet(3);
    SetCurrentFacet(7);
    EXPECT_EQ(GetCurrentFacet(), 3);
    SetCurrentFacet(0);
}

TEST(FeatureFlags, MaskFromTheFeatureMessage)
{
    struct Case {
        uint16_t value;
        uint32_t mask;
    };
    // Without the top bit only the two lowest bits count: 0x0001 gives 0x02, 0x0002 gives 0x08,
    // both together 0x0A, and 0x0004 gives nothing. With 0x8000 set, the other fifteen bits are
    // the mask itself, so 0x8013 gives 0x13.
    for (Case c : {Case{0x0003, 0x0A},
                   {0x8013, 0x13},
                   {0x0001, 0x02},
                   {0x0002, 0x08},
                   {0x0000, 0},
                   {0xFFFF, 0x7FFF},
                   {0x0004, 0}}) {
        EXPECT_EQ(ClientFeatureFlags::MaskFromMessage(c.value), c.mask) << std::hex << c.value;
    }
    ClientFeatureFlags::SetMask(0x0A);
    EXPECT_TRUE(ClientFeatureFlags::Test(0x08));
    // One shared bit is enough: 0x0A and 0x18 have 0x08 in common, while 0x10 shares none.
    EXPECT_TRUE(ClientFeatureFlags::Test(0x18));
    EXPECT_FALSE(ClientFeatureFlags::Test(0x10));
    ClientFeatureFlags::Reset();
}

TEST(FeatureFlags, CharacterListSwitches)
{
    ClientFeatureFlags::SetFromCharList(0x20);
    EXPECT_EQ(ClientFeatureFlags::state().itemProperties, 1);
    EXPECT_EQ(ClientFeatureFlags::state().contextMenus, 0);
    EXPECT_EQ(ClientFeatureFlags::state().notorietyQueries, 0);
    // A new value replaces the switches instead of adding to them, so the item properties set by
    // 0x20 go off again.
    ClientFeatureFlags::SetFromCharList(0x1C);
    EXPECT_EQ(ClientFeatureFlags::state().itemProperties, 0);
    EXPECT_EQ(ClientFeatureFlags::state().contextMenus, 1);
    EXPECT_EQ(ClientFeatureFlags::state().singleCharacter, 1);
    EXPECT_EQ(ClientFeatureFlags::state().notorietyQueries, 1);
    // Forced notoriety queries count for every facet.
    SetCurrentFacet(2);
    EXPECT_TRUE(GetUsesNotoQueryByFacetId());
    // With nothing forced, the facet's own setting decides: no for facet 2, yes for facet 0.
    ClientFeatureFlags::Reset();
    EXPECT_FALSE(GetUsesNotoQueryByFacetId());
    SetCurrentFacet(0);
    EXPECT_TRUE(GetUsesNotoQueryByFacetId());
}

class AnimSetTest : public WorldFixture {};

TEST_F(AnimSetTest, NeedsTheFilesAndTheBit)
{
    // The demo has the first extra set (32/33) and the second (34/35).
    ClientFeatureFlags::SetMask(0x18);
    EXPECT_TRUE(ClientFeatureFlags::HasAnimSet(1));
    EXPECT_TRUE(ClientFeatureFlags::HasAnimSet(2));
    EXPECT_FALSE(ClientFeatureFlags::HasAnimSet(3));
    // This mask lacks 0x08, the bit of the first set, so having its files is not enough.
    ClientFeatureFlags::SetMask(0x10);
    EXPECT_FALSE(ClientFeatureFlags::HasAnimSet(1));
    ClientFeatureFlags::Reset();
}

class AnimSetMissingTest : public WorldFixture {
protected:
    void beforeOpen() override
    {
        // The files must go before the installation is opened, so that the client finds them
        // missing from the start.
        std::filesystem::remove(install + DataFileTable[32].name);
        std::filesystem::remove(install + DataFileTable[33].name);
    }
};

TEST_F(AnimSetMissingTest, BitWithoutFilesIsNotEnough)
{
    ClientFeatureFlags::SetMask(0x08);
    EXPECT_FALSE(ClientFeatureFlags::HasAnimSet(1));
    ClientFeatureFlags::Reset();
}

class BodyConversionTest : public WorldFixture {
protected:
    void TearDown() override
    {
        BodyConversionTable::Reset();
        WorldFixture::TearDown();
    }
};

TEST_F(BodyConversionTest, ReadsTheKitsLinesAndSkipsTheRest)
{
    ASSERT_TRUE(LoadBodyConversionTable());
    struct Case {
        int body, second, third;
    };
    // Column 0 holds a line's second number and column 1 its third, with -1 for no conversion.
    // Bodies outside the table, such as 70000 and -5, also get -1.
    for (Case c :
         {Case{400, 401, -1}, {9, -1, 21}, {16383, 7, 8}, {0, -1, -1}, {70000, -1, -1}, {-5, -1, -1}}) {
        EXPECT_EQ(BodyConversionTable::Get(c.body, 0), c.second) << c.body;
        EXPECT_EQ(BodyConversionTable::Get(c.body, 1), c.third) << c.body;
    }
}

TEST_F(BodyConversionTest, MissingFileConvertsNothing)
{
    // Deleting the file this late still works because the table is read by the load call below,
    // not when the installation is opened.
    std::filesystem::remove(install + BodyConversionTable::FILE_NAME);
    EXPECT_FALSE(LoadBodyConversionTable());
    EXPECT_EQ(BodyConversionTable::Get(400, 0), -1);
}

TEST_F(BodyConversionTest, OverlongLinesAreCut)
{
    // The first line has 308 characters, but its three numbers stand before the cut and still
    // count. The rest of it must be skipped up to the line end, or body 77 would not be read from
    // a line of its own.
    std::string line = "12 34 56" + std::string(300, ' ') + "\n77 1 2\n";
    BodyConversionTable::Parse(line.c_str());
    EXPECT_EQ(BodyConversionTable::Get(12, 0), 34);
    EXPECT_EQ(BodyConversionTable::Get(77, 1), 2);
}

// A damaged line is skipped or cut, and the log says which; comments, blank lines, bodies outside
// the table and lines that fill the reader's buffer exactly are the file's own and say nothing.
TEST_F(BodyConversionTest, DamagedLinesAreLogged)
{
    VTReport::setEchoToStderr(false);
    struct Case {
        std::string text;
        const char* logged; // null: nothing logged
    };
    // Five characters and 249 spaces make exactly 254, the longest line read whole. The last case
    // adds one more space and is logged.
    const std::string full = "5 6 7" + std::string(254 - 5, ' ');
    const Case cases[] = {
        {"# comment\r\n\r\n400 401 -1\r\n70000 5 5\r\n", nullptr},
        {full + "\r\n" + full + "\n", nullptr},
        {"400 401 -1\r\nnot a line\r\n12 13\r\n",
         "2 line(s) of \"bodyconv.def\" not three numbers, skipped (first: line 2)"},
        {"# comment\n" + full + " \n",
         "1 line(s) of \"bodyconv.def\" longer than 254 characters, read up to there (first: line 2)"},
    };
    for (const Case& c : cases) {
        // Puts a neutral text in the last report, since a case that logs nothing would otherwise
        // be judged by an earlier message.
        VTReport::message("BodyConversionTest: next case.\n");
        BodyConversionTable::Parse(c.text.c_str());
        const std::string last = VTReport::lastText();
        if (c.logged)
            EXPECT_NE(last.find(c.logged), std::string::npos) << last;
        else
            EXPECT_EQ(last.find("bodyconv.def"), std::string::npos) << last;
    }
    // Body 400 is not in the last text parsed, so this also shows that parsing adds to the table
    // without clearing it.
    EXPECT_EQ(BodyConversionTable::Get(400, 0), 401);
    EXPECT_EQ(BodyConversionTable::Get(5, 1), 7);
}

} // namespace
