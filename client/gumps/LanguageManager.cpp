/*
 * Builds the table of supported languages, settles on one user language, and fills a map of
 * numbered texts that the look-ups later decode. All of it lives in one State object behind
 * state(), and nearly every method reads or changes it. The start-up order matters: the built-in
 * English record comes first, then the records from the language file, then the choice of user
 * code, and last the texts, sections and skill names that depend on that code. Look-ups go from id
 * to UTF-8 bytes to UTF-16 through a shared work buffer, and token filling calls back into the
 * same look-up. Pointers to language records and sections stay good until shutdown, reset or a
 * forced reload drops what they point to.
 */
#include "gumps/LanguageManager.h"

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "core/VTReport.h"
#include "gumps/TranslationServer.h"
#include "iff/Iff.h"
#include "language/LanguageSection.h"
#include "language/LanguageTags.h"
#include "platform/UserLocale.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <strings.h>
#include <vector>

namespace {

constexpr const char* LANGUAGE_CODES_PLACE = "LanguageManager::loadLanguageCodes:";
constexpr const char* TEXT_ID_FILE_BASE = "cliloc";
// These leading bytes are stepped over without checking their content; the first record starts
// right after them.
constexpr size_t TEXT_ID_FILE_HEADER = 6;
constexpr size_t TEXT_ID_RECORD_HEADER = 7; // id, flag byte, length

// The sections the front end and the game windows read, loaded once at start-up.
constexpr const char* START_UP_SECTIONS[] = {"intro",   "gt_0000", "gt_1010", "gt_2000", "gt_2310",
                                             "gt_2400", "gt_5000", "gt_5400", "chat",    "optnvtnx"};

// Compares at most three letters without case, so "ENU" equals "enu". The comparison ends at a
// terminator, so "en" does not equal "enu". A null on either side never matches.
bool SameLanguageCode(const char* a, const char* b)
{
    return a && b && strncasecmp(a, b, 3) == 0;
}

// Works from the highest byte down, shifting the earlier ones up, so the bytes 34 12 (hex) give
// 0x1234. At most 4 bytes fit the result.
uint32_t ReadTextIdLE(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

// The id is printed as a signed number, so one above 2147483647 shows as negative. The line is cut
// to 127 characters if it would run longer.
std::string TokenErrorLine(const char* prefix, long long number, uint32_t id)
{
    char line[128];
    std::snprintf(line, sizeof line, "%s%lld : %d", prefix, number, static_cast<int32_t>(id));
    return line;
}

// Both ends of the range count as valid: 500000 and 1999999 pass, 499999 and 2000000 do not.
bool IsTokenTextId(int value)
{
    return value >= LanguageManager::TOKEN_ID_MIN && value <= LanguageManager::TOKEN_ID_MAX;
}

} // namespace

struct LanguageManager::State {
    bool started = false;
    // Newest first; the built-in default record is the last one.
    std::list<LanguageCode> codes;
    // Points into codes. A std::list never moves its nodes, so adding records in front leaves this
    // pointer good; clearing the list does not.
    const LanguageCode* defaultCode = nullptr;
    char userCode[4] = {};
    // Also points into codes, and stays null while the user code matches no record.
    const LanguageCode* userRecord = nullptr;
    std::map<uint32_t, std::string> texts; // UTF-8, as in the file
    // Held by pointer, so a section handed to a caller keeps its address while others are added or
    // removed.
    std::list<std::unique_ptr<LanguageSection>> sections;
    // Decoded copies, so getSkillName can hand out a pointer that later text look-ups do not
    // disturb.
    std::array<std::array<char16_t, LanguageManager::SKILL_NAME_UNITS>, LanguageManager::SKILL_NAME_COUNT>
        skillNames{};
    // The one decode buffer of getString; each text found overwrites the one before it.
    std::array<char16_t, LanguageManager::WORK_UNITS> work{};
    platform::EnvLookup env;
};

LanguageManager::State& LanguageManager::state()
{
    static State s;
    return s;
}

// Copies at most three characters over a cleared field, so the fourth byte stays the terminator.
// Because the field is cleared first, the argument must not point into userCode itself. Null gives
// the empty code, which makes setLanguageDefaults ask the desktop.
void LanguageManager::setUserCode(const char* code)
{
    State& s = state();
    std::memset(s.userCode, 0, sizeof s.userCode);
    if (code)
        std::memcpy(s.userCode, code, strnlen(code, 3));
    VTReport::print("LanguageManager::setUserLanguageCodeString: userLanguageCodeString='%s'.\n", s.userCode);
}

// Searches newest first, so an "enu" record from the language file is found before the built-in
// one.
const LanguageCode* LanguageManager::findCode(const char* code)
{
    for (const LanguageCode& record : state().codes)
        if (SameLanguageCode(record.code, code))
            return &record;
    return nullptr;
}

// Reads the fields in their fixed order: code, number, name, region. A chunk that ends early adds
// nothing to the list, but it is still left properly so that the caller can go on with the next
// one.
bool LanguageManager::readCodeRecord(Iff& iff)
{
    // The caller has already turned away chunks above MAX_CODE_CHUNK, so a string filling the
    // whole chunk still fits with its terminator.
    char code[LanguageManager::MAX_CODE_CHUNK + 1];
    char name[LanguageManager::MAX_CODE_CHUNK + 1];
    char region[LanguageManager::MAX_CODE_CHUNK + 1];
    // The four bytes of the number are checked for before it is read, so a chunk ending after the
    // code counts as incomplete.
    bool complete = iff.readString(code, sizeof code) && iff.charsLeft() >= 4;
    const int32_t number = complete ? iff.readInt32(false) : 0;
    complete = complete && iff.readString(name, sizeof name) && iff.readString(region, sizeof region);
    if (complete) {
        LanguageCode record;
        // Keeps three letters at most; the record starts zeroed, so the last byte terminates them.
        // The cast matters because tolower is undefined for negative char values.
        for (int i = 0; i < 3 && code[i]; ++i)
            record.code[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
        // A low byte of '?' (0x3F) marks the number as unknown and is stored as 0. A number such
        // as 101 (0x65) is kept.
        record.number = (number & 0xFF) == '?' ? 0 : number;
        record.name = name;
        record.region = region;
        state().codes.push_front(std::move(record));
    }
    // Runs for incomplete records too. The result tells whether the reader still stands at a chunk
    // boundary, not whether a record was added.
    return iff.exitChunk(LanguageTags::CODE, false);
}

void LanguageManager::startup(const platform::EnvLookup& env)
{
    State& s = state();
    if (s.started)
        return;
    // An empty look-up function falls back to the process environment, so later steps can call env
    // directly.
    s.env = env ? env : platform::ProcessEnvironment();
    s.codes.clear();
    s.userRecord = nullptr;
    // Each start takes the language from its own configuration and desktop; a code left by an
    // earlier start in this process would otherwise win over both.
    std::memset(s.userCode, 0, sizeof s.userCode);
    // This record exists before any file is read, so there is a language to fall back on even when
    // the language file is missing.
    LanguageCode english;
    std::memcpy(english.code, "enu", 4);
    english.number = 101;
    english.name = "English";
    english.region = "United States";
    s.codes.push_front(english);
    // Taken after the insertion, since push_front stores a copy and the local record goes away.
    s.defaultCode = &s.codes.front();

    // Must follow the built-in record: file records go in front of it, which keeps the built-in
    // one last. A failure is ignored and leaves English alone in the list.
    loadLanguageCodes();
    setLanguageDefaults();
    std::string configured;
    // A configured code replaces the desktop's choice and goes through the same check against the
    // list. If the setting is present but empty, the code is cleared and the desktop is asked
    // again.
    if (getVTCfgDirective(CFG_UserLanguageCodeString, configured)) {
        setUserCode(configured.c_str());
        setLanguageDefaults();
    }
    VTReport::print("LanguageManager::findSupportedLanguages.\n");
    // Comes after the last change of the user code, because the file names and sections are chosen
    // by it.
    preLoad();
    VTReport::print("LanguageManager::startup: user language set to '%s'.\n", s.userCode);
    s.started = true;
}

// Drops the sections and language records but keeps the texts, skill names and user code, so
// getString still answers afterwards; reset clears those as well. The two record pointers are
// nulled before the list they point into is cleared.
void LanguageManager::shutdown()
{
    State& s = state();
    if (!s.started)
        return;
    s.sections.clear();
    s.userRecord = nullptr;
    s.defaultCode = nullptr;
    s.codes.clear();
    s.started = false;
}

// The client is installed whether or not the switch is on; the switch decides only whether enable
// is called. An empty translator name is not passed on.
void LanguageManager::installTranslationServer()
{
    const Options::State& o = Options::state();
    if (o.TranslationServer)
        LanguageTranslationServer::enable();
    const uint8_t* a = o.TranslationServerAddress;
    LanguageTranslationServer::setIPAddress(uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 |
                                            uint32_t(a[2]) << 8 | a[3]);
    LanguageTranslationServer::setPort(o.TranslationServerPort);
    if (!o.TranslationServerTranslatorName.empty())
        LanguageTranslationServer::setTranslatorName(o.TranslationServerTranslatorName.c_str());
    LanguageTranslationServer::install();
    LanguageTranslationServer::setUserLanguageCode(getUserLanguageCodeString());
}

bool LanguageManager::isStarted()
{
    return state().started;
}

void LanguageManager::reset()
{
    // shutdown returns at once when start-up never ran, yet the loading steps can be called on
    // their own and leave data behind. That is why the lists are cleared again below.
    shutdown();
    State& s = state();
    s.sections.clear();
    s.codes.clear();
    s.defaultCode = nullptr;
    s.userRecord = nullptr;
    std::memset(s.userCode, 0, sizeof s.userCode);
    s.texts.clear();
    s.skillNames = {};
    s.env = nullptr;
}

// Turns the current user code into one the list knows. A code that is already set wins, and the
// desktop is asked only when there is none. startup relies on this by calling it once without a
// configured code and once with it.
void LanguageManager::setLanguageDefaults()
{
    State& s = state();
    VTReport::print("LanguageManager::setLanguageDefaults: start...\n");
    if (!s.userCode[0]) {
        const std::string desktop =
            platform::DesktopLanguageSetting(s.env ? s.env : platform::ProcessEnvironment());
        setUserCode(desktop.c_str());
    }
    s.userRecord = findCode(s.userCode);
    // A code without a record is replaced by the default language's code. The second search can
    // still find nothing when this runs before any record exists, and userRecord then stays null.
    if (!s.userRecord) {
        VTReport::warning(
            "LanguageManager::setLanguageDefaults: Your O.S. is currently running in a language not "
            "supported by the Translation Server. Text may not be translated for you.\n");
        setUserCode(getDefaultFileExtension());
        s.userRecord = findCode(s.userCode);
    }
    VTReport::print("LanguageManager::setLanguageDefaults: stop...\n");
}

void LanguageManager::preLoad()
{
    State& s = state();
    VTReport::print("LanguageManager::preLoad.\n");
    // Texts of an earlier language would otherwise survive under ids that the new files do not
    // contain.
    s.texts.clear();
    // English goes first so that the user language can overwrite it. An id found in both files
    // ends with the user's text, and an id missing from the user's file keeps the English one.
    Preload((std::string(TEXT_ID_FILE_BASE) + ".enu").c_str());
    if (std::strncmp(s.userCode, "enu", 3) != 0) {
        // The code may come from the configuration or the environment, so it becomes part of a
        // file name only once this test accepts it. Otherwise the English texts stand alone.
        if (IsSafeLanguageCode(s.userCode))
            Preload((std::string(TEXT_ID_FILE_BASE) + "." + s.userCode).c_str());
        else
            VTReport::warning("LanguageManager::preLoad: user language '%s' cannot name a file.\n",
                              s.userCode);
    }
    VTReport::print("LanguageManager::preLoad: user language set to '%s'.\n", s.userCode);
    // Each start-up section has the same name as its file. Misses are not reported, and a section
    // in another language is accepted.
    for (const char* section : START_UP_SECTIONS)
        loadSection(section, s.userCode, section, false, false, false);
    UnicodeString name;
    // Must follow the text files, as the names are ordinary texts with ids 1044060 to 1044111. A
    // missing id stores getString's error text as the name.
    for (int i = 0; i < SKILL_NAME_COUNT; ++i) {
        getString(name, SKILL_NAME_FIRST_ID + static_cast<uint32_t>(i));
        // Clearing first, and copying at most 79 units, keeps the last unit zero as the
        // terminator.
        s.skillNames[i].fill(0);
        const char16_t* text = name.GetBuffer();
        for (int u = 0; text && text[u] && u < SKILL_NAME_UNITS - 1; ++u)
            s.skillNames[i][u] = text[u];
    }
}

// Reads the whole file into memory and leaves the parsing to PreloadImage. A file that cannot be
// opened is logged and leaves the table as it was.
void LanguageManager::Preload(const char* fileName)
{
    FILE* f = FileManager::open(fileName, "rb");
    if (!f) {
        VTReport::error("LanguageManager::Preload() Error: Couldn't open data file (%s)!", fileName);
        return;
    }
    // A negative size from the file manager becomes an empty image, which PreloadImage then
    // reports as too short.
    std::vector<uint8_t> image(static_cast<size_t>(std::max<int64_t>(FileManager::getOpenFileSize(f), 0)));
    const size_t got = image.empty() ? 0 : FileManager::read(image.data(), 1, image.size(), f);
    FileManager::close(f);
    // After a short read the image shrinks to the bytes that arrived, so the parser does not take
    // the zero filling for records.
    image.resize(got);
    PreloadImage(image.data(), image.size(), fileName);
}

size_t LanguageManager::PreloadImage(const uint8_t* image, size_t size, const char* fileName)
{
    State& s = state();
    if (!image || size < TEXT_ID_FILE_HEADER) {
        VTReport::error("LanguageManager::Preload() Error: (%s) is too short for its header!", fileName);
        return 0;
    }
    size_t records = 0;
    size_t pos = TEXT_ID_FILE_HEADER;
    while (pos < size) {
        // The first test guarantees seven bytes before the length field is read and keeps the
        // second subtraction from wrapping. With 14 bytes left, 7 remain after the record header,
        // so a length of 8 ends the loop. Records already stored stay in the table.
        if (size - pos < TEXT_ID_RECORD_HEADER ||
            size - pos - TEXT_ID_RECORD_HEADER < ReadTextIdLE(image + pos + 5, 2)) {
            VTReport::error(
                "LanguageManager::Preload() Error: the record at offset %zu of (%s) runs past the end "
                "of the file!",
                pos, fileName);
            break;
        }
        const uint32_t id = ReadTextIdLE(image + pos, 4);
        // The length sits after the 4-byte id and the flag byte, which is not read.
        const size_t length = ReadTextIdLE(image + pos + 5, 2);
        pos += TEXT_ID_RECORD_HEADER;
        size_t kept = length;
        if (kept > MAX_TEXT_BYTES) {
            VTReport::warning("LanguageManager::Preload() Error: data size exceeds buffer length!");
            kept = MAX_TEXT_BYTES;
        }
        s.texts[id].assign(reinterpret_cast<const char*>(image + pos), kept);
        // Advances by the length in the file, not by the part kept. A text of 5000 bytes is stored
        // as 4080, yet the next record is still found 5000 bytes further on.
        pos += length;
        ++records;
    }
    return records;
}

// Looks the id up in the table and decodes it through the shared work buffer. No lock guards that
// buffer, so calls belong on one thread.
UnicodeString& LanguageManager::getString(UnicodeString& out, uint32_t id, int, int quiet)
{
    State& s = state();
    const auto found = s.texts.find(id);
    if (found == s.texts.end()) {
        if (quiet == 1) {
            out = u"";
        } else {
            char line[96];
            std::snprintf(line, sizeof line, "Error (DuvuZozuvo) : StringId Not Found : %u", id);
            out = line;
        }
        return out;
    }
    // The last unit stays the terminator of a text that fills the buffer.
    s.work[WORK_UNITS - 1] = 0;
    // A UTF-8 byte yields at most one UTF-16 unit, so the 4080 bytes a stored text can have stay
    // well below the 8191 units offered here.
    UnicodeFromUtf8(s.work.data(), found->second.data(), WORK_UNITS - 1, found->second.size());
    out = s.work.data();
    return out;
}

// Splits the arguments, then copies the text into a new string, replacing tokens as it goes. With
// the argument "5", "You have ~1_GOLD~ coins" becomes "You have 5 coins". A token out of range
// replaces the whole text with an error line. Inserted texts are not searched for tokens
// themselves.
void LanguageManager::formatWithArguments(UnicodeString& text, const char16_t* arguments, uint32_t id)
{
    if (!arguments || !arguments[0])
        return;

    // Split at tabs into at most MAX_ARGUMENTS; a tab at the very end starts no argument, and the
    // last argument keeps any tabs after it.
    std::vector<std::u16string> args(1);
    // Adjacent tabs make an empty argument, which keeps the numbering intact: "5", tab, tab,
    // "gold" gives "5", "" and "gold".
    for (const char16_t* p = arguments; *p; ++p) {
        if (*p == u'\t' && static_cast<int>(args.size()) < MAX_ARGUMENTS) {
            if (p[1])
                args.emplace_back();
            continue;
        }
        args.back() += *p;
    }

    const char16_t* buffer = text.GetBuffer();
    // Works on a copy because text itself receives the result. Units past FORMAT_UNITS do not
    // reach the result.
    const std::u16string source(buffer ? buffer : u"",
                                static_cast<size_t>(std::min(text.GetLength(), FORMAT_UNITS)));
    std::u16string result;
    UnicodeString value;
    for (size_t i = 0; i < source.size(); ++i) {
        const char16_t c = source[i];
        // A '~' after a backslash is ordinary text. The backslash has been copied by then and
        // stays in the result.
        if (c != u'~' || (i > 0 && source[i - 1] == u'\\')) {
            result += c;
            continue;
        }
        // This form names a text id in the text itself and uses none of the arguments.
        if (i + 1 < source.size() && source[i + 1] == u'#') {
            const int textId = UnicodeAtoi(source.c_str() + i + 2);
            if (!IsTokenTextId(textId)) {
                text = TokenErrorLine("Error (TID): Token Out of Range : ", textId, id).c_str();
                return;
            }
            getString(value, static_cast<uint32_t>(textId));
        } else {
            // Arguments are counted from 1, so ~1~ takes args[0]. Zero, a negative number or one
            // above the argument count ends in the error line.
            const int number = UnicodeAtoi(source.c_str() + i + 1);
            if (number < 1 || number > static_cast<int>(args.size())) {
                text = TokenErrorLine("Error (TID): Token Out of Range : ", number, id).c_str();
                return;
            }
            const std::u16string& argument = args[static_cast<size_t>(number - 1)];
            // An argument may stand for a text: "#1044060" inserts the text with that id instead
            // of the characters.
            if (!argument.empty() && argument[0] == u'#') {
                const int textId = UnicodeAtoi(argument.c_str() + 1);
                if (!IsTokenTextId(textId)) {
                    text = TokenErrorLine("Error (TID): Provided Token Out of Range : ", textId, id).c_str();
                    return;
                }
                getString(value, static_cast<uint32_t>(textId));
            } else {
                value = argument.c_str();
            }
        }
        if (const char16_t* v = value.GetBuffer())
            result += v;
        // Whatever stands between the number and the closing '~' (a name such as _AMOUNT) only
        // documents the token.
        const size_t close = source.find(u'~', i + 1);
        i = close == std::u16string::npos ? source.size() : close;
    }
    text = result.c_str();
}

const char* LanguageManager::getLanguageName()
{
    State& s = state();
    const LanguageCode* named = nullptr;
    for (const LanguageCode& record : s.codes)
        if (SameLanguageCode(record.code, s.userCode))
            named = &record; // the last one: for "enu" the built-in record
    if (!named)
        named = s.defaultCode;
    // Reached when the user code has no record and there is no default either, as before start-up
    // or after shutdown.
    if (!named) {
        VTReport::fatal(
            "LanguageManager::getLanguageName: cannot get language name. would be returning NULL.\n");
        return "";
    }
    return named->name.c_str();
}

const LanguageCode* LanguageManager::getUserLanguage()
{
    return state().userRecord;
}

// Returns the live buffer in State, so a later change of the user code shows through a pointer
// kept from here.
const char* LanguageManager::getUserLanguageCodeString()
{
    return state().userCode;
}

const char* LanguageManager::getDefaultFileExtension()
{
    const LanguageCode* english = state().defaultCode;
    if (!english) {
        VTReport::fatal("LanguageManager::getDefaultFileExtension: shouldn't really be here. perhaps "
                        "'defaultLanguageCode' was not set?\n");
        return "enu";
    }
    return english->code;
}

// findCode takes the newest match, so an "enu" record from the file supplies the number here,
// while getLanguageName prefers the built-in record for its name.
int32_t LanguageManager::getLanguageNumber(const char* code)
{
    State& s = state();
    if (!code)
        return s.userRecord ? s.userRecord->number : 0;
    if (const LanguageCode* record = findCode(code))
        return record->number;
    return s.defaultCode ? s.defaultCode->number : 101;
}

// Before preLoad has run the entries are zeroed, so a valid index gives an empty text rather than
// null.
const char16_t* LanguageManager::getSkillName(int index)
{
    if (index < 0 || index >= SKILL_NAME_COUNT)
        return nullptr;
    return state().skillNames[static_cast<size_t>(index)].data();
}

bool LanguageManager::loadLanguageCodes()
{
    std::vector<uint8_t> image;
    // The copy in the language folder is preferred; the second name is tried only when the first
    // cannot be loaded.
    if (!FileManager::load("language\\langcode.iff", image) && !FileManager::load("langcode.iff", image)) {
        VTReport::warning("LanguageManager::loadLanguageCodes: file 'langcode.iff'. no bytes read.\n");
        return false;
    }
    VTReport::print("LanguageManager::loadLanguageCodes: loaded %d bytes from file 'langcode.iff'.\n",
                    static_cast<int>(image.size()));
    const bool read = readLanguageCodes(image.data(), image.size(), "langcode.iff");
    VTReport::print("LanguageManager::loadLanguageCodes: loaded language codes.\n");
    return read;
}

// Walks the entries inside three nested forms, DATA, LANG and WIN3. Records are added as they are
// read, so a false result can still leave new ones in the list.
bool LanguageManager::readLanguageCodes(const uint8_t* image, size_t size, const char* fileName)
{
    Iff iff(image, size);
    iff.setFileName(fileName);
    // The list is the installation's; a damaged one keeps what was read before the damage.
    iff.setErrorsFatal(false);
    if (!iff.enterForm(LanguageTags::DATA) || !iff.enterForm(LanguageTags::LANG) ||
        !iff.enterForm(LanguageTags::WIN3))
        return false;
    // Every pass must move past one entry or leave the loop; an entry neither skipped nor exited
    // would be met again forever.
    while (!iff.atEndOfForm()) {
        bool inPlace = true;
        if (iff.getCurrentTag() == 0) {
            iff.error(LANGUAGE_CODES_PLACE, "Very Strange Error. Maybe Premature EOF?", false);
            break;
        } else if (!iff.isChunk(LanguageTags::CODE)) {
            iff.error(LANGUAGE_CODES_PLACE, "Ignoring Unexpected FORM or CHUNK.", false);
            inPlace = iff.skipEntry();
        } else if (!iff.enterChunk(LanguageTags::CODE)) {
            inPlace = false;
        } else if (iff.charsLeft() > MAX_CODE_CHUNK) {
            iff.error(LANGUAGE_CODES_PLACE, "Ignoring Unusually large CHUNK CODE.", false);
            inPlace = iff.exitChunk(LanguageTags::CODE, false);
        } else {
            inPlace = readCodeRecord(iff);
        }
        if (!inPlace)
            return false;
    }
    // The forms are closed from the innermost outwards, and the first one that fails ends the
    // chain.
    return iff.exitForm(LanguageTags::WIN3) && iff.exitForm(LanguageTags::LANG) &&
           iff.exitForm(LanguageTags::DATA);
}

const LanguageSection* LanguageManager::findLoadedSection(const char* fileName, const char* code,
                                                          const char* sectionName, bool exact)
{
    State& s = state();
    if (!fileName || !sectionName)
        return nullptr;
    // These are tried in order of preference: the requested language, the user's, then the
    // default. With "fra" asked for and "deu" as user language, a loaded German section is
    // returned only if no French one is loaded. With exact set, the last two drop out.
    const char* codes[] = {code, exact ? nullptr : s.userCode, exact ? nullptr : getDefaultFileExtension()};
    for (const char* wanted : codes) {
        if (!wanted || !wanted[0])
            continue;
        for (const auto& section : s.sections) {
            if (strcasecmp(section->fileName.c_str(), fileName) == 0 &&
                SameLanguageCode(section->languageCode.c_str(), wanted) &&
                strcasecmp(section->sectionName.c_str(), sectionName) == 0)
                return section.get();
        }
    }
    return nullptr;
}

const LanguageSection* LanguageManager::loadSection(const char* fileName, const char* code,
                                                    const char* sectionName, bool force, bool reportMissing,
                                                    bool exact)
{
    State& s = state();
    if (force) {
        VTReport::warning("LanguageManager::loadSection: forcing load of section '%s' from file '%s'\n",
                          sectionName ? sectionName : "", fileName ? fileName : "");
        // The search allows fallback languages, so the section dropped may be in another language
        // than `code`. It is destroyed here, and pointers handed out for it earlier must no longer
        // be used.
        if (const LanguageSection* old = findLoadedSection(fileName, code, sectionName, false))
            s.sections.remove_if([old](const std::unique_ptr<LanguageSection>& p) { return p.get() == old; });
    }
    // Without exact, a section already loaded in a fallback language satisfies the request and no
    // file is read.
    if (const LanguageSection* loaded = findLoadedSection(fileName, code, sectionName, exact))
        return loaded;
    auto section = std::make_unique<LanguageSection>();
    if (!section->load(fileName, code, exact, s.userCode, getDefaultFileExtension())) {
        // The callers all carry on without the section, so a missing one is reported, not fatal.
        if (reportMissing)
            VTReport::error(
                "LanguageManager::loadSection: no section <%s> found for language <%s> in file <%s>.\n",
                sectionName ? sectionName : "", s.userCode, fileName ? fileName : "");
        return nullptr;
    }
    // Stored only after a successful load, so a failed one leaves the list unchanged. The returned
    // pointer lasts until shutdown, reset or a forced reload of this section.
    s.sections.push_front(std::move(section));
    return s.sections.front().get();
}
