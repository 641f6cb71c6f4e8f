// What the system survey reports of the machine, read from the operating system: its version
// (uname), the processor (its identification instruction on x86, /proc/cpuinfo), the processor
// count and memory (sysconf) and the first display card (/sys/class/drm). The screen comes from the
// display the client runs on, which the caller knows.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct MachineFacts {
    uint32_t osMajor = 0, osMinor = 0, osBuild = 0;
    // The processor's vendor text ("" when it cannot be read), family and model as the
    // identification gives them (extended parts folded in), and its clock.
    std::string cpuVendor;
    bool cpuIdentified = false;
    uint32_t cpuFamily = 0, cpuModel = 0;
    uint32_t cpuMHz = 0;
    uint32_t cpuCount = 0;
    uint64_t memoryBytes = 0;
    std::string videoDescription; // "" when not found
    uint32_t videoVendorId = 0, videoDeviceId = 0;
    uint64_t videoMemoryBytes = 0;
};

// `sysRoot` is "/" on a running machine; tests point it at a folder laid out the same way for the
// files under /proc and /sys.
MachineFacts ReadMachineFacts(const std::string& sysRoot = "/");

// Family and model from the identification's leaf 1 value, as the survey reports them: extended
// family x 16 + family, extended model x 16 + model.
void DecodeCpuSignature(uint32_t eax, uint32_t& family, uint32_t& model);

} // namespace platform
