// The skill names from the data files, the groups file in both forms with its bad-file rules and
// its atomic, per-character save, group deletion's renumbering and the change report.
#include "KitWindowFixture.h"

#include "core/SafeFile.h"
#include "datakit/SkillWindowData.h"
#include "gumps/TextManager.h"
#include "world/Mobile.h"

#include <cstring>
#include <filesystem>

namespace {

using SkillTable::Groups;

// Gives one entry per skill, all in the same group. Callers then change single entries, so
// whatever a check finds there comes from that one change.
std::vector<int32_t> GroupNumbers(int32_t fill)
{
    return std::vector<int32_t>(SkillTable::SKILLS, fill);
}

class SkillTableTest : public KitWindowFixture {
protected:
    // The path is asked for at the moment of the call, so a test that wants a character's own
    // folder has to set the login names first. A failed write marks the test as failed but returns
    // from this helper alone; the test body goes on.
    void writeGroupsFile(const datakit::Bytes& bytes)
    {
        ASSERT_TRUE(WriteFileAtomic(SkillTable::GroupsPath(), std::string(bytes.begin(), bytes.end())));
    }
    std::vector<std::string> journalTexts()
    {
        std::vector<std::string> out;
        for (const JournalEntry& e : TextManager::Journal())
            out.push_back(e.text);
        return out;
    }
};

TEST_F(SkillTableTest, NamesComeFromTheDataFilesAndOrderTheListing)
{
    SkillTable::LoadSkillNames();
    // Samples both ends of the table, 0 and 51, with two skills between them.
    for (int s : {0, 3, 14, 51}) {
        EXPECT_EQ(SkillTable::Name(s), datakit::DemoSkillName(s)) << s;
        EXPECT_EQ(SkillTable::UseFlags(s), datakit::DemoSkillUseFlags(s)) << s;
    }
    // order holds skill numbers sorted by name. Each neighbouring pair is compared, which is
    // enough to prove the whole list sorted; equal names are allowed. The loop stops one short
    // because it reads i + 1.
    const int* order = SkillTable::state().order;
    for (int i = 0; i + 1 < SkillTable::SKILLS; ++i)
        EXPECT_LE(std::strcmp(SkillTable::Name(order[i]), SkillTable::Name(order[i + 1])), 0) << i;
    // Numbers just outside 0..51 give an empty string and not null: EXPECT_STREQ against "" would
    // fail on a null pointer.
    EXPECT_STREQ(SkillTable::Name(-1), "");
    EXPECT_STREQ(SkillTable::Name(52), "");
}

// wide chooses the form of the file that is read. The form written back is narrow in both cases.
struct GoodFile {
    const char* label;
    bool wide;
};

class SkillGroupsRoundTrip : public SkillTableTest, public ::testing::WithParamInterface<GoodFile> {};

TEST_P(SkillGroupsRoundTrip, ReadsAndWritesBackTheNarrowForm)
{
    std::vector<int32_t> groupOf = GroupNumbers(0);
    // Skill 51 is the last entry, so a reader that stops early or is shifted by one shows up
    // there.
    groupOf[5] = 1;
    groupOf[51] = 2;
    // Three groups but two names: the first group's name is not passed in, and after the load it
    // is "Miscellaneous". The second name is longer than a name slot, so the load has to cut it to
    // its first 16 characters, "A name longer th".
    writeGroupsFile(
        datakit::SkillGroupsFile(3, {"Crafting", "A name longer than sixteen"}, groupOf, GetParam().wide));
    SkillTable::LoadSkillGroups();
    const Groups& g = SkillTable::state().groups;
    ASSERT_EQ(g.count, 3);
    EXPECT_EQ(g.names[0], "Miscellaneous");
    EXPECT_EQ(g.names[1], "Crafting");
    EXPECT_EQ(g.names[2], "A name longer th");
    EXPECT_EQ(g.groupOf[5], 1);
    EXPECT_EQ(g.groupOf[51], 2);
    EXPECT_EQ(g.groupOf[0], 0);

    ASSERT_TRUE(SkillTable::SaveSkillGroups());
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(SkillTable::GroupsPath(), saved));
    // The expected bytes are narrow whatever form was read, with the name already cut to 16
    // characters. A wide file is therefore converted by its first save, and the cut part of a long
    // name is gone from disk as well.
    const datakit::Bytes narrow =
        datakit::SkillGroupsFile(3, {"Crafting", "A name longer th"}, groupOf, false);
    EXPECT_EQ(saved, std::string(narrow.begin(), narrow.end()));
}

// The label becomes part of the test's name, so labels must be unique within the suite and use
// just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Forms, SkillGroupsRoundTrip,
                         ::testing::Values(GoodFile{"narrow", false}, GoodFile{"wide", true}),
                         [](const auto& info) { return std::string(info.param.label); });

struct BadFile {
    const char* label;
    datakit::Bytes bytes;
};

class SkillGroupsBadFile : public SkillTableTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SkillGroupsBadFile, LeavesTheDefaults)
{
    // Something other than the defaults first, so that a half-applied file would show.
    SkillTable::state().groups.count = 4;
    SkillTable::state().groups.groupOf[7] = 3;
    writeGroupsFile(GetParam().bytes);
    SkillTable::LoadSkillGroups();
    const Groups& g = SkillTable::state().groups;
    // A refused file does not keep what was in memory: the count of 4 and skill 7's group set
    // above must both be gone, leaving one group that holds all skills.
    EXPECT_EQ(g.count, 1);
    EXPECT_EQ(g.names[0], "Miscellaneous");
    for (int32_t group : g.groupOf)
        EXPECT_EQ(group, 0);
}

// Works on its own copy, so the caller's bytes stay whole. cut must not exceed the size, since the
// unsigned subtraction would wrap to a huge length. A cut of 0 returns the bytes unchanged.
datakit::Bytes Truncated(datakit::Bytes b, size_t cut)
{
    b.resize(b.size() - cut);
    return b;
}

// Puts one skill from the middle of the table into the given group, so that a single wrong number
// has to be enough to refuse the whole file.
std::vector<int32_t> WithOne(int32_t value)
{
    std::vector<int32_t> g = GroupNumbers(0);
    g[20] = value;
    return g;
}

// A count has to lie in 1..12, so 0, 13 and -5 are refused; the thirteen case carries twelve
// names, which with the unnamed first group makes a complete file apart from its count. With a
// count of 2 the valid groups are 0 and 1, so 2 is the first one too high. short_names passes no
// group numbers at all, which is why its cut is 0. The wide form has its own cases because both
// forms must apply the same rules.
INSTANTIATE_TEST_SUITE_P(
    Files, SkillGroupsBadFile,
    ::testing::Values(
        BadFile{"count_zero", datakit::SkillGroupsFile(0, {}, GroupNumbers(0), false)},
        BadFile{"count_thirteen",
                datakit::SkillGroupsFile(13, std::vector<std::string>(12, "G"), GroupNumbers(0), false)},
        BadFile{"count_negative", datakit::SkillGroupsFile(-5, {}, GroupNumbers(0), false)},
        BadFile{"wide_count_zero", datakit::SkillGroupsFile(0, {}, GroupNumbers(0), true)},
        BadFile{"group_past_count", datakit::SkillGroupsFile(2, {"One"}, WithOne(2), false)},
        BadFile{"group_negative", datakit::SkillGroupsFile(2, {"One"}, WithOne(-1), false)},
        BadFile{"short_numbers", Truncated(datakit::SkillGroupsFile(2, {"One"}, GroupNumbers(1), false), 1)},
        BadFile{"short_names", Truncated(datakit::SkillGroupsFile(3, {"One", "Two"}, {}, false), 0)},
        BadFile{"wide_short", Truncated(datakit::SkillGroupsFile(2, {"One"}, GroupNumbers(1), true), 3)},
        BadFile{"only_mark", datakit::Bytes{0xFF, 0xFF, 0xFF, 0xFF}}, BadFile{"empty", datakit::Bytes{}}),
    [](const auto& info) { return std::string(info.param.label); });

// Each login name becomes one folder. "acct" needs no change and stays as it is. The slash in
// "Sh/ard" would make an extra folder, so it turns into an underscore and another is added at the
// end. The name ".." would climb out of the shard's folder and is replaced as a whole by
// "_unnamed_".
TEST_F(SkillTableTest, SavesUnderTheSanitizedCharacterFolderThroughATemporaryFile)
{
    LoginConfig::state().AccountName = "acct";
    LoginConfig::state().ShardName = "Sh/ard";
    LoginConfig::state().CharacterName = "..";
    const std::string path = SkillTable::GroupsPath();
    EXPECT_EQ(path, user + "Desktop/acct/Sh_ard_/_unnamed_/skillgrp.ksd");
    // Adding a group makes the state differ from the defaults, so the saved bytes show that real
    // state was written. The result is the new group's index, 1, because group 0 is there from the
    // start.
    ASSERT_EQ(SkillTable::AddGroup(), 1);
    ASSERT_TRUE(SkillTable::SaveSkillGroups());
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(path, saved));
    EXPECT_EQ(saved, SkillTable::SerializeSkillGroups(SkillTable::state().groups));
    // Nothing but the file itself is left in its folder.
    int files = 0;
    // The bool adds 0 or 1. A temporary file left beside the saved one would make the total 2.
    for (const auto& e : std::filesystem::directory_iterator(path.substr(0, path.find_last_of('/'))))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);

    // A save that cannot write leaves the old file whole.
    std::filesystem::permissions(path.substr(0, path.find_last_of('/')),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Makes memory differ from the disk, so that a file touched by the failed save could be told
    // from the old one.
    SkillTable::RenameGroup(1, "Changed");
    // The result is held and not asserted here, because an ASSERT would leave the test before the
    // folder gets its permissions back.
    const bool wrote = SkillTable::SaveSkillGroups();
    std::filesystem::permissions(path.substr(0, path.find_last_of('/')), std::filesystem::perms::owner_all);
    if (!wrote) {
        std::string after;
        ASSERT_TRUE(ReadWholeFile(path, after));
        EXPECT_EQ(after, saved);
    }
}

// The two flags set up the obstacles, the last two fields say what must follow. saved is false
// exactly when writtenTo is empty, so a save that wrote nothing has to say so.
struct SaveFallbackCase {
    const char* label;
    bool characterFolderBlocked;
    bool sharedFileBlocked;
    bool saved;
    const char* writtenTo; // "character", "shared" or "" (nothing written)
};

class SkillGroupsSaveFallback : public SkillTableTest, public ::testing::WithParamInterface<SaveFallbackCase> {};

// A path is blocked by a regular file where its folder has to be (or a folder where the file goes),
// which stops even a privileged writer.
TEST_P(SkillGroupsSaveFallback, WritesWhereTheNextLoadLooks)
{
    const SaveFallbackCase& c = GetParam();
    LoginConfig::state().AccountName = "acct";
    LoginConfig::state().ShardName = "Shard";
    LoginConfig::state().CharacterName = "Hero";
    const std::string character = SkillTable::GroupsPath();
    const std::string shared = UserPath("skillgrp.ksd");
    // If both paths were the same, the checks on where the file went would prove nothing.
    ASSERT_NE(character, shared);
    // A regular file named after the account takes the place of its folder, so no character folder
    // can be made below it. Its parent "Desktop" has to exist before that file can be written.
    if (c.characterFolderBlocked) {
        std::filesystem::create_directories(UserPath("Desktop"));
        ASSERT_TRUE(WriteFileAtomic(UserPath("Desktop/acct"), "not a folder"));
    }
    // Makes a folder with the file's own name. create_directories returns true just when it really
    // created something, so the assertion also shows that no file was there before.
    if (c.sharedFileBlocked)
        ASSERT_TRUE(std::filesystem::create_directories(shared));
    ASSERT_EQ(SkillTable::AddGroup(), 1);
    SkillTable::RenameGroup(1, "Kept");
    SkillTable::state().groups.groupOf[9] = 1;

    EXPECT_EQ(SkillTable::SaveSkillGroups(), c.saved);
    std::string text;
    // Here it matters just whether the file can be read. What it holds is checked by loading it
    // again below.
    EXPECT_EQ(ReadWholeFile(character, text), std::string(c.writtenTo) == "character");
    // Asks for a regular file and not for mere existence, because in the blocked case a folder
    // stands at this path.
    EXPECT_EQ(std::filesystem::is_regular_file(shared), std::string(c.writtenTo) == "shared");

    // What was written comes back at the next start; nothing written leaves the defaults.
    SkillTable::LoadSkillGroups();
    const Groups& g = SkillTable::state().groups;
    const bool written = *c.writtenTo != 0;
    EXPECT_EQ(g.count, written ? 2 : 1);
    // Memory still held "Kept" before the load, so an empty name proves that loading clears old
    // groups even when it finds no file.
    EXPECT_EQ(g.names[1], written ? "Kept" : "");
    EXPECT_EQ(g.groupOf[9], written ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, SkillGroupsSaveFallback,
                         ::testing::Values(SaveFallbackCase{"character_folder", false, false, true, "character"},
                                           SaveFallbackCase{"shared_file", true, false, true, "shared"},
                                           SaveFallbackCase{"neither", true, true, false, ""}),
                         [](const auto& info) { return std::string(info.param.label); });

// before and after list just the first skills. Those past the end of the lists are neither set nor
// checked, and no case depends on them.
struct DeleteCase {
    const char* label;
    int groups;
    int deleted;
    bool accepted;
    std::vector<int32_t> before; // groups of skills 0..n
    std::vector<int32_t> after;
    bool moved;
};

class SkillGroupDelete : public SkillTableTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(SkillGroupDelete, MovesSkillsToTheFirstGroupAndRenumbersTheLaterOnes)
{
    const DeleteCase& c = GetParam();
    Groups& g = SkillTable::state().groups;
    g.count = c.groups;
    // Names carry their original index, so after a deletion a name tells which group has moved
    // into a slot. Group 0 keeps its own name.
    for (int i = 1; i < c.groups; ++i)
        g.names[i] = "G" + std::to_string(i);
    for (size_t i = 0; i < c.before.size(); ++i)
        g.groupOf[i] = c.before[i];
    bool moved = false;
    EXPECT_EQ(SkillTable::DeleteGroup(c.deleted, &moved), c.accepted);
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(g.count, c.accepted ? c.groups - 1 : c.groups);
    for (size_t i = 0; i < c.after.size(); ++i)
        EXPECT_EQ(g.groupOf[i], c.after[i]) << i;
    // Checks the name that slid into the freed slot: deleting 1 of 4 must leave "G2" in slot 1.
    // After the last group is deleted nothing follows it, since deleted then equals the new count.
    if (c.accepted && c.deleted < g.count) {
        EXPECT_EQ(g.names[c.deleted], "G" + std::to_string(c.deleted + 1));
    }
}

// In "middle", group 1 goes, so its skill falls to 0 while groups 2 and 3 become 1 and 2: {1, 2,
// 3, 0} turns into {0, 1, 2, 0}. "empty" deletes a group without skills, so it succeeds but
// reports nothing moved. Group 0 cannot be deleted because it receives the skills of the others,
// and index 3 of 3 groups is past the end; both leave everything as it was.
INSTANTIATE_TEST_SUITE_P(Cases, SkillGroupDelete,
                         ::testing::Values(DeleteCase{"last", 4, 3, true, {1, 2, 3, 0}, {1, 2, 0, 0}, true},
                                           DeleteCase{"middle", 4, 1, true, {1, 2, 3, 0}, {0, 1, 2, 0}, true},
                                           DeleteCase{"empty", 3, 2, true, {1, 1, 0}, {1, 1, 0}, false},
                                           DeleteCase{"first", 3, 0, false, {1, 2, 0}, {1, 2, 0}, false},
                                           DeleteCase{"outside", 3, 3, false, {1, 2, 0}, {1, 2, 0}, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// Group 0 already exists, so eleven additions return 1 to 11 and fill the table. The next one
// returns -1 and must not disturb the last name.
TEST_F(SkillTableTest, AddsGroupsUpToTwelve)
{
    for (int i = 1; i < SkillTable::MAX_GROUPS; ++i)
        EXPECT_EQ(SkillTable::AddGroup(), i);
    EXPECT_EQ(SkillTable::AddGroup(), -1);
    EXPECT_EQ(SkillTable::state().groups.names[11], "New Group");
}

TEST_F(SkillTableTest, ReportsAChangeOnceTheAccumulatedDifferenceReachesTheOption)
{
    SkillTable::LoadSkillNames();
    // Skill values and this threshold are in tenths, so 10 means one whole percent and 505 reads
    // as 50.5%.
    Options::state().SkillReportDiff = 10;
    auto& value = WorldMessages::state().skills[0].value;
    value = 500;
    // The old value is read from the world state and the new one is the argument, so the report
    // has to come before the value is stored. Storing first would make the difference zero.
    SkillTable::ReportSkillChange(0, 505);
    value = 505;
    EXPECT_TRUE(journalTexts().empty());
    // The second step of 5 brings the sum to 10 and triggers the report. The text names the last
    // step, 0.5%, and not the sum of 1.0%.
    SkillTable::ReportSkillChange(0, 510);
    value = 510;
    ASSERT_EQ(journalTexts().size(), 1u);
    EXPECT_EQ(journalTexts()[0], "Your skill in Alchemy has increased by 0.5%.  It is now 51.0%.");
    EXPECT_EQ(SkillTable::state().accumulated[0], 0);
    // The accumulator restarted: a drop of 1.2 reports at once, with its own amount.
    SkillTable::ReportSkillChange(0, 498);
    ASSERT_EQ(journalTexts().size(), 2u);
    EXPECT_EQ(journalTexts()[1], "Your skill in Alchemy has decreased by 1.2%.  It is now 49.8%.");
    // No change, and numbers outside the table, report nothing.
    value = 498;
    SkillTable::ReportSkillChange(0, 498);
    SkillTable::ReportSkillChange(52, 1000);
    SkillTable::ReportSkillChange(-1, 1000);
    EXPECT_EQ(journalTexts().size(), 2u);
}

TEST_F(SkillTableTest, UseAndLockGoOutByteExact)
{
    SkillTable::SendSkillUse(25);
    SkillTable::SendSkillLock(51, 2);
    const std::vector<Bytes> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], SkillUseMessage(25));
    // The bytes are the type 0x3A, the length 6, the skill 0x0033 = 51 and the lock state 2, with
    // the high byte first.
    EXPECT_EQ(sent[1], (Bytes{0x3A, 0x00, 0x06, 0x00, 0x33, 0x02}));
    // Sending the lock for skill 51 afterwards must not replace the remembered skill.
    EXPECT_EQ(mobiles::state().lastSkillUsed, 25u);
}

} // namespace
