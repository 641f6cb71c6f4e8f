#include "datakit/DemoCopy.h"

#include "datafiles/DataFileTable.h"
#include "datakit/Installation.h"
#include "datakit/InstallationFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// Every file below `folder` by its path relative to it, with its bytes.
std::map<std::string, std::string> ReadTree(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::string& bytes = files[fs::relative(entry.path(), folder).string()];
        bytes.resize(entry.file_size());
        std::ifstream(entry.path(), std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
    }
    return files;
}

class DemoCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/vtdemocopyXXXXXX";
        root = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(root); }

    std::string root;
};

// The copies come from the kit the build wrote with `datakit --no-movies` (a test process writes
// its own only where that is missing): it must hold what the demo encoded here writes.
TEST_F(DemoCopy, WritesWhatTheInstallationItselfWrites)
{
    EXPECT_EQ(datakit::DemoInstallationFolder(), datakit::BuiltDemoInstallationFolder())
        << "the build did not write the demo installation (the demo_kit target)";
    ASSERT_TRUE(datakit::SharedDemoInstallation().write(root + "/written"));
    std::string error;
    ASSERT_TRUE(datakit::WriteDemoInstallation(root + "/copied/", &error)) << error;
    const auto written = ReadTree(root + "/written"), copied = ReadTree(root + "/copied");
    EXPECT_FALSE(written.empty());
    EXPECT_TRUE(written == copied);
}

// Cases change their copy in place (a file truncated and written again, a file removed); the next
// case must still get the whole demo.
TEST_F(DemoCopy, AChangedCopyLeavesTheNextOneWhole)
{
    ASSERT_TRUE(datakit::WriteDemoInstallation(root + "/first"));
    const auto whole = ReadTree(root + "/first");
    ASSERT_FALSE(whole.empty());
    const std::string changed = whole.begin()->first, removed = whole.rbegin()->first;
    std::ofstream(root + "/first/" + changed, std::ios::binary | std::ios::trunc) << "changed";
    fs::remove(root + "/first/" + removed);

    ASSERT_TRUE(datakit::WriteDemoInstallation(root + "/second"));
    EXPECT_TRUE(ReadTree(root + "/second") == whole);
    // Writing over a changed copy restores it.
    ASSERT_TRUE(datakit::WriteDemoInstallation(root + "/first"));
    EXPECT_TRUE(ReadTree(root + "/first") == whole);
}

// The fuzz targets take their seeds from the kit's files read back instead of from the encoded
// demo: they must be the same bytes, record for record.
TEST(InstallationFiles, ReadBackWhatTheDemoDescribes)
{
    const datakit::Installation& demo = datakit::SharedDemoInstallation();
    const datakit::InstallationFiles& files = datakit::DemoInstallationFiles();
    EXPECT_TRUE(files.files() == demo.files());
    EXPECT_EQ(files.overlayBytes(), demo.overlayBytes());
    for (int file = 0; file < NUM_DATA_FILES; ++file) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(files.fileBytes(file) == demo.fileBytes(file));
        const auto* expected = demo.records(file);
        const auto* read = files.records(file);
        ASSERT_EQ(read == nullptr, expected == nullptr);
        if (!expected)
            continue;
        ASSERT_EQ(read->size(), expected->size());
        for (auto e = expected->begin(), r = read->begin(); e != expected->end(); ++e, ++r) {
            EXPECT_EQ(r->first, e->first);
            EXPECT_EQ(r->second.extra, e->second.extra) << "id " << e->first;
            EXPECT_TRUE(r->second.bytes == e->second.bytes) << "id " << e->first;
        }
    }
}

} // namespace
