/*
 * Checks how the user folder is chosen from environment variables and how it is then made on disk.
 * The choice is tested on plain maps of variables, the creation inside a temp folder of its own
 * for each test.
 */
#include "FakeEnv.h"
#include "TempDir.h"

#include "platform/UserFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using namespace platform;

namespace {

TEST(UserFolder, ResolutionOrder)
{
    struct Case {
        std::map<std::string, std::string> env;
        const char* expected;
    };
    // VT_HOME is used as it stands, while the other two get a subfolder appended. An empty VT_HOME
    // or a relative XDG_DATA_HOME is passed over for the next variable. With nothing set the
    // result is "", which EnsureFolder refuses.
    const Case cases[] = {
        {{{"VT_HOME", "/v"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/v"},
        {{{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/vtclient"},
        {{{"VT_HOME", ""}, {"XDG_DATA_HOME", "/x"}}, "/x/vtclient"},
        {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/h"}}, "/h/.local/share/vtclient"},
        {{{"HOME", "/h"}}, "/h/.local/share/vtclient"},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveUserFolder(FakeEnv(c.env)), c.expected);
}

class UserFolderTest : public TempDirTest {};

TEST_F(UserFolderTest, CreatedPrivateWithParents)
{
    const std::string folder = path("a/b/vtclient");
    std::string error;
    ASSERT_TRUE(EnsureFolder(folder, &error)) << error;
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions: owner
    // only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(EnsureFolder(folder, &error)) << "an existing folder is fine";
}

TEST_F(UserFolderTest, AFileInTheWayOrNoPathFails)
{
    // The temporary stream closes at the end of this statement, so the file exists before
    // EnsureFolder looks at it.
    std::ofstream(path("file")) << "x";
    std::string error;
    EXPECT_FALSE(EnsureFolder(path("file"), &error));
    EXPECT_FALSE(error.empty());
    // Without this the last check could pass on the text left by the first failure.
    error.clear();
    EXPECT_FALSE(EnsureFolder("", &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
