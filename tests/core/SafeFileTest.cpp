// The start-up sweep of the temporary files an unfinished save leaves: what it removes and what it
// must leave alone in a user folder tree, and that a save's own temporary file is of the kind it
// removes.
#include "core/SafeFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class StaleTemporaries : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = "/tmp/vtsafefileXXXXXX";
        folder = mkdtemp(pattern.data());
        folder += "/";
        outside =
            folder + "../" + fs::path(folder.substr(0, folder.size() - 1)).filename().string() + "-outside/";
        fs::create_directories(outside);
    }
    void TearDown() override
    {
        fs::remove_all(folder);
        fs::remove_all(outside);
    }

    // A file `age` seconds old.
    static void Make(const std::string& path, int age)
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "left over";
        const timespec when[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
        utimensat(AT_FDCWD, path.c_str(), when, AT_SYMLINK_NOFOLLOW);
    }

    std::string folder, outside;
};

TEST_F(StaleTemporaries, OnlyOldFilesOfTheSavesOwnPatternGo)
{
    constexpr int OLD = 3600, YOUNG = 5;
    struct Case {
        const char* name;
        int age;
        bool removed;
    } cases[] = {
        {"vt.cfg.tmpAbC123", OLD, true},
        {"Desktop/acct/shard/Someone/desktop.vts.tmp9zY0qQ", OLD, true},
        {"Desktop/acct/shard/Someone/Multicache.dat.tmpQ1w2E3", OLD, true},
        {"macros.txt.tmp000000", OLD, true},
        {"desktop.vt3.tmpZzZzZz", OLD, true},
        {"serverdata.vt.tmpa1B2c3", OLD, true},
        // A user folder shared with other programs: their temporary files, even of the same
        // pattern or beside the client's own, and a file of a saved name outside the client's
        // own folders are theirs.
        {"notes.txt.tmpAbC123", OLD, false},
        {".bashrc.tmpAbC123", OLD, false},
        {"Desktop/acct/shard/Someone/desktop.txt.tmp9zY0qQ", OLD, false},
        {"Documents/vt.cfg.tmpAbC123", OLD, false},
        {"Desktop/acct/shard/Someone/deeper/vt.cfg.tmpAbC123", OLD, false},
        {"vt.cfg.tmpXyZ789", YOUNG, false},
        {"vt.cfg", OLD, false},
        {"notes.tmp", OLD, false},
        {"notes.tmpAbC12", OLD, false},
        {"notes.tmpAbC1234", OLD, false},
        {"notes.tmpAb-123", OLD, false},
        {".tmpAbC123", OLD, false},
        {"cache0.vt", OLD, false},
    };
    for (const Case& c : cases)
        Make(folder + c.name, c.age);
    // A folder of the pattern, a link of the pattern to a file elsewhere and a linked folder that
    // holds one: none of them, nor what they lead to, is the client's to remove.
    fs::create_directories(folder + "kept.tmpAbC123");
    Make(outside + "target", OLD);
    fs::create_symlink(outside + "target", folder + "link.tmpAbC123");
    Make(outside + "x.tmpAbC123", OLD);
    fs::create_directory_symlink(outside, folder + "linked");

    EXPECT_EQ(RemoveStaleTemporaries(folder, 60), 6u);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(folder + c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(folder + "kept.tmpAbC123"));
    EXPECT_TRUE(fs::is_symlink(folder + "link.tmpAbC123"));
    EXPECT_TRUE(fs::exists(outside + "target"));
    EXPECT_TRUE(fs::exists(outside + "x.tmpAbC123"));
    // Nothing is left to remove, and a missing folder is no error.
    EXPECT_EQ(RemoveStaleTemporaries(folder, 60), 0u);
    EXPECT_EQ(RemoveStaleTemporaries(folder + "missing", 60), 0u);
}

// A save that dies after making its temporary file leaves one the sweep takes: the file is made
// here the way a save makes it, and the save of the same file still works beside it.
TEST_F(StaleTemporaries, ASavesOwnTemporaryFileIsOfThePattern)
{
    const std::string path = folder + "vt.cfg";
    ASSERT_TRUE(WriteFileAtomic(path, "first"));
    std::string name = path + ".tmpXXXXXX";
    const int fd = mkstemp(name.data());
    ASSERT_GE(fd, 0);
    close(fd);
    Make(name, 3600);
    ASSERT_TRUE(WriteFileAtomic(path, "second"));
    EXPECT_EQ(RemoveStaleTemporaries(folder, 60), 1u);
    EXPECT_FALSE(fs::exists(name));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(path, text));
    EXPECT_EQ(text, "second");
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u) << "the saves left no temporary file of their own";
}

} // namespace
