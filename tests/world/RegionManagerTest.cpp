// The region file in its three layouts from the data kit, the records the table keeps and the
// ones it passes over, and the start-up against the demo installation.
#include "WorldFixture.h"

#include "datakit/RegionDemo.h"
#include "world/RegionManager.h"

#include <gtest/gtest.h>

namespace {

using datakit::RegionDesc;
using datakit::RegionLayout;

class RegionManagerTest : public WorldFixture {
protected:
    void TearDown() override
    {
        // The region table is reached through static calls and outlives the fixture object, so it
        // is emptied here; otherwise the next test would find this one's records.
        RegionManager::shutdown();
        WorldFixture::TearDown();
    }
    // Returns the count ReadRegions reports, which is the number of records stored and not the
    // number of regions held: a record that replaces another counts again.
    static int Read(const datakit::Bytes& file)
    {
        return RegionManager::ReadRegions(file.data(), file.size());
    }
};

TEST_F(RegionManagerTest, ReadsEachLayoutsFields)
{
    // Every number differs from the others, so a field read from a wrong offset shows up as a
    // mismatch. Fields a layout does not carry must read as zero or empty: B drops the third of
    // the later values, so 12 comes back as 0.
    const RegionDesc town{7, "Demo Town", {1, 2, 3, 4, 5, 6}, "Square", {10, 11, 12}, 9, 13};
    struct Case {
        const char* name;
        RegionLayout layout;
        const char* second;
        uint16_t more[3];
        uint8_t flag;
        uint16_t last;
    } cases[] = {
        {"A: no marker, no second part", RegionLayout::A, "", {0, 0, 0}, 0, 0},
        {"B: two values and the byte", RegionLayout::B, "Square", {10, 11, 0}, 9, 0},
        {"C: every field", RegionLayout::C, "Square", {10, 11, 12}, 9, 13},
    };
    for (const Case& c : cases) {
        // Each layout stores its record under index 7, so without emptying the table Get(7) could
        // return the previous case's record.
        RegionManager::shutdown();
        EXPECT_EQ(Read(datakit::RegionsFile(c.layout, {town})), 1) << c.name;
        const RegionRecord* r = RegionManager::Get(7);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_STREQ(r->name, "Demo Town") << c.name;
        EXPECT_EQ(r->values[5], 6) << c.name;
        EXPECT_STREQ(r->secondName, c.second) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(r->moreValues[i], c.more[i]) << c.name << " " << i;
        EXPECT_EQ(r->flag, c.flag) << c.name;
        EXPECT_EQ(r->lastValue, c.last) << c.name;
    }
}

TEST_F(RegionManagerTest, RecordsPassedOverOrReplaced)
{
    // A first word of 0xFACD is a name's first bytes: layout A from offset 0.
    datakit::Bytes a =
        datakit::RegionsFile(RegionLayout::A, {{3, std::string("\xCD\xFA", 2) + "x", {}, "", {}, 0, 0}});
    EXPECT_EQ(Read(a), 1);
    ASSERT_NE(RegionManager::Get(3), nullptr);

    RegionManager::shutdown();
    const std::vector<RegionDesc> regions{
        {4, "first", {}, "", {}, 0, 0}, {9000, "outside", {}, "", {}, 0, 0}, {4, "later", {}, "", {}, 0, 0}};
    datakit::Bytes c = datakit::RegionsFile(RegionLayout::C, regions);
    // Index 4 is stored twice and 9000 is passed over, which makes 2; Count() below sees a single
    // occupied index.
    EXPECT_EQ(Read(c), 2) << "an index past the table is skipped";
    EXPECT_STREQ(RegionManager::Get(4)->name, "later") << "a later record with the same index replaces it";
    EXPECT_EQ(RegionManager::Count(), 1);

    // A name of all 40 bytes is still terminated; a truncated last record is not stored.
    RegionManager::shutdown();
    datakit::Bytes full = datakit::RegionsFile(
        RegionLayout::B, {{1, std::string(40, 'n'), {}, "", {}, 0, 0}, {2, "cut", {}, "", {}, 0, 0}});
    // One missing byte is enough to make the second record incomplete, while the first is kept.
    full.pop_back();
    EXPECT_EQ(Read(full), 1);
    // Building a string from the array stops at the terminator, so equality shows one directly
    // after the 40th character.
    EXPECT_EQ(std::string(RegionManager::Get(1)->name), std::string(40, 'n'));
    EXPECT_EQ(RegionManager::Get(2), nullptr);
    // One byte is only half of the 16-bit first word.
    EXPECT_EQ(Read({0x01}), 0) << "a file without its first word holds nothing";
}

TEST_F(RegionManagerTest, StartupReadsTheDemoFile)
{
    RegionManager::startup();
    EXPECT_EQ(RegionManager::Count(), 2);
    ASSERT_NE(RegionManager::Get(5), nullptr);
    EXPECT_STREQ(RegionManager::Get(5)->secondName, "Hilltop");
    EXPECT_EQ(RegionManager::Get(5)->moreValues[2], 9);
}

} // namespace
