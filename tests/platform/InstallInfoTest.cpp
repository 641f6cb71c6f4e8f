/*
 * Checks how the installation settings are read from a text file and the environment, and how
 * single numbers are kept in the same file. Parsing is tested on strings; loading and writing use
 * a real file in a temporary folder, with FakeEnv standing in for the process environment. The two
 * uses share one file, so the tests also check that writing a number leaves the paths and comments
 * alone.
 */
#include "FailingWrites.h"
#include "FakeEnv.h"
#include "TempDir.h"

#include "core/VTReport.h"
#include "platform/InstallInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <sstream>

using namespace platform;

namespace {

struct ParseCase {
    const char* text;
    const char* exePath;
    const char* cdPath;
    const char* startPath;
};

// Printing through a std::string puts line breaks and control characters out as escapes, so a case
// stays readable on one line.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(std::string(c.text));
}

class InstallInfoParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(InstallInfoParse, ReadsTheKnownKeys)
{
    VTReport::setEchoToStderr(false);
    std::istringstream in(GetParam().text);
    const InstallInfo info = ParseInstallInfo(in, "install.cfg");
    VTReport::setEchoToStderr(true);
    EXPECT_EQ(info.exePath, GetParam().exePath);
    EXPECT_EQ(info.instCDPath, GetParam().cdPath);
    EXPECT_EQ(info.startExePath, GetParam().startPath);
}

// ExePath gets a closing slash if it lacks one, while the other two paths are kept as written; an
// empty ExePath stays empty and does not become "/". Only the first equals sign divides a line, so
// /p/with=sign survives. Lines without a known key are passed over.
INSTANTIATE_TEST_SUITE_P(
    Files, InstallInfoParse,
    ::testing::Values(ParseCase{"ExePath=/games/vt/\nInstCDPath=/media/cd\nStartExePath=/games/vt/launch\n",
                                "/games/vt/", "/media/cd", "/games/vt/launch"},
                      ParseCase{"exepath = /games/vt\r\n", "/games/vt/", "", ""}, // case, blanks, CR LF
                      ParseCase{"# comment\n\n; other\nExePath=/a/\n", "/a/", "", ""},
                      ParseCase{"ExePath=/a/\nExePath=/b/\n", "/b/", "", ""}, // the last line wins
                      ParseCase{"garbage\n=value\nExePathX=/x/\n\x01\x02\nExePath=/ok/\n", "/ok/", "", ""},
                      ParseCase{"ExePath=\n", "", "", ""},
                      ParseCase{"StartExePath=/p/with=sign\n", "", "", "/p/with=sign"}));

class InstallInfoLoad : public TempDirTest {};

TEST_F(InstallInfoLoad, EnvironmentOverridesTheFile)
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(path(INSTALL_INFO_FILE)) << "ExePath=/from/file/\nInstCDPath=/cd\n";
    EXPECT_EQ(LoadInstallInfo(dir.string(), FakeEnv({})).exePath, "/from/file/");
    const InstallInfo info = LoadInstallInfo(dir.string(), FakeEnv({{"VT_INSTALL_DIR", "/from/env"}}));
    EXPECT_EQ(info.exePath, "/from/env/");
    EXPECT_EQ(info.instCDPath, "/cd");
    // A variable set to nothing counts as not set, so the file's path stands.
    EXPECT_EQ(LoadInstallInfo(dir.string(), FakeEnv({{"VT_INSTALL_DIR", ""}})).exePath, "/from/file/");
}

TEST_F(InstallInfoLoad, MissingFileGivesEmptyValues)
{
    EXPECT_EQ(LoadInstallInfo(dir.string(), FakeEnv({})).exePath, "");
    EXPECT_EQ(LoadInstallInfo(dir.string(), FakeEnv({{"VT_INSTALL_DIR", "/x/"}})).exePath, "/x/");
}

// Whether any installation info was there decides the wording of the start-up's fatal box.
TEST_F(InstallInfoLoad, TheInfoIsFoundThroughTheFileOrTheEnvironment)
{
    struct Case {
        const char* file; // null: no file
        const char* env;  // null: not set
        bool found;
    };
    // Being there is enough for a file, even an empty one, but the variable must have a value.
    for (const Case& c : {Case{nullptr, nullptr, false}, Case{nullptr, "", false}, Case{nullptr, "/x/", true},
                          Case{"InstCDPath=/cd\n", nullptr, true}, Case{"", nullptr, true}}) {
        SCOPED_TRACE(std::string(c.file ? c.file : "(no file)") + " / " + (c.env ? c.env : "(unset)"));
        // Removes what the round before left, so that a null file really means none.
        std::filesystem::remove(path(INSTALL_INFO_FILE));
        if (c.file)
            std::ofstream(path(INSTALL_INFO_FILE)) << c.file;
        const InstallInfo info =
            LoadInstallInfo(dir.string(), c.env ? FakeEnv({{"VT_INSTALL_DIR", c.env}}) : FakeEnv({}));
        EXPECT_EQ(info.found, c.found);
    }
}

TEST_F(InstallInfoLoad, SurveyValuesAreLinesThatKeepTheOthers)
{
    std::ofstream(path(INSTALL_INFO_FILE)) << "ExePath=/games/\n# note\nharveststage=4\nHarvestStage=9\n";
    uint32_t value = 0;
    // Keys match whatever their case, and of two lines the first counts here: 4, not 9. For
    // ExePath the parser takes the last.
    EXPECT_TRUE(ReadInstallValue(dir.string(), "HarvestStage", value));
    EXPECT_EQ(value, 4u);
    EXPECT_FALSE(ReadInstallValue(dir.string(), "LastHarvestTime", value));
    ASSERT_TRUE(WriteInstallValue(dir.string(), "HarvestStage", 0));
    ASSERT_TRUE(WriteInstallValue(dir.string(), "LastHarvestTime", 4000000000u));
    std::ifstream in(path(INSTALL_INFO_FILE));
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The write put its own spelling in place of the first matching line and dropped the second,
    // so no old value is left to be read. The new key went to the end, and 4000000000 shows that
    // the full unsigned range is kept.
    EXPECT_EQ(text, "ExePath=/games/\n# note\nHarvestStage=0\nLastHarvestTime=4000000000\n");
    // The values are no unknown settings to the installation reader.
    EXPECT_EQ(LoadInstallInfo(dir.string(), FakeEnv({})).exePath, "/games/");
}

// A file that cannot be read (here: its reader lacks the right) is not rewritten from nothing,
// which would leave the one value and drop the installation's paths.
TEST_F(InstallInfoLoad, AFileThatCannotBeReadIsNotReplaced)
{
    const std::string text = "ExePath=/games/\nInstCDPath=/media/cd\nHarvestStage=4\n";
    std::ofstream(path(INSTALL_INFO_FILE)) << text;
    const std::string file = path(INSTALL_INFO_FILE);
    ASSERT_EQ(chmod(file.c_str(), 0200), 0);
    // Root can read a file whatever its mode, so the body has to run without those rights. It
    // returns its findings as bits: 1 if the write to the unreadable file went through, 2 if the
    // later write failed. A result of 0 means both went as they should.
    const int result = RunUnprivileged(dir.string(), [&] {
        int failures = 0;
        if (WriteInstallValue(dir.string(), "HarvestStage", 8))
            failures |= 1;
        // Once it can be read again the write goes through: the folder itself was writable.
        if (chmod(file.c_str(), 0600) != 0 || !WriteInstallValue(dir.string(), "HarvestStage", 8))
            failures |= 2;
        return failures;
    });
    chmod(file.c_str(), 0600);
    EXPECT_EQ(result, 0);
    std::ifstream in(file);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}),
              "ExePath=/games/\nInstCDPath=/media/cd\nHarvestStage=8\n");
}

TEST_F(InstallInfoLoad, ASurveyValueThatIsNoNumberReadsAsMissing)
{
    // One value has letters after its digits and the other does not fit in 32 bits. Neither is cut
    // down to something usable, and the caller's 7 stays untouched.
    std::ofstream(path(INSTALL_INFO_FILE)) << "UniqueInstanceId=12ab\nLastHarvestTime=99999999999\n";
    uint32_t value = 7;
    EXPECT_FALSE(ReadInstallValue(dir.string(), "UniqueInstanceId", value));
    EXPECT_FALSE(ReadInstallValue(dir.string(), "LastHarvestTime", value));
    EXPECT_EQ(value, 7u);
}

} // namespace
