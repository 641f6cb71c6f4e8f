/*
 * Collects the machine's facts in one pass, from system calls, the processor itself and text files
 * under proc and sys. Sources are independent: one that gives nothing leaves its fields at their
 * zero or empty defaults, except the processor count, which falls back to 1. The given root moves
 * just the file paths, so the kernel version, processor identification, count and memory come from
 * the running machine even in a test.
 */
#include "platform/MachineFacts.h"

#include "core/SafeFile.h"

#include <cstdlib>
#include <cstring>
#include <sys/utsname.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace platform {

namespace {

std::string ReadText(const std::string& path)
{
    std::string text;
    ReadWholeFile(path, text);
    return text;
}

// The number at the start of a sysfs value ("0x10de\n", "8589934592\n"); 0 when there is none.
uint64_t ReadNumber(const std::string& path, int base)
{
    const std::string text = ReadText(path);
    if (text.empty())
        return 0;
    // The caller names the base because the text does not decide it: "0x10de" in base 16 gives
    // 4318, while base 10 would stop at the "x" and give 0. The trailing newline ends the number.
    return std::strtoull(text.c_str(), nullptr, base);
}

// The "cpu MHz" line of the first processor in /proc/cpuinfo.
uint32_t CpuInfoMHz(const std::string& cpuinfo)
{
    size_t at = cpuinfo.find("cpu MHz");
    if (at == std::string::npos)
        return 0;
    at = cpuinfo.find(':', at);
    if (at == std::string::npos)
        return 0;
    const double mhz = std::strtod(cpuinfo.c_str() + at + 1, nullptr);
    // The range test keeps the cast defined for odd text; 2399.6 rounds to 2400.
    return mhz > 0 && mhz < 1e6 ? static_cast<uint32_t>(mhz + 0.5) : 0;
}

} // namespace

void DecodeCpuSignature(uint32_t eax, uint32_t& family, uint32_t& model)
{
    // For 0x000906EA the family is 0 x 16 + 6 = 6 and the model 9 x 16 + 14 = 158. The extended
    // family is multiplied, not added: 0x00800F11 gives 8 x 16 + 15 = 143.
    family = ((eax >> 20) & 0xFF) * 16 + ((eax >> 8) & 0xF);
    model = ((eax >> 16) & 0xF) * 16 + ((eax >> 4) & 0xF);
}

MachineFacts ReadMachineFacts(const std::string& sysRoot)
{
    MachineFacts f;
    const std::string root = sysRoot.empty() || sysRoot.back() == '/' ? sysRoot : sysRoot + "/";

    utsname u{};
    if (uname(&u) == 0) {
        unsigned major = 0, minor = 0, build = 0;
        // A release such as "6.8.0-45-generic" gives 6, 8 and 0; numbers that are absent stay 0.
        std::sscanf(u.release, "%u.%u.%u", &major, &minor, &build);
        f.osMajor = major;
        f.osMinor = minor;
        f.osBuild = build;
    }

#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx)) {
        char vendor[13] = {};
        // The twelve letters come in the order EBX, EDX, ECX; the thirteenth byte stays zero and
        // ends the text.
        std::memcpy(vendor, &ebx, 4);
        std::memcpy(vendor + 4, &edx, 4);
        std::memcpy(vendor + 8, &ecx, 4);
        f.cpuVendor = vendor;
        if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
            DecodeCpuSignature(eax, f.cpuFamily, f.cpuModel);
            f.cpuIdentified = true;
        }
    }
#endif
    f.cpuMHz = CpuInfoMHz(ReadText(root + "proc/cpuinfo"));

    const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    f.cpuCount = cpus > 0 ? static_cast<uint32_t>(cpus) : 1;
    // sysconf gives -1 when it cannot tell, which must be caught before the casts to unsigned.
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        f.memoryBytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);

    // The first display card: its driver names it, its PCI ids and (where the driver tells) its
    // memory come from the device folder.
    for (int card = 0; card < 10; ++card) {
        const std::string device = root + "sys/class/drm/card" + std::to_string(card) + "/device/";
        // A missing card folder reads as vendor 0, so gaps in the card numbers are passed over.
        const uint64_t vendor = ReadNumber(device + "vendor", 16);
        if (vendor == 0)
            continue;
        f.videoVendorId = static_cast<uint32_t>(vendor);
        f.videoDeviceId = static_cast<uint32_t>(ReadNumber(device + "device", 16));
        f.videoMemoryBytes = ReadNumber(device + "mem_info_vram_total", 10);
        const std::string uevent = ReadText(device + "uevent");
        const size_t at = uevent.find("DRIVER=");
        if (at != std::string::npos)
            f.videoDescription = uevent.substr(at + 7, uevent.find('\n', at) - at - 7).substr(0, 63);
        break;
    }
    return f;
}

} // namespace platform
