// LanguageManager: the texts of every window in the player's language. It chooses the user
// language (configuration, then the desktop's language, then English), knows the supported
// languages from "langcode.iff", loads the numbered texts ("cliloc.enu" with the user language's
// file over it, id by id), fills numbered tokens from tab-separated arguments, owns the loaded
// language sections and keeps the 52 skill names.
//
// Texts stay UTF-8 in memory and are decoded on each look-up. Every file it reads comes from the
// installation and is read with bounds: a damaged file loses its bad part with a log line.
#pragma once

#include "core/UnicodeString.h"
#include "platform/UserFolder.h"

#include <cstddef>
#include <cstdint>
#include <string>

class Iff;
class LanguageSection;

// One supported language.
struct LanguageCode {
    char code[4] = {}; // three lower-case letters and a terminator, e.g. "enu"
    int32_t number = 0;
    std::string name;   // e.g. "English"
    std::string region; // e.g. "United States"
};

class LanguageManager {
public:
    static constexpr uint32_t SKILL_NAME_FIRST_ID = 1044060;
    static constexpr int SKILL_NAME_COUNT = 52;
    static constexpr int SKILL_NAME_UNITS = 80; // terminator included
    // Texts read from a file are cut to this many bytes, and decoded to at most WORK_UNITS - 1.
    static constexpr size_t MAX_TEXT_BYTES = 4080;
    static constexpr int WORK_UNITS = 8192;
    // Token filling reads at most this many units of a text.
    static constexpr int FORMAT_UNITS = 511;
    static constexpr int MAX_ARGUMENTS = 32;
    // Text ids a token may name.
    static constexpr int32_t TOKEN_ID_MIN = 500000;
    static constexpr int32_t TOKEN_ID_MAX = 1999999;
    // A CODE chunk larger than this is skipped.
    static constexpr unsigned MAX_CODE_CHUNK = 1024;

    // Runs once: the language list, the user language, the text tables, the start-up sections
    // and the skill names. The desktop's language is read from `env` (the locale variables).
    static void startup(const platform::EnvLookup& env = platform::ProcessEnvironment());
    static void shutdown();
    static bool isStarted();
    // The translation service client from the configuration's settings ("TranslationServer",
    // its address, port and translator name), installed with the user language; right after
    // start-up.
    static void installTranslationServer();

    // The text of `id` into `out`, which is returned. A missing id gives an error text naming
    // it, or the empty text when `quiet` is exactly 1. The third argument is not read.
    static UnicodeString& getString(UnicodeString& out, uint32_t id, int unused = 0, int quiet = 0);
    // Fills the "~N~" and "~#id~" tokens of `text` from the tab-separated `arguments`; `id` only
    // names the text in error texts. A null or empty argument text leaves `text` as it is.
    static void formatWithArguments(UnicodeString& text, const char16_t* arguments, uint32_t id);

    static const char* getLanguageName();
    // The record of the user language, or null.
    static const LanguageCode* getUserLanguage();
    // Three letters; empty before start-up.
    static const char* getUserLanguageCodeString();
    // The default language's code, "enu", used as file extension.
    static const char* getDefaultFileExtension();
    // The number of the first language with `code` (letters without case), else the default
    // language's; with a null code, the user language's (0 without one).
    static int32_t getLanguageNumber(const char* code);
    // Skill `index` (0-51) from the text table, or null for any other index.
    static const char16_t* getSkillName(int index);

    // The steps of start-up, callable on their own.
    static void setLanguageDefaults();
    static void preLoad();
    // Reads one text-id file through the file manager into the table.
    static void Preload(const char* fileName);
    // Reads a text-id file image into the table; records replace earlier texts of their ids.
    // Returns the number of records read.
    static size_t PreloadImage(const uint8_t* image, size_t size, const char* fileName);

    static bool loadLanguageCodes();
    // Adds the CODE records of a language-code file image in front of the language list.
    static bool readLanguageCodes(const uint8_t* image, size_t size, const char* fileName);

    // The loaded section for (file, language, section name), loading it when needed. With
    // `force` a loaded one is read again; `exact` allows no other language. Null when it cannot
    // be loaded (an error line when `reportMissing`). The manager owns the section.
    static const LanguageSection* loadSection(const char* fileName, const char* code, const char* sectionName,
                                              bool force, bool reportMissing, bool exact);
    static const LanguageSection* findLoadedSection(const char* fileName, const char* code,
                                                    const char* sectionName, bool exact);

    // Test support: the texts and languages are dropped and the module is as never started.
    static void reset();

private:
    struct State;
    static State& state();
    static void setUserCode(const char* code);
    // The first language with `code` (letters without case), or null.
    static const LanguageCode* findCode(const char* code);
    // One entered CODE chunk: a record in front of the list when its fields read. False only
    // when the reader lost its place.
    static bool readCodeRecord(Iff& iff);
};
