// Patch post-processing: the patching launcher leaves "patpat.def" in the working folder for the
// steps that need the client's files to be free. At the very start the client finishes them
// (replacing files inside the installation folder and changing patch numbers in the edition file
// "verinfo"), restarts the launcher and ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct VersionRecord {
    std::string name;
    int32_t number = 0;
    // A record named "0" is a header of seven tokens (two words and five numbers) and no number.
    bool isHeader = false;
    std::vector<std::string> headerTokens;
};

// Reads every record; false when the file cannot be opened, a name is longer than 511 characters
// or a number is malformed.
bool ReadVersionInfo(const std::string& path, std::vector<VersionRecord>& records);
// Rewrites the file with every record (header included), atomically.
bool WriteVersionInfo(const std::string& path, const std::vector<VersionRecord>& records);
// Sets the number of every record named exactly `name`; rewrites the file when one was found.
bool ChangePatchNumber(const std::string& path, const std::string& name, int32_t number);

// What finishing a patch asks of the shell above it. The defaults do nothing, so a test or a tool
// that finishes a patch never replaces its own process; the shell installs one that starts the
// launcher (ExecLauncher).
class PatchServices {
public:
    virtual ~PatchServices() = default;
    // Hands over to the launcher once the patch file was processed; the client ends after it.
    virtual void startLauncher(const std::string& /*path*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullPatchServices : public PatchServices {
public:
    void startLauncher(const std::string& /*path*/) override {}
};

// Null restores the do-nothing services.
void SetPatchServices(PatchServices* services);
PatchServices& GetPatchServices();

// Changes into the launcher's folder and executes it in place of this process; returns only when
// that failed (and says why in the log).
void ExecLauncher(const std::string& path);

struct PatchSettings {
    std::string patchFile = "patpat.def";
    std::string versionFile = "verinfo";
    std::string installFolder; // "moveandreplacefile" names are relative to it
    std::string launcherPath;  // "StartExePath"
    int waitTicks = 15;        // the launcher gets this many ticks to exit ...
    int tickMillis = 1000;     // ... of this length
};

bool CheckPendingPatch(const PatchSettings& settings);
// Carries out the directives of a patch file's text, line by line; a malformed or refused line is
// logged and the next one still runs.
void ApplyPatchDirectives(const PatchSettings& settings, std::string text);
// Processes the patch file; true when it was read whole (the client must then end). A launcher
// path is handed to the installed services' startLauncher.
bool PatchFinisher(const PatchSettings& settings);
// True when no launcher process remains. Only processes of this user whose executable is the
// launcher program are waited for and, after the wait, terminated.
bool WaitForLauncher(const PatchSettings& settings);

// Every process of this user: (process id, 0, executable path). Stops when the callback returns
// false; false when the process list cannot be read.
bool EnumerateProcesses(const std::function<bool(pid_t pid, int task, const std::string& exe)>& callback);

// "moveandreplacefile": replaces `target` by `source`, both relative names inside `folder`
// (no absolute path, no "..", no symbolic link), with one rename. False when refused or failed.
bool MoveAndReplaceFile(const std::string& folder, const std::string& target, const std::string& source);
