/*
 * Carries out a pending patch file once. PatchFinisher opens and unlinks it, waits until the
 * launcher has ended, reads the whole text, runs its directives line by line and then asks the
 * installed services to start the launcher. A directive either renames a file inside the
 * installation folder over another or sets a number in the version file, which is parsed, changed
 * in memory and written back whole. The launcher is recognised by its executable path, looked up
 * under /proc among the user's own processes.
 */
#include "datafiles/PatchFinisher.h"

#include "core/SafeFile.h"
#include "core/ServiceSlot.h"
#include "core/VTReport.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int64_t MAX_PATCH_FILE = 1048576;
constexpr size_t MAX_TOKEN = 255;
constexpr size_t MAX_RECORD_NAME = 511;

// The whole token must be a number within 32 bits: "12x" and "2147483648" are both refused.
bool parseInt32(const std::string& token, int32_t& out)
{
    if (token.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it, so an old value would refuse a good
    // number.
    errno = 0;
    long long v = std::strtoll(token.c_str(), &end, 10);
    if (*end || errno || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Resolves links, and gives an empty string if the path does not resolve. The closing slash
// matters to the prefix test in safeInside: "/a/game/" is no prefix of "/a/game2/".
std::string realFolder(const std::string& path)
{
    char buf[PATH_MAX];
    if (!realpath(path.c_str(), buf))
        return {};
    std::string s = buf;
    if (s.back() != '/')
        s += '/';
    return s;
}

// A relative name that stays inside `folder`: no absolute path, no "." or ".." component, no
// symbolic link on the way, and a parent folder that really lies inside.
bool safeInside(const std::string& folder, const std::string& name, std::string& full)
{
    if (name.empty() || name[0] == '/' || name.size() > MAX_TOKEN)
        return false;
    std::string base = realFolder(folder);
    if (base.empty())
        return false;
    std::string walked = base;
    size_t start = 0;
    // For "data/art.ksd" this checks "data", then "data/art.ksd". The "<=" lets a name ending in a
    // slash yield a last empty component, which is refused.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string comp = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (comp.empty() || comp == "." || comp == "..")
            return false;
        walked += comp;
        // A component that does not exist passes here, because a target may be new; a missing
        // parent folder is caught below, when it fails to resolve.
        struct stat sb {};
        if (lstat(walked.c_str(), &sb) == 0 && S_ISLNK(sb.st_mode))
            return false;
        if (slash == std::string::npos)
            break;
        walked += '/';
        start = slash + 1;
    }
    size_t lastSlash = walked.find_last_of('/');
    std::string parent = realFolder(walked.substr(0, lastSlash + 1));
    if (parent.empty() || parent.compare(0, base.size(), base) != 0)
        return false;
    full = walked;
    return true;
}

std::string exeOf(pid_t pid)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%d/exe", static_cast<int>(pid));
    char buf[PATH_MAX];
    // readlink writes no terminator, so one byte is kept back for it.
    ssize_t n = readlink(link, buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    buf[n] = 0;
    return buf;
}

bool isRunning(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (!f)
        return false;
    char line[512] = {};
    bool ok = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    if (!ok)
        return false;
    // The state letter follows the program name in parentheses. The name may itself contain ")",
    // so the last one counts: in "42 (a) b) S" the state is S.
    const char* close = std::strrchr(line, ')');
    // A zombie has ended; only its parent's wait is missing.
    return close && close[1] == ' ' && close[2] != 'Z' && close[2] != 'X';
}

std::vector<pid_t> findLaunchers(const std::string& exe)
{
    std::vector<pid_t> out;
    // The callback returns true throughout, so the list covers all matching processes and not just
    // the first.
    EnumerateProcesses([&](pid_t pid, int, const std::string& path) {
        if (path == exe && isRunning(pid))
            out.push_back(pid);
        return true;
    });
    return out;
}

namespace patchfinisher {

struct State {
    ServiceSlot<PatchServices, NullPatchServices> services;
};

State& state()
{
    static State s;
    return s;
}

} // namespace patchfinisher

} // namespace

void SetPatchServices(PatchServices* services)
{
    patchfinisher::state().services.install(services);
}

PatchServices& GetPatchServices()
{
    return patchfinisher::state().services.get();
}

// Returns only on failure, since a successful execl replaces this process. The folder is entered
// first so that the launcher starts in it; a path without a slash gives an empty folder and skips
// that step.
void ExecLauncher(const std::string& path)
{
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    if (!folder.empty() && chdir(folder.c_str()) != 0)
        return;
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    VTReport::error("PatchFinisher: cannot start the launcher '%s': %s\n", path.c_str(),
                    std::strerror(errno));
}

// Tokens are split at any white space, so line breaks carry no meaning. On false, records may hold
// the part read so far and must not be written back.
bool ReadVersionInfo(const std::string& path, std::vector<VersionRecord>& records)
{
    records.clear();
    std::string text;
    if (!ReadWholeFile(path, text))
        return false;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        // A name is read up to 511 characters; a longer one leaves its rest where the number
        // should stand. Cut to fit, it would be written back under another name.
        if (token.size() > MAX_RECORD_NAME)
            return false;
        VersionRecord r;
        r.name = token;
        // The name "0" marks a header: its seven tokens are kept as text, so they are written back
        // unchanged even where they are not numbers.
        if (r.name == "0") {
            r.isHeader = true;
            for (int i = 0; i < 7; ++i) {
                if (!(in >> token))
                    return false;
                r.headerTokens.push_back(token);
            }
            records.push_back(std::move(r));
            continue;
        }
        if (!(in >> token) || !parseInt32(token, r.number))
            return false;
        records.push_back(std::move(r));
    }
    return true;
}

// Rebuilds the file with one record per line and single spaces; the earlier spacing is not kept.
bool WriteVersionInfo(const std::string& path, const std::vector<VersionRecord>& records)
{
    std::string out;
    for (const VersionRecord& r : records) {
        if (r.isHeader) {
            out += "0";
            for (const std::string& t : r.headerTokens)
                out += " " + t;
            out += "\n";
        } else {
            out += r.name + " " + std::to_string(r.number) + "\n";
        }
    }
    return WriteFileAtomic(path, out);
}

bool ChangePatchNumber(const std::string& path, const std::string& name, int32_t number)
{
    std::vector<VersionRecord> records;
    if (!ReadVersionInfo(path, records)) {
        VTReport::error("Could not read version info file.\n");
        return false;
    }
    bool changed = false;
    // Every record of that name takes the number, should it occur more than once.
    for (VersionRecord& r : records)
        if (!r.isHeader && r.name == name) {
            r.number = number;
            changed = true;
        }
    // An unknown name counts as success and leaves the file untouched.
    if (!changed)
        return true;
    if (!WriteVersionInfo(path, records)) {
        VTReport::error("Could not write versioninfo file.\n");
        return false;
    }
    return true;
}

// The callback ends the walk by returning false, and the result is still true; false means only
// that /proc could not be opened. The path passed is empty when the executable link cannot be
// read.
bool EnumerateProcesses(const std::function<bool(pid_t, int, const std::string&)>& callback)
{
    DIR* d = opendir("/proc");
    if (!d)
        return false;
    uid_t me = getuid();
    while (dirent* ent = readdir(d)) {
        char* end = nullptr;
        long pid = std::strtol(ent->d_name, &end, 10);
        // Names such as "self" are not processes by number and leave unread characters at end.
        if (*end || pid <= 0)
            continue;
        struct stat sb {};
        std::string dir = std::string("/proc/") + ent->d_name;
        // A process that ended since the folder was read fails the stat and is skipped.
        if (stat(dir.c_str(), &sb) != 0 || sb.st_uid != me)
            continue;
        if (!callback(static_cast<pid_t>(pid), 0, exeOf(static_cast<pid_t>(pid))))
            break;
    }
    closedir(d);
    return true;
}

// True only when no running process of this user has the launcher's path any more; the wait for it
// is bounded.
bool WaitForLauncher(const PatchSettings& settings)
{
    if (settings.launcherPath.empty() || settings.launcherPath.size() > 260) {
        VTReport::message("getVTPath(\"StartExePath\") failed.\n");
        return false;
    }
    char buf[PATH_MAX];
    // The link under /proc holds the resolved path, so a launcher path that goes through a
    // symbolic link must be resolved as well or it would not match.
    std::string exe = realpath(settings.launcherPath.c_str(), buf) ? std::string(buf) : settings.launcherPath;
    std::vector<pid_t> launchers = findLaunchers(exe);
    if (launchers.empty())
        return true;
    // Only the first launcher found is waited for and ended; another one still running makes the
    // last check fail.
    pid_t pid = launchers.front();
    // It is looked at after each of the first ticks; the last tick ends the wait, so a launcher
    // that keeps running is ended only once all the ticks have passed.
    for (int tick = 0; tick < settings.waitTicks && isRunning(pid); ++tick)
        std::this_thread::sleep_for(std::chrono::milliseconds(settings.tickMillis));
    // The system may have given the number to another program during the wait, so the executable
    // is compared again before the signal.
    if (isRunning(pid) && exeOf(pid) == exe) {
        kill(pid, SIGTERM);
        // Allows up to 99 pauses of 100 ms, about 9.9 seconds, for the launcher to end after the
        // signal.
        for (int i = 0; i < 99 && isRunning(pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return findLaunchers(exe).empty();
}

bool MoveAndReplaceFile(const std::string& folder, const std::string& target, const std::string& source)
{
    std::string to, from;
    if (!safeInside(folder, target, to) || !safeInside(folder, source, from)) {
        VTReport::error("moveandreplacefile: '%s' <- '%s' leaves the installation folder; refused.\n",
                        target.c_str(), source.c_str());
        return false;
    }
    struct stat sb {};
    // lstat does not follow links, so a link is refused here just as a folder is.
    if (lstat(from.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) {
        VTReport::error("moveandreplacefile: source '%s' is not a file.\n", source.c_str());
        return false;
    }
    // rename puts the source in place of an existing target in one step; it fails if the two lie
    // on different file systems.
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        VTReport::error("moveandreplacefile: cannot replace '%s': %s\n", target.c_str(),
                        std::strerror(errno));
        return false;
    }
    return true;
}

// Only tests whether the patch file can be opened; it stays in place for PatchFinisher to use up.
bool CheckPendingPatch(const PatchSettings& settings)
{
    FILE* f = std::fopen(settings.patchFile.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

void ApplyPatchDirectives(const PatchSettings& settings, std::string text)
{
    // A "\r\n" ending becomes two line breaks; the empty line between them has no directive and
    // does nothing.
    for (char& c : text)
        if (c == '\r')
            c = '\n';
    std::string line;
    std::istringstream lines(text);
    // Directives run in file order, and one that is malformed or fails does not stop those after
    // it. An unknown word is passed over without a message.
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string directive, a, b;
        words >> directive;
        if (strcasecmp(directive.c_str(), "moveandreplacefile") == 0) {
            if (!(words >> a >> b) || a.size() > MAX_TOKEN || b.size() > MAX_TOKEN) {
                VTReport::error("Malformed moveandreplacefile directive encountered.\n");
                continue;
            }
            MoveAndReplaceFile(settings.installFolder, a, b);
        } else if (strcasecmp(directive.c_str(), "changepatchnumber") == 0) {
            int32_t number;
            if (!(words >> a >> b) || a.size() > MAX_TOKEN || !parseInt32(b, number)) {
                VTReport::error("Malformed changepatchnumber directive encountered.\n");
                continue;
            }
            ChangePatchNumber(settings.versionFile, a, number);
        }
    }
}

bool PatchFinisher(const PatchSettings& settings)
{
    // Opened before the name is removed, because an open file stays readable after unlink. True at
    // the end means the directives were run, not that each succeeded.
    FILE* f = std::fopen(settings.patchFile.c_str(), "rb");
    if (!f) {
        VTReport::message("Couldn't find patpat.def\n");
        return false;
    }
    // The patch file is used once: it goes away whatever happens below.
    unlink(settings.patchFile.c_str());
    if (!WaitForLauncher(settings)) {
        std::fclose(f);
        VTReport::fatal("Launcher failed to shutdown.\n");
        return false;
    }
    struct stat sb {};
    // Sizes from 1 to 1048575 bytes are accepted.
    if (fstat(fileno(f), &sb) != 0 || sb.st_size <= 0 || sb.st_size >= MAX_PATCH_FILE) {
        VTReport::error("patpat.def was outside the allowable size limits.\n");
        std::fclose(f);
        return false;
    }
    std::string text(static_cast<size_t>(sb.st_size), '\0');
    size_t got = std::fread(text.data(), 1, text.size(), f);
    std::fclose(f);
    // After a short read no directive is run, so a cut-off text cannot be applied in part.
    if (got != text.size()) {
        VTReport::error("Could not read patpat.def in its entirety.\n");
        return false;
    }
    ApplyPatchDirectives(settings, text);
    if (!settings.launcherPath.empty() && settings.launcherPath.size() <= 260)
        GetPatchServices().startLauncher(settings.launcherPath);
    return true;
}
