#include "datafiles/FilesFixture.h"

#include "datafiles/PatchFinisher.h"
#include "datakit/CoreFormats.h"

#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <ostream>

namespace {

// Stands in for the shell: records the launchers it was asked to start.
class RecordingPatchServices : public NullPatchServices {
public:
    void startLauncher(const std::string& path) override { started.push_back(path); }
    std::vector<std::string> started;
};

class PatchTest : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        SetPatchServices(&services);
    }
    void TearDown() override
    {
        SetPatchServices(nullptr);
        FilesFixture::TearDown();
    }
    PatchSettings settings()
    {
        PatchSettings s;
        s.patchFile = root + "/patpat.def";
        s.versionFile = root + "/verinfo";
        s.installFolder = install;
        return s;
    }
    RecordingPatchServices services;
};

TEST_F(PatchTest, EditionFileKeepsItsHeaderAndEveryRecord)
{
    std::vector<std::pair<std::string, int>> records;
    for (int i = 0; i < 600; ++i)
        records.emplace_back("rec" + std::to_string(i), i);
    writeFile(root + "/verinfo",
              datakit::VersionInfo({"Veltora", "Online", "1", "2", "3", "4", "5"}, records));
    ASSERT_TRUE(ChangePatchNumber(root + "/verinfo", "rec599", -9));
    std::vector<VersionRecord> back;
    ASSERT_TRUE(ReadVersionInfo(root + "/verinfo", back));
    ASSERT_EQ(back.size(), 601u);
    EXPECT_TRUE(back[0].isHeader);
    EXPECT_EQ(back[0].headerTokens[1], "Online");
    EXPECT_EQ(back[600].number, -9);
    EXPECT_EQ(back[1].number, 0);
}

TEST_F(PatchTest, UnknownRecordLeavesTheEditionFileUntouchedAndBadNumbersFail)
{
    writeFile(root + "/verinfo", "client 1\ndata 3\n");
    ASSERT_TRUE(ChangePatchNumber(root + "/verinfo", "nothere", 5));
    EXPECT_EQ(readFile(root + "/verinfo"), "client 1\ndata 3\n");
    writeFile(root + "/verinfo", "client one\n");
    std::vector<VersionRecord> back;
    EXPECT_FALSE(ReadVersionInfo(root + "/verinfo", back));
    EXPECT_FALSE(ReadVersionInfo(root + "/missing", back));
}

// A record name past 511 characters is damage: cut to fit and written back, the record would
// lose its name, so the file is refused and left as it is.
TEST_F(PatchTest, OverlongRecordNameRefusesTheEditionFile)
{
    const std::string longest(511, 'n');
    writeFile(root + "/verinfo", longest + " 4\nclient 1\n");
    std::vector<VersionRecord> back;
    ASSERT_TRUE(ReadVersionInfo(root + "/verinfo", back));
    EXPECT_TRUE(back[0].name == longest) << "the longest name was not kept whole";

    const std::string text = longest + "x 4\nclient 1\n";
    writeFile(root + "/verinfo", text);
    EXPECT_FALSE(ReadVersionInfo(root + "/verinfo", back));
    EXPECT_FALSE(ChangePatchNumber(root + "/verinfo", "client", 2));
    EXPECT_TRUE(readFile(root + "/verinfo") == text) << "the edition file was rewritten";
}

struct MoveCase {
    const char* name;
    const char* target;
    const char* source;
    bool accepted;
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << '"' << c.name << '"';
}

class MoveTest : public PatchTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, OnlyRelativeNamesInsideTheInstallationAreReplaced)
{
    writeFile(install + "art.ksd", "old");
    writeFile(install + "art.new", "new");
    writeFile(install + "sub/file.new", "subnew");
    writeFile(root + "/outside.txt", "outside");
    std::filesystem::create_symlink(root, install + "escape");
    const MoveCase& c = GetParam();
    EXPECT_EQ(MoveAndReplaceFile(install, c.target, c.source), c.accepted);
    EXPECT_EQ(readFile(root + "/outside.txt"), "outside");
    if (c.accepted)
        EXPECT_FALSE(std::filesystem::exists(install + c.source));
    else
        EXPECT_EQ(readFile(install + "art.ksd"), "old");
}

INSTANTIATE_TEST_SUITE_P(Names, MoveTest,
                         ::testing::Values(MoveCase{"Plain", "art.ksd", "art.new", true},
                                           MoveCase{"IntoSubfolder", "sub/file.ksd", "sub/file.new", true},
                                           MoveCase{"TargetAbove", "../outside.txt", "art.new", false},
                                           MoveCase{"SourceAbove", "art.ksd", "../outside.txt", false},
                                           MoveCase{"Absolute", "/tmp/x", "art.new", false},
                                           MoveCase{"ThroughSymlink", "escape/outside.txt", "art.new", false},
                                           MoveCase{"DotComponent", "./art.ksd", "art.new", false},
                                           MoveCase{"MissingSource", "art.ksd", "nothing.new", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PatchTest, PatchFileIsAppliedOnceAndTheLauncherRestarted)
{
    writeFile(install + "art.ksd", "old");
    writeFile(install + "art.new", "new");
    writeFile(root + "/verinfo", "0 a b 1 2 3 4 5\nclient 1\n");
    writeFile(root + "/patpat.def", "MoveAndReplaceFile art.ksd art.new\r\n"
                                    "moveandreplacefile onlyone\r\n"
                                    "changepatchnumber client 7\r"
                                    "changepatchnumber client\r\n"
                                    "something else\r\n"
                                    "moveandreplacefile ../../etc/passwd art.ksd\r\n");
    PatchSettings s = settings();
    s.launcherPath = root + "/launcher-that-is-not-running";
    EXPECT_TRUE(CheckPendingPatch(s));
    EXPECT_TRUE(PatchFinisher(s));
    EXPECT_EQ(readFile(install + "art.ksd"), "new");
    EXPECT_EQ(readFile(root + "/verinfo"), "0 a b 1 2 3 4 5\nclient 7\n");
    EXPECT_FALSE(CheckPendingPatch(s));
    EXPECT_EQ(services.started, (std::vector<std::string>{s.launcherPath}));
}

TEST_F(PatchTest, PatchFilesOfZeroBytesOrOneMegabyteAreRefusedAndRemoved)
{
    for (size_t size : {size_t{0}, size_t{1048576}}) {
        writeFile(root + "/patpat.def", std::string(size, ' '));
        PatchSettings s = settings();
        s.launcherPath = root + "/launcher";
        EXPECT_FALSE(PatchFinisher(s)) << size;
        EXPECT_FALSE(CheckPendingPatch(s)) << size;
    }
    EXPECT_TRUE(services.started.empty());
}

TEST_F(PatchTest, WaitForLauncherNeedsItsPath)
{
    PatchSettings s = settings();
    EXPECT_FALSE(WaitForLauncher(s));
    s.launcherPath = std::string(300, 'x');
    EXPECT_FALSE(WaitForLauncher(s));
}

// Starts a copy of a harmless program at `path` (as `uid` when given) and waits until it runs
// there; its process id, or -1.
pid_t StartProgramCopy(const std::string& path, uid_t uid = static_cast<uid_t>(-1))
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file("/bin/sleep", path, std::filesystem::copy_options::overwrite_existing);
    chmod(path.c_str(), 0755);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (uid != static_cast<uid_t>(-1) && (setgid(uid) != 0 || setuid(uid) != 0))
            _exit(126);
        execl(path.c_str(), path.c_str(), "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string exeLink = "/proc/" + std::to_string(child) + "/exe";
    for (int i = 0; i < 200; ++i) {
        char buf[PATH_MAX] = {};
        if (readlink(exeLink.c_str(), buf, sizeof buf - 1) > 0 && path == buf)
            return child;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

// True while the process runs (it has not ended and been reaped, nor become a zombie).
bool StillRunning(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

void Stop(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The launcher is known by its full path: a program of the same file name in another folder,
// and another program beside it, are neither waited for nor ended.
TEST_F(PatchTest, OtherProgramsAreLeftAlone)
{
    const std::string dir = std::filesystem::canonical(root).string();
    const std::string others[] = {dir + "/elsewhere/launcher", dir + "/helper"};
    std::vector<pid_t> pids;
    for (const std::string& path : others) {
        pids.push_back(StartProgramCopy(path));
        ASSERT_GT(pids.back(), 0) << path;
    }
    std::filesystem::copy_file("/bin/sleep", dir + "/launcher");
    PatchSettings s = settings();
    s.launcherPath = dir + "/launcher";
    s.waitTicks = 3;
    s.tickMillis = 20;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitForLauncher(s));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1)); // nothing to wait for
    for (size_t i = 0; i < pids.size(); ++i) {
        EXPECT_TRUE(StillRunning(pids[i])) << others[i];
        Stop(pids[i]);
    }
}

// Another user's copy of the very launcher program is not this client's launcher.
TEST_F(PatchTest, AnotherUsersLauncherIsLeftAlone)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "starting a process of another user needs root";
    // The other user must reach the program.
    std::filesystem::permissions(root,
                                 std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
    const std::string launcher = std::filesystem::canonical(root).string() + "/launcher";
    const pid_t pid = StartProgramCopy(launcher, 65534);
    ASSERT_GT(pid, 0);
    PatchSettings s = settings();
    s.launcherPath = launcher;
    s.waitTicks = 3;
    s.tickMillis = 20;
    EXPECT_TRUE(WaitForLauncher(s));
    EXPECT_TRUE(StillRunning(pid));
    Stop(pid);
}

// A copy of a harmless program stands in for the launcher, so only the process this test
// started can ever match.
TEST_F(PatchTest, LauncherStillRunningAfterTheWaitIsTerminated)
{
    std::string launcher = root + "/launcher";
    std::filesystem::copy_file("/bin/sleep", launcher);
    std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(launcher.c_str(), launcher.c_str(), "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 100; ++i) { // until the exec has happened
        bool seen = false;
        EnumerateProcesses([&](pid_t pid, int, const std::string& exe) {
            seen |= pid == child && exe == launcher;
            return true;
        });
        if (seen)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    PatchSettings s = settings();
    s.launcherPath = launcher;
    // Ticks longer than the 100 ms steps of the check after the signal, so that one tick less
    // shows in the time waited.
    s.waitTicks = 2;
    s.tickMillis = 300;
    auto begin = std::chrono::steady_clock::now();
    // The child only becomes a zombie until we reap it; the wait treats that as ended.
    EXPECT_TRUE(WaitForLauncher(s));
    const auto waited = std::chrono::steady_clock::now() - begin;
    // The launcher has every tick of its time before it is ended, not one tick less.
    EXPECT_GE(waited, std::chrono::milliseconds(s.waitTicks * s.tickMillis));
    EXPECT_LT(waited, std::chrono::seconds(10));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
}

} // namespace
