/*
 * Checks how the file manager turns a requested name into an open stream: the search path list
 * built at startup, the pass with the exact name and the retry that ignores letter case, and the
 * table of files it has opened. A test puts files into the install and user folders, calls
 * startup, opens by name, and then asks actualNameOf or openFiles what was found. Fatal errors are
 * collected in reports and do not end the process, so a test can go on and count them. Paths have
 * to be set before startup, and a test that starts the manager repeatedly shuts it down in
 * between.
 */
#include "datafiles/FilesFixture.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Both fixtures add nothing to FilesFixture; the second name only groups the tests that open files
// for writing.
class FileManagerTest : public FilesFixture {};
class FileManagerWriteTest : public FilesFixture {};

TEST_F(FileManagerTest, SearchPathsWithoutMediumAreInstallationItsTutorialAndRelativeTutorial)
{
    FileManager::startup();
    ASSERT_EQ(FileManager::getNumSearchPaths(), 3);
    EXPECT_EQ(std::string(FileManager::getSearchPath(0)), install);
    EXPECT_EQ(std::string(FileManager::getSearchPath(1)), install + "tutorial/");
    EXPECT_EQ(std::string(FileManager::getSearchPath(2)), "tutorial/");
    // An index outside the list, on either side, gives null and no fatal report.
    EXPECT_EQ(FileManager::getSearchPath(3), nullptr);
    EXPECT_EQ(FileManager::getSearchPath(-1), nullptr);
    EXPECT_STREQ(FileManager::getCDPath(), "");
}

TEST_F(FileManagerTest, MediumFolderComesSecond)
{
    std::string cd = root + "/cd";
    // Startup builds the list from these paths, so they have to be set first. The medium's folder
    // is given without a closing slash, and "/client/" is added to it.
    FileManager::setInstallPaths(install, cd);
    FileManager::startup();
    ASSERT_EQ(FileManager::getNumSearchPaths(), 4);
    EXPECT_EQ(std::string(FileManager::getSearchPath(1)), cd + "/client/");
    // The medium's tutorial folder ends the list here, in the place that the relative "tutorial/"
    // holds when there is no medium.
    EXPECT_EQ(std::string(FileManager::getSearchPath(3)), cd + "/client/tutorial/");
}

// A stream closed behind the file manager's back must not lend its name to the next stream the C
// library places at the same address (glibc reuses it at once; a sanitizer build may not).
TEST_F(FileManagerTest, AStreamClosedWithoutTheManagerDoesNotNameTheNextOne)
{
    writeFile(install + "first.ksd", "1");
    writeFile(install + "second.ksd", "2");
    FileManager::startup();
    FILE* first = FileManager::open("first.ksd", "rb");
    ASSERT_NE(first, nullptr);
    // The manager is not told of this close, so its entry for first.ksd would still match a new
    // stream at the same address. The lookup below has to give the newer name.
    std::fclose(first);
    FILE* second = FileManager::open("second.ksd", "rb");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FileManager::actualNameOf(second), install + "second.ksd");
    FileManager::close(second);
}

TEST_F(FileManagerTest, MissingInstallationIsFatal)
{
    FileManager::setInstallPaths("", "");
    FileManager::startup();
    EXPECT_EQ(reports.fatals(), 1);
}

// No installation info at all, and info without "ExePath", end the client with two texts that
// differ only by their full stop.
TEST_F(FileManagerTest, AMissingInstallationBoxSaysWhetherAnyInstallationInfoWasThere)
{
    const std::string text = "Veltora Online does not appear to be installed correctly on your system. "
                             "Please re-install VT by running the setup.exe program located on your VT "
                             "CD-ROM";
    struct Case {
        bool infoFound;
        std::string box;
    };
    for (const Case& c : {Case{false, text + "\n"}, Case{true, text + ".\n"}}) {
        SCOPED_TRACE(c.infoFound);
        // Boxes from the case before are cleared so that the count of one applies to this startup
        // alone.
        reports.boxes.clear();
        FileManager::setInstallPaths("", "", c.infoFound);
        FileManager::startup();
        ASSERT_EQ(reports.boxes.size(), 1u);
        EXPECT_EQ(reports.boxes[0].first, c.box);
        // Shut down so that the next case goes through a full startup with its own paths.
        FileManager::shutdown();
    }
}

TEST_F(FileManagerTest, ANameIsFoundWhereTheSearchOrderPutsIt)
{
    // Paths are relative to the installation ("inst/") or the user folder ("user/").
    struct Case {
        const char* what;
        // Files created before the search; each holds its own relative path as its content.
        std::vector<const char*> present;
        const char* asked;
        const char* found;
    };
    const Case cases[] = {
        {"only in the tutorial folder",
         {"inst/tutorial/lesson.txt"},
         "lesson.txt",
         "inst/tutorial/lesson.txt"},
        {"the user's copy shadows the installation's",
         {"inst/keynames.txt", "user/keynames.txt"},
         "keynames.txt",
         "user/keynames.txt"},
    };
    auto full = [&](const std::string& rel) {
        // "inst/" and "user/" are both five characters long, so substr(5) strips either prefix.
        return (rel.rfind("inst/", 0) == 0 ? install : user) + rel.substr(5);
    };
    for (const Case& c : cases) {
        for (const char* p : c.present)
            writeFile(full(p), p);
        FileManager::startup();
        FILE* f = FileManager::open(c.asked, "rb");
        ASSERT_NE(f, nullptr) << c.what;
        EXPECT_EQ(FileManager::actualNameOf(f), full(c.found)) << c.what;
        FileManager::close(f);
        FileManager::shutdown();
        // The files are removed after each case, or a leftover could be found by a later one.
        for (const char* p : c.present)
            std::filesystem::remove(full(p));
    }
}

TEST_F(FileManagerTest, DifferentlyCasedFileIsFoundOnTheRetryPass)
{
    writeFile(install + "Language/LangCode.IFF", "iff");
    FileManager::startup();
    // The request differs from the file in its backslash and its letter case. Where the file
    // system tells case apart, the exact pass misses it and the retry finds it. The recorded name
    // has the spelling on disk, not the one asked for.
    FILE* f = FileManager::open("language\\langcode.iff", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FileManager::actualNameOf(f), install + "Language/LangCode.IFF");
    char buf[4] = {};
    EXPECT_EQ(FileManager::read(buf, 1, 3, f), 3u);
    EXPECT_STREQ(buf, "iff");
    FileManager::close(f);

    // The table remembers the name: an upper-case request reuses the entry.
    FILE* again = FileManager::open("LANGUAGE/LANGCODE.IFF", "rb");
    ASSERT_NE(again, nullptr);
    // Entries outlive close: the one made for the lower-case request is still there and now counts
    // two openings.
    EXPECT_EQ(FileManager::openFiles().size(), 1u);
    EXPECT_EQ(FileManager::openFiles()[0].timesOpened, 2);
    FileManager::close(again);
}

// A folder that bears the asked name, as written or in another letter case, is no file: neither
// pass opens it, and a file of the same name in another letter case is found in its place.
TEST_F(FileManagerTest, AFolderIsNeverOpenedAsAFileOnEitherPass)
{
    datakit::CreateFolders(install + "Sounds/");
    writeFile(install + "Sounds/a.wav", "wav");
    struct Case {
        const char* asked;
        const char* file; // a file beside the folder, or null
    };
    // The exact name meets the folder on the first pass, and the lower-case name meets it on the
    // retry. The file SOUNDS is not removed afterwards, so its case has to come last.
    for (const Case& c : {Case{"Sounds", nullptr}, Case{"sounds", nullptr}, Case{"sounds", "SOUNDS"}}) {
        SCOPED_TRACE(c.asked);
        if (c.file)
            writeFile(install + c.file, "file");
        FileManager::startup();
        FILE* f = FileManager::open(c.asked, "rb");
        if (!c.file) {
            EXPECT_EQ(f, nullptr);
            EXPECT_TRUE(FileManager::openFiles().empty());
        } else {
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(FileManager::actualNameOf(f), install + c.file);
        }
        // The stream is null in the first two cases; close accepts that without a fatal report.
        FileManager::close(f);
        FileManager::shutdown();
    }
}

TEST_F(FileManagerTest, MissingNameGivesNullAndNoEntry)
{
    FileManager::startup();
    EXPECT_EQ(FileManager::open("nowhere.txt", "rb"), nullptr);
    // A failed open must not use up a slot, since the table has a fixed limit.
    EXPECT_TRUE(FileManager::openFiles().empty());
}

TEST_F(FileManagerTest, SecondOpenOfAnOpenNameLeavesTheFirstStreamUsable)
{
    writeFile(install + "a.txt", "0123456789");
    FileManager::startup();
    FILE* first = FileManager::open("a.txt", "rb");
    ASSERT_NE(first, nullptr);
    char c = 0;
    ASSERT_EQ(FileManager::read(&c, 1, 1, first), 1u);
    FILE* second = FileManager::open("a.txt", "rb");
    ASSERT_NE(second, nullptr);
    // Each open gives its caller a separate stream with its own position.
    EXPECT_NE(first, second);
    // The first caller's stream was not closed under it: it reads on where it was.
    ASSERT_EQ(FileManager::read(&c, 1, 1, first), 1u);
    EXPECT_EQ(c, '1');
    FileManager::close(first);
    FileManager::close(second);
    // The first entry was still in use at the second open, so a new one was made, unlike the reuse
    // after a close. The count of openings carries over to it.
    EXPECT_EQ(FileManager::openFiles().size(), 2u);
    EXPECT_EQ(FileManager::openFiles()[1].timesOpened, 2);
}

TEST_F(FileManagerTest, LoadAllocatesExactlyTheFileSize)
{
    writeFile(install + "blob.bin", std::string("\x01\x02\x03\x04\x05", 5));
    FileManager::startup();
    // A null pointer asks load to allocate the buffer. It then belongs to the caller, who releases
    // it with free.
    void* buf = nullptr;
    EXPECT_EQ(FileManager::load("blob.bin", &buf), 5);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(std::memcmp(buf, "\x01\x02\x03\x04\x05", 5), 0);
    std::free(buf);
}

TEST_F(FileManagerTest, LoadRefusesAFileLargerThanTheCallersBuffer)
{
    writeFile(install + "blob.bin", std::string(100, 'x'));
    FileManager::startup();
    char small[16];
    std::memset(small, 'o', sizeof small);
    // A pointer that is already set means the caller's own buffer, with its size as the third
    // argument.
    void* buf = small;
    // 100 bytes do not fit into 16, so nothing is loaded, not even a part; the last byte keeps its
    // 'o'. A buffer of exactly 100 is enough.
    EXPECT_EQ(FileManager::load("blob.bin", &buf, sizeof small), 0);
    EXPECT_EQ(small[15], 'o');
    char big[100];
    buf = big;
    EXPECT_EQ(FileManager::load("blob.bin", &buf, sizeof big), 100);
}

TEST_F(FileManagerTest, LoadOfAnEmptyFileFails)
{
    writeFile(install + "empty.bin", "");
    FileManager::startup();
    void* buf = nullptr;
    // An empty file gives the same 0 as a failure and leaves the pointer null, so there is nothing
    // to free.
    EXPECT_EQ(FileManager::load("empty.bin", &buf), 0);
    EXPECT_EQ(buf, nullptr);
}

TEST_F(FileManagerTest, CloseAndSeekOfUnknownStreams)
{
    FileManager::startup();
    // This stream was not opened through the manager, so it is not in the table. The write after
    // close proves that it was left open.
    FILE* foreign = std::tmpfile();
    FileManager::close(foreign); // warns and leaves it open
    EXPECT_EQ(std::fputc('x', foreign), 'x');
    std::fclose(foreign);
    FileManager::close(nullptr);
    EXPECT_EQ(reports.fatals(), 0);
    // Seeking on a null stream is a fatal error as well as a -1, whereas closing one is harmless.
    EXPECT_EQ(FileManager::seek(nullptr, 0, SEEK_SET), -1);
    EXPECT_EQ(reports.fatals(), 1);
}

TEST_F(FileManagerTest, NineSearchPathsAtMost)
{
    FileManager::startup();
    // Startup made three entries, and six more bring the list to its limit of nine. The next one
    // is fatal and is not added.
    for (int i = 0; i < 6; ++i)
        FileManager::addSearchPath("/tmp/", 1, 0);
    EXPECT_EQ(reports.fatals(), 0);
    EXPECT_EQ(FileManager::getNumSearchPaths(), 9);
    FileManager::addSearchPath("/tmp/", 1, 0);
    EXPECT_EQ(reports.fatals(), 1);
    EXPECT_EQ(FileManager::getNumSearchPaths(), 9);
}

TEST_F(FileManagerTest, OverlongComposedNameIsRefused)
{
    FileManager::startup();
    std::string name(5000, 'n');
    // A name this long is turned down with a plain null, without the fatal report that the lengths
    // in the next test cause.
    EXPECT_EQ(FileManager::open(name.c_str(), "rb"), nullptr);
    EXPECT_EQ(reports.fatals(), 0);
}

// A name past the table's limits is refused with the report that names the limit it broke.
TEST_F(FileManagerTest, ALongNameIsRefusedWithTheLimitItBroke)
{
    struct Case {
        size_t givenLength; // the name asked for, under the installation folder
        const char* report;
    };
    // 1100 characters are too many for the given name itself. 1010 still pass that check, but with
    // the installation folder in front the actual name is too long, which brings the second
    // report.
    const Case cases[] = {
        {1100, "FileManager::addFile: strlen(given_filename) > SearchPathInfo::MAX_PATH_LENGTH. VT startup "
               "code needs to be re-designed so we can allocate memory here!\n"},
        {1010, "FileManager::addFile: strlen(actual_filename) > SearchPathInfo::MAX_PATH_LENGTH. VT startup "
               "code needs to be re-designed so we can allocate memory here!\n"},
    };
    FileManager::startup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.givenLength);
        std::string name;
        // The name is built from folders of 199 characters because file systems limit a single
        // component, commonly to 255 bytes. Both cases end up with 1000 characters of folders,
        // leaving 100 or 10 for the file name.
        while (name.size() + 200 < c.givenLength)
            name += std::string(199, 'd') + "/";
        std::filesystem::create_directories(install + name);
        name += std::string(c.givenLength - name.size(), 'f');
        writeFile(install + name, "x");
        // Cleared for each case so that the single box and the single fatal below belong to this
        // open.
        reports.boxes.clear();
        reports.exits.clear();
        EXPECT_EQ(FileManager::open(name.c_str(), "rb"), nullptr);
        ASSERT_EQ(reports.boxes.size(), 1u);
        EXPECT_EQ(reports.boxes[0].first, c.report);
        EXPECT_EQ(reports.fatals(), 1);
    }
    // Neither refused name has left an entry behind.
    EXPECT_TRUE(FileManager::openFiles().empty());
}

// As with the search paths, the last slot of the open-file table is never used: the file that
// would fill it is the fatal one.
TEST_F(FileManagerTest, NineHundredNinetyNineOpenFilesAtMost)
{
    FileManager::startup();
    for (int i = 0; i < FileManager::MAX_OPEN_FILES; ++i) {
        const std::string name = "f" + std::to_string(i);
        writeFile(install + name, "x");
        FILE* f = FileManager::open(name.c_str(), "rb");
        if (i < FileManager::MAX_OPEN_FILES - 1) {
            ASSERT_NE(f, nullptr) << i;
            // Closing does not free the slot, so the table fills with distinct names even though
            // only one stream is open at a time.
            FileManager::close(f);
            ASSERT_EQ(reports.fatals(), 0) << i;
        } else {
            EXPECT_EQ(f, nullptr);
        }
    }
    EXPECT_EQ(FileManager::openFiles().size(), 999u);
    ASSERT_EQ(reports.boxes.size(), 1u);
    EXPECT_EQ(reports.boxes[0].first,
              "FileManager::addOpenFile: numOpenFiles >= MAX_OPEN_FILES. VT startup code "
              "needs to be re-designed so we can allocate memory here!\n");
}

TEST_F(FileManagerWriteTest, WritingModesOpenInTheUserFolderAndNeverInTheInstallation)
{
    writeFile(install + "macros.txt", "installed");
    FileManager::startup();
    FILE* r = FileManager::open("macros.txt", "rb");
    ASSERT_NE(r, nullptr);
    FileManager::close(r);
    // The table already knows this name from the installation, yet a writing mode must not follow
    // it there. The file is created in the user folder.
    FILE* w = FileManager::open("macros.txt", "wb");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FileManager::write("mine", 1, 4, w), 4u);
    FileManager::close(w);
    EXPECT_EQ(readFile(install + "macros.txt"), "installed");
    EXPECT_EQ(readFile(user + "macros.txt"), "mine");
    // The upper-case name has to reach the user's existing macros.txt and append to it, not start
    // a second file beside it.
    FILE* a = FileManager::open("MACROS.TXT", "ab");
    ASSERT_NE(a, nullptr);
    FileManager::write("!", 1, 1, a);
    FileManager::close(a);
    EXPECT_EQ(readFile(user + "macros.txt"), "mine!");
}

TEST_F(FileManagerWriteTest, ACopySavedAfterTheFirstReadIsReadFromThenOn)
{
    writeFile(install + "ignore.lst", "installed");
    FileManager::startup();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(FileManager::load("ignore.lst", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "installed");
    // Saved without the manager's knowledge, after its table has tied the name to the installed
    // file. The next load has to search again and not trust the remembered path.
    ASSERT_TRUE(WriteFileAtomic(user + "ignore.lst", "saved"));
    // Two loads show that the user's copy is found at once and also stays the one in use
    // afterwards.
    for (int again = 0; again < 2; ++again) {
        ASSERT_TRUE(FileManager::load("ignore.lst", bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "saved");
    }
}

} // namespace
