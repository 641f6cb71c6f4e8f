// The system survey: once at start-up, while the option CollectMetrics is on, the client notes
// what machine it runs on, writes it to "metrics.txt" and, at most once an hour, reports it to the
// login server as message 0xD9 when the server list arrives. Its machine-wide values (the stage in
// progress, the instance id, the time of the last report) live in a store the shell provides.
#pragma once

#include "core/ServiceSlot.h"
#include "platform/MachineFacts.h"

#include <cstdint>
#include <ctime>
#include <string>

class PacketBuffer;

// The machine-wide values; a store that cannot be opened reads nothing and refuses writes.
class SurveyStore {
public:
    virtual ~SurveyStore() = default;
    virtual bool read(const char* /*name*/, uint32_t& /*value*/) = 0;
    virtual bool write(const char* /*name*/, uint32_t /*value*/) = 0;
    // The store exists and can be written (the report is sent only then).
    virtual bool writable() = 0;
    // Whether the installed edition is known (bit 1 of the installed editions).
    virtual bool editionInstalled() = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullSurveyStore : public SurveyStore {
public:
    bool read(const char* /*name*/, uint32_t& /*value*/) override { return false; }
    bool write(const char* /*name*/, uint32_t /*value*/) override { return false; }
    bool writable() override { return false; }
    bool editionInstalled() override { return false; }
};

namespace SystemSurvey {

constexpr size_t SYSTEM_INFO_LENGTH = 202;
constexpr uint32_t REPORT_INTERVAL = 3600; // seconds between two reports

struct Record {
    uint32_t instanceId = 0;
    uint32_t osMajor = 0, osMinor = 0, osBuild = 0;
    uint8_t cpuManufacturer = 0;
    uint32_t cpuFamily = 0, cpuModel = 0, cpuClock = 0;
    uint8_t cpuCount = 0;
    uint32_t memoryMB = 0;
    uint32_t screenWidth = 0, screenHeight = 0, colourDepth = 0;
    uint16_t directXMajor = 0, directXMinor = 0;
    char16_t videoDescription[64] = {};
    uint32_t videoVendorId = 0, videoDeviceId = 0, videoMemoryMB = 0;
    uint8_t distribution = 0;
    uint8_t clientRunning = 0;
    uint8_t installedEditions = 0;
    uint8_t partialInstall = 0;
    char16_t language[4] = {};
};

// What the survey reads besides the machine: the display, the language, the data folder and the
// folder the sibling programs would stand in.
struct Inputs {
    platform::MachineFacts machine;
    uint32_t screenWidth = 0, screenHeight = 0, colourDepth = 0;
    std::string language;      // the user's language code
    std::string dataFolder;    // the first search path ("map0.ksd" is looked for there)
    std::string programFolder; // where "vt.exe", "vtpatch.exe" and "mendw32.dll" would be
    std::time_t now = 0;
};

struct State {
    Record record;
    int timeZoneHours = 0;
    ServiceSlot<SurveyStore, NullSurveyStore> store;
};
State& state();

// Null restores the store that holds nothing.
void SetStore(SurveyStore* store);

// Fills the record stage by stage, noting each stage in the store first; a survey that once
// broke off (a stage left in the store) reports only that stage as its instance id.
void MetricsSurvey(const Inputs& inputs);
// The start-up step: the time-zone hours, and with `collect` the survey and "metrics.txt" (in the
// user folder; a failed write is a log line).
void WriteMetricsReport(bool collect, const Inputs& inputs);
// The lines of "metrics.txt" for the record.
std::string FormatMetrics(const Record& record);

// 0xD9 from the record, exactly SYSTEM_INFO_LENGTH bytes.
void BuildSystemInfo(PacketBuffer& buffer);
// The report, when CollectMetrics is on, the store is writable and an hour has passed since the
// last one; called first by the server-list handler.
void SendSystemInfoIfDue(bool collect, std::time_t now);

// UTC minus local time, in whole hours (truncated).
int GetTimeZoneHours();
int ComputeTimeZoneHours(long localMinusUtcSeconds);
// The survey found the main data file missing; the flag is taken once.
bool TakePendingFlag();

// Codes of the record: the processor's vendor text, the edition named in "verinfo" text, and a
// memory size rounded as the report rounds it.
uint8_t ManufacturerCode(const std::string& vendor);
uint8_t DistributionCode(const std::string& verinfo);
uint32_t MemoryMB(uint64_t bytes);
uint32_t VideoMemoryMB(uint64_t bytes);

} // namespace SystemSurvey
