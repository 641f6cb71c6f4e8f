// The configuration files: "vt.cfg" in the user folder (the installation's copy, when present,
// is the template a first run starts from), the login file (default "login.cfg") and the
// per-character copies "Desktop/<account>/<shard>/<character>/vt.cfg". Lines are a key, one
// delimiter and a value; keys match ignoring case. Rewrites replace the file atomically and the
// files are kept private (mode 0600) because they hold protected passwords.
#pragma once

#include "config/ConfigKeys.h"
#include "core/SafeFile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Who is playing; the per-character paths and the password rules depend on it.
namespace LoginConfig {

struct LoginServerEntry {
    std::string name; // host name still to resolve, or empty for a numeric entry
    uint8_t address[4] = {};
    uint16_t port = 0;
};
constexpr size_t MAX_LOGIN_SERVERS = 8;

struct State {
    std::string AccountName;     // "AcctID"
    std::string AccountLastName; // "AcctLastName"
    std::string CharacterName;   // "PlayerName"
    std::string ShardName;
    // Passwords in clear, in memory only; their stored form is protected.
    std::string AccountPassword;
    std::string Password;
    std::string FilterPassword;
    std::vector<LoginServerEntry> LoginServers;
    std::vector<LoginServerEntry> BackupLoginServers;
    int CurrentLoginServer = -1; // -1: none chosen
    int CurrentCharSlot = 0;     // 0-4, "DefaultChar"
};
State& state();

bool HasCharacter(); // shard and character names are both set
// Forgets who is playing; the passwords are overwritten before their memory is given back.
void Reset();

} // namespace LoginConfig

// Id of a key text (ignoring case), or -1.
int FindConfigKey(std::string_view key);
// Table text of an id, or null.
const char* ConfigKeyName(int id);

// Reads one line of at most 254 characters (up to a NUL byte); CR LF and LF CR are one line break.
// An empty line is returned at the end of the file too (`atEnd` tells them apart).
std::string ReadTextLine(FILE* stream, bool* atEnd = nullptr);

// The lines of a configuration text by the ReadTextLine rule.
std::vector<std::string> SplitConfigText(const std::string& text);

// Splits a configuration line into its key token and value (see the file format above).
void SplitConfigLine(std::string_view line, std::string& key, std::string& value);

// A password line whose value is not in the protected form (typed in by hand, or left by an
// old installation). It is never read, and rewrites leave it out so that no password is written
// in clear.
bool IsClearPasswordLine(std::string_view line);

// Reads a configuration file and applies its keys. With `mainFile`, a chosen character's own
// "vt.cfg" is read in place of the main one when it exists. The connection settings
// (NET_SETTING_KEYS) are not in the key table; they are read from the account's files only.
// False when nothing could be opened.
bool ReadConfig(const char* name, bool mainFile);
void ApplyConfigDirective(int id, const char* value, bool mainFile);

// Writes one key: into the chosen character's "vt.cfg" when there is one, else into the main
// file. A present line is replaced where it stands; an absent key is appended. Password values
// are handed in clear and stored protected.
bool saveConfigDirective(int id, const char* value);
bool saveMainConfigDirective(int id, const char* value);
// The value of the last non-empty line with this key (password values come back in clear).
bool getVTCfgDirective(int id, std::string& value);

bool IsNumericAddress(const char* text);
// "name,port": looks the host up; successive calls step through its addresses.
bool ResolveHostAddress(const char* text, uint8_t address[4], uint16_t* port);

// Text of the main file, or of a character's copy: the user's file, or for the main file the
// installation's template when the user has none yet. False when the user's file is there but
// cannot be read.
bool LoadConfigText(const std::string& path, const char* templateName, std::string& text);
std::string MainConfigPath();
std::string CharacterConfigPath();

// Test support: forget that the first-read step has run.
void ResetConfigReadState();
