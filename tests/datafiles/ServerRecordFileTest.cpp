// The file that keeps an editing server's records for later runs: what is added reads back in
// order, and a damaged or cut record (a run that ended while adding it) is dropped with what
// follows it, cut off the file, so that records added afterwards read back too.
#include "FilesFixture.h"

#include "datafiles/ServerRecordFile.h"

#include <filesystem>
#include <functional>

static bool operator==(const ServerRecord& a, const ServerRecord& b)
{
    return a.file == b.file && a.id == b.id && a.extra == b.extra && a.bytes == b.bytes;
}

namespace {

using Records = std::vector<ServerRecord>;

class ServerRecordFileTest : public FilesFixture {
protected:
    Records load()
    {
        Records got;
        EXPECT_TRUE(ServerRecordFile::Load(path, [&got](ServerRecord&& r) { got.push_back(std::move(r)); }));
        return got;
    }
    std::string path = "";
    const ServerRecord first{4, 0x4001, 9, {1, 2, 3}};
    const ServerRecord second{ServerRecordFile::TILE_ITEM_GROUPS, 520, 0, std::vector<uint8_t>(1188, 7)};
};

TEST_F(ServerRecordFileTest, RecordsReadBackInTheOrderAdded)
{
    path = user + ServerRecordFile::FILE_NAME;
    EXPECT_TRUE(load().empty()) << "no file, no records";
    const ServerRecord deleted{14, 3, 5, {}};
    for (const ServerRecord* r : {&first, &second, &deleted, &first})
        ASSERT_TRUE(ServerRecordFile::Append(path, *r));
    EXPECT_EQ(load(), (Records{first, second, deleted, first}));
    EXPECT_FALSE(ServerRecordFile::Append(path, ServerRecord{39, 0, 0, {1}})) << "no such file";
    EXPECT_EQ(reports.fatals(), 0);
}

// The file holds `first` then `second`; each case damages it and names the records that still
// read back, and whether its header is kept (else the file is removed).
struct DamageCase {
    const char* name;
    std::function<void(std::string&)> damage;
    size_t recordsLeft;
    bool headerKept = true;
};

constexpr size_t HEADER = 8, FIRST = 16 + 3 + 4;

class DamagedServerRecords : public ServerRecordFileTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedServerRecords, LoseTheDamagedTailOnly)
{
    path = user + ServerRecordFile::FILE_NAME;
    ASSERT_TRUE(ServerRecordFile::Append(path, first));
    const size_t firstEnds = readFile(path).size();
    ASSERT_TRUE(ServerRecordFile::Append(path, second));
    std::string bytes = readFile(path);
    GetParam().damage(bytes);
    writeFile(path, bytes);

    const Records got = load();
    ASSERT_EQ(got.size(), GetParam().recordsLeft);
    if (got.size() == 1) {
        EXPECT_EQ(got[0], first);
    }
    const size_t cutAt = got.size() == 1 ? firstEnds : GetParam().headerKept ? HEADER : 0;
    EXPECT_EQ(std::filesystem::exists(path) ? readFile(path).size() : 0, cutAt);
    // What is added now reads back after what was kept.
    ASSERT_TRUE(ServerRecordFile::Append(path, second));
    EXPECT_EQ(load().size(), GetParam().recordsLeft + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tails, DamagedServerRecords,
    testing::Values(DamageCase{"CutInTheSecondsHead", [](std::string& b) { b.resize(HEADER + FIRST + 10); },
                               1},
                    DamageCase{"CutInTheSecondsBytes", [](std::string& b) { b.resize(b.size() - 100); }, 1},
                    DamageCase{"CutBeforeTheSecondsCheck", [](std::string& b) { b.resize(b.size() - 4); }, 1},
                    DamageCase{"AByteOfTheSecondChanged", [](std::string& b) { b[b.size() - 50] ^= 1; }, 1},
                    DamageCase{"TheSecondsLengthPastTheLimit",
                               [](std::string& b) { b[HEADER + FIRST + 15] = char(0x7F); }, 1},
                    DamageCase{"AByteOfTheFirstChanged", [](std::string& b) { b[HEADER + 17] ^= 1; }, 0},
                    DamageCase{"NotTheFilesHeader", [](std::string& b) { b[0] = 'X'; }, 0, false},
                    DamageCase{"CutInTheHeader", [](std::string& b) { b.resize(5); }, 0, false},
                    // A run that ended between making the file and writing its header.
                    DamageCase{"EmptiedBeforeItsHeader", [](std::string& b) { b.clear(); }, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
