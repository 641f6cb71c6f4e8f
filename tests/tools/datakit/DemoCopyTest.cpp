#include "datakit/DemoCopy.h"

#include "datafiles/DataFileTable.h"
#include "datakit/DemoInstallation.h"
#include "datakit/Installation.h"
#include "datakit/InstallationFiles.h"
#include "datakit/ScratchFiles.h"

#include <gtest/gtest.h>

#include <chrono>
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

// The indexed records of one data file, the same in `got` as in `want`: both absent, or the
// same ids with the same extra and bytes.
void ExpectSameRecords(const std::map<int32_t, datakit::IndexedRecord>* got,
                       const std::map<int32_t, datakit::IndexedRecord>* want)
{
    ASSERT_EQ(got == nullptr, want == nullptr);
    if (!want)
        return;
    ASSERT_EQ(got->size(), want->size());
    for (auto g = got->begin(), w = want->begin(); w != want->end(); ++g, ++w) {
        EXPECT_EQ(g->first, w->first);
        EXPECT_EQ(g->second.id, w->second.id);
        EXPECT_EQ(g->second.extra, w->second.extra) << "id " << w->first;
        EXPECT_TRUE(g->second.bytes == w->second.bytes) << "id " << w->first;
    }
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
    ASSERT_TRUE(datakit::BuildDemoInstallation().write(root + "/written"));
    std::string error;
    ASSERT_TRUE(datakit::WriteDemoInstallation(root + "/copied/", &error)) << error;
    const auto written = ReadTree(root + "/written"), copied = ReadTree(root + "/copied");
    EXPECT_FALSE(written.empty());
    EXPECT_TRUE(written == copied);
}

// Cases change their copy (a file replaced, a file removed); the next case must still get the
// whole demo, and the kit the copies link to must stay as the build wrote it.
TEST_F(DemoCopy, AChangedCopyLeavesTheNextOneAndTheKitWhole)
{
    ASSERT_TRUE(datakit::WriteDemoInstallation(root + "/first"));
    const auto whole = ReadTree(root + "/first");
    ASSERT_FALSE(whole.empty());
    for (const auto& [name, bytes] : whole)
        if (fs::path(name).extension() == ".ksd")
            datakit::WriteTestFile(root + "/first/" + name, "changed");
    fs::remove(root + "/first/" + whole.rbegin()->first);

    EXPECT_TRUE(ReadTree(datakit::BuiltDemoInstallationFolder()) == whole);
    std::string error;
    ASSERT_TRUE(datakit::WriteDemoInstallation(root + "/second", &error)) << error;
    EXPECT_TRUE(ReadTree(root + "/second") == whole);
    // Writing over a changed copy restores it.
    ASSERT_TRUE(datakit::WriteDemoInstallation(root + "/first", &error)) << error;
    EXPECT_TRUE(ReadTree(root + "/first") == whole);
}

// A kit's data files are links in a copy, its other files copies; a data file written after the
// kit's stamp (through a link, by a case that wrote into its copy) stops every copy with its name.
TEST_F(DemoCopy, DataFilesAreLinkedAndAKitWrittenThroughALinkIsRefused)
{
    const std::string kit = root + "/kit", stamp = root + "/kit.stamp";
    datakit::WriteTestFile(kit + "/art.ksd", "art");
    datakit::WriteTestFile(kit + "/language/cliloc.enu", "texts");
    datakit::WriteTestFile(stamp, "");
    fs::last_write_time(kit + "/art.ksd", fs::last_write_time(stamp) - std::chrono::seconds(1));

    std::string error;
    ASSERT_TRUE(datakit::CopyKitFolder(kit, stamp, root + "/copy", &error)) << error;
    EXPECT_TRUE(ReadTree(root + "/copy") == ReadTree(kit));
    EXPECT_TRUE(fs::equivalent(kit + "/art.ksd", root + "/copy/art.ksd"));
    EXPECT_FALSE(fs::equivalent(kit + "/language/cliloc.enu", root + "/copy/language/cliloc.enu"));

    // Written into through the link: the kit itself has changed, and says so.
    std::ofstream(root + "/copy/art.ksd", std::ios::binary | std::ios::trunc) << "changed";
    fs::last_write_time(kit + "/art.ksd", fs::last_write_time(stamp) + std::chrono::seconds(1));
    EXPECT_FALSE(datakit::CopyKitFolder(kit, stamp, root + "/again", &error));
    EXPECT_NE(error.find("art.ksd was written after the kit was complete"), std::string::npos) << error;
}

// The tests that start from the shared demo get it read back from the build's kit: it must be the
// demo encoded here, record for record, overlay item for item and file for file, so that what they
// change in it and what they expect of it are what they were.
TEST(DemoCopyShared, TheSharedDemoIsTheEncodedOne)
{
    const datakit::Installation encoded = datakit::BuildDemoInstallation();
    const datakit::Installation& shared = datakit::SharedDemoInstallation();
    EXPECT_TRUE(shared.replaced().empty());
    EXPECT_TRUE(shared.files() == encoded.files());
    ASSERT_EQ(shared.overlay().size(), encoded.overlay().size());
    for (size_t n = 0; n < encoded.overlay().size(); ++n) {
        const datakit::OverlayItem &s = shared.overlay()[n], &e = encoded.overlay()[n];
        EXPECT_EQ(s.fileId, e.fileId) << "item " << n;
        EXPECT_EQ(s.blockId, e.blockId) << "item " << n;
        EXPECT_EQ(s.extra, e.extra) << "item " << n;
        EXPECT_TRUE(s.bytes == e.bytes) << "item " << n;
    }
    for (int file = 0; file < NUM_DATA_FILES; ++file) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(shared.fileBytes(file) == encoded.fileBytes(file));
        EXPECT_EQ(shared.wholeFile(file), nullptr);
        ExpectSameRecords(shared.records(file), encoded.records(file));
    }
}

// What the demo does not hold: fixed records with gaps, a record without bytes, absent index
// entries past the last record, an overlay item that deletes, a loose file in a folder. Read
// back and written again, the files stay the same.
TEST_F(DemoCopy, AReadBackDescriptionWritesTheSameFiles)
{
    datakit::Installation inst;
    inst.addFixedRecord(25, 0, datakit::Bytes(MAP_BLOCK_SIZE, 7));
    inst.addFixedRecord(25, 3, datakit::Bytes(MAP_BLOCK_SIZE, 9));
    inst.addRecord(7, 8, 2, {1, 2, 3}, 44);
    inst.addRecord(7, 8, 5, {}, 6);
    inst.setIndexCount(7, 12);
    inst.addOverlay({4, 10, {5, 6}, 3});
    inst.addOverlay({4, 11, {}, 0});
    inst.addFile("music/a.txt", {'a'});
    ASSERT_TRUE(inst.write(root + "/first"));
    const datakit::Installation back = datakit::InstallationFiles(root + "/first").description();
    ASSERT_TRUE(back.write(root + "/second"));
    const auto first = ReadTree(root + "/first");
    EXPECT_EQ(first.at("soundidx.ksd").size(), 12u * INDEX_ENTRY_SIZE);
    EXPECT_TRUE(ReadTree(root + "/second") == first);
    ASSERT_NE(back.records(8), nullptr);
    EXPECT_EQ(back.records(8)->size(), 2u);
    EXPECT_EQ(back.records(8)->at(5).extra, 6);
    ASSERT_EQ(back.overlay().size(), 2u);
    EXPECT_TRUE(back.overlay()[1].bytes.empty());
}

// The fuzz targets take their seeds from the kit's files read back instead of from the encoded
// demo: they must be the same bytes, record for record.
TEST(InstallationFiles, ReadBackWhatTheDemoDescribes)
{
    const datakit::Installation demo = datakit::BuildDemoInstallation();
    const datakit::InstallationFiles& files = datakit::DemoInstallationFiles();
    EXPECT_TRUE(files.files() == demo.files());
    EXPECT_EQ(files.overlayBytes(), demo.overlayBytes());
    for (int file = 0; file < NUM_DATA_FILES; ++file) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(files.fileBytes(file) == demo.fileBytes(file));
        ExpectSameRecords(files.records(file), demo.records(file));
    }
}

} // namespace
