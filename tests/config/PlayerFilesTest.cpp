/*
 * Checks the player's own files and the names that go into their paths: character names, path
 * components, hues, word lists, speech keywords, configuration and mapped files. PlayerFilesTest
 * writes a demo installation and starts the file manager on it, so that a test can load the
 * installed data, save into the user folder and load again to see which copy wins. Many round
 * trips overwrite the value in memory before the second load, so that only the file can bring it
 * back. PlayerFileMapping does without the installation and maps plain files under root.
 */
#include "datafiles/FilesFixture.h"

#include "config/PlayerFiles.h"
#include "core/PathSafety.h"
#include "datafiles/CMMF.h"
#include "datafiles/PatchFinisher.h"
#include "datakit/CoreFormats.h"
#include "datakit/DemoCopy.h"

#include <cstring>
#include <filesystem>

namespace {

// The number is ValidateName's result: 0 accepts, 1 refuses. Titles count as whole words in any
// letter case, and a hyphen ends a word, so "Tom Seer-Ann" is refused. Some names fail by their
// beginning alone ("Lordan", "GMan"), while "Merchantman" and "Smithy" pass. One closing full stop
// is allowed, but two marks in a row are not, even with a space between them as in "A. .B".
TEST(NameCheck, RefusesTitlesReservedWordsAndBadPunctuation)
{
    // The last row: a title is refused as a whole word anywhere, not only at the start.
    const std::pair<const char*, int> cases[] = {
        {"Mary-Ann", 0},  {"O'Neil", 0}, {"Tomage", 0},       {"Merchantman", 0}, {"Bob", 0},
        {"Mary--Ann", 1}, {"A. .B", 1},  {"1Bob", 1},         {"Lordan", 1},      {"Tom Mage", 1},
        {"lady Jane", 1}, {"Bob3", 1},   {"-Bob", 1},         {"Sir Frozen", 1},  {"Bob the Smith", 1},
        {"", 1},          {"Bob.", 0},   {"Bob..", 1},        {"Smithy", 0},      {"GMan", 1},
        {"Anna Lady", 1}, {"Bob GM", 1}, {"Tom Seer-Ann", 1}, {"Ann Ladyship", 0}};
    for (auto [name, refused] : cases)
        EXPECT_EQ(ValidateName(name), refused) << name;
    EXPECT_EQ(ValidateName(nullptr), 1);
}

TEST(NameCheck, CaseInsensitiveSearchFindsTheFirstMatch)
{
    // The match at 4 is reported, not the later one at 9.
    EXPECT_EQ(BoyerMooreFindNoCase("MAGE", "tom mage mage"), 4);
    EXPECT_EQ(BoyerMooreFindNoCase("abc", "ab"), -1);
    EXPECT_EQ(BoyerMooreFindNoCase("x", ""), -1);
}

TEST(PathSafety, ComponentsCannotLeaveTheirFolder)
{
    // A separator, a dot or a closing space becomes "_", and a run of them becomes one: "x\..\y"
    // gives "x_y_". Names changed in this way also end in "_", but a dropped tab or a cut at 29
    // characters adds none. A name of dots alone, or an empty one, becomes "_unnamed_".
    const std::pair<const char*, const char*> cases[] = {
        {"Hero", "Hero"},
        {"Mr.Smith", "Mr_Smith_"},
        {"..", "_unnamed_"},
        {".", "_unnamed_"},
        {"", "_unnamed_"},
        {"a/b", "a_b_"},
        {"/etc/passwd", "etc_passwd_"},
        {"x\\..\\y", "x_y_"},
        {"Bob ", "Bob_"},
        {"tab\tname", "tabname"},
        {"A name that is much longer than allowed", "A name that is much longer th"}};
    for (auto [in, out] : cases)
        EXPECT_EQ(SafePathComponent(in), out) << in;
}

class PlayerFilesTest : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        // The files have to exist before the manager starts. If writing them fails, the assertion
        // leaves SetUp and the test body is not run.
        ASSERT_TRUE(datakit::WriteDemoInstallation(install));
        FileManager::startup();
    }
};

TEST_F(PlayerFilesTest, CharacterDataFromTheInstallationThenTheCharactersOwnCopy)
{
    ASSERT_TRUE(CharData::Load());
    EXPECT_EQ(CharData::state().SpeechHue[0], 100);
    EXPECT_EQ(CharData::state().EmoteHue[4], 204);
    LoginConfig::state().AccountName = "a";
    LoginConfig::state().ShardName = "s";
    LoginConfig::state().CharacterName = "c";
    // A negative hue shows that the value is stored as it stands, with its sign and without
    // clamping.
    CharData::state().SpeechHue[1] = -7;
    ASSERT_TRUE(CharData::Save());
    EXPECT_TRUE(std::filesystem::exists(user + "Desktop/a/s/c/chardata.ksd"));
    CharData::state().SpeechHue[1] = 0;
    ASSERT_TRUE(CharData::Load());
    EXPECT_EQ(CharData::state().SpeechHue[1], -7);
    // A short file keeps the defaults.
    writeFile(user + "Desktop/a/s/c/chardata.ksd", "abc");
    // The array still held -7 before this call, so the failed load has put the default in and not
    // left the old value.
    EXPECT_FALSE(CharData::Load());
    EXPECT_EQ(CharData::state().SpeechHue[1], CharData::DEFAULT_SPEECH_HUE);
}

// A character whose own folder cannot be made (a file stands where it would go) keeps its hues in
// the shared copy, which the next load finds in place of the character's own.
TEST_F(PlayerFilesTest, CharacterDataFallsBackToTheSharedCopyWhenItsFolderCannotBeMade)
{
    LoginConfig::state().AccountName = "a";
    LoginConfig::state().ShardName = "s";
    LoginConfig::state().CharacterName = "c";
    std::filesystem::create_directories(user + "Desktop/a");
    writeFile(user + "Desktop/a/s", "not a folder");
    CharData::state().SpeechHue[1] = -7;
    CharData::state().EmoteHue[3] = 1234;
    // Save reports success as long as one copy was written, so its result does not tell the caller
    // which one.
    ASSERT_TRUE(CharData::Save());
    EXPECT_FALSE(std::filesystem::exists(user + "Desktop/a/s/c/chardata.ksd"));
    ASSERT_TRUE(std::filesystem::exists(user + "chardata.ksd"));
    CharData::state().SpeechHue[1] = 0;
    CharData::state().EmoteHue[3] = 0;
    ASSERT_TRUE(CharData::Load());
    EXPECT_EQ(CharData::state().SpeechHue[1], -7);
    EXPECT_EQ(CharData::state().EmoteHue[3], 1234);
}

TEST_F(PlayerFilesTest, WordListsReadTheKitsFilesAndRoundTrip)
{
    WordLists::LoadWordLists();
    EXPECT_EQ(WordLists::state().ObsceneWords, (std::vector<std::u16string>{u"badword", u"worse"}));
    ASSERT_EQ(WordLists::state().Ignored.size(), 2u);
    EXPECT_EQ(WordLists::state().Ignored[1].name, "Noisy");
    // This id has its top bit set, so it matches only if all 32 bits survive the reading.
    EXPECT_TRUE(WordLists::IsIgnored(0xABCDEF01));
    EXPECT_FALSE(WordLists::IsIgnored(1));

    WordLists::state().ObsceneWords.push_back(u"third");
    WordLists::state().Ignored.push_back({"New", 77});
    ASSERT_TRUE(WordLists::SaveWordList(0));
    ASSERT_TRUE(WordLists::SaveWordList(1));
    // Loading replaces the lists. If it appended to those in memory, there would be more than
    // three words afterwards.
    WordLists::LoadWordLists();
    EXPECT_EQ(WordLists::state().ObsceneWords.size(), 3u);
    EXPECT_TRUE(WordLists::IsIgnored(77));
    EXPECT_EQ(readFile(install + "ignore.lst").size(), 68u); // the installation is never rewritten
}

TEST_F(PlayerFilesTest, ObsceneListSeparatorsAndLimits)
{
    std::vector<std::u16string> words;
    // Word i is 1 + i % 40 characters long, so lengths run from 1 to 40 and word 35 has 36, enough
    // to be cut. Ninety words are also more than the list keeps.
    for (int i = 0; i < 90; ++i)
        words.push_back(u"w" + std::u16string(static_cast<size_t>(i % 40), u'x'));
    datakit::Bytes bytes = datakit::ObsceneWordList(words);
    // The list goes into the user folder, where it is found in place of the installed one, and has
    // a stray byte after its last entry.
    writeFile(user + "vtbscene.lst", std::string(bytes.begin(), bytes.end()) + "\x01");
    WordLists::LoadWordLists();
    ASSERT_EQ(WordLists::state().ObsceneWords.size(), WordLists::MAX_OBSCENE_WORDS);
    EXPECT_EQ(WordLists::state().ObsceneWords[35].size(), WordLists::MAX_WORD_LENGTH);
}

TEST_F(PlayerFilesTest, SpeechKeywordsAreReadAndATruncatedRecordEndsTheTable)
{
    std::vector<SpeechKeyword> words = LoadSpeechKeywords();
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[2].id, 0x123);
    EXPECT_EQ(words[2].text, "vendor buy");
    datakit::Bytes bytes = datakit::SpeechKeywords({{1, "one"}, {2, "two"}});
    // One byte less leaves the second record incomplete. It is dropped whole and not returned with
    // shortened text, while the record before it is kept.
    bytes.resize(bytes.size() - 1);
    std::vector<SpeechKeyword> cut = ParseSpeechKeywords(bytes.data(), bytes.size());
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].text, "one");
    EXPECT_TRUE(ParseSpeechKeywords(bytes.data(), 3).empty());
}

TEST_F(PlayerFilesTest, InstallationPathsWithoutAMediumFolder)
{
    EXPECT_EQ(get_HDpath("art.ksd"), install + "art.ksd");
    // Without a medium folder the bare name comes back, and this is no fatal error.
    EXPECT_EQ(get_CDpath("art.ksd"), "art.ksd");
    EXPECT_EQ(reports.fatals(), 0);
}

TEST_F(PlayerFilesTest, KitsConfigurationLoginAndEditionFilesReadBack)
{
    ASSERT_TRUE(ReadConfig("vt.cfg", true));
    EXPECT_EQ(Options::state().SoundVol, 200);
    EXPECT_EQ(Options::state().ClientLogin, 2);
    // The name of this file comes from the configuration read above, so the two reads cannot
    // change places.
    ASSERT_TRUE(ReadConfig(Options::state().LoginServerFile.c_str(), false));
    ASSERT_EQ(LoginConfig::state().LoginServers.size(), 1u);
    EXPECT_EQ(LoginConfig::state().LoginServers[0].port, 2593);
    EXPECT_EQ(LoginConfig::state().LoginServers[0].address[0], 127);
    std::vector<VersionRecord> records;
    ASSERT_TRUE(ReadVersionInfo(install + "verinfo", records));
    ASSERT_EQ(records.size(), 5u);
    EXPECT_TRUE(records[0].isHeader);
    EXPECT_EQ(records[2].name, "data");
    EXPECT_EQ(records[2].number, 3);
}

class PlayerFileMapping : public FilesFixture {};

TEST_F(PlayerFileMapping, ReadOnlyMappingsReopenAndRefuseReadsOutside)
{
    writeFile(root + "/m.bin", "0123456789");
    CMMF m((root + "/m.bin").c_str());
    ASSERT_NE(m.Open(false), nullptr);
    // The fourth byte stays zero and ends the three characters read as a string.
    char buf[4] = {};
    // Offset 7 plus 3 is exactly the size of 10. Offset 8 plus 3 is 11, and such a read is refused
    // whole with 0, not shortened to two bytes.
    EXPECT_EQ(m.Read(7, 3, buf), 3);
    EXPECT_STREQ(buf, "789");
    EXPECT_EQ(m.Read(8, 3, buf), 0);
    EXPECT_EQ(m.Read(-1, 1, buf), 0);
    m.Close();
    EXPECT_EQ(m.view(), nullptr);
    // Close drops the view but keeps the name, so the same object can be opened again.
    ASSERT_NE(m.Open(false), nullptr);
    EXPECT_EQ(m.size(), 10);

    CMMF missing((root + "/none.bin").c_str());
    EXPECT_EQ(missing.Open(false), nullptr);
    writeFile(root + "/empty.bin", "");
    CMMF empty((root + "/empty.bin").c_str());
    // An empty file has nothing to map and fails just as a missing one does.
    EXPECT_EQ(empty.Open(false), nullptr);
}

TEST_F(PlayerFileMapping, WritableMappingGrowsTheFileAndWritesBackOnDestruction)
{
    std::string path = root + "/w.bin";
    {
        // The inner scope ends the mapping before the file is read back, since destruction is what
        // writes it out. The file does not exist yet and is made 4096 bytes long, so the write at
        // 4000 falls inside it.
        CMMF_Wr w(path.c_str(), 4096);
        uint8_t* view = w.Open();
        ASSERT_NE(view, nullptr);
        std::memcpy(view + 4000, "tail", 4);
    }
    std::string bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 4096u);
    EXPECT_EQ(bytes.substr(4000, 4), "tail");
    {
        CMMF_Wr w(path.c_str(), 16); // a longer file keeps its length
        uint8_t* view = w.Open();
        ASSERT_NE(view, nullptr);
        std::memcpy(view, "head", 4);
    }
    bytes = readFile(path);
    EXPECT_EQ(bytes.size(), 4096u);
    EXPECT_EQ(bytes.substr(0, 4), "head");
}

} // namespace
