// The installation-info file "install.cfg" in the user folder says where the game installation
// lives: lines "ExePath=<folder>/", "InstCDPath=..." and "StartExePath=...". The environment
// variable VT_INSTALL_DIR, when set, overrides ExePath.
#pragma once

#include "platform/UserFolder.h"

#include <cstdint>
#include <istream>
#include <string>

namespace platform {

constexpr const char* INSTALL_INFO_FILE = "install.cfg";

struct InstallInfo {
    std::string exePath; // the installation folder, ending in '/'
    std::string instCDPath;
    std::string startExePath;
    // The file was there or VT_INSTALL_DIR named the installation: without either the game is
    // not installed at all, which the start-up tells apart from a file that lacks "ExePath".
    bool found = false;
};

// Reads the lines of an installation-info file. Keys match ignoring case; blank lines and lines
// starting with '#' or ';' are skipped; any other line without a known key is logged with its
// number and skipped. `source` names the file in the log lines.
InstallInfo ParseInstallInfo(std::istream& in, const std::string& source);

// Reads "install.cfg" in the user folder (a missing file gives empty values) and applies
// VT_INSTALL_DIR.
InstallInfo LoadInstallInfo(const std::string& userFolder, const EnvLookup& env);

// The survey's machine-wide values ("HarvestStage", "UniqueInstanceId", "LastHarvestTime") are
// lines of the same file. Reading gives false when the file or the key is missing or its value is
// no number; writing replaces the key's line (or adds one) and keeps every other line, through a
// temporary file and a rename.
bool IsSurveyValueKey(const std::string& key);
bool ReadInstallValue(const std::string& userFolder, const char* key, uint32_t& value);
bool WriteInstallValue(const std::string& userFolder, const char* key, uint32_t value);

} // namespace platform
