// Writes of the configuration and player files that fail half-way: the file that was there
// stays whole, and nothing else is left behind.
#include "FailingWrites.h"
#include "datafiles/FilesFixture.h"

#include "config/PlayerFiles.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct FailedWrite {
    const char* name;
    bool character; // a character is chosen and has its own files
    std::function<bool()> write;
    bool reportsFailure; // the writer's result says that it failed
};

void PrintTo(const FailedWrite& c, std::ostream* os)
{
    *os << c.name;
}

class ConfigRewrite : public FilesFixture {
protected:
    // Every file of the user folder with its bytes.
    std::map<std::string, std::string> userFiles()
    {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(user))
            if (e.is_regular_file())
                files[e.path().string()] = readFile(e.path().string());
        return files;
    }
};

class ConfigWriteFailure : public ConfigRewrite, public ::testing::WithParamInterface<FailedWrite> {};

TEST_P(ConfigWriteFailure, LeavesTheOldFileWholeAndNoTemporaryFile)
{
    const std::string mainText = "AcctID=me\r\nSoundVol=1\r\n# a note of the player\r\n"
                                 ";------------------------------\r\nSound=on\r\n";
    writeFile(user + "vt.cfg", mainText);
    writeFile(user + "chardata.ksd", std::string(20, '\x11'));
    writeFile(user + "vtbscene.lst", std::string(40, '\x22'));
    if (GetParam().character) {
        LoginConfig::state().AccountName = "acct";
        LoginConfig::state().ShardName = "shard";
        LoginConfig::state().CharacterName = "hero";
        writeFile(user + "Desktop/acct/shard/hero/vt.cfg", "MacroNote=1\r\nSoundVol=2\r\n" + mainText);
        writeFile(user + "Desktop/acct/shard/hero/chardata.ksd", std::string(20, '\x33'));
    }
    Options::state().MusicVol = 17; // makes every option block differ from the files
    WordLists::state().ObsceneWords = {u"first", u"second", u"third"};
    const auto before = userFiles();

    bool result = false;
    {
        // Shorter than every file the writers would produce.
        FileSizeLimit limit(8);
        result = GetParam().write();
    }
    if (GetParam().reportsFailure) {
        EXPECT_FALSE(result);
    }
    EXPECT_EQ(userFiles(), before);

    // Without the limit the same write goes through, so it was the failure that kept the files.
    EXPECT_TRUE(GetParam().write() || !GetParam().reportsFailure);
    EXPECT_NE(userFiles(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, ConfigWriteFailure,
    ::testing::Values(
        FailedWrite{"saveConfigDirective", false, [] { return saveConfigDirective(CFG_MusicVol, "99"); },
                    true},
        FailedWrite{"saveConfigDirectiveOfACharacter", true,
                    [] { return saveConfigDirective(CFG_MusicVol, "99"); }, true},
        FailedWrite{"saveMainConfigDirective", false,
                    [] { return saveMainConfigDirective(CFG_MusicVol, "99"); }, true},
        FailedWrite{"SaveConfigOptionsOldWay", false, [] { return SaveConfigOptionsOldWay(); }, true},
        FailedWrite{"SaveConfigOptions", true,
                    [] {
                        SaveConfigOptions();
                        return false;
                    },
                    false},
        FailedWrite{"CharDataSave", true, [] { return CharData::Save(); }, true},
        FailedWrite{"SaveObsceneWords", false, [] { return WordLists::SaveWordList(0); }, true}),
    [](const ::testing::TestParamInfo<FailedWrite>& info) { return std::string(info.param.name); });

TEST_F(ConfigRewrite, AFileThatCannotBeReadIsNotReplaced)
{
    // The child must reach the user folder.
    std::filesystem::permissions(root,
                                 std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
    const std::string path = user + "vt.cfg";
    const std::string text = "AcctID=me\r\n# a note of the player\r\n";
    writeFile(path, text);
    writeFile(install + "vt.cfg", "SoundVol=7\r\n");
    FileManager::startup(); // the installation's copy would be a template
    ASSERT_EQ(chmod(path.c_str(), 0200), 0);
    const int result = RunUnprivileged(user, [&] {
        int failures = 0;
        if (saveMainConfigDirective(CFG_MusicVol, "99"))
            failures |= 1;
        if (SaveConfigOptionsOldWay())
            failures |= 2;
        // Once it can be read again, both writes go through: the folder itself was writable.
        if (chmod(path.c_str(), 0600) != 0 || !saveMainConfigDirective(CFG_MusicVol, "99") ||
            !SaveConfigOptionsOldWay())
            failures |= 4;
        if (chmod(path.c_str(), 0200) != 0)
            failures |= 8;
        return failures;
    });
    chmod(path.c_str(), 0600);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(path).rfind(text, 0), 0u); // the player's lines are still first
}

} // namespace
