// The system survey: its stages and their marks in the store, the 0xD9 bytes, the rounding of
// memory sizes, the hourly report and the broken-off survey.
#include "net/NetTestSupport.h"
#include "net/SentMessages.h"

#include "core/SafeFile.h"
#include "net/PacketBuffer.h"
#include "net/SystemSurvey.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>

namespace {

// Runs the system survey over fixed machine figures and reads the message it builds by byte
// offset. MemoryStore takes the place of the lasting store, so a test can decide what an earlier
// run left behind and see the writes in order. The fixture installs that store and a socket and
// empties the survey's shared record. MetricsSurvey then fills the record, BuildSystemInfo turns
// it into bytes, and SendSystemInfoIfDue queues a message when one is due. The last tests need no
// fixture: they check code tables, time zones and the reading of machine facts.
class MemoryStore : public NullSurveyStore {
public:
    std::map<std::string, uint32_t> values;
    // Keeps each accepted write as "name=value" in order, because the map holds only the last
    // value of a name and would hide a stage that was set and later cleared.
    std::vector<std::string> writes;
    bool canWrite = true;
    bool read(const char* name, uint32_t& value) override
    {
        auto it = values.find(name);
        if (it == values.end())
            return false;
        value = it->second;
        return true;
    }
    bool write(const char* name, uint32_t value) override
    {
        // A refused write changes neither the map nor the log. Tests that fill `values` directly
        // bypass this check.
        if (!canWrite)
            return false;
        values[name] = value;
        writes.push_back(std::string(name) + "=" + std::to_string(value));
        return true;
    }
    bool writable() override { return canWrite; }
    bool editionInstalled() override { return true; }
};

constexpr uint64_t MB = 1024 * 1024;

SystemSurvey::Inputs SampleInputs()
{
    SystemSurvey::Inputs in;
    in.machine.osMajor = 6;
    in.machine.osMinor = 1;
    in.machine.osBuild = 7601;
    in.machine.cpuVendor = "AuthenticAMD";
    in.machine.cpuIdentified = true;
    in.machine.cpuFamily = 0x17;
    in.machine.cpuModel = 0x31;
    in.machine.cpuMHz = 2900;
    in.machine.cpuCount = 8;
    // 130 is not a multiple of 4, so the expected 132 can only come from rounding up.
    in.machine.memoryBytes = 130 * MB;
    in.machine.videoDescription = "gpu";
    in.machine.videoVendorId = 0x1002;
    in.machine.videoDeviceId = 0x73BF;
    in.machine.videoMemoryBytes = 16 * MB;
    in.screenWidth = 1024;
    in.screenHeight = 768;
    // With the screen size above, 16 bits a pixel make 1024 * 768 * 2 bytes, exactly 1.5 MB, which
    // the video memory check relies on.
    in.colourDepth = 16;
    in.language = "ENU";
    in.now = 1700000000;
    return in;
}

// Reads four bytes, high byte first. It checks no bounds, so `at + 3` must lie inside the message.
uint32_t Long(const std::vector<uint8_t>& m, size_t at)
{
    return uint32_t(m[at]) << 24 | uint32_t(m[at + 1]) << 16 | uint32_t(m[at + 2]) << 8 | m[at + 3];
}

class SystemSurveyTest : public nettest::NetTest {
protected:
    void SetUp() override
    {
        NetTest::SetUp();
        SystemSurvey::SetStore(&store);
        // The record is shared by the whole process, so it is emptied here and again in TearDown;
        // otherwise the figures of one test would show up in the next.
        SystemSurvey::state().record = {};
        socket = new CGameSock();
        SetCurrentGameSocket(socket);
    }
    void TearDown() override
    {
        // The store is a member of the fixture and the socket is deleted below, so both global
        // pointers are cleared before their objects go away.
        SystemSurvey::SetStore(nullptr);
        SystemSurvey::state().record = {};
        SetCurrentGameSocket(nullptr);
        delete socket;
        NetTest::TearDown();
    }
    // Builds from whatever the shared record holds at the moment, so a test runs MetricsSurvey
    // first. The bytes are copied out because the buffer dies with this call.
    std::vector<uint8_t> Built()
    {
        PacketBuffer buffer(SystemSurvey::SYSTEM_INFO_LENGTH);
        SystemSurvey::BuildSystemInfo(buffer);
        EXPECT_FALSE(buffer.Failed());
        return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Length());
    }
    MemoryStore store;
    CGameSock* socket = nullptr;
};

TEST_F(SystemSurveyTest, MessageCarriesTheRecordIn202Bytes)
{
    SystemSurvey::MetricsSurvey(SampleInputs());
    const std::vector<uint8_t> m = Built();
    ASSERT_EQ(m.size(), 202u);
    EXPECT_EQ(m[0], 0xD9);
    EXPECT_EQ(m[1], 1);
    EXPECT_EQ(Long(m, 2), 1700000000u); // a new instance id is the time of the first survey
    EXPECT_EQ(Long(m, 6), 6u);
    EXPECT_EQ(Long(m, 14), 7601u);
    EXPECT_EQ(m[18], 3); // AMD
    EXPECT_EQ(Long(m, 19), 0x17u);
    EXPECT_EQ(Long(m, 23), 0x31u);
    EXPECT_EQ(Long(m, 27), 2900u);
    EXPECT_EQ(m[31], 8);
    EXPECT_EQ(Long(m, 32), 132u); // 130 MB rounds up to a multiple of 4
    EXPECT_EQ(Long(m, 36), 1024u);
    EXPECT_EQ(Long(m, 44), 16u);
    EXPECT_EQ(m[48] | m[49] | m[50] | m[51], 0); // DirectX 0.0
    // The text is 16-bit units with the low byte first, unlike the numbers around it, which have
    // the high byte first. The fourth unit is the zero after "gpu".
    EXPECT_EQ((std::vector<uint8_t>(m.begin() + 52, m.begin() + 60)),
              (std::vector<uint8_t>{'g', 0, 'p', 0, 'u', 0, 0, 0}));
    EXPECT_EQ(Long(m, 180), 0x1002u);
    // 16 + 1.5 = 17.5 MB, and the next multiple of 8 is 24.
    EXPECT_EQ(Long(m, 188), 24u); // 16 MB and the 1.5 MB screen round to a multiple of 8
    EXPECT_EQ(m[193], 2);
    EXPECT_EQ(m[194], 2);
    EXPECT_EQ(m[195] & 1, 1); // no data folder given: the map is missing
    // The language went in as "ENU" and comes out in lower case, three 16-bit units filling the
    // last six bytes.
    EXPECT_EQ((std::vector<uint8_t>(m.begin() + 196, m.end())),
              (std::vector<uint8_t>{'e', 0, 'n', 0, 'u', 0}));
    // Indexing the map would also give 0 for a name that was never stored. The first write,
    // checked next, shows that the stage was really set to 1 and later put back to 0.
    EXPECT_EQ(store.values["HarvestStage"], 0u);
    EXPECT_EQ(store.writes.front(), "HarvestStage=1");

    // A later survey keeps the instance id.
    SystemSurvey::Inputs later = SampleInputs();
    later.now += 5000;
    SystemSurvey::MetricsSurvey(later);
    EXPECT_EQ(SystemSurvey::state().record.instanceId, 1700000000u);
}

TEST_F(SystemSurveyTest, ABrokenOffSurveyReportsOnlyItsStage)
{
    // A finished survey leaves 0 here, so a stage other than 0 at the start means that an earlier
    // run stopped part way, in this case at stage 8.
    store.values["HarvestStage"] = 8;
    SystemSurvey::MetricsSurvey(SampleInputs());
    const std::vector<uint8_t> m = Built();
    // The stage takes the place of the instance id, and the 196 bytes after it, 202 - 6, are all
    // zero: none of the sample figures got in.
    EXPECT_EQ(Long(m, 2), 8u);
    EXPECT_EQ(std::count(m.begin() + 6, m.end(), 0), 196);
    EXPECT_EQ(store.values["HarvestStage"], 8u);
    const std::string metrics = SystemSurvey::FormatMetrics(SystemSurvey::state().record);
    EXPECT_EQ(metrics.substr(0, 35), "Instance Id: 8\n\nOS Version: 0.0.0\n\n");
    EXPECT_NE(metrics.find("Video Card Description: \nVideo"), std::string::npos);
}

struct SizeCase {
    uint64_t bytes;
    uint32_t memory, video;
};

// Each case runs one byte count through both roundings. They differ in step: one byte over 16 MB
// gives 20 for memory but 24 for video. The video step is finer for small sizes, since 3 MB gives
// 4 and not 8.
class SurveySizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SurveySizes, RoundUpAsTheReportDoes)
{
    EXPECT_EQ(SystemSurvey::MemoryMB(GetParam().bytes), GetParam().memory);
    EXPECT_EQ(SystemSurvey::VideoMemoryMB(GetParam().bytes), GetParam().video);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SurveySizes,
                         testing::Values(SizeCase{0, 0, 0}, SizeCase{130 * MB, 132, 136},
                                         SizeCase{128 * MB, 128, 128}, SizeCase{16 * MB, 16, 16},
                                         SizeCase{16 * MB + 1, 20, 24}, SizeCase{3 * MB, 4, 4}));

struct DueCase {
    const char* name;
    bool collect, writable, hasLast;
    uint32_t secondsSince;
    bool sent;
};

// The fixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class SurveyDue : public SystemSurveyTest, public ::testing::WithParamInterface<DueCase> {};

TEST_P(SurveyDue, SendsAtMostOnceAnHour)
{
    const DueCase& c = GetParam();
    const std::time_t now = 1800000000;
    store.canWrite = c.writable;
    // Without an earlier time the name stays absent, so the store's read() returns false instead
    // of giving a time of 0.
    if (c.hasLast)
        store.values["LastHarvestTime"] = static_cast<uint32_t>(now - c.secondsSince);
    SystemSurvey::SendSystemInfoIfDue(c.collect, now);
    uint32_t from = 0;
    const auto sent = SentMessages(*socket, from);
    ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
    if (c.sent) {
        EXPECT_EQ(sent[0].size(), 202u);
        EXPECT_EQ(sent[0][0], 0xD9);
        EXPECT_EQ(store.values["LastHarvestTime"], uint32_t(now));
    }
}

// The cases 3599 and 3600 fix the edge: a full hour is enough, one second less is not.
INSTANTIATE_TEST_SUITE_P(Cases, SurveyDue,
                         testing::Values(DueCase{"never_sent", true, true, false, 0, true},
                                         DueCase{"within_the_hour", true, true, true, 3599, false},
                                         DueCase{"an_hour_ago", true, true, true, 3600, true},
                                         DueCase{"collecting_off", false, true, false, 0, false},
                                         DueCase{"store_not_writable", true, false, false, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemSurveyTest, ThePendingFlagIsTakenOnce)
{
    // 0x0F and 0x0E differ only in the lowest bit, and that bit decides the answer. Taking the
    // flag clears the whole byte, not just the bit.
    SystemSurvey::state().record.partialInstall = 0x0F;
    EXPECT_TRUE(SystemSurvey::TakePendingFlag());
    EXPECT_EQ(SystemSurvey::state().record.partialInstall, 0);
    EXPECT_FALSE(SystemSurvey::TakePendingFlag());
    SystemSurvey::state().record.partialInstall = 0x0E;
    EXPECT_FALSE(SystemSurvey::TakePendingFlag());
}

TEST(SystemSurveyCodes, VendorsEditionsAndTimeZones)
{
    EXPECT_EQ(SystemSurvey::ManufacturerCode("GenuineIntel"), 2);
    EXPECT_EQ(SystemSurvey::ManufacturerCode("AMD ISBETTER"), 3);
    EXPECT_EQ(SystemSurvey::ManufacturerCode("GenuineTMx86"), 9);
    EXPECT_EQ(SystemSurvey::ManufacturerCode(""), 1);
    EXPECT_EQ(SystemSurvey::DistributionCode("VTO_Retail_FanEvent 3\n"), 7);
    // The order of the lines does not decide: VTO_Retail gives 1 although VTO_Beta stands before
    // it. The longer name VTO_Retail_FanEvent above has a code of its own, so a shared beginning
    // is not enough.
    EXPECT_EQ(SystemSurvey::DistributionCode("client 1\nVTO_Beta 2\nVTO_Retail 1\n"), 1);
    EXPECT_EQ(SystemSurvey::DistributionCode("client 1\n"), 0);
    EXPECT_EQ(SystemSurvey::ComputeTimeZoneHours(2 * 3600), -2);
    // The sign is turned round and the part hour dropped: -19800 seconds is 330 minutes, 5.5
    // hours, which gives 5.
    EXPECT_EQ(SystemSurvey::ComputeTimeZoneHours(-(5 * 3600 + 1800)), 5); // 330 minutes
    EXPECT_EQ(SystemSurvey::ComputeTimeZoneHours(0), 0);
}

// A zone one hour east whose summer time is in force all year: the hours are the standard ones.
TEST(SystemSurveyCodes, TimeZoneHoursLeaveSummerTimeOut)
{
    const char* old = std::getenv("TZ");
    // Copied before setenv, which may change or free the text that getenv pointed to.
    const std::string saved = old ? old : "";
    // In POSIX form "-1" means one hour east. Summer time adds another hour and runs from day 0 to
    // the end of day 365, so hours taken from the clock in force would be -2 and not -1.
    setenv("TZ", "XST-1XDT,0/0,J365/25", 1);
    tzset();
    SystemSurvey::WriteMetricsReport(false, SystemSurvey::Inputs{});
    EXPECT_EQ(SystemSurvey::GetTimeZoneHours(), -1);
    // A variable that was not set is removed again, since an empty TZ is not the same as none.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(MachineFacts, SignatureAndDisplayCard)
{
    uint32_t family = 0, model = 0;
    platform::DecodeCpuSignature(0x00A20F12, family, model); // ext family 0x0A, family 0xF
    // The two parts are joined as hex digits, not added: 0x0A and 0xF make 0xAF, and the model
    // parts 0x2 and 0x1 make 0x21.
    EXPECT_EQ(family, 0xA * 16 + 0xFu);
    EXPECT_EQ(model, 0x2 * 16 + 0x1u);

    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/vtsysXXXXXX";
    const std::string root = mkdtemp(tmpl);
    const std::string device = root + "/sys/class/drm/card1/device/";
    std::filesystem::create_directories(device);
    std::filesystem::create_directories(root + "/proc");
    WriteFileAtomic(device + "vendor", "0x10de\n");
    WriteFileAtomic(device + "device", "0x1c82\n");
    WriteFileAtomic(device + "uevent", "PCI_ID=10DE:1C82\nDRIVER=nouveau\n");
    WriteFileAtomic(root + "/proc/cpuinfo", "processor\t: 0\ncpu MHz\t\t: 3400.512\n");
    const platform::MachineFacts f = platform::ReadMachineFacts(root);
    EXPECT_EQ(f.videoVendorId, 0x10DEu);
    EXPECT_EQ(f.videoDeviceId, 0x1C82u);
    // The name comes from the DRIVER line of uevent. The memory size below is 0 because the
    // made-up tree has no file that gives one.
    EXPECT_EQ(f.videoDescription, "nouveau");
    EXPECT_EQ(f.videoMemoryBytes, 0u);
    // 3400.512 is rounded to the nearest whole number, not cut to 3400.
    EXPECT_EQ(f.cpuMHz, 3401u);
    EXPECT_GE(f.cpuCount, 1u);
    // The checks above are EXPECTs, which do not leave the test when they fail, so the tree is
    // still removed.
    std::filesystem::remove_all(root);
}

} // namespace
