// The professions file: its loose grammar line by line, the skill-name table, the parent links,
// and loading from the installation (once, and again after a failed open).
#include "datafiles/FilesFixture.h"

#include "core/FileManager.h"
#include "core/VTReport.h"
#include "datakit/CreationData.h"
#include "frontend/ProfessionFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using ProfessionGump::state;

// Reads a profession text into a fresh list, as the file would give it.
void Read(const std::string& text)
{
    // The list is shared state, so records from an earlier Read in the same test would otherwise
    // be counted with the new ones.
    ProfessionGump::Reset();
    FILE* f = tmpfile();
    // A failed assertion returns from this helper only; the calling test goes on and then meets an
    // empty list.
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    // The position is at the end after writing, and C requires a repositioning call between
    // writing to a stream and reading from it.
    std::rewind(f);
    ProfessionGump::ReadProfessions(f);
    // The reader leaves the stream open for its caller. Closing it also deletes the temporary
    // file.
    std::fclose(f);
}

class ProfessionFile : public ::testing::Test {
protected:
    // Empties the shared list after each test, so that no test depends on which one ran before it.
    void TearDown() override { ProfessionGump::Reset(); }
};

TEST_F(ProfessionFile, KeyLinesFillTheOpenRecord)
{
    // Two blocks with one oddity per line: keys in mixed case, values with and without quotes,
    // numbers with trailing letters, an unknown stat and skill, a line that is no key and a blank
    // one. None of these may stop the reading of the lines after it.
    Read("Begin\n"
         "  name \"knight\"\n"
         "  TrueName \"The Knight  End\"\n" // "End" closes the block at this line
         "Begin\n"
         "  Name knight2\n"
         "  TrueName \"Sir and Dame\"\n"
         "  DESC -12abc\n"
         "  NameId 1061171\n"
         "  DescId zz\n"
         "  TopLevel true\n"
         "  TopLevel false\n" // does not clear it
         "  Gump 5591\n"
         "  Type category\n"
         "  Children alpha, beta.gamma\n"
         "  Stat str 45\n"
         "  Stat Luck 90\n"
         "  Stat DEX 70000\n"
         "  Skill Magery 50\n"
         "  Skill magery, 50\n"
         "  Skill Juggling 50\n"
         "  this is no key\n"
         "\n"
         "End\n");
    ASSERT_EQ(state().list.size(), 2u);
    const ProfessionEntry& first = *state().list[0];
    EXPECT_EQ(first.name, "knight");
    // The TrueName line contains "End", so it is taken as the block's close and its text is never
    // stored.
    EXPECT_EQ(first.trueName, "");

    const ProfessionEntry& r = *state().list[1];
    EXPECT_EQ(r.name, "knight2");
    EXPECT_EQ(r.trueName, "Sir and Dame");
    // Reading the number stops at the first character that doesn't fit, so "-12abc" gives -12,
    // while "zz" for DescId gives 0.
    EXPECT_EQ(r.value, -12);
    EXPECT_EQ(r.captionId, 1061171);
    EXPECT_EQ(r.descriptionId, 0);
    EXPECT_TRUE(r.topLevel);
    EXPECT_EQ(r.iconArt, 5591);
    EXPECT_TRUE(r.category);
    EXPECT_EQ(r.children, (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(r.strength, 45);
    // Stats are kept in 16 bits and wrap instead of being clamped: 70000 - 65536 = 4464.
    EXPECT_EQ(r.dexterity, uint16_t(70000));
    EXPECT_EQ(r.intelligence, 0);
    // Each Skill line adds an entry, even a repeated skill or one whose name is unknown. The comma
    // after "magery" is a separator and not part of the name.
    ASSERT_EQ(r.skills.size(), 3u);
    EXPECT_EQ(r.skills[0].skill, 25);
    EXPECT_EQ(r.skills[0].value, 50);
    EXPECT_EQ(r.skills[1].skill, 25);
    EXPECT_EQ(r.skills[1].value, 50);
    EXPECT_EQ(r.skills[2].skill, ProfessionGump::UNKNOWN_SKILL);
    EXPECT_EQ(r.skills[2].value, 50);
}

struct BlockCase {
    const char* name;
    const char* text;
    std::vector<std::string> names; // the list's names in order
};

// The fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base. The reset in TearDown is inherited.
class ProfessionBlocks : public ProfessionFile, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(ProfessionBlocks, OpenAndCloseOnTheirWords)
{
    Read(GetParam().text);
    std::vector<std::string> names;
    for (const ProfessionEntry* r : state().list)
        names.push_back(r->name);
    EXPECT_EQ(names, GetParam().names);
}

// "Begin" and "End" count wherever they stand in a line, but only in this case, and "Begin" wins
// when both are present. "End" appends the open record without letting go of it: a second "End"
// lists it again, and a later "Name c" renames the entry already in the list. A new "Begin" drops
// a record that was not ended, and so does the end of the file.
const BlockCase BLOCKS[] = {
    {"empty_file", "", {}},
    {"no_begin", "Name a\nEnd\nEnd\n", {}},
    {"lower_case_words_are_values", "Begin\nName begin_end\nTrueName \"the end\"\nEnd\n", {"begin_end"}},
    {"begin_and_end_on_one_line_starts_a_block", "Begin\nName a\nBeginEnd\nName b\nEnd\n", {"b"}},
    {"unended_block_is_dropped", "Begin\nName a\nBegin\nName b\nEnd\n", {"b"}},
    {"second_end_appends_again", "Begin\nName a\nEnd\nEnd\n", {"a", "a"}},
    {"keys_after_end_still_change_it", "Begin\nName a\nEnd\nName c\nBegin\nName b\n", {"c"}},
    {"last_line_without_break", "Begin\r\nName a\r\nEnd", {"a"}},
};

INSTANTIATE_TEST_SUITE_P(Grammar, ProfessionBlocks, ::testing::ValuesIn(BLOCKS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfessionFile, LongTextsAreCutAndLongLinesSplit)
{
    // A run of one letter holds no key, "Begin" or "End", so whatever part of the line spills over
    // into the next read changes nothing.
    const std::string longName(300, 'n');
    Read("Begin\nName " + longName + "\nTrueName \"" + std::string(200, 't') + "\"\nEnd\n");
    ASSERT_EQ(state().list.size(), 1u);
    EXPECT_EQ(state().list[0]->name, std::string(ProfessionEntry::TEXT_MAX, 'n'));
    EXPECT_EQ(state().list[0]->trueName, std::string(ProfessionEntry::TEXT_MAX, 't'));
}

TEST_F(ProfessionFile, SkillNamesFollowTheServersNumbers)
{
    // Case is ignored but the whole name must match: both the shortened "Mager" and "Magery " with
    // a trailing space give -1, as does an empty name.
    const std::pair<const char*, int> cases[] = {
        {"Alchemy", 0}, {"magery", 25}, {"CHIVALRY", 51}, {"EvaluateIntelligence", 16},
        {"Focus", 50},  {"", -1},       {"Mager", -1},    {"Magery ", -1},
    };
    for (const auto& [name, number] : cases)
        EXPECT_EQ(ProfessionGump::SkillNumberFromName(name), number) << name;
}

TEST_F(ProfessionFile, ChildrenGetTheLastCategoryNamingThemAsParent)
{
    // "top" names "Mid" before that record appears, and "ghost" has no record at all. Both "mid"
    // and the later "other" claim "leaf", so the last one must win.
    Read("Begin\nName top\nChildren Mid, ghost\nEnd\n"
         "Begin\nName mid\nChildren leaf\nEnd\n"
         "Begin\nName leaf\nEnd\n"
         "Begin\nName other\nChildren LEAF\nEnd\n");
    // Linking waits until the whole list is read, since a child may stand after its category. The
    // second call shows that repeating it does no harm.
    ProfessionGump::LinkParents();
    ProfessionGump::LinkParents();
    ProfessionEntry* top = ProfessionGump::FindProfession("top");
    ProfessionEntry* mid = ProfessionGump::FindProfession("MID");
    ProfessionEntry* leaf = ProfessionGump::FindProfession("leaf");
    // All three are dereferenced or compared below, so a failed lookup has to end the test here.
    ASSERT_TRUE(top && mid && leaf);
    EXPECT_EQ(top->parent, nullptr);
    EXPECT_EQ(mid->parent, top);
    EXPECT_EQ(leaf->parent, ProfessionGump::FindProfession("other"));
}

class ProfessionLoading : public FilesFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the reset and the file manager's
        // start both happen within its lifetime.
        FilesFixture::SetUp();
        ProfessionGump::Reset();
        FileManager::startup();
    }
    void TearDown() override
    {
        ProfessionGump::Reset();
        FilesFixture::TearDown();
    }
};

TEST_F(ProfessionLoading, AMissingFileLeavesTheListEmptyUntilALaterTryFindsIt)
{
    // No professions file has been written yet, so this load fails to open it.
    ProfessionGump::LoadProfessions();
    EXPECT_TRUE(state().list.empty());
    // One whole line in the log: it names the file and ends, so the next report starts its own.
    const std::string report = VTReport::lastText();
    EXPECT_NE(report.find(ProfessionGump::FILE_NAME), std::string::npos) << report;
    // Has to be an ASSERT, because calling back() on an empty string is undefined.
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back(), '\n') << report;

    writeFile(install + ProfessionGump::FILE_NAME, datakit::ProfessionsText());
    ProfessionGump::LoadProfessions();
    ASSERT_EQ(state().list.size(), 5u);
    // A loaded list is kept: a changed file is not read again.
    writeFile(install + ProfessionGump::FILE_NAME, "Begin\nName x\nEnd\n");
    // The file now holds a single record, so a count that stays at five shows that it was not read
    // again.
    ProfessionGump::LoadProfessions();
    EXPECT_EQ(state().list.size(), 5u);

    ProfessionGump::LinkParents();
    const ProfessionEntry* smith = ProfessionGump::FindProfession("smith");
    ASSERT_NE(smith, nullptr);
    ASSERT_NE(smith->parent, nullptr);
    // Recognises the parent by its number, the value that a record's Desc line sets, and not by
    // its name.
    EXPECT_EQ(smith->parent->value, datakit::DemoProfessions::CRAFTERS);
    EXPECT_EQ(smith->skills.size(), 3u);
}

} // namespace
