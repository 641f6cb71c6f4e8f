// Encoders of the localized-text formats: the text-id files ("cliloc.enu" and the other
// languages), the language-code list "langcode.iff" and language section files, plus the IFF
// pieces they are made of so that tests can build damaged variants.
#pragma once

#include "datakit/Installation.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace datakit {

// IFF: a chunk (tag, big-endian length, data, pad byte for an odd length) and a FORM.
Bytes IffChunk(const char* tag, const Bytes& data);
Bytes IffForm(const char* type, const std::vector<Bytes>& children);
// A zero-terminated 8-bit string and a little-endian 32-bit value, as IFF chunk contents.
void PutIffString(Bytes& out, const std::string& text);

struct TextRecord {
    uint32_t id;
    std::string utf8;
    uint8_t flag = 0;
};
// Texts kept as constant tables, which cost the compiler far less than lists of strings built in
// place; turned into the records and strings the encoders take.
struct TextEntry {
    uint32_t id;
    const char* utf8;
};
std::vector<TextRecord> TextRecords(std::span<const TextEntry> entries);
std::vector<std::u16string> Utf16Texts(std::span<const char16_t* const> texts);
// A text-id file: the six header bytes, then {id, flag, length, text} records in the given order.
Bytes TextIdFile(const std::vector<TextRecord>& records);

struct LanguageRecord {
    std::string code; // three letters
    int32_t number;
    std::string name;
    std::string region;
};
Bytes LanguageCodeChunk(const LanguageRecord& record);
// FORM DATA { FORM LANG { FORM WIN3 { the given chunks } } }.
Bytes LanguageCodeFile(const std::vector<Bytes>& win3Chunks);
Bytes LanguageCodeFile(const std::vector<LanguageRecord>& records);

struct SectionKeys {
    int32_t stringIndex;
    std::vector<int32_t> keys;
};

// One language section. Tables left empty are not written; texts are written with the
// character size (1: 8-bit, 2: UTF-16 little-endian).
struct SectionDescription {
    std::string code = "enu";
    std::string name;
    int32_t characterSize = 1;
    int32_t infoValue1 = 0;
    int32_t infoValue2 = 0;
    std::vector<std::u16string> texts;
    std::vector<std::array<int32_t, 3>> colors; // red, green, blue
    std::vector<int32_t> fonts;
    std::vector<std::array<int32_t, 2>> positions;
    std::vector<std::array<int32_t, 2>> times;
    std::vector<SectionKeys> keys;
};
Bytes SectionInfoChunk(const SectionDescription& section, int32_t stringCount);
Bytes SectionTextChunk(const std::vector<std::u16string>& texts, int32_t characterSize);
// The chunks of a section after INFO, in the order INFO, COLR, FONT, POSN, TEXT, TIME, TKEY.
std::vector<Bytes> SectionChunks(const SectionDescription& section);
// FORM DATA { FORM LANG { the given chunks } }.
Bytes SectionFile(const std::vector<Bytes>& langChunks);
Bytes SectionFile(const SectionDescription& section);

// Ids of the demo's localized texts (tests check them).
struct DemoTextIds {
    static constexpr uint32_t GREETING = 500000;     // English and German
    static constexpr uint32_t ENGLISH_ONLY = 500001; // no German text: German falls back
    static constexpr uint32_t ITEMS = 500002;        // "~1_NAME~ has ~2_N~ items"
    static constexpr uint32_t NAMED_TEXT = 500003;   // "~#500000~, ~1_NAME~!"
    static constexpr uint32_t ACCENTED = 500004;     // multi-byte UTF-8
    static constexpr uint32_t FIRST_SKILL = 1044060; // 52 skill names
    // Context-menu entries (3000000 + the menu message's number): "Open", "Buy", "Sell",
    // "Train", "Bank".
    static constexpr uint32_t FIRST_MENU_ENTRY = 3000100;
    static constexpr int MENU_ENTRY_COUNT = 5;
    // The inline property label's text-block lead and its aborted-list text.
    static constexpr uint32_t PROPERTY_TEXT_BLOCK = 1037009;
    static constexpr uint32_t PROPERTY_ABORTED = 1038000;
};

// "cliloc.enu", "cliloc.deu", "language/langcode.iff" and the sections read at start-up, among
// them "intro" (English with subtitle timing, German in UTF-16) and "chat" (with key lists),
// plus "tooltips". The sections lie in the installation folder itself, where the client looks for
// a section first (the "language" folder only after it, with a warning for each file not found).
void AddLanguageDemoData(Installation& inst);

} // namespace datakit
