/*
 * Reads and updates a text file of key=value lines in the user folder, matching keys without
 * regard to case. Loading parses the file first and then lets an environment variable override one
 * path. Single numbers go through a separate pair of functions that scan the file anew on each
 * call, and the writer carries the lines of other keys over unchanged.
 */
#include "platform/InstallInfo.h"

#include "core/SafeFile.h"
#include "core/VTReport.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace platform {

namespace {

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    // isspace is undefined for negative values, which a plain char above 0x7F can be, hence the
    // cast. Trimming also drops the carriage return of a CRLF line.
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

std::string AsFolder(std::string path)
{
    // An empty path stays empty; adding the slash would turn it into the root folder.
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    return path;
}

} // namespace

InstallInfo ParseInstallInfo(std::istream& in, const std::string& source)
{
    InstallInfo info;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string text = Trim(line);
        if (text.empty() || text[0] == '#' || text[0] == ';')
            continue;
        // Splits at the first '=', so a value may itself contain one: "a=b=c" gives key "a" and
        // value "b=c".
        const size_t eq = text.find('=');
        const std::string key = eq == std::string::npos ? text : Trim(text.substr(0, eq));
        const std::string value = eq == std::string::npos ? std::string() : Trim(text.substr(eq + 1));
        if (eq != std::string::npos && strcasecmp(key.c_str(), "ExePath") == 0)
            info.exePath = AsFolder(value);
        else if (eq != std::string::npos && strcasecmp(key.c_str(), "InstCDPath") == 0)
            info.instCDPath = value;
        else if (eq != std::string::npos && strcasecmp(key.c_str(), "StartExePath") == 0)
            info.startExePath = value;
        else if (eq == std::string::npos || !IsSurveyValueKey(key))
            VTReport::warning("%s: line %d is not a known setting, skipped.\n", source.c_str(), number);
    }
    return info;
}

InstallInfo LoadInstallInfo(const std::string& userFolder, const EnvLookup& env)
{
    InstallInfo info;
    const std::string path = userFolder + "/" + INSTALL_INFO_FILE;
    std::ifstream in(path);
    if (in) {
        info = ParseInstallInfo(in, path);
        info.found = true;
    }
    // Applied after the file so that it wins over ExePath there. It also counts as found without a
    // file, while an empty variable is ignored.
    if (const char* dir = env("VT_INSTALL_DIR"); dir && *dir) {
        info.exePath = AsFolder(dir);
        info.found = true;
    }
    return info;
}

// These keys share the file but have no field in InstallInfo, so the parser passes over them
// silently. A new key stored through WriteInstallValue must be added here, or each load warns
// about it.
bool IsSurveyValueKey(const std::string& key)
{
    for (const char* known : {"HarvestStage", "UniqueInstanceId", "LastHarvestTime"}) {
        if (strcasecmp(key.c_str(), known) == 0)
            return true;
    }
    return false;
}

namespace {

// The key of a setting line, or "" for a comment, blank or malformed line.
std::string LineKey(const std::string& line)
{
    const std::string text = Trim(line);
    const size_t eq = text.find('=');
    if (text.empty() || text[0] == '#' || text[0] == ';' || eq == std::string::npos)
        return {};
    return Trim(text.substr(0, eq));
}

} // namespace

bool ReadInstallValue(const std::string& userFolder, const char* key, uint32_t& value)
{
    std::ifstream in(userFolder + "/" + INSTALL_INFO_FILE);
    std::string line;
    while (std::getline(in, line)) {
        // LineKey gives "" for comments and malformed lines, so `key` must not be empty, or those
        // lines would match.
        if (strcasecmp(LineKey(line).c_str(), key) != 0)
            continue;
        const std::string text = Trim(line.substr(line.find('=') + 1));
        char* end = nullptr;
        const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
        // The first line with the key decides, and `value` is untouched on failure. "12x" fails
        // because parsing stops at the x, and 4294967296 because it exceeds 32 bits; empty text
        // needs its own test since `end` then already points at the terminator.
        if (text.empty() || *end != 0 || v > UINT32_MAX)
            return false;
        value = static_cast<uint32_t>(v);
        return true;
    }
    return false;
}

bool WriteInstallValue(const std::string& userFolder, const char* key, uint32_t value)
{
    const std::string path = userFolder + "/" + INSTALL_INFO_FILE;
    std::string old;
    // A file that is there but cannot be read is left alone: rewritten from nothing, it would
    // keep only this value and lose the installation's paths.
    if (!ReadWholeFile(path, old) && PathExists(path)) {
        VTReport::error("WriteInstallValue: cannot read '%s'; it is left as it was.\n", path.c_str());
        return false;
    }
    std::istringstream in(old);
    std::string out, line;
    bool written = false;
    while (std::getline(in, line)) {
        if (strcasecmp(LineKey(line).c_str(), key) == 0) {
            // The first line with the key takes the new value and later duplicates are dropped:
            // k=1, x=2, K=3 written with k and 5 becomes k=5, x=2.
            if (written)
                continue;
            line = std::string(key) + "=" + std::to_string(value);
            written = true;
        }
        // Ends the last line too, even if the file lacked a final newline, so a setting appended
        // below starts on its own line.
        out += line + "\n";
    }
    if (!written)
        out += std::string(key) + "=" + std::to_string(value) + "\n";
    return WriteFileAtomic(path, out);
}

} // namespace platform
