/*
 * Checks file mappings against real files in a temporary folder: reading, creating at a given
 * size, failing with a reason and giving pages back. The fixture creates the folder before each
 * test and deletes it with its contents afterwards. Tests write a file through a stream or a
 * read-write mapping, then open it with openRead() and compare bytes through data().
 */
#include "platform/MappedFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class MappedFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep test programs running at the same time out of
        // each other's folders.
        dir = fs::temp_directory_path() / ("vt_mmap_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(MappedFileTest, ReadsWhatWasWritten)
{
    const fs::path p = dir / "data.bin";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is mapped.
    std::ofstream(p, std::ios::binary) << "abcdef";
    platform::MappedFile f;
    ASSERT_TRUE(f.openRead(p.string()));
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data()), 6), "abcdef");
    EXPECT_EQ(f.writableData(), nullptr);
}

TEST_F(MappedFileTest, EmptyFileMapsWithSizeZero)
{
    const fs::path p = dir / "empty.bin";
    std::ofstream(p, std::ios::binary).flush();
    platform::MappedFile f;
    // mmap() refuses a length of zero, so an empty file has to count as opened without relying on
    // a mapping.
    EXPECT_TRUE(f.openRead(p.string()));
    EXPECT_EQ(f.size(), 0u);
}

TEST_F(MappedFileTest, MissingFileAndDirectoryFailWithAReason)
{
    platform::MappedFile f;
    EXPECT_FALSE(f.openRead((dir / "nope").string()));
    EXPECT_FALSE(f.lastError().empty());
    // open() for reading succeeds on a directory in Linux, so this refusal can't come from a
    // failed open alone.
    EXPECT_FALSE(f.openRead(dir.string()));
    EXPECT_FALSE(f.isOpen());
}

TEST_F(MappedFileTest, ReadWriteGrowsSparselyAndPersists)
{
    const fs::path p = dir / "cache.vt";
    {
        // The inner scope destroys the mapping before the size and the bytes are checked through
        // the file.
        platform::MappedFile f;
        ASSERT_TRUE(f.openReadWrite(p.string(), 1 << 20));
        ASSERT_EQ(f.size(), 1u << 20);
        f.writableData()[12345] = 0x5A;
    }
    EXPECT_EQ(fs::file_size(p), 1u << 20);
    platform::MappedFile r;
    ASSERT_TRUE(r.openRead(p.string()));
    EXPECT_EQ(r.data()[12345], 0x5A);
    EXPECT_EQ(r.data()[0], 0);
}

// Released pages leave the process but not the file: the same pointer reads the same bytes again.
// A read-write mapping (the record cache) keeps its pages, whose writes may not be on disk yet.
TEST_F(MappedFileTest, ReleasedPagesReadTheSameBytesAgain)
{
    const fs::path p = dir / "map.bin";
    std::string bytes(256 * 1024, '\0');
    // The page term makes pages differ: 4096 * 7 is a multiple of 256, so without it every page
    // would hold the same bytes. Byte 0 of page 1 is 28672 + 1, stored as 1, against 0 in page 0.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 4096);
    std::ofstream(p, std::ios::binary) << bytes;
    platform::MappedFile f;
    ASSERT_TRUE(f.openRead(p.string()));
    const uint8_t* view = f.data();
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(view), bytes.size()), bytes);
    EXPECT_TRUE(f.releasePages());
    EXPECT_EQ(f.data(), view);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view), bytes.size()), bytes);

    platform::MappedFile cache;
    ASSERT_TRUE(cache.openReadWrite((dir / "cache.vt").string(), 4096));
    cache.writableData()[10] = 0x5A;
    EXPECT_FALSE(cache.releasePages());
    EXPECT_EQ(cache.writableData()[10], 0x5A);
    platform::MappedFile closed;
    EXPECT_FALSE(closed.releasePages());
}

} // namespace
