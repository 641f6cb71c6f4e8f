/*
 * Gathers facts about the machine and the installation into one shared record, writes them out as
 * text and sends them to the server. WriteMetricsReport comes first: it sets the time zone and, if
 * collecting is on, runs MetricsSurvey, which fills the record that FormatMetrics and
 * BuildSystemInfo read. SendSystemInfoIfDue runs later and uses the store to limit how often a
 * report goes out. The store also carries the stage number and the instance id from one start to
 * the next.
 */
#include "net/SystemSurvey.h"

#include "core/EditionList.h"
#include "core/FileManager.h"
#include "core/SafeFile.h"
#include "core/UnicodeUtils.h"
#include "core/VTReport.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/MessageBuilders.h"
#include "net/PacketBuffer.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace SystemSurvey {

namespace {

// 64 bits wide so that the products and sums below do not wrap for sizes of 4 GB and more.
constexpr uint64_t MB = 1024 * 1024;

// The sibling programs of the installation the survey looks for. This platform has no expected
// sizes for them, so only their presence counts.
constexpr const char* SIBLING_FILES[3] = {"vt.exe", "vtpatch.exe", "mendw32.dll"};

uint32_t RoundUpMB(uint64_t bytes, uint64_t step)
{
    // Adding one byte less than a step before dividing rounds up: 510 MB in steps of 4 gives 128
    // units, hence 512. Exact multiples stay as they are, and 0 stays 0.
    const uint64_t units = (bytes + step * MB - 1) / (step * MB);
    return static_cast<uint32_t>(units * step);
}

std::string Narrow(const char16_t* text, size_t max)
{
    // The largest caller passes 64 characters; at no more than 3 UTF-8 bytes for each 16-bit unit
    // that is 192 bytes, which leaves room for the NUL.
    char out[256] = {};
    std::u16string copy(text, std::char_traits<char16_t>::length(text) < max
                                  ? std::char_traits<char16_t>::length(text)
                                  : max);
    UnicodeToUtf8(out, copy.c_str(), sizeof out);
    return out;
}

} // namespace

State& state()
{
    static State s;
    return s;
}

void SetStore(SurveyStore* store)
{
    state().store.install(store);
}

// The vendor text must match in full, including the trailing space of the UMC entry. Anything
// else, an empty text too, gives 1.
uint8_t ManufacturerCode(const std::string& vendor)
{
    static const std::pair<const char*, uint8_t> CODES[] = {
        {"GenuineIntel", 2}, {"AuthenticAMD", 3}, {"AMD ISBETTER", 3},
        {"CyrixInstead", 4}, {"UMC UMC UMC ", 5}, {"NexGenDriven", 6},
        {"CentaurHauls", 7}, {"RiseRiseRise", 8}, {"GenuineTMx86", 9}};
    for (const auto& [text, code] : CODES) {
        if (vendor == text)
            return code;
    }
    return 1;
}

uint8_t DistributionCode(const std::string& verinfo)
{
    std::istringstream in(verinfo);
    std::string line;
    // Lines are tried from the top and the first one that begins with a listed identifier decides.
    // Text without such a line gives 0.
    while (std::getline(in, line)) {
        line = line.substr(0, 255);
        // Longer identifiers stand ahead of the ones they begin with, so the first match is the
        // longest.
        for (const Edition& e : EDITION_LIST) {
            if (line.compare(0, std::strlen(e.identifier), e.identifier) == 0)
                return static_cast<uint8_t>(e.code);
        }
    }
    return 0;
}

uint32_t MemoryMB(uint64_t bytes)
{
    return RoundUpMB(bytes, 4);
}

uint32_t VideoMemoryMB(uint64_t bytes)
{
    // The step grows above 16 MB: 15 MB becomes 16, exactly 16 MB stays 16, and 20 MB becomes 24.
    return bytes > 16 * MB ? RoundUpMB(bytes, 8) : RoundUpMB(bytes, 2);
}

void MetricsSurvey(const Inputs& in)
{
    State& s = state();
    SurveyStore& store = s.store.get();
    Record& r = s.record;
    r = Record{};
    uint32_t stage = 0;
    // A stage left over means the last survey did not finish. The record then holds that number
    // alone, and since the stage is not reset on this path, later starts end here too.
    if (store.read("HarvestStage", stage) && stage != 0) {
        r.instanceId = stage;
        return;
    }
    // The stage is stored before its work begins, so if the process dies, the number left behind
    // names the step it was in.
    auto begin = [&](uint32_t n) { store.write("HarvestStage", n); };

    begin(1);
    begin(2);
    uint32_t id = 0;
    // The first survey takes the current time as the id and stores it, so later ones report the
    // same id. If the store refuses the write, the next start makes a new one.
    if (!store.read("UniqueInstanceId", id)) {
        id = static_cast<uint32_t>(in.now);
        store.write("UniqueInstanceId", id);
    }
    r.instanceId = id;

    begin(3);
    r.osMajor = in.machine.osMajor;
    r.osMinor = in.machine.osMinor;
    r.osBuild = in.machine.osBuild;

    begin(4);
    if (in.machine.cpuIdentified) {
        r.cpuManufacturer = ManufacturerCode(in.machine.cpuVendor);
        r.cpuFamily = in.machine.cpuFamily;
        r.cpuModel = in.machine.cpuModel;
    } else {
        r.cpuManufacturer = 1;
        r.cpuFamily = 5;
    }
    r.cpuClock = in.machine.cpuMHz;
    // The field is a single byte; without the clamp, 256 processors would be reported as 0.
    r.cpuCount = static_cast<uint8_t>(in.machine.cpuCount > 255 ? 255 : in.machine.cpuCount);

    begin(5);
    r.memoryMB = MemoryMB(in.machine.memoryBytes);
    begin(6);
    r.screenWidth = in.screenWidth;
    r.screenHeight = in.screenHeight;
    r.colourDepth = in.colourDepth;
    // No DirectX here: the version stays 0.0.
    begin(7);

    begin(8);
    const std::string description =
        in.machine.videoDescription.empty() ? "Unknown" : in.machine.videoDescription;
    // Stopping at 63 leaves the last element zero as terminator. The unsigned char cast keeps byte
    // 0xE9 at 0x00E9 instead of extending its sign to 0xFFE9.
    for (size_t i = 0; i < description.size() && i < 63; ++i)
        r.videoDescription[i] = static_cast<unsigned char>(description[i]);
    r.videoVendorId = in.machine.videoVendorId;
    r.videoDeviceId = in.machine.videoDeviceId;
    // The size of the screen image is added to the reported memory: 1920 x 1080 at 32 bits is
    // about 7.9 MB, so 256 MB becomes 264 after rounding. The first factor is widened to keep the
    // product in 64 bits.
    r.videoMemoryMB = VideoMemoryMB(in.machine.videoMemoryBytes +
                                    uint64_t(in.screenWidth) * in.screenHeight * in.colourDepth / 8);

    begin(9);
    std::vector<uint8_t> verinfo;
    if (FileManager::isStarted() && FileManager::load("verinfo", verinfo))
        r.distribution = DistributionCode(std::string(verinfo.begin(), verinfo.end()));
    r.clientRunning = 2;
    r.installedEditions = store.editionInstalled() ? 0x02 : 0;
    if (in.dataFolder.empty() || !FileManager::exists(in.dataFolder.c_str(), "map0.ksd"))
        r.partialInstall |= 0x01;
    for (int i = 0; i < 3; ++i) {
        if (!PathExists(in.programFolder + SIBLING_FILES[i])) {
            VTReport::message("Couldn't find %s\n", SIBLING_FILES[i]);
            // Bit 0 stands for the missing data file, so the programs start at bit 1: 0x02, 0x04
            // and 0x08 in the order of SIBLING_FILES.
            r.partialInstall |= static_cast<uint8_t>(0x02 << i);
        }
    }

    begin(10);
    // At most three letters are copied, leaving the fourth element zero, because FormatMetrics
    // needs a terminated text.
    for (size_t i = 0; i < 3 && i < in.language.size(); ++i)
        r.language[i] = static_cast<char16_t>(std::tolower(static_cast<unsigned char>(in.language[i])));

    // Must stay last: clearing the stage marks the survey as finished and allows the next start to
    // run a new one.
    store.write("HarvestStage", 0);
}

std::string FormatMetrics(const Record& r)
{
    char text[2048];
    // The casts are needed because %lu expects unsigned long, which may be wider than the 32-bit
    // fields. The Narrow temporaries live until the call ends, so their c_str pointers stay valid.
    std::snprintf(
        text, sizeof text,
        "Instance Id: %lu\n\n"
        "OS Version: %lu.%lu.%lu\n\n"
        "CPU Manufacturer: %d\n"
        "CPU Family: %lu\n"
        "CPU Model: %lu\n"
        "CPU Clock Speed: %luMHz\n"
        "CPU Quantity: %d\n\n"
        "Physical Memory: %luMB\n\n"
        "Desktop Resolution and Color Depth: %lux%lux%lu\n"
        "DirectX Version: %lu.%lu\n"
        "Video Card Description: %s\n"
        "Video Card Vendor Id: %lu\n"
        "Video Card Device Id: %lu\n"
        "Video Card Memory: %luMB\n\n"
        "Distribution: %d\n"
        "Client Running: %d\n"
        "Clients Installed: %lu\n"
        "Partial Install: %d\n\n"
        "Language Preference: %s\n",
        (unsigned long)r.instanceId, (unsigned long)r.osMajor, (unsigned long)r.osMinor,
        (unsigned long)r.osBuild, r.cpuManufacturer, (unsigned long)r.cpuFamily, (unsigned long)r.cpuModel,
        (unsigned long)r.cpuClock, r.cpuCount, (unsigned long)r.memoryMB, (unsigned long)r.screenWidth,
        (unsigned long)r.screenHeight, (unsigned long)r.colourDepth, (unsigned long)r.directXMajor,
        (unsigned long)r.directXMinor, Narrow(r.videoDescription, 64).c_str(), (unsigned long)r.videoVendorId,
        (unsigned long)r.videoDeviceId, (unsigned long)r.videoMemoryMB, r.distribution, r.clientRunning,
        (unsigned long)r.installedEditions, r.partialInstall, Narrow(r.language, 4).c_str());
    return text;
}

int ComputeTimeZoneHours(long localMinusUtcSeconds)
{
    // The sign flips from local minus UTC to UTC minus local: -18000 seconds gives 300 minutes and
    // 5 hours. Division truncates toward zero, so 19800 seconds gives -330 minutes and -5 hours.
    const long biasMinutes = -localMinusUtcSeconds / 60;
    return static_cast<int>(biasMinutes / 60);
}

void WriteMetricsReport(bool collect, const Inputs& inputs)
{
    // The zone's standard bias, summer time left out: the shards' distances, and so the server
    // list's order, must not move by an hour twice a year.
    tzset();
    // The C library's timezone counts seconds west of UTC, hence the minus sign for a parameter
    // that counts the other way. It is set before the test of collect, so the hours are known with
    // the survey off.
    state().timeZoneHours = ComputeTimeZoneHours(-::timezone);
    if (!collect)
        return;
    MetricsSurvey(inputs);
    if (!WriteFileAtomic(UserPath("metrics.txt"), FormatMetrics(state().record), 0644, false))
        VTReport::warning("WriteMetricsReport: cannot write metrics.txt.\n");
}

int GetTimeZoneHours()
{
    return state().timeZoneHours;
}

bool TakePendingFlag()
{
    Record& r = state().record;
    const bool pending = (r.partialInstall & 0x01) != 0;
    // Clears the bits of the sibling programs along with the data file's. A second call returns
    // false, and a report built afterwards carries zeros in all four.
    r.partialInstall &= static_cast<uint8_t>(~0x0F);
    return pending;
}

void BuildSystemInfo(PacketBuffer& b)
{
    const Record& r = state().record;
    // The order and widths are the wire format. Id and leading byte take 2, the numbers up to the
    // DirectX version 50, the description 128, the video numbers 12, the four flag bytes 4 and the
    // language 6, which makes 202.
    b.Start(0xD9);
    b.PutByte(1);
    b.PutLong(r.instanceId);
    b.PutLong(r.osMajor);
    b.PutLong(r.osMinor);
    b.PutLong(r.osBuild);
    b.PutByte(r.cpuManufacturer);
    b.PutLong(r.cpuFamily);
    b.PutLong(r.cpuModel);
    b.PutLong(r.cpuClock);
    b.PutByte(r.cpuCount);
    b.PutLong(r.memoryMB);
    b.PutLong(r.screenWidth);
    b.PutLong(r.screenHeight);
    b.PutLong(r.colourDepth);
    b.PutShort(r.directXMajor);
    b.PutShort(r.directXMinor);
    b.PutWideChars(r.videoDescription, 64);
    b.PutLong(r.videoVendorId);
    b.PutLong(r.videoDeviceId);
    b.PutLong(r.videoMemoryMB);
    b.PutByte(r.distribution);
    b.PutByte(r.clientRunning);
    b.PutByte(r.installedEditions);
    b.PutByte(r.partialInstall);
    b.PutWideChars(r.language, 3);
}

void SendSystemInfoIfDue(bool collect, std::time_t now)
{
    SurveyStore& store = state().store.get();
    // A store that cannot be written could not remember the time of the report, and the hourly
    // limit would have no effect.
    if (!collect || !store.writable())
        return;
    uint32_t last = 0;
    // The sum is made in 64 bits so that it cannot wrap. A last report at 1000 blocks the next
    // until 4600; with no stored time the report goes out at once.
    if (store.read("LastHarvestTime", last) && static_cast<uint64_t>(now) < uint64_t(last) + REPORT_INTERVAL)
        return;
    PacketBuffer buffer(SYSTEM_INFO_LENGTH);
    BuildSystemInfoPacket(buffer);
    // The server list arrives on the record being serviced, which need not be the current one.
    ConnectionRecord* rec = ConnectionManager::state().serviced;
    if (rec && rec->socket && !buffer.Failed())
        rec->socket->QueuePacket(buffer.Data(), buffer.Length());
    else
        SendPacket(buffer);
    store.write("LastHarvestTime", static_cast<uint32_t>(now));
}

} // namespace SystemSurvey
