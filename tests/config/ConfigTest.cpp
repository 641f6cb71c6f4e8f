/*
 * Runs the configuration reader and writers on real files in the fixture's user and installation
 * folders, then checks the shared option, login and connection state or the bytes of the files.
 * Most reading tests go through readMain, which writes vt.cfg and reads it at once; two tables
 * feed it their cases, one comparing the resulting values and one the calls made to the
 * subsystems. The writing tests call the save functions and compare the file before and after.
 * Line splitting, key lookup, address syntax and definition lines are checked without the fixture.
 */
#include "datafiles/FilesFixture.h"

#include "RecordingServices.h"

#include "config/StoredPassword.h"
#include "core/PathSafety.h"
#include "csocket/ProtocolSettings.h"
#include "datafiles/DefTables.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <sys/stat.h>

namespace {

class ConfigTest : public FilesFixture {
protected:
    // The copy is taken after the base set-up, so TearDown puts back the connection settings
    // exactly as the test body found them.
    void SetUp() override
    {
        FilesFixture::SetUp();
        savedNet = NetSettings::state();
    }
    // The reader applies connection settings as it reads: an "EditServer" line switches every
    // later connection to the direct mode, which a login server answers by closing it.
    void TearDown() override
    {
        NetSettings::state() = savedNet;
        FilesFixture::TearDown();
    }
    // Replaces the whole of vt.cfg on each call. A failed ASSERT_TRUE returns from this helper
    // only: the test is marked as failed, but the rest of its body still runs.
    void readMain(const std::string& text)
    {
        writeFile(user + "vt.cfg", text);
        ASSERT_TRUE(ReadConfig("vt.cfg", true));
    }
    // The folder names must match the three names chooseCharacter sets, or the reader and the
    // writers would work on a different file from the one the test looks at.
    std::string characterFile() { return user + "Desktop/acct/Shard One/Hero/vt.cfg"; }
    void chooseCharacter()
    {
        LoginConfig::state().AccountName = "acct";
        LoginConfig::state().ShardName = "Shard One";
        LoginConfig::state().CharacterName = "Hero";
    }

    NetSettings savedNet;
};

struct SplitCase {
    const char* line;
    const char* key;
    const char* value;
};

// GoogleTest finds this overload by the argument's namespace. Without it a case would be printed
// as the raw bytes of the struct, which here are pointers.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class ConfigLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ConfigLineTest, KeyEndsAtTheFirstDelimiterAndValueAtTabOrLineEnd)
{
    std::string key, value;
    SplitConfigLine(GetParam().line, key, value);
    EXPECT_EQ(key, GetParam().key);
    EXPECT_EQ(value, GetParam().value);
}

// The first '=', space or tab ends the key and only that one character is skipped, so "Sound =on"
// splits at the space and keeps "=on" as its value. A space does not end a value, which lets file
// names contain spaces, but a tab does, so "on\tcomment" gives "on". A line without a delimiter is
// all key with an empty value.
INSTANTIATE_TEST_SUITE_P(
    Grammar, ConfigLineTest,
    ::testing::Values(SplitCase{"Sound=on", "Sound", "on"}, SplitCase{"Sound on", "Sound", "on"},
                      SplitCase{"Sound\ton", "Sound", "on"}, SplitCase{"Sound =on", "Sound", "=on"},
                      SplitCase{"JournalSaveFile=my journal.txt", "JournalSaveFile", "my journal.txt"},
                      SplitCase{"Sound=on\tcomment", "Sound", "on"}, SplitCase{"Sound", "Sound", ""},
                      SplitCase{"Sound=", "Sound", ""}, SplitCase{"=on", "", "on"},
                      SplitCase{";-----", ";-----", ""}));

TEST(ConfigKeys, SwappedIdsAndCaseInsensitiveLookup)
{
    // Id 0 is a real key, so an unknown name gives -1 and a result must not be tested for being
    // non-zero. Several names begin with another key's whole name, such as OrderCacheOnStartup,
    // and each must find its own id; "Soun" shows that a mere beginning of a name does not match.
    const std::pair<const char*, int> cases[] = {{"OrderCache", 29},
                                                 {"OrderCacheOnStartup", 28},
                                                 {"Mouse", 41},
                                                 {"MouseThread", 40},
                                                 {"ToolTipPreDelay", 99},
                                                 {"ToolTipFont", 98},
                                                 {"AllowWindowResize", 119},
                                                 {"SpamLimit", 118},
                                                 {"sOUND", 5},
                                                 {"CdRomDataPath", 0},
                                                 {"CollectMetrics", 150},
                                                 {"Nonsense", -1},
                                                 {"Soun", -1},
                                                 {"", -1}};
    for (auto [key, id] : cases)
        EXPECT_EQ(FindConfigKey(key), id) << key;
    // An id without a key has no name, so callers have to expect a null pointer even for a number
    // inside the range of ids.
    EXPECT_EQ(ConfigKeyName(22), nullptr);
    EXPECT_STREQ(ConfigKeyName(118), "SpamLimit");
}

TEST_F(ConfigTest, ReadTextLineTakesCrLfAndLfCrAsOneBreak)
{
    // Two equal characters are two breaks, so "\r\r" and "\n\n" each yield an empty line, while
    // "\r\n" and "\n\r" yield none. The length 4 is needed to get the NUL into the file; the line
    // it stands in comes back as "e". The 300 characters at the end exceed what one call returns,
    // which is 254.
    writeFile(root + "/lines", "a\r\nb\n\rc\r\rd\n\n" + std::string("e\0f\n", 4) + std::string(300, 'x'));
    FILE* f = std::fopen((root + "/lines").c_str(), "rb");
    std::vector<std::string> lines;
    bool atEnd = false;
    while (true) {
        std::string line = ReadTextLine(f, &atEnd);
        // Text returned by the same call that sets atEnd is not collected, so the expected list
        // stops before the last piece of the file.
        if (atEnd)
            break;
        lines.push_back(line);
    }
    std::fclose(f);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "d", "", "e", std::string(254, 'x')}));
}

struct ValueCase {
    const char* line;
    std::function<int()> actual;
    int expected;
};

// The parameter is an index into valueCases(). The second base is WithParamInterface, not
// TestWithParam, because the fixture already brings in testing::Test and a second copy of it would
// make the class ambiguous.
class ConfigValueTest : public ConfigTest, public ::testing::WithParamInterface<size_t> {};

// The list is built on the first call and kept, so the range of the parameters and the lookup in
// the test body refer to the same cases.
const std::vector<ValueCase>& valueCases()
{
    using Options::state;
    static const std::vector<ValueCase> cases = {
        {"Sound=yes", [] { return int(state().Sound); }, 1},
        {"sound=On", [] { return int(state().Sound); }, 1},
        {"Sound=1", [] { return int(state().Sound); }, 0},
        {"Music=true", [] { return int(state().Music); }, 0},
        {"SoundVol=12abc", [] { return state().SoundVol; }, 12},
        {"SoundVol=abc", [] { return state().SoundVol; }, 0},
        {"ChatColorText=#FF0000", [] { return state().ChatColorText; }, 0x7C00},
        {"ChatColorText=16711680", [] { return state().ChatColorText; }, 0x7C00},
        {"ChatColorText=#zz0000", [] { return state().ChatColorText; }, 0},
        {"ChatColorText=-5", [] { return state().ChatColorText; }, -5},
        {"SpamLimit=0", [] { return state().SpamLimit; }, 1},
        {"SpamLimit=-3", [] { return state().SpamLimit; }, 1},
        {"SpamLimit=45", [] { return state().SpamLimit; }, 45},
        {"ToolTipFont=7", [] { return state().ToolTipFont; }, 2},
        {"ToolTipPreDelay=5", [] { return state().ToolTipPreDelay; }, 100},
        {"SkillReportDiff=500", [] { return state().SkillReportDiff; }, 100},
        {"LastServerID=-4", [] { return state().LastServerID; }, 0},
        {"PopupHelpEnabled=on", [] { return int(state().PopupHelpEnabled); }, 0},
        {"PopupHelpPersistant=false", [] { return int(state().PopupHelpPersistant); }, 0},
        {"PopupHelpSticky=1", [] { return int(state().PopupHelpSticky); }, 1},
        {"HighlightColorEnemy=100", [] { return state().HighlightColorEnemy; }, 100},
        {"HighlightColorEnemy=#FF0000", [] { return state().HighlightRgb[4]; }, 0x7C01},
        {"EditServer=10.1.2.3,2593",
         [] { return state().EditServerAddress[0] * 100000 + state().EditServerPort; }, 1002593},
        {"DefaultChar=3", [] { return LoginConfig::state().CurrentCharSlot; }, 3},
        {"DefaultChar=9", [] { return LoginConfig::state().CurrentCharSlot; }, 0},
        {"Mouse=slow", [] { return int(state().MouseThread); }, 0},
        {"MouseThread=fast", [] { return int(state().MouseThread); }, 1},
        {"PageFlip=gdi", [] { return state().PageFlip * 10 + state().GDIFullScreen; }, 1},
        {"HdUsage=MAX", [] { return state().hdConfig; }, Options::MaxHD},
        {"OrderCache=foo, startup", [] { return int(state().OrderCacheOnStartup); }, 1},
        {"JournalSaveFile=j.txt", [] { return int(state().SaveJournal); }, 1},
        {"CircleTransPos=12,34", [] { return state().CircleTransPosX * 100 + state().CircleTransPosY; },
         1234},
        {"TranslationServerIPAddress=junk", [] { return state().TranslationServerPort; }, 28888},
        {"UseVerData=off", [] { return int(state().UseVerData); }, 0},
        {"NextLoginKey=300", [] { return int(state().NextLoginKey); }, 44},
        // Neither word: it keeps the value it has at load, on.
        {"AllowWindowResize=maybe", [] { return int(state().AllowWindowResize); }, 1},
        {"AllowWindowResize=false", [] { return int(state().AllowWindowResize); }, 0},
        {"GamePlayWindowSize=800x600", [] { return int(state().GamePlayWindowSize[0]); }, '8'},
        // Switches differ in the words that turn them on.
        {"RuntimeDebugMsg=yes", [] { return int(state().RuntimeDebugMsg); }, 0},
        {"RuntimeDebugMsg=ON", [] { return int(state().RuntimeDebugMsg); }, 1},
        // No value turns the debug messages off again once a line turned them on.
        {"RuntimeDebugMsg=on\r\nRuntimeDebugMsg=off", [] { return int(state().RuntimeDebugMsg); }, 1},
        {"RuntimeDebugMsg=on\r\nRuntimeDebugMsg=yes", [] { return int(state().RuntimeDebugMsg); }, 1},
        {"EnableMessenger=TRUE", [] { return int(state().EnableMessenger); }, 1},
        {"EnableMessenger=1", [] { return int(state().EnableMessenger); }, 0},
        {"TranslationServerAutomatic=1", [] { return int(state().TranslationServerAutomatic); }, 1},
        {"TranslationServerAutomatic=on", [] { return int(state().TranslationServerAutomatic); }, 1},
        {"TranslationServerAutomatic=nope", [] { return int(state().TranslationServerAutomatic); }, 0},
        {"PopupHelpPersistant=maybe", [] { return int(state().PopupHelpPersistant); }, 1},
        {"GlobalQueue=on\r\nGlobalQueue=off", [] { return int(state().GlobalQueue); }, 1},
        {"ToolTipFont=-3", [] { return state().ToolTipFont; }, 0},
        {"PopupHelpTextColor=#00FF00", [] { return state().PopupHelpTextColor; }, 0x03E0},
        {"ItemPropsMode=single click", [] { return int(std::strcmp(state().ItemPropsMode, "single click")); },
         0},
        {"LoginServerFile=other.cfg", [] { return int(state().LoginServerFile == "other.cfg"); }, 1},
        {"AcctID=me", [] { return int(LoginConfig::state().AccountName == "me"); }, 1},
        {"UserCentral=1.2.3.4,5000",
         [] { return state().UserCentralAddress[3] * 100000 + state().UserCentralPort; }, 405000},
        {"UserCentral=1.2.3.4",
         [] { return state().UserCentralAddress[3] * 100000 + state().UserCentralPort; }, 0},
        {"TranslationServerIPAddress=10.0.0.2,12345",
         [] { return state().TranslationServerAddress[3] * 100000 + state().TranslationServerPort; }, 212345},
    };
    return cases;
}

TEST_P(ConfigValueTest, EachKeyReadsItsValueClass)
{
    const ValueCase& c = valueCases()[GetParam()];
    // ClientLogin=5 keeps the read away from the new player's step, which ClientLogin=1 sets off
    // and which changes an option and the file. A case may itself hold two lines, to show what a
    // later line does to an earlier one.
    readMain(std::string(c.line) + "\r\nClientLogin=5\r\n");
    EXPECT_EQ(c.actual(), c.expected) << c.line;
}

INSTANTIATE_TEST_SUITE_P(Values, ConfigValueTest, ::testing::Range<size_t>(0, valueCases().size()));

// The calls are compared as a whole list, so an extra call or a different order fails too. An
// empty list means that no subsystem may be told.
struct EffectCase {
    const char* line;
    std::vector<std::string> calls;
};

void PrintTo(const EffectCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class ConfigEffectTest : public ConfigTest, public ::testing::WithParamInterface<EffectCase> {};

// Some keys must reach the subsystems above the configuration when read; others only set
// their option.
TEST_P(ConfigEffectTest, ReadingAKeyTellsOnlyTheSubsystemsThatKeepACopy)
{
    RecordingServices services;
    SetOptionServices(&services);
    readMain(std::string(GetParam().line) + "\r\nClientLogin=5\r\n");
    // The recorder is a local object registered by its address, so it has to be withdrawn before
    // the test returns. This line runs even when the read fails, because the assertion inside
    // readMain leaves only that helper.
    SetOptionServices(nullptr);
    EXPECT_EQ(services.calls, GetParam().calls);
}

// A window size of 1024x768 is not passed on as written but arrives as 640 by 480. An unknown
// ItemPropsMode word makes no call at all. The two delays differ although their names are alike:
// PopupHelpPreDelay is announced, ToolTipPreDelay only sets its option.
INSTANTIATE_TEST_SUITE_P(
    Keys, ConfigEffectTest,
    ::testing::Values(EffectCase{"ColorOutOfRange=off", {"setColorOutOfRange 0"}},
                      EffectCase{"CircleTransRadius=80", {"setCircleTransRadius 80"}},
                      EffectCase{"CircleTransPos=100,200", {"setCircleTransCentre 100 200"}},
                      EffectCase{"HouseCacheSize=10", {"resizeHouseCache"}},
                      EffectCase{"PopupHelpPreDelay=5", {"popupHelpChanged"}},
                      EffectCase{"PopupHelpEnabled=on", {"popupHelpChanged"}},
                      EffectCase{"TranslationServer=true", {"enableTranslation 1"}},
                      EffectCase{"GamePlayWindowSize=800x600", {"setScreenSize 800 600"}},
                      EffectCase{"GamePlayWindowSize=1024x768", {"setScreenSize 640 480"}},
                      EffectCase{"ItemPropsMode=Always Up", {"setItemPropsMode 1"}},
                      EffectCase{"ItemPropsMode=sideways", {}},
                      EffectCase{"Use565=on", {"resetPixelConstants555"}},
                      EffectCase{"ToolTipPreDelay=5", {}}, EffectCase{"Sound=off", {}},
                      EffectCase{"SoundVol=3", {}}, EffectCase{"FullScreen=on", {}}));

TEST_F(ConfigTest, TheAccountPasswordIsReadOnlyWhileItIsRemembered)
{
    const std::string stored = ProtectPassword("pw");
    // The option guards AcctPassword alone: with the same stored text in both lines, Password is
    // still read while the account password stays empty.
    Options::state().RememberAcctPW = 0;
    readMain("AcctPassword=" + stored + "\r\nPassword=" + stored + "\r\nClientLogin=5\r\n");
    EXPECT_TRUE(LoginConfig::state().AccountPassword.empty());
    EXPECT_EQ(LoginConfig::state().Password, "pw");
    // The option is switched on by the line before the password, and that is enough for the
    // password to be taken in the same read.
    readMain("RememberAcctPW=on\r\nAcctPassword=" + stored + "\r\n");
    EXPECT_EQ(LoginConfig::state().AccountPassword, "pw");
}

TEST_F(ConfigTest, GarbageLinesAreIgnoredAndGoodLinesStillApply)
{
    // The explicit lengths 14 and 3 count the bytes of the literals; for the three NULs a plain
    // literal would give an empty string. The 5000 characters are far more than ReadTextLine
    // returns at once. The empty SoundVol is followed by a good one that must win, and the last
    // line has no line break but must still apply.
    std::string text = std::string("\x01\x02\xff\xfe garbage\r\n", 14) + "=====\r\n" + "NoSuchKey=1\r\n" +
                       "SoundVol=\r\n" + std::string(5000, 'z') + "\r\n" + "SoundVol=77\r\n" +
                       std::string("\0\0\0", 3) + "\r\nMusicVol=9";
    // The text has no ClientLogin line, so the value that avoids the new player's step is set
    // directly and the file is read without readMain.
    Options::state().ClientLogin = 5;
    ResetConfigReadState();
    writeFile(user + "vt.cfg", text);
    ASSERT_TRUE(ReadConfig("vt.cfg", true));
    // Unknown keys are reported to the user once the file is read, but they neither fail the read
    // nor count as a fatal error.
    EXPECT_NE(std::string(VTReport::lastText()).find("name no setting"), std::string::npos);
    EXPECT_EQ(Options::state().SoundVol, 77);
    EXPECT_EQ(Options::state().MusicVol, 9);
    EXPECT_EQ(reports.fatals(), 0);
}

TEST_F(ConfigTest, LoginServersComeFromTheLoginFileOnly)
{
    readMain("LoginServer=10.0.0.1,2593\r\nClientLogin=5\r\n");
    EXPECT_TRUE(LoginConfig::state().LoginServers.empty());
    std::string login;
    for (int i = 0; i < 9; ++i)
        login += "LoginServer=10.0.0." + std::to_string(i) + ",2593\r\n";
    login += "LoginServer=login.example.test,7775\r\n";
    writeFile(user + "login.cfg", login);
    ASSERT_TRUE(ReadConfig("login.cfg", false));
    ASSERT_EQ(LoginConfig::state().LoginServers.size(), 8u);
    EXPECT_EQ(LoginConfig::state().LoginServers[3].address[3], 3);
    EXPECT_EQ(LoginConfig::state().LoginServers[3].port, 2593);
    EXPECT_EQ(LoginConfig::state().CurrentLoginServer, 0);
}

TEST_F(ConfigTest, InstallationCopyIsTheTemplateUntilTheUserHasOne)
{
    writeFile(install + "vt.cfg", "SoundVol=11\r\nClientLogin=5\r\n");
    FileManager::startup();
    ASSERT_TRUE(ReadConfig("vt.cfg", true));
    EXPECT_EQ(Options::state().SoundVol, 11);
    // The user has no vt.cfg yet, so the save starts from the installation's text, adds its line
    // at the end and puts the result in the user's folder. The installation's file must keep its
    // bytes.
    ASSERT_TRUE(saveMainConfigDirective(CFG_MusicVol, "22"));
    EXPECT_EQ(readFile(user + "vt.cfg"), "SoundVol=11\r\nClientLogin=5\r\nMusicVol=22\r\n");
    EXPECT_EQ(readFile(install + "vt.cfg"), "SoundVol=11\r\nClientLogin=5\r\n");
}

TEST_F(ConfigTest, MissingFileIsAnErrorAndChangesNothing)
{
    EXPECT_FALSE(ReadConfig("vt.cfg", true));
    // 255 is the volume before the read, so finding it again shows that the failed read did not
    // touch the option.
    EXPECT_EQ(Options::state().SoundVol, 255);
}

TEST_F(ConfigTest, PerCharacterFileCannotSetAccountWideKeys)
{
    chooseCharacter();
    writeFile(characterFile(), "FullScreen=on\r\nSound=off\r\nClientLogin=0\r\nNumPassTries=3\r\n");
    // With a character chosen, the same call reads the character's file. Its FullScreen line is
    // passed over because that key belongs to the account, while Sound=off from the same file
    // applies.
    ASSERT_TRUE(ReadConfig("vt.cfg", true));
    EXPECT_EQ(Options::state().FullScreen, 0);
    EXPECT_EQ(Options::state().Sound, 0);
    EXPECT_EQ(Options::state().ClientLogin, 0);
}

TEST_F(ConfigTest, NewPlayerStartsWithTheFilterOffOncePerRun)
{
    // ClientLogin=1 sets off the step for a new player, which clears the filter in memory and also
    // writes the line to vt.cfg. The second read therefore finds the filter in the file and turns
    // it off again after the test has switched it on.
    readMain("ClientLogin=1\r\n");
    EXPECT_EQ(Options::state().ObscenityFilter, 0);
    EXPECT_NE(readFile(user + "vt.cfg").find("ObscenityFilter=off\r\n"), std::string::npos);
    Options::state().ObscenityFilter = 1;
    ASSERT_TRUE(ReadConfig("vt.cfg", true));
    EXPECT_EQ(Options::state().ObscenityFilter, 0); // now read from the file
}

TEST_F(ConfigTest, WritingAKeyReplacesItsLineInPlaceAndKeepsTheRest)
{
    writeFile(user + "vt.cfg",
              "# hand note\r\nSoundVol=1\r\nMusic=on\n;------------------------------\r\nSound=on\r\n");
    // MusicVol has no line yet and is added at the end with "\r\n"; SoundVol has one and is
    // replaced where it stands. The other lines keep their own endings, including the bare "\n"
    // after Music=on.
    ASSERT_TRUE(saveConfigDirective(CFG_MusicVol, "99"));
    ASSERT_TRUE(saveConfigDirective(CFG_SoundVol, "200"));
    EXPECT_EQ(readFile(user + "vt.cfg"),
              "# hand note\r\nSoundVol=200\r\nMusic=on\n;------------------------------\r\n"
              "Sound=on\r\nMusicVol=99\r\n");
    struct stat sb {};
    ASSERT_EQ(stat((user + "vt.cfg").c_str(), &sb), 0);
    // The rewritten file must be readable and writable by its owner only. The mask drops the file
    // type, which st_mode holds as well.
    EXPECT_EQ(sb.st_mode & 0777, 0600u);
    std::string value;
    EXPECT_TRUE(getVTCfgDirective(CFG_SoundVol, value));
    EXPECT_EQ(value, "200");
}

TEST_F(ConfigTest, WithACharacterKeysGoToItsFileAndPasswordKeysAreDropped)
{
    chooseCharacter();
    writeFile(characterFile(), "AcctPassword=old\r\nSoundVol=1\r\n");
    // Remembering is on, so it is the character's file and not this option that keeps the password
    // out. The save still reports success, and the old AcctPassword line is removed as well.
    Options::state().RememberAcctPW = 1;
    ASSERT_TRUE(saveConfigDirective(CFG_SoundVol, "5"));
    ASSERT_TRUE(saveConfigDirective(CFG_AcctPassword, "secret"));
    EXPECT_EQ(readFile(characterFile()), "SoundVol=5\r\n");
    EXPECT_FALSE(std::filesystem::exists(user + "vt.cfg"));
}

TEST_F(ConfigTest, PathComponentsOfTheCharacterFileStayUnderDesktop)
{
    LoginConfig::state().AccountName = "..";
    LoginConfig::state().ShardName = "../../etc";
    LoginConfig::state().CharacterName = "A/B";
    // A name of dots alone becomes "_unnamed_", and separators never reach the path, so no name
    // can lead out of Desktop. A changed name ends in an underscore: "A/B" becomes "A_B_", which
    // differs from a plain "A_B".
    EXPECT_EQ(CharacterConfigPath(), user + "Desktop/_unnamed_/etc_/A_B_/vt.cfg");
}

TEST_F(ConfigTest, PasswordsAreStoredProtectedAndReadBack)
{
    Options::state().RememberAcctPW = 1;
    ASSERT_TRUE(saveMainConfigDirective(CFG_AcctPassword, "s3cret pass"));
    ASSERT_TRUE(saveMainConfigDirective(CFG_FilterPassword, "filter"));
    std::string text = readFile(user + "vt.cfg");
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    // The search includes the line end because a value in clear would stand directly before it.
    EXPECT_EQ(text.find("filter\r"), std::string::npos);
    struct stat sb {};
    // Saving a protected password also creates the key file, and that must be closed to other
    // users just like the configuration.
    ASSERT_EQ(stat((user + "vtkey.dat").c_str(), &sb), 0);
    EXPECT_EQ(sb.st_mode & 0777, 0600u);

    // The saved text ends with a line break, so the added ClientLogin starts a line of its own.
    readMain(text + "ClientLogin=5\r\n");
    EXPECT_EQ(LoginConfig::state().AccountPassword, "s3cret pass");
    EXPECT_EQ(LoginConfig::state().FilterPassword, "filter");
    std::string value;
    // The getter returns the password itself, not the protected form that stands in the file.
    EXPECT_TRUE(getVTCfgDirective(CFG_AcctPassword, value));
    EXPECT_EQ(value, "s3cret pass");

    // Not remembering the password: the line goes.
    Options::state().RememberAcctPW = 0;
    // The value passed in is ignored here: the save succeeds by removing the line, so a password
    // stored earlier does not outlive the option.
    ASSERT_TRUE(saveMainConfigDirective(CFG_AcctPassword, "other"));
    EXPECT_EQ(readFile(user + "vt.cfg").find("AcctPassword"), std::string::npos);
}

// A password typed into a file in clear is never read, and the client does not write it back
// when it rewrites the file; protected values and other lines stay.
TEST_F(ConfigTest, PasswordsInClearAreNotWrittenBack)
{
    Options::state().RememberAcctPW = 1;
    const std::string stored = ProtectPassword("pw");
    // The second password uses a lower-case key and a space, which the reader accepts as well, so
    // a search for "FilterPassword=" would miss it. The last one has the prefix of a protected
    // value but does not decrypt, and counts as unprotected.
    const std::string text =
        "AcctID=me\r\nPassword=hunter2\r\nfilterpassword kitten\r\nAcctPassword=" + stored +
        "\r\nFilterPassword=$vt1$zz\r\n";
    // Each way of rewriting a file is tried. Only the last one chooses a character, so the first
    // three work on the main file.
    const std::function<void()> writers[] = {
        [] { saveConfigDirective(CFG_SoundVol, "5"); },
        [] { saveMainConfigDirective(CFG_SoundVol, "5"); },
        [] { SaveConfigOptionsOldWay(); },
        [this] {
            chooseCharacter();
            SaveConfigOptions();
        },
    };
    for (const auto& write : writers) {
        // Clears the names a previous writer may have set; otherwise HasCharacter would send a
        // later round to the wrong file.
        LoginConfig::Reset();
        writeFile(user + "vt.cfg", text);
        writeFile(characterFile(), "MacroNote=1\r\n" + text);
        write();
        const std::string path = LoginConfig::HasCharacter() ? characterFile() : user + "vt.cfg";
        const std::string after = readFile(path);
        EXPECT_EQ(after.find("hunter2"), std::string::npos) << path;
        EXPECT_EQ(after.find("kitten"), std::string::npos) << path;
        EXPECT_EQ(after.find("$vt1$zz"), std::string::npos) << path;
        EXPECT_NE(after.find("AcctID=me\r\n"), std::string::npos) << path;
        // A character's file keeps no password lines, not even protected ones, so only the main
        // file is expected to retain the stored value.
        if (!LoginConfig::HasCharacter()) {
            EXPECT_NE(after.find("AcctPassword=" + stored + "\r\n"), std::string::npos) << path;
        }
    }
}

TEST_F(ConfigTest, PasswordsThatDoNotDecryptAreDropped)
{
    Options::state().RememberAcctPW = 1;
    std::string stored = ProtectPassword("pw");
    std::string plain;
    ASSERT_TRUE(UnprotectPassword(stored, plain));
    EXPECT_EQ(plain, "pw");
    std::string tampered = stored;
    // Picks a digit that differs from the present last character, so the text is changed whatever
    // the encryption produced, and its length stays the same.
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    const std::string bad[] = {tampered, "pw", "$vt1$zz", "$vt1$00", ""};
    for (const std::string& b : bad) {
        EXPECT_FALSE(UnprotectPassword(b, plain)) << b;
        // On the first round plain still holds "pw" from the successful call above, so this shows
        // that a failure empties the output and leaves no earlier password in it.
        EXPECT_TRUE(plain.empty());
    }
    // Another user's key.
    std::filesystem::remove(user + "vtkey.dat");
    // The stored text is unchanged, but without its key file it cannot be opened. A key remembered
    // from the earlier calls must not be used instead.
    EXPECT_FALSE(UnprotectPassword(stored, plain));
    readMain("Password=plaintext\r\nClientLogin=5\r\n");
    EXPECT_TRUE(LoginConfig::state().Password.empty());
}

TEST_F(ConfigTest, ConnectionSettingsComeFromTheAccountsFilesOnly)
{
    const NetSettings saved = NetSettings::state();
    readMain("loginkeyc1=0x1234\r\nConnectTimeout=99999\r\nClientLogin=5\r\n");
    EXPECT_EQ(NetSettings::state().keys.c1, 0x1234);
    EXPECT_EQ(NetSettings::state().connectTimeoutMs, saved.connectTimeoutMs); // out of range: kept
    chooseCharacter();
    // The character's file gives the same key a different value, so finding 0x1234 after the read
    // shows that the line was skipped.
    writeFile(characterFile(), "LoginKeyC1=0x9999\r\n");
    ASSERT_TRUE(ReadConfig("vt.cfg", true));
    EXPECT_EQ(NetSettings::state().keys.c1, 0x1234);
    NetSettings::state() = saved;
}

TEST(ConfigAddresses, NumericAddressNeedsFourGroupsAndAFourOrFiveDigitPort)
{
    const std::pair<const char*, bool> cases[] = {{"127.0.0.1,2593", true}, {"1.2.3.4,12345", true},
                                                  {"1.2.3.4,123", false},   {"1.2.3.4,123456", false},
                                                  {"1.2.3,2593", false},    {"1.2.3.4.5,2593", false},
                                                  {"a.b.c.d,2593", false},  {"1234.0.0.1,2593", false},
                                                  {"1.2.3.4", false},       {"", false},
                                                  {"1.2.3.4,2593 x", true}};
    for (auto [text, ok] : cases)
        EXPECT_EQ(IsNumericAddress(text), ok) << text;
}

TEST_F(ConfigTest, RandomBytesReadAsConfigurationChangeOnlyWhatTheyName)
{
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(99);
    const std::string pieces[] = {
        "=", "\r", "\n", "\t", " ", "Sound",    "SpamLimit",  "LoginServer",
        "#", ";",  "on", "-",  "0", "1.2.3.4,", "PlayerName", "FileManagerAddSearchPath"};
    // About two of three picks are a piece of real grammar and the rest a random byte, so many
    // lines get past the key lookup. The divisor 16 must equal the number of pieces. The loop
    // resets nothing between rounds, and the result of a read does not matter, only that the
    // limits still hold.
    for (int round = 0; round < 40; ++round) {
        std::string text;
        for (int i = 0; i < 200; ++i)
            text += rng() % 3 ? pieces[rng() % 16] : std::string(1, static_cast<char>(rng()));
        writeFile(user + "vt.cfg", text);
        ReadConfig("vt.cfg", true);
        ReadConfig("vt.cfg", false);
        EXPECT_GE(Options::state().SpamLimit, 1);
        EXPECT_LE(LoginConfig::state().LoginServers.size(), LoginConfig::MAX_LOGIN_SERVERS);
    }
}

TEST(DefLineRandom, RandomLinesNeverReadOutsideTheLine)
{
    std::mt19937 rng(7);
    const char alphabet[] = "0123456789{},- #\t-x";
    int accepted = 0;
    for (int i = 0; i < 2000; ++i) {
        std::string line;
        // Lengths run from 0 to 39, so the empty line is tried too. Below, the size of the
        // alphabet is reduced by one to leave out its closing NUL.
        size_t n = rng() % 40;
        for (size_t k = 0; k < n; ++k)
            line += alphabet[rng() % (sizeof alphabet - 1)];
        uint16_t id;
        ArtTableEntry entry;
        if (!ParseDefLine(line.c_str(), id, entry))
            continue;
        ++accepted;
        // What was accepted came from the line itself: a braced list, and no more alternatives
        // than the line has numbers besides the id.
        const size_t open = line.find('{');
        EXPECT_NE(open, std::string::npos) << line;
        EXPECT_NE(line.find('}', open), std::string::npos) << line;
        size_t numbers = 0;
        // Counts the digits that start a run. "12{3,45}" has three numbers, one of which is the
        // id, so at most two alternatives can have come from it; hence the strict comparison.
        for (size_t k = 0; k < line.size(); ++k)
            numbers += std::isdigit(static_cast<unsigned char>(line[k])) &&
                       (k == 0 || !std::isdigit(static_cast<unsigned char>(line[k - 1])));
        EXPECT_LT(entry.alternatives.size(), numbers) << line;
    }
    // If no line were accepted, the checks in the loop would never run and the test would pass
    // without having tested them.
    EXPECT_GT(accepted, 0) << "the random lines never reached the accepting path";
}

} // namespace
