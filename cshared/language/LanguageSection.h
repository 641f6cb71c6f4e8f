// LanguageSection: one loaded language section, a small IFF file per subject and language
// ("intro.enu", "gt_2000.deu") holding a numbered list of texts with optional per-text colour,
// font, position, display time and key lists. The language manager owns the loaded sections and
// finds or loads them; the windows that show the texts read them here.
//
// Section files come from the installation, so every count and length in them is checked before
// use: a damaged file is logged and not loaded, it never ends the client.
#pragma once

#include "core/UnicodeString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Iff;

// Whether a language code may become part of a file name: one to three ASCII letters.
bool IsSafeLanguageCode(const char* code);

class LanguageSection {
public:
    // INFO texts longer than this are cut.
    static constexpr size_t MAX_INFO_TEXT = 511;
    // Keys kept per TKEY record; the rest are read and dropped.
    static constexpr int32_t MAX_KEYS_PER_RECORD = 1000;

    struct KeyRecord {
        int32_t stringIndex = 0;
        std::vector<int32_t> keys;
    };

    LanguageSection() = default;
    LanguageSection(const LanguageSection&) = delete;
    LanguageSection& operator=(const LanguageSection&) = delete;

    // Loads "<fileName>.<code>", trying each name alone and then inside the folder "language",
    // with `code` first and, unless `exact`, `userCode` and then `defaultCode`. Codes that could
    // not name a file safely are passed over. False when no candidate loads.
    bool load(const char* fileName, const char* code, bool exact, const char* userCode,
              const char* defaultCode);
    // Reads a section from a file image; `fileName` is kept and names the file in reports.
    bool loadImage(const uint8_t* image, size_t size, const char* fileName);
    // Frees every text and table and returns to the not-loaded state.
    void clear();

    // The text of a number: through the key records when the section has them, else the number
    // is the index. Null for a number that gives no text; unless quiet, error lines say why.
    const UnicodeString* getStr(int number, bool quiet) const;
    // The first text whose display interval [start, end] holds `time`, and its index; null and
    // -1 when none does or the section has no timing.
    const UnicodeString* getStrForFrame(int time, int& index) const;
    int getStringCount() const { return stringCount; }

    // Read by the windows that show the texts; empty tables were not in the file.
    bool loaded = false;
    std::string fileName;
    std::string languageCode; // from INFO
    std::string sectionName;  // from INFO
    int32_t characterSize = 0;
    // Stored with the section; the client gives them no meaning.
    int32_t infoValue1 = 0;
    int32_t infoValue2 = 0;
    int32_t stringCount = 0;
    // One slot per text; a slot stays null when the file has no text for it.
    std::vector<std::unique_ptr<UnicodeString>> strings;
    std::vector<int32_t> timeStarts;
    std::vector<int32_t> timeEnds;
    std::vector<int32_t> positionsX;
    std::vector<int32_t> positionsY;
    std::vector<int32_t> colors; // red x 65536 + green x 256 + blue
    std::vector<int32_t> fonts;
    std::vector<KeyRecord> keyRecords;
    bool hasKeyRecords = false;

private:
    bool readInfo(Iff& iff, size_t imageSize);
    bool readTable(Iff& iff, uint32_t tag, std::vector<int32_t>* columns[], int columnCount);
    bool readColors(Iff& iff);
    bool readKeys(Iff& iff);
    bool readText(Iff& iff);
    const UnicodeString* slot(int index) const;
    void reportNull(int number) const;
};
