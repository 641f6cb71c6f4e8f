/*
 * Loads and saves the small per-player files: speech and emote hues, the obscene-word list and the
 * ignore list. It also checks character names, parses the speech keyword table and builds paths
 * below the hard-disk and CD folders. Hues and word lists live in one state object each, which the
 * loaders reset before reading, so a missing file leaves defaults or an empty list. Reads prefer
 * the user's copy over the installed one, and writes go to user paths only. The hue files depend
 * on LoginConfig, whose account, shard and character names must be set before the character's own
 * copy can be found.
 */
#include "config/PlayerFiles.h"

#include "config/ConfigFile.h"
#include "core/FileManager.h"
#include "core/PathSafety.h"
#include "core/SafeFile.h"
#include "core/VTReport.h"

#include <cctype>
#include <cstring>

namespace {

// Reads a file the user may have rewritten: the file manager finds the user's copy before the
// installation's.
bool readUserOrInstalled(const char* name, std::string& out)
{
    // Before the file manager has started there is no installed copy to fall back on, so only the
    // user's path is tried.
    if (!FileManager::isStarted())
        return ReadWholeFile(UserPath(name), out);
    std::vector<uint8_t> bytes;
    if (!FileManager::load(name, bytes))
        return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// Creates the folders above the file first, since a character's folder may not exist at its first
// save. A path without '/' has no folder part and goes straight to the write.
bool writeUserFile(const std::string& path, const std::string& data)
{
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos)
        MakeFolders(path.substr(0, slash));
    return WriteFileAtomic(path, data);
}

// Built from the names of the current login, so callers test LoginConfig::HasCharacter() first.
std::string charDataPath()
{
    const LoginConfig::State& login = LoginConfig::state();
    return UserPath(
        PerCharacterPath(login.AccountName, login.ShardName, login.CharacterName, "chardata.ksd"));
}

} // namespace

namespace CharData {

State& state()
{
    static State hues;
    return hues;
}

// Falls back to slot 0 for a negative or too large slot, so the result can index the hue arrays
// without a further check.
int CurrentSlot()
{
    int s = LoginConfig::state().CurrentCharSlot;
    return s >= 0 && s < SLOTS ? s : 0;
}

bool Load()
{
    State& hues = state();
    // The defaults go in before any file is opened, so both failure returns below leave usable
    // hues and not those of the previous character.
    for (int i = 0; i < SLOTS; ++i) {
        hues.SpeechHue[i] = DEFAULT_SPEECH_HUE;
        hues.EmoteHue[i] = DEFAULT_EMOTE_HUE;
    }
    std::string bytes;
    bool opened = LoginConfig::HasCharacter() && ReadWholeFile(charDataPath(), bytes);
    if (!opened)
        opened = readUserOrInstalled("chardata.ksd", bytes);
    if (!opened) {
        VTReport::print("CApp::LoadCharData: cannot open file '%s'.\n", "chardata.ksd");
        return false;
    }
    // 20 bytes hold ten 16-bit values, two for each slot. The check must cover 4 * SLOTS bytes,
    // because the reads below do not test the length again.
    if (bytes.size() < 20) {
        VTReport::warning("CApp::LoadCharData: file '%s' is too short; defaults kept.\n", "chardata.ksd");
        return false;
    }
    auto value = [&](int i) {
        // Low byte first, and the step through int16_t keeps the sign: the bytes FF FF give -1,
        // not 65535. The uint8_t casts stop a char above 0x7F from spreading its sign into the
        // other byte.
        return static_cast<int32_t>(static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                                         static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    };
    for (int i = 0; i < SLOTS; ++i) {
        hues.SpeechHue[i] = value(i);
        hues.EmoteHue[i] = value(SLOTS + i);
    }
    return true;
}

bool Save()
{
    std::string bytes;
    // Writes the low 16 bits, low byte first, as Load reads them; 0x0123 becomes 23 01. Higher
    // bits of a hue are lost.
    auto put = [&](int32_t v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8 & 0xFF);
    };
    // All speech hues come before all emote hues. Load finds the emote hue of slot i at value
    // SLOTS + i, so the two loops must not be merged.
    for (int i = 0; i < SLOTS; ++i)
        put(state().SpeechHue[i]);
    for (int i = 0; i < SLOTS; ++i)
        put(state().EmoteHue[i]);
    // The character's own copy first; one that cannot be written (its folder cannot be made)
    // falls back to the shared copy, which the load finds when the character's own is missing.
    const bool saved = (LoginConfig::HasCharacter() && writeUserFile(charDataPath(), bytes)) ||
                       writeUserFile(UserPath("chardata.ksd"), bytes);
    if (!saved) {
        VTReport::warning("CApp::SaveCharData: cannot open file '%s' with mode '%s'.\n", "chardata.ksd",
                          "wb");
        return false;
    }
    return true;
}

} // namespace CharData

bool IsNamePunctuation(char c)
{
    return c == ' ' || c == '-' || c == '.' || c == '\'';
}

bool IsInvalidNameChar(char c)
{
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return !letter && !IsNamePunctuation(c);
}

// Compares the pattern at every offset in turn and returns the first match, or -1 when there is
// none or the pattern is empty: "lord" in "Milord" gives 2. The unsigned char casts are needed
// because tolower is undefined for negative values other than EOF.
int BoyerMooreFindNoCase(std::string_view pattern, std::string_view text)
{
    if (pattern.empty() || pattern.size() > text.size())
        return -1;
    for (size_t i = 0; i + pattern.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < pattern.size() && std::tolower(static_cast<unsigned char>(text[i + k])) ==
                                         std::tolower(static_cast<unsigned char>(pattern[k])))
            ++k;
        if (k == pattern.size())
            return static_cast<int>(i);
    }
    return -1;
}

namespace {

const char* const TITLES[] = {"Lord", "Lady", "GM", "Counselor", "Seer"};
const char* const RESERVED_WORDS[] = {
    "Adept",     "Alchemist", "Apprentice", "Archer",    "Assassin",    "Bard",     "Beggar",     "Bowyer",
    "Carpenter", "Chef",      "Expert",     "Fisherman", "Grandmaster", "Healer",   "Journeyman", "Mage",
    "Master",    "Medium",    "Merchant",   "Neophyte",  "Novice",      "Ranger",   "Rogue",      "Scholar",
    "Smith",     "Tailor",    "Tinker",     "Warrior",   "Aldwyn",      "Morvessa", "Thornak",    "Ilsebet"};
const char* const STAFF_WORDS[] = {"Tessaly", "QEV", "invulnerable", "squelched", "frozen", "gamemaster"};
const char* const OFFENSIVE_WORDS_1[] = {"damn", "hell",     "crap",    "bastard", "bitch",  "piss",
                                         "dick", "cock",     "prick",   "twat",    "wanker", "bollocks",
                                         "arse", "arsehole", "asshole", "shit",    "fuck",   "cunt",
                                         "slut", "whore",    "tits",    "boob",    "nazi"};
const char* const OFFENSIVE_WORDS_2[] = {
    "dickhead", "shithead", "fuckface", "dumbass",   "jackass", "motherfucker", "bullshit", "horseshit",
    "pissoff",  "scumbag",  "douche",   "douchebag", "skank",   "tosser",       "knob",     "bellend",
    "minger",   "pillock",  "numpty",   "git",       "turd",    "pervert"};

// A match counts when both its sides are an end of the name or name punctuation: "hell" is found
// in "Sam Hell" but not in "Shella".
bool standsAlone(const std::string& name, const char* word)
{
    int pos = BoyerMooreFindNoCase(word, name);
    if (pos < 0)
        return false;
    size_t end = static_cast<size_t>(pos) + std::strlen(word);
    bool startOk = pos == 0 || IsNamePunctuation(name[static_cast<size_t>(pos) - 1]);
    bool endOk = end == name.size() || IsNamePunctuation(name[end]);
    return startOk && endOk;
}

template <size_t N> bool anyStandsAlone(const std::string& name, const char* const (&words)[N])
{
    for (const char* w : words)
        if (standsAlone(name, w))
            return true;
    return false;
}

} // namespace

// Returns 0 for an acceptable name and 1 for a refused one, so the result must not be read as a
// success flag.
int ValidateName(const char* text)
{
    if (!text)
        return 1;
    std::string name = text;
    // isalpha follows the locale and may accept accented letters; IsInvalidNameChar narrows the
    // first character to A-Z and a-z.
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0])) || IsInvalidNameChar(name[0]))
        return 1;
    for (size_t i = 0; i < name.size(); ++i) {
        if (IsInvalidNameChar(name[i]))
            return 1;
        // Two punctuation characters in a row are refused even when they differ, as in "O' Neil".
        // A single one at the end passes.
        if (IsNamePunctuation(name[i]) && i + 1 < name.size() && IsNamePunctuation(name[i + 1]))
            return 1;
    }
    // At the start of a name a title is refused even as part of a longer word: "Lordan" fails
    // here, while "Milord" passes because its match is at 2.
    for (const char* t : TITLES)
        if (BoyerMooreFindNoCase(t, name) == 0)
            return 1;
    if (anyStandsAlone(name, TITLES) || anyStandsAlone(name, RESERVED_WORDS) ||
        anyStandsAlone(name, STAFF_WORDS) || anyStandsAlone(name, OFFENSIVE_WORDS_1) ||
        anyStandsAlone(name, OFFENSIVE_WORDS_2))
        return 1;
    return 0;
}

namespace WordLists {

State& state()
{
    static State lists;
    return lists;
}

void LoadWordLists()
{
    State& lists = state();
    lists.ObsceneWords.clear();
    std::string bytes;
    if (readUserOrInstalled("vtbscene.lst", bytes)) {
        std::u16string word;
        uint16_t last = 0;
        auto finish = [&]() {
            // Runs at each line end and once after the loop, for a last word without one. Empty
            // lines add nothing, words past MAX_OBSCENE_WORDS are dropped and long ones are cut.
            if (!word.empty() && lists.ObsceneWords.size() < MAX_OBSCENE_WORDS)
                lists.ObsceneWords.push_back(word.substr(0, MAX_WORD_LENGTH));
            word.clear();
        };
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            uint16_t unit = static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) |
                                                  static_cast<uint8_t>(bytes[i + 1]) << 8);
            // Units are stored shifted by STORED_UNIT_SHIFT, and the 16-bit cast makes the
            // subtraction wrap just as the addition in SaveWordList does. It has to come before
            // the line-end test, which works on the plain unit.
            unit = static_cast<uint16_t>(unit - STORED_UNIT_SHIFT);
            bool lineEnd = unit == '\n' || unit == '\r';
            if (lineEnd) {
                bool pairs = (last == '\r' && unit == '\n') || (last == '\n' && unit == '\r');
                if (!pairs)
                    finish();
                // Clearing `last` after a pair keeps its second half from pairing with the next
                // line end.
                last = pairs ? 0 : unit;
                continue;
            }
            last = unit;
            word += static_cast<char16_t>(unit);
        }
        finish();
    }
    lists.Ignored.clear();
    if (readUserOrInstalled("ignore.lst", bytes)) {
        constexpr size_t RECORD = IGNORE_NAME_LENGTH + 4;
        // Records have a fixed size: a name field, then a four-byte serial. A partial record at
        // the end is ignored.
        for (size_t off = 0; off + RECORD <= bytes.size() && lists.Ignored.size() < MAX_IGNORED;
             off += RECORD) {
            IgnoreEntry e;
            // strnlen stops at the field's end, because a name that fills the field has no
            // terminator.
            e.name.assign(bytes.data() + off, strnlen(bytes.data() + off, IGNORE_NAME_LENGTH));
            const auto* s = reinterpret_cast<const uint8_t*>(bytes.data() + off + IGNORE_NAME_LENGTH);
            // Low byte first: 78 56 34 12 gives 0x12345678. The top byte is widened to unsigned
            // before its shift so that it cannot run into the sign bit of an int.
            e.serial =
                static_cast<uint32_t>(s[0] | s[1] << 8 | s[2] << 16 | static_cast<uint32_t>(s[3]) << 24);
            lists.Ignored.push_back(e);
        }
    }
}

// 0 saves the obscene words and any other value saves the ignore list.
bool SaveWordList(int which)
{
    std::string bytes;
    auto putUnit = [&](uint16_t u) {
        u = static_cast<uint16_t>(u + STORED_UNIT_SHIFT);
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    };
    if (which == 0) {
        for (const std::u16string& w : state().ObsceneWords) {
            for (char16_t c : w)
                putUnit(c);
            putUnit('\r');
            putUnit('\n');
        }
        return writeUserFile(UserPath("vtbscene.lst"), bytes);
    }
    for (const IgnoreEntry& e : state().Ignored) {
        char name[IGNORE_NAME_LENGTH] = {};
        // One byte less than the field is copied into the zeroed buffer, so the stored name keeps
        // a terminator.
        std::strncpy(name, e.name.c_str(), IGNORE_NAME_LENGTH - 1);
        bytes.append(name, IGNORE_NAME_LENGTH);
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(e.serial >> (8 * i) & 0xFF);
    }
    return writeUserFile(UserPath("ignore.lst"), bytes);
}

bool IsIgnored(uint32_t serial)
{
    for (const IgnoreEntry& e : state().Ignored)
        if (e.serial == serial)
            return true;
    return false;
}

} // namespace WordLists

std::vector<SpeechKeyword> ParseSpeechKeywords(const uint8_t* data, size_t size)
{
    std::vector<SpeechKeyword> out;
    size_t off = 0;
    while (off + 4 <= size) {
        // Id and length are stored high byte first, unlike the word lists. 00 05 00 03 followed by
        // "abc" gives id 5 with the text "abc" and moves `off` by 7.
        uint16_t id = static_cast<uint16_t>(data[off] << 8 | data[off + 1]);
        size_t length = static_cast<size_t>(data[off + 2] << 8 | data[off + 3]);
        off += 4;
        // Compared with the bytes left, so the record's end is never computed past the buffer.
        // Records read before a bad one are kept.
        if (length > size - off) {
            VTReport::warning(
                "CApp::LoadSpeechKeywords: record %d runs past the end of the file; table cut there.\n",
                static_cast<int>(out.size()));
            return out;
        }
        out.push_back({std::string(reinterpret_cast<const char*>(data + off), length), id});
        off += length;
    }
    // One to three bytes can remain here, too few for another record header.
    if (off != size)
        VTReport::warning("CApp::LoadSpeechKeywords: %d stray bytes at the end of the file.\n",
                          static_cast<int>(size - off));
    return out;
}

std::vector<SpeechKeyword> LoadSpeechKeywords()
{
    std::vector<uint8_t> bytes;
    if (!FileManager::load("speech.ksd", bytes))
        return {};
    return ParseSpeechKeywords(bytes.data(), bytes.size());
}

std::string get_HDpath(const char* name)
{
    std::string hd = FileManager::isStarted() ? FileManager::getHDPath() : "";
    // The empty test also guards back(), which is undefined on an empty string.
    if (hd.empty())
        return std::string("./") + name;
    if (hd.back() != '/')
        hd += '/';
    return hd + name;
}

std::string get_CDpath(const char* name)
{
    std::string cd = FileManager::isStarted() ? FileManager::getCDPath() : "";
    // Without a CD path the bare name is returned, whereas get_HDpath puts "./" before it.
    if (cd.empty())
        return name;
    if (cd.back() != '/')
        cd += '/';
    return cd + name;
}
