// The file that keeps an editing server's records for later runs: the newest of each record reads
// back, in the order they were added, and a damaged or cut record (a run that ended while adding
// it) is dropped with what follows it, cut off the file, so that records added afterwards read
// back too. A load drops superseded records from the file by a rewrite that no crash leaves
// half-done and that loses no record another client adds meanwhile.
#include "FailingWrites.h"
#include "FilesFixture.h"

#include "datafiles/ServerRecordFile.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

static bool operator==(const ServerRecord& a, const ServerRecord& b)
{
    return a.file == b.file && a.id == b.id && a.extra == b.extra && a.bytes == b.bytes;
}

static void PrintTo(const ServerRecord& r, std::ostream* os)
{
    *os << "{file " << r.file << ", id " << r.id << ", extra " << r.extra << ", " << r.bytes.size()
        << " bytes}";
}

namespace {

using Records = std::vector<ServerRecord>;

class ServerRecordFileTest : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        // Each test logs into its own folder.
        VTReport::reset();
        path = user + ServerRecordFile::FILE_NAME;
    }
    void TearDown() override
    {
        VTReport::reset();
        VTReport::setLogDirectory("");
        FilesFixture::TearDown();
    }

    Records load()
    {
        Records got;
        EXPECT_TRUE(ServerRecordFile::Load(path, [&got](ServerRecord&& r) { got.push_back(std::move(r)); }));
        return got;
    }
    void append(const Records& records)
    {
        for (const ServerRecord& r : records)
            ASSERT_TRUE(ServerRecordFile::Append(path, r));
    }
    size_t logged(const std::string& text) const
    {
        const std::string log = readFile(root + "/VTReport0.log");
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }
    // Files beside the record file named after it: temporaries a rewrite left.
    size_t temporaries() const
    {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(user)) {
            const std::string name = e.path().filename().string();
            n += name != ServerRecordFile::FILE_NAME && name.rfind(ServerRecordFile::FILE_NAME, 0) == 0 ? 1
                                                                                                        : 0;
        }
        return n;
    }
    ino_t inode() const
    {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }

    std::string path;
    const ServerRecord first{4, 0x4001, 9, {1, 2, 3}};
    const ServerRecord second{ServerRecordFile::TILE_ITEM_GROUPS, 520, 0, std::vector<uint8_t>(1188, 7)};
};

TEST_F(ServerRecordFileTest, RecordsReadBackInTheOrderAdded)
{
    EXPECT_TRUE(load().empty()) << "no file, no records";
    const ServerRecord deleted{14, 3, 5, {}};
    append({first, second, deleted});
    EXPECT_EQ(load(), (Records{first, second, deleted}));
    EXPECT_FALSE(ServerRecordFile::Append(path, ServerRecord{39, 0, 0, {1}})) << "no such file";
    EXPECT_EQ(reports.fatals(), 0);
}

// A record as a newer client adds it, for a file this client does not know.
std::string RecordOfANewerClient(int32_t file, int32_t id, const std::string& bytes)
{
    std::string out;
    for (uint32_t v : {static_cast<uint32_t>(file), static_cast<uint32_t>(id), 0u, uint32_t(bytes.size())})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>(v >> (8 * i)));
    out += bytes;
    const uint32_t check = static_cast<uint32_t>(adler32(
        adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size())));
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(check >> (8 * i)));
    return out;
}

// Whatever follows the last whole record of a file with superseded records.
struct TailCase {
    const char* name;
    std::string tail;
};
void PrintTo(const TailCase& c, std::ostream* os)
{
    *os << c.name;
}

class SupersededServerRecords : public ServerRecordFileTest, public testing::WithParamInterface<TailCase> {};

TEST_P(SupersededServerRecords, LeaveTheFileAtTheFirstLoad)
{
    const ServerRecord a1{4, 7, 0, {1}}, a2{4, 7, 1, {2, 2}}, a3{4, 7, 2, {3, 3, 3}};
    const ServerRecord b{ServerRecordFile::TILE_LAND_GROUPS, 7, 0, {9}}; // a's id in another file
    const ServerRecord c{4, 8, 0, {}};
    const std::string unknown1 = RecordOfANewerClient(102, 7, "old"),
                      unknown2 = RecordOfANewerClient(102, 7, "new");
    append({a1, b, a2});
    writeFile(path, readFile(path) + unknown1);
    append({c, a3});
    writeFile(path, readFile(path) + unknown2 + GetParam().tail);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);

    EXPECT_EQ(load(), (Records{b, c, a3}));
    // The newest of each in the order they were added, the newer client's as well, as though
    // only they had been added.
    const std::string expected = user + "expected";
    for (const ServerRecord* r : {&b, &c, &a3})
        ASSERT_TRUE(ServerRecordFile::Append(expected, *r));
    EXPECT_EQ(readFile(path), readFile(expected) + unknown2);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(logged("rewritten"), 1u);
    EXPECT_EQ(temporaries(), 0u);

    // The next load reads the same and leaves the file alone.
    const ino_t rewritten = inode();
    EXPECT_EQ(load(), (Records{b, c, a3}));
    EXPECT_EQ(inode(), rewritten);
    EXPECT_EQ(logged("rewritten"), 1u);
    EXPECT_EQ(logged("damaged"), GetParam().tail.empty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, SupersededServerRecords,
                         testing::Values(TailCase{"WholeRecords", ""},
                                         TailCase{"ADamagedTail", std::string("\x04\0\0\0\x07", 5)}),
                         [](const auto& info) { return std::string(info.param.name); });

// How a rewrite is kept from happening: a full disk, or permissions the client runs without.
enum class Blocked { DISK_FULL, READ_ONLY_FOLDER, READ_ONLY_FILE };

struct BlockedCase {
    const char* name;
    Blocked blocked;
};
void PrintTo(const BlockedCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnwritableServerRecords : public ServerRecordFileTest,
                                public testing::WithParamInterface<BlockedCase> {};

TEST_P(UnwritableServerRecords, StayAsTheyWereAndLoad)
{
    const ServerRecord a1{4, 7, 0, std::vector<uint8_t>(100000, 1)},
        a2{4, 7, 0, std::vector<uint8_t>(100000, 2)};
    const ServerRecord b{4, 8, 0, std::vector<uint8_t>(100000, 3)};
    append({a1, b, a2});
    const std::string before = readFile(path);
    VTReport::message("the log is opened here, where an unprivileged child can write it too\n");
    const auto check = [&] {
        Records got;
        const bool read =
            ServerRecordFile::Load(path, [&got](ServerRecord&& r) { got.push_back(std::move(r)); });
        return (read ? 0 : 1) | (got == Records{b, a2} ? 0 : 2);
    };
    int result = -1;
    if (GetParam().blocked == Blocked::DISK_FULL) {
        // Room for the log, not for the new file.
        FileSizeLimit limit(150000);
        result = check();
    } else {
        std::filesystem::permissions(root,
                                     std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
        const std::string& locked = GetParam().blocked == Blocked::READ_ONLY_FOLDER ? user : path;
        ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
        result = RunUnprivileged(user, check);
        chmod(locked.c_str(), 0755);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(logged("VTReport::warning: ServerRecordFile"), 1u);
    EXPECT_EQ(logged("VTReport::error"), 0u);
    EXPECT_EQ(temporaries(), 0u);

    // Once it can be, the file is rewritten: it was the failure that kept it.
    EXPECT_EQ(load(), (Records{b, a2}));
    EXPECT_LT(readFile(path).size(), before.size());
}

INSTANTIATE_TEST_SUITE_P(Files, UnwritableServerRecords,
                         testing::Values(BlockedCase{"DiskFull", Blocked::DISK_FULL},
                                         BlockedCase{"ReadOnlyFolder", Blocked::READ_ONLY_FOLDER},
                                         BlockedCase{"ReadOnlyFile", Blocked::READ_ONLY_FILE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerRecordFileTest, AnAddThatFailsLeavesNoPartOfItsRecord)
{
    append({first});
    const std::string before = readFile(path);
    {
        FileSizeLimit limit(before.size() + 100);
        EXPECT_FALSE(ServerRecordFile::Append(path, second));
    }
    EXPECT_EQ(readFile(path), before);
    // A part left behind would be a damaged tail, and this record would be cut off with it.
    const ServerRecord third{4, 9, 0, {4}};
    append({third});
    EXPECT_EQ(load(), (Records{first, third}));
}

enum class Ending { KILLED, FINISHED, UNTRACEABLE };

// Runs `operation` in a child process that stops at each system call it makes, entering and
// leaving, and kills it at its `stop`-th stop, as a power cut or a kill would end the client
// there. FINISHED when it ended before that stop.
Ending KillAtSystemCall(const std::function<void()>& operation, int stop)
{
    const pid_t child = fork();
    if (child < 0)
        return Ending::UNTRACEABLE;
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(2);
        raise(SIGSTOP);
        operation();
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status) ||
        ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return Ending::UNTRACEABLE;
    }
    int signal = 0;
    for (int stops = 0; stops < stop;) {
        if (ptrace(PTRACE_SYSCALL, child, nullptr, signal) != 0)
            break;
        signal = 0;
        if (waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status))
            return Ending::FINISHED;
        if (WSTOPSIG(status) == (SIGTRAP | 0x80))
            ++stops;
        else
            signal = WSTOPSIG(status); // a signal of its own, handed on
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return Ending::KILLED;
}

struct CrashCase {
    const char* name;
    std::function<void(const std::string& path)> operation;
};
void PrintTo(const CrashCase& c, std::ostream* os)
{
    *os << c.name;
}

class CrashingServerRecords : public ServerRecordFileTest, public testing::WithParamInterface<CrashCase> {};

TEST_P(CrashingServerRecords, LeaveTheOldFileOrTheNewOneWhole)
{
    append({first, second, first, ServerRecord{4, 7, 0, {5}}, first});
    const std::string before = readFile(path);
    GetParam().operation(path);
    const std::string after = readFile(path);
    ASSERT_NE(after, before);

    size_t leftOld = 0, leftNew = 0;
    Ending ending = Ending::KILLED;
    for (int stop = 1; ending == Ending::KILLED; ++stop) {
        writeFile(path, before);
        ending = KillAtSystemCall([this] { GetParam().operation(path); }, stop);
        if (ending == Ending::UNTRACEABLE)
            GTEST_SKIP() << "system calls cannot be traced here";
        const std::string left = readFile(path);
        ASSERT_TRUE(left == before || left == after)
            << "killed at stop " << stop << ": " << left.size() << " bytes";
        (left == before ? leftOld : leftNew) += 1;
        // What a kill left beside the file is of the kind the start-up sweep removes.
        RemoveStaleTemporaries(user, 0);
        ASSERT_EQ(temporaries(), 0u) << "killed at stop " << stop;
    }
    EXPECT_GT(leftOld, 1u);
    EXPECT_GT(leftNew, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, CrashingServerRecords,
    testing::Values(CrashCase{"Rewrite",
                              [](const std::string& path) { ServerRecordFile::Load(path, [](auto&&) {}); }},
                    CrashCase{"Add",
                              [](const std::string& path) {
                                  ServerRecordFile::Append(path, ServerRecord{4, 7, 1, {6}});
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// Ends a child process at the end of a test, however the test ends: its end of the pipe sees the
// other end closed, and it is waited for.
struct ChildAtThePipe {
    ~ChildAtThePipe() { end(); }
    void end()
    {
        if (pipe < 0)
            return;
        close(pipe);
        pipe = -1;
        waitpid(child, &status, 0);
    }
    int pipe;
    pid_t child;
    int status = 0;
};

TEST_F(ServerRecordFileTest, RecordsAnotherClientAddsWhileTheFileIsRewrittenAreKept)
{
    constexpr int32_t SHARED = 4, OWN = 1000, LOADS = 30, MOST_ROUNDS = 200000;
    // Each round of the other client adds a record of its own and supersedes one of a few shared
    // ones, so that every load has records to drop.
    const auto own = [](int32_t i) { return ServerRecord{4, OWN + i, 0, {uint8_t(i), uint8_t(i >> 8)}}; };
    const auto shared = [](int32_t i) { return ServerRecord{4, i % SHARED, i, {}}; };
    append({shared(0), shared(1), shared(2), shared(3)});
    int stop[2];
    ASSERT_EQ(pipe(stop), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(stop[1]);
        fcntl(stop[0], F_SETFL, O_NONBLOCK);
        char c = 0;
        for (int32_t i = 0; i < MOST_ROUNDS && read(stop[0], &c, 1) < 0 && errno == EAGAIN; ++i)
            if (!ServerRecordFile::Append(path, own(i)) || !ServerRecordFile::Append(path, shared(i)))
                _exit(1);
        _exit(0);
    }
    close(stop[0]);
    ChildAtThePipe other{stop[1], child};

    const auto size = [this] {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
    };
    for (int n = 0; n < LOADS; ++n) {
        // More than a round added since the last load.
        for (const off_t seen = size(); size() < seen + 50; usleep(100))
            ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the other client stopped adding";
        // Whenever it is read, the other client's records are all there from the first on.
        int32_t next = 0;
        for (const ServerRecord& r : load()) {
            if (r.id >= OWN) {
                ASSERT_EQ(r, own(next++));
            }
        }
    }
    other.end();
    ASSERT_TRUE(WIFEXITED(other.status) && WEXITSTATUS(other.status) == 0);

    Records gotOwn, gotShared, expectedOwn, expectedShared;
    for (ServerRecord& r : load())
        (r.id >= OWN ? gotOwn : gotShared).push_back(std::move(r));
    const auto rounds = static_cast<int32_t>(gotOwn.size());
    for (int32_t i = 0; i < rounds; ++i)
        expectedOwn.push_back(own(i));
    for (int32_t i = rounds - SHARED; i < rounds; ++i)
        expectedShared.push_back(shared(i));
    EXPECT_EQ(gotOwn, expectedOwn);
    EXPECT_EQ(gotShared, expectedShared);
    EXPECT_GE(logged("rewritten"), size_t(LOADS)) << "every load rewrote the file while it was added to";
    EXPECT_EQ(logged("damaged"), 0u);
}

// The file holds `first` then `second`; each case damages it and names the records that still
// read back, and whether its header is kept (else the file is removed).
struct DamageCase {
    const char* name;
    std::function<void(std::string&)> damage;
    size_t recordsLeft;
    bool headerKept = true;
};
void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr size_t HEADER = 8, FIRST = 16 + 3 + 4;

class DamagedServerRecords : public ServerRecordFileTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedServerRecords, LoseTheDamagedTailOnly)
{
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
