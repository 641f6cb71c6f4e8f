/*
 * Reads and rewrites the key=value configuration files, and turns server address text into IPv4
 * addresses and ports. Text is cut into lines that remember their byte ranges, each line is split
 * into key and value, and the key is looked up in a table whose flags decide how it is treated.
 * Reading passes values on to the options or connection settings; saving replaces one line by its
 * byte range and writes the whole text back. The login state decides between a character's own
 * file and the main one, so it must be set before a character's settings are read or saved.
 */
#include "config/ConfigFile.h"

#include "config/ConfigOptions.h"
#include "config/StoredPassword.h"
#include "core/FileManager.h"
#include "core/PathSafety.h"
#include "core/SafeFile.h"
#include "core/VTReport.h"
#include "csocket/ProtocolSettings.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <netdb.h>
#include <strings.h>

namespace LoginConfig {

// Built on the first call, so it can be used whatever the order in which other static objects are
// initialised.
State& state()
{
    static State login;
    return login;
}

// Both names are needed because they are parts of the per-character path.
bool HasCharacter()
{
    return !state().ShardName.empty() && !state().CharacterName.empty();
}

void Reset()
{
    // The wipe must come before the assignment below: once the strings are replaced, their old
    // bytes could no longer be reached to be cleared.
    for (std::string* secret : {&state().AccountPassword, &state().Password, &state().FilterPassword})
        explicit_bzero(secret->data(), secret->size());
    state() = State{};
}

} // namespace LoginConfig

namespace {

constexpr size_t LINE_BUFFER = 256;
// Two less than the buffer, so the zero-filled array in ReadTextLine always keeps a terminating
// NUL.
constexpr size_t MAX_LINE = 254;

namespace configfile {

// What the reader keeps between calls.
struct State {
    // Set by the first successful ReadConfig, so that the new player's filter default is applied
    // once until ResetConfigReadState.
    bool firstReadDone = false;
    // Successive look-ups of one host name step through its addresses.
    unsigned nextResolvedAddress = 0;
};

State& state()
{
    static State reader;
    return reader;
}

} // namespace configfile

// The connection setting a key names, in its own spelling; null for other keys.
const char* netSettingKey(std::string_view key)
{
    for (const char* k : NET_SETTING_KEYS)
        if (key.size() == std::strlen(k) && strncasecmp(k, key.data(), key.size()) == 0)
            return k;
    return nullptr;
}

void applyNetSetting(const char* key, const std::string& value)
{
    // The value is not logged: it may be a key of the connection ciphers.
    if (!ApplyNetSetting(NetSettings::state(), key, value.c_str()))
        VTReport::warning("CApp::readConfig: \"%s\" is not a number in its range; the setting is kept.\n",
                          key);
}

bool isKeyEnd(char c)
{
    return c == ' ' || c == '\t' || c == '=' || c == '\r' || c == '\n' || c == '\f';
}

bool isPasswordKey(int id)
{
    return ConfigKeyFlags(id) & KEY_PASSWORD;
}

// Saving drops the line of such a key instead of writing it when the login is not to be
// remembered.
bool isRememberRuleKey(int id)
{
    return ConfigKeyFlags(id) & KEY_REMEMBER_RULE;
}

// One line of a text with the byte range it occupies, line break included.
struct LineSpan {
    size_t start;
    // One past the line break, hence also the start of the next line. The range covers the whole
    // line even where the text was cut to MAX_LINE, so copying by range loses nothing.
    size_t end;
    std::string text;
};

// The same line rule as ReadTextLine, over a text in memory.
std::vector<LineSpan> splitLines(const std::string& text)
{
    std::vector<LineSpan> lines;
    size_t i = 0;
    while (i < text.size()) {
        LineSpan l{i, i, {}};
        while (i < text.size() && text[i] != '\r' && text[i] != '\n') {
            if (l.text.size() < MAX_LINE)
                l.text += text[i];
            ++i;
        }
        if (i < text.size()) {
            char c = text[i++];
            // Two different break characters count as one break, two equal ones as two: "a\r\nb"
            // gives two lines, "a\n\nb" gives three with an empty one between.
            if (i < text.size() && (text[i] == '\r' || text[i] == '\n') && text[i] != c)
                ++i;
        }
        l.end = i;
        lines.push_back(std::move(l));
    }
    return lines;
}

struct ConfigKey {
    const char* text;
    int id;
};

constexpr ConfigKey CONFIG_KEYS[] = {
#define VT_CONFIG_KEY_ROW(name, text, id) {text, id},
    VT_CONFIG_KEYS(VT_CONFIG_KEY_ROW)
#undef VT_CONFIG_KEY_ROW
};

// Gives -1 both for a line without a key and for a key not in the table.
int lineKeyId(const std::string& line)
{
    std::string key, value;
    SplitConfigLine(line, key, value);
    return key.empty() ? -1 : FindConfigKey(key);
}

} // namespace

int FindConfigKey(std::string_view key)
{
    // The lengths are compared first because a string_view need not end in NUL, and so that a mere
    // prefix does not match.
    for (const ConfigKey& k : CONFIG_KEYS)
        if (key.size() == std::strlen(k.text) && strncasecmp(k.text, key.data(), key.size()) == 0)
            return k.id;
    return -1;
}

const char* ConfigKeyName(int id)
{
    for (const ConfigKey& k : CONFIG_KEYS)
        if (k.id == id)
            return k.text;
    return nullptr;
}

// The end is reported only when no character at all could be read. A blank line thus returns empty
// text with *atEnd false, and a last line without a break is returned normally before the next
// call reports the end.
std::string ReadTextLine(FILE* stream, bool* atEnd)
{
    if (atEnd)
        *atEnd = false;
    if (!stream)
        return {};
    int c = std::fgetc(stream);
    if (c == EOF) {
        if (atEnd)
            *atEnd = true;
        return {};
    }
    // The line ends at its first NUL byte, as the fixed buffer of the file format always did.
    char buffer[LINE_BUFFER] = {};
    size_t n = 0;
    while (c != EOF && c != '\r' && c != '\n') {
        // Characters beyond the limit are still consumed, otherwise the tail of a long line would
        // come back as the next line.
        if (n < MAX_LINE)
            buffer[n++] = static_cast<char>(c);
        c = std::fgetc(stream);
    }
    if (c != EOF) {
        int next = std::fgetc(stream);
        // Only the second half of a mixed pair such as "\r\n" is swallowed; any other character
        // belongs to the next line and is pushed back.
        if (next != EOF && !((next == '\r' || next == '\n') && next != c))
            std::ungetc(next, stream);
    }
    return buffer;
}

std::vector<std::string> SplitConfigText(const std::string& text)
{
    std::vector<std::string> out;
    for (LineSpan& l : splitLines(text))
        out.push_back(std::move(l.text));
    return out;
}

bool IsClearPasswordLine(std::string_view line)
{
    std::string key, value;
    SplitConfigLine(line, key, value);
    return !key.empty() && (ConfigKeyFlags(FindConfigKey(key)) & KEY_PASSWORD) && !value.empty() &&
           !IsProtectedPassword(value);
}

// Splits at the first key end and skips just that one character. "Name=two words\tnote" gives
// "Name" and "two words", since a blank ends a key but not a value. Both outputs are cleared
// first, so `line` must not view either of them.
void SplitConfigLine(std::string_view line, std::string& key, std::string& value)
{
    key.clear();
    value.clear();
    size_t i = 0;
    while (i < line.size() && !isKeyEnd(line[i]))
        ++i;
    key.assign(line.substr(0, i));
    if (i >= line.size())
        return;
    ++i; // the one delimiter
    size_t j = i;
    while (j < line.size() && line[j] != '\t' && line[j] != '\r' && line[j] != '\n' && line[j] != '\f')
        ++j;
    value.assign(line.substr(i, j - i));
}

std::string MainConfigPath()
{
    return UserPath("vt.cfg");
}

std::string CharacterConfigPath()
{
    const LoginConfig::State& login = LoginConfig::state();
    return UserPath(PerCharacterPath(login.AccountName, login.ShardName, login.CharacterName, "vt.cfg"));
}

bool LoadConfigText(const std::string& path, const char* templateName, std::string& text)
{
    if (ReadWholeFile(path, text))
        return true;
    // A user's file that is there but cannot be read is not replaced by the template: a rewrite
    // from it would lose the user's lines.
    if (PathExists(path) || !templateName || !FileManager::isStarted())
        return false;
    // No user copy yet: the installation's file is the template.
    std::vector<uint8_t> bytes;
    if (!FileManager::load(templateName, bytes))
        return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

void ResetConfigReadState()
{
    configfile::state().firstReadDone = false;
}

// With mainFile and a character logged in, the character's file is tried first and the user's or
// template file after it. False means that nothing was read and no setting was changed.
bool ReadConfig(const char* name, bool mainFile)
{
    if (!name)
        return false;
    std::string text;
    bool perCharacter = false;
    bool opened = false;
    if (mainFile && LoginConfig::HasCharacter()) {
        // Stays set when the character's file cannot be read and the fallback text is used, so
        // account-wide keys are skipped in that case too.
        perCharacter = true;
        opened = ReadWholeFile(CharacterConfigPath(), text);
    }
    if (!opened)
        opened = LoadConfigText(UserPath(name), name, text);
    if (!opened) {
        VTReport::error("File:%s, Function:CApp::readConfig: cannot open file ''.\n", "ConfigFile.cpp");
        return false;
    }
    std::string key, value;
    int strayLines = 0;
    for (const LineSpan& line : splitLines(text)) {
        SplitConfigLine(line.text, key, value);
        if (key.empty() || value.empty())
            continue;
        int id = FindConfigKey(key);
        if (id < 0) {
            // The connection settings are account-wide: a character's file does not set them.
            if (const char* netKey = netSettingKey(key)) {
                if (!perCharacter)
                    applyNetSetting(netKey, value);
            } else if (key[0] != ';' && key[0] != '#')
                ++strayLines;
            continue;
        }
        const uint8_t flags = ConfigKeyFlags(id);
        if ((mainFile && (flags & KEY_LOGIN_FILE)) || (perCharacter && (flags & KEY_ACCOUNT_WIDE)))
            continue;
        ApplyConfigDirective(id, value.c_str(), mainFile);
    }
    if (strayLines)
        VTReport::message("CApp::readConfig: %d lines of '%s' name no setting; ignored.\n", strayLines, name);
    // Runs after the loop, so ClientLogin is judged with the file's directives already applied.
    if (!configfile::state().firstReadDone) {
        configfile::state().firstReadDone = true;
        // A new player starts with the obscenity filter off.
        if (Options::state().ClientLogin <= 1) {
            saveConfigDirective(CFG_ObscenityFilter, "off");
            // Saving changes only the file, so the running option is set here as well.
            Options::state().ObscenityFilter = 0;
        }
    }
    return true;
}

namespace {

// The text without its password lines in clear.
std::string withoutClearPasswords(const std::string& text)
{
    std::string out;
    for (const LineSpan& line : splitLines(text))
        if (!IsClearPasswordLine(line.text))
            out += text.substr(line.start, line.end - line.start);
    return out;
}

// Replaces or appends the line of one key in the text of a configuration file. With `drop` the
// line is removed and nothing is appended.
std::string replaceKeyLine(const std::string& text, int id, const std::string& newLine, bool drop)
{
    for (const LineSpan& line : splitLines(text)) {
        if (lineKeyId(line.text) != id)
            continue;
        std::string out = text.substr(0, line.start);
        // The new line always ends in "\r\n" while the others keep their own breaks: setting A to
        // 3 in "A=1\nB=2\n" gives "A=3\r\nB=2\n".
        if (!drop)
            out += newLine + "\r\n";
        out += text.substr(line.end);
        return out;
    }
    if (drop)
        return text;
    std::string out = text;
    // Without this a last line lacking a break would run together with the appended key.
    if (!out.empty() && out.back() != '\n' && out.back() != '\r')
        out += "\r\n";
    return out + newLine + "\r\n";
}

// Loads the text, strips clear passwords, changes one line and writes the result. A file that does
// not exist and has no template starts as empty text; one that exists but cannot be read stops the
// save.
bool writeKey(const std::string& path, const char* templateName, int id, const char* value, bool drop)
{
    const char* key = ConfigKeyName(id);
    if (!key || !value)
        return false;
    std::string stored = value;
    if (isPasswordKey(id) && !drop)
        stored = ProtectPassword(value);
    std::string text;
    if (!LoadConfigText(path, templateName, text) && PathExists(path)) {
        VTReport::error("saveConfigDirective: cannot read '%s'; it is left as it was.\n", path.c_str());
        return false;
    }
    // Every save removes the clear password lines of all keys, not just this one. If the key's own
    // line was such a line, its protected replacement is appended at the end.
    std::string updated =
        replaceKeyLine(withoutClearPasswords(text), id, std::string(key) + "=" + stored, drop);
    // A drop that finds nothing to remove needs no write, but one that stripped a clear password
    // still goes on to the file.
    if (updated == text && drop)
        return true;
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos)
        MakeFolders(path.substr(0, slash));
    if (!WriteFileAtomic(path, updated, 0600)) {
        VTReport::error("saveConfigDirective: cannot open 'vt.cfg'.\n");
        return false;
    }
    return true;
}

} // namespace

// A character's file is updated only if it already exists; otherwise the save goes to the main
// file. No template is passed for it, so it is never filled from the installation's copy.
bool saveConfigDirective(int id, const char* value)
{
    bool character = LoginConfig::HasCharacter();
    std::string path = MainConfigPath();
    const char* templateName = "vt.cfg";
    if (character && PathExists(CharacterConfigPath())) {
        path = CharacterConfigPath();
        templateName = nullptr;
    }
    // While a character is logged in these keys are dropped whatever RememberAcctPW says.
    bool drop = isRememberRuleKey(id) && (character || !Options::state().RememberAcctPW);
    return writeKey(path, templateName, id, value, drop);
}

// Writes to the main file even with a character logged in, and there only RememberAcctPW decides
// whether a remember-rule key is dropped.
bool saveMainConfigDirective(int id, const char* value)
{
    bool drop = isRememberRuleKey(id) && !Options::state().RememberAcctPW;
    return writeKey(MainConfigPath(), "vt.cfg", id, value, drop);
}

// The last usable line of the key wins. When none is found, `value` keeps what the caller had in
// it.
bool getVTCfgDirective(int id, std::string& value)
{
    std::string text;
    bool opened = false;
    if (LoginConfig::HasCharacter())
        opened = ReadWholeFile(CharacterConfigPath(), text);
    if (!opened && !LoadConfigText(MainConfigPath(), "vt.cfg", text))
        return false;
    bool found = false;
    std::string key, v;
    for (const LineSpan& line : splitLines(text)) {
        SplitConfigLine(line.text, key, v);
        if (key.empty())
            continue;
        // Only the key is printed, as the value may be a password.
        VTReport::print("getVTCfgDirective: found '%s'.\n", key.c_str());
        if (FindConfigKey(key) != id)
            continue;
        // Unlike in ReadConfig, the value ends at its first blank: "on 30" gives "on", and a value
        // starting with a blank counts as empty.
        size_t space = v.find(' ');
        if (space != std::string::npos)
            v.resize(space);
        if (v.empty())
            continue;
        if (isPasswordKey(id)) {
            std::string plain;
            // A password that cannot be unprotected is skipped, leaving any value found on an
            // earlier line in place.
            if (!UnprotectPassword(v, plain))
                continue;
            v = plain;
        }
        value = v;
        found = true;
    }
    return found;
}

bool IsNumericAddress(const char* text)
{
    if (!text) {
        VTReport::fatal("FILE:%s, Function: IsNumericAddress: val == 0.\n", "ConfigFile.cpp");
        return false;
    }
    const char* p = text;
    for (int group = 0; group < 4; ++group) {
        int digits = 0;
        // The cast is needed because isdigit is undefined for negative char values.
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            ++p;
            ++digits;
        }
        if (digits < 1 || digits > 3)
            return false;
        if (*p != (group < 3 ? '.' : ','))
            return false;
        ++p;
    }
    int digits = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        ++p;
        ++digits;
    }
    // What follows the port (a blank, a comment) is not part of the address.
    return digits >= 4 && digits <= 5;
}

// Takes "host" or "host,port"; without a comma the port is 0. The outputs are written only on
// success, and `port` may be null.
bool ResolveHostAddress(const char* text, uint8_t address[4], uint16_t* port)
{
    if (!text)
        return false;
    std::string s = text;
    std::string host = s.substr(0, s.find(','));
    uint16_t p = 0;
    if (s.find(',') != std::string::npos)
        p = static_cast<uint16_t>(std::atoi(s.c_str() + s.find(',') + 1));
    addrinfo hints{};
    // Restricting the look-up to IPv4 is what makes the sockaddr_in cast below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res)
        return false;
    std::vector<uint32_t> addrs;
    for (addrinfo* a = res; a; a = a->ai_next)
        addrs.push_back(ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr));
    freeaddrinfo(res);
    if (addrs.empty())
        return false;
    unsigned& next = configfile::state().nextResolvedAddress;
    // With three addresses, successive calls give the first, second, third and then the first
    // again. The check also covers a list shorter than the one the counter was advanced on.
    if (next >= addrs.size())
        next = 0;
    uint32_t a = addrs[next++];
    address[0] = static_cast<uint8_t>(a >> 24);
    address[1] = static_cast<uint8_t>(a >> 16);
    address[2] = static_cast<uint8_t>(a >> 8);
    address[3] = static_cast<uint8_t>(a);
    if (port)
        *port = p;
    return true;
}
