/*
 * Turns the bytes of a section file into the tables of a LanguageSection and looks texts up in
 * them. load picks a file by name and language code and hands its image to loadImage, which reads
 * INFO first and then the other chunks in whatever order they come. INFO supplies stringCount and
 * characterSize, which decide how the later chunks are read. A structural error clears what was
 * gathered so far, and loaded is set only after both FORMs have been left.
 */
#include "language/LanguageSection.h"

#include "core/FileManager.h"
#include "core/VTReport.h"
#include "iff/Iff.h"
#include "language/LanguageTags.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr const char* SECTION_LOAD_PLACE = "LanguageSection::load:";
constexpr const char* SECTION_TEXT_PLACE = "LanguageSection::loadText:";
constexpr const char* SECTION_SOURCE_NAME = "LanguageSection.cpp";

// Reads a zero-terminated INFO text of any length and keeps at most MAX_INFO_TEXT characters.
bool ReadSectionInfoText(Iff& iff, std::string& out)
{
    // One byte more than the entry has left, so a terminated text fits whatever its length and the
    // buffer is not empty even when nothing is left.
    std::vector<char> buffer(iff.charsLeft() + 1);
    if (!iff.readString(buffer.data(), buffer.size()))
        return false;
    out.assign(buffer.data(), strnlen(buffer.data(), LanguageSection::MAX_INFO_TEXT));
    return true;
}

} // namespace

// Characters after the third are not looked at. This agrees with load, which cuts a code to three
// characters when it builds the extension, so "english" passes and gives ".eng".
bool IsSafeLanguageCode(const char* code)
{
    if (!code || !code[0])
        return false;
    for (int i = 0; i < 3 && code[i]; ++i) {
        const char c = code[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

bool LanguageSection::load(const char* name, const char* code, bool exact, const char* userCode,
                           const char* defaultCode)
{
    clear();
    if (!name || !name[0])
        return false;
    // With exact set the two fallbacks become null, which IsSafeLanguageCode rejects, so the loop
    // passes over them.
    const char* codes[] = {code, exact ? nullptr : userCode, exact ? nullptr : defaultCode};
    std::vector<uint8_t> image;
    std::vector<std::string> tried;
    for (const char* candidate : codes) {
        if (!IsSafeLanguageCode(candidate))
            continue;
        const std::string extension = "." + std::string(candidate, strnlen(candidate, 3));
        // The user's language is often the asked one or the default; a file missing once is
        // missing again, and each miss costs a folder scan.
        bool seen = false;
        for (const std::string& t : tried)
            seen = seen || strcasecmp(t.c_str(), extension.c_str()) == 0;
        if (seen)
            continue;
        tried.push_back(extension);
        for (const std::string& path : {name + extension, "language\\" + (name + extension)}) {
            // The first file found with content decides the result: if its image turns out
            // damaged, load returns false and tries no further name or language.
            if (FileManager::load(path.c_str(), image) && !image.empty())
                return loadImage(image.data(), image.size(), name);
        }
    }
    VTReport::warning("LanguageSection::load: cannot load from file '%s'.\n", name);
    return false;
}

bool LanguageSection::loadImage(const uint8_t* image, size_t size, const char* name)
{
    clear();
    // Set after clear, which empties it, and before the first check, so that the reports can name
    // the file.
    fileName = name ? name : "";
    if (!image || size == 0) {
        VTReport::warning("LanguageSection::load: file '%s' is empty.\n", fileName.c_str());
        return false;
    }
    Iff iff(image, size);
    iff.setFileName(fileName.c_str());
    // A damaged section is the installation's fault, not a reason to stop the client.
    iff.setErrorsFatal(false);
    // The order matters: INFO must be the first chunk in LANG, because the readers below loop over
    // stringCount and readText divides by characterSize.
    if (!iff.enterForm(LanguageTags::DATA) || !iff.enterForm(LanguageTags::LANG) || !readInfo(iff, size)) {
        clear();
        return false;
    }
    // Each pass consumes one whole entry or leaves the loop. A chunk type that occurs twice
    // replaces the table read before.
    while (!iff.atEndOfForm()) {
        bool ok = true;
        if (iff.getCurrentTag() == 0) {
            iff.error(SECTION_LOAD_PLACE, "Very Strange Error. Maybe Premature EOF?", false);
            // Only a warning, so the section still loads with the chunks read up to here.
            break;
        } else if (iff.isChunk(LanguageTags::COLR)) {
            ok = readColors(iff);
        } else if (iff.isChunk(LanguageTags::FONT)) {
            std::vector<int32_t>* columns[] = {&fonts};
            ok = readTable(iff, LanguageTags::FONT, columns, 1);
        } else if (iff.isChunk(LanguageTags::POSN)) {
            std::vector<int32_t>* columns[] = {&positionsX, &positionsY};
            ok = readTable(iff, LanguageTags::POSN, columns, 2);
        } else if (iff.isChunk(LanguageTags::TIME)) {
            std::vector<int32_t>* columns[] = {&timeStarts, &timeEnds};
            ok = readTable(iff, LanguageTags::TIME, columns, 2);
        } else if (iff.isChunk(LanguageTags::TKEY)) {
            ok = readKeys(iff);
        } else if (iff.isChunk(LanguageTags::TEXT)) {
            ok = readText(iff);
        } else {
            iff.error(SECTION_LOAD_PLACE, "Ignoring Unexpected FORM or CHUNK.", false);
            ok = iff.skipEntry();
        }
        // failed() is asked as well as ok, so an error the reader has recorded rejects the section
        // even if a step returned true.
        if (!ok || iff.failed()) {
            clear();
            return false;
        }
    }
    if (!iff.exitForm(LanguageTags::LANG) || !iff.exitForm(LanguageTags::DATA)) {
        clear();
        return false;
    }
    loaded = true;
    return true;
}

// INFO holds, in this order, the language code, the character size, a value, the section name, a
// second value and the string count, with the integers little-endian. readInt32 gives 0 on missing
// data, which could pass for a real value, so failed() is checked before the numbers are used.
bool LanguageSection::readInfo(Iff& iff, size_t imageSize)
{
    if (!iff.enterChunk(LanguageTags::INFO))
        return false;
    if (!ReadSectionInfoText(iff, languageCode))
        return false;
    characterSize = iff.readInt32(false);
    infoValue1 = iff.readInt32(false);
    if (iff.failed() || !ReadSectionInfoText(iff, sectionName))
        return false;
    infoValue2 = iff.readInt32(false);
    stringCount = iff.readInt32(false);
    if (iff.failed())
        return false;
    if (iff.charsLeft() != 0) {
        iff.error(SECTION_LOAD_PLACE, "Extra data in CHUNK INFO.", true);
        return false;
    }
    // The size is the number of bytes per text unit; readText has a decoding for these two only.
    if (characterSize != 1 && characterSize != 2) {
        iff.error(SECTION_LOAD_PLACE, "Illegal character size.", true);
        return false;
    }
    if (stringCount <= 0) {
        iff.error(SECTION_LOAD_PLACE, "stringCount <= 0.", true);
        return false;
    }
    // Every text takes at least its terminator in the file, so a larger count is damage; it would
    // otherwise size every table of the section.
    if (static_cast<size_t>(stringCount) > imageSize) {
        iff.error(SECTION_LOAD_PLACE, "stringCount larger than the file.", true);
        return false;
    }
    return iff.exitChunk(LanguageTags::INFO, true);
}

// Rows are stored one after another, one value per column: with two strings, POSN holds x0 y0 x1
// y1, and columns receives {x0, x1} and {y0, y1}. The chunk must be exactly stringCount x
// columnCount x 4 bytes, here 16; a shorter one fails in readInt32 and a longer one in exitChunk.
bool LanguageSection::readTable(Iff& iff, uint32_t tag, std::vector<int32_t>* columns[], int columnCount)
{
    if (!iff.enterChunk(tag))
        return false;
    for (int c = 0; c < columnCount; ++c)
        columns[c]->clear();
    for (int32_t i = 0; i < stringCount; ++i) {
        for (int c = 0; c < columnCount; ++c)
            columns[c]->push_back(iff.readInt32(false));
        if (iff.failed())
            return false;
    }
    return iff.exitChunk(tag, true);
}

bool LanguageSection::readColors(Iff& iff)
{
    std::vector<int32_t> red, green, blue;
    std::vector<int32_t>* columns[] = {&red, &green, &blue};
    if (!readTable(iff, LanguageTags::COLR, columns, 3))
        return false;
    colors.resize(red.size());
    // The sum is unsigned because file values can be of any size and signed overflow would be
    // undefined. Red 255, green 128 and blue 0 give 16711680 + 32768 = 16744448.
    for (size_t i = 0; i < red.size(); ++i)
        colors[i] =
            static_cast<int32_t>(uint32_t(red[i]) * 65536u + uint32_t(green[i]) * 256u + uint32_t(blue[i]));
    return true;
}

// There is one record per string: a string index, a key count and then that many keys. The index
// is stored unchecked, and slot bounds it at lookup.
bool LanguageSection::readKeys(Iff& iff)
{
    if (!iff.enterChunk(LanguageTags::TKEY))
        return false;
    keyRecords.clear();
    for (int32_t i = 0; i < stringCount; ++i) {
        KeyRecord record;
        record.stringIndex = iff.readInt32(false);
        const int32_t count = iff.readInt32(false);
        if (iff.failed())
            return false;
        // Ties the count to the bytes present before the loop runs: 5 keys need 20 bytes left. The
        // product is 64-bit so that a large count cannot wrap to a small one.
        if (count < 0 || static_cast<uint64_t>(count) * 4 > iff.charsLeft()) {
            iff.error(SECTION_LOAD_PLACE, "Key count out of range.", true);
            return false;
        }
        for (int32_t k = 0; k < count; ++k) {
            // Keys beyond the limit must still be read, or the next record would start in the
            // middle of this one.
            const int32_t key = iff.readInt32(false);
            if (k < MAX_KEYS_PER_RECORD)
                record.keys.push_back(key);
        }
        keyRecords.push_back(std::move(record));
    }
    hasKeyRecords = true;
    return iff.exitChunk(LanguageTags::TKEY, true);
}

bool LanguageSection::readText(Iff& iff)
{
    if (!iff.enterChunk(LanguageTags::TEXT))
        return false;
    const size_t size = iff.charsLeft();
    // An empty chunk leaves data null. units is then 0, so unitAt is never called and the first
    // string already counts as short.
    const uint8_t* data = size ? iff.readBytes(size) : nullptr;
    if (size && !data)
        return false;
    strings.clear();
    strings.resize(static_cast<size_t>(stringCount));
    const size_t unitSize = static_cast<size_t>(characterSize);
    // The division drops an odd last byte of a 16-bit list. It still counts as extra data below,
    // where the comparison is in bytes: 5 bytes give 2 units, and 2 x 2 is not 5.
    const size_t units = size / unitSize;
    // 16-bit units are stored low byte first, so 41 00 becomes 0x0041; 8-bit units are widened
    // unchanged, with no code page applied.
    auto unitAt = [&](size_t i) -> char16_t {
        return unitSize == 1 ? data[i] : static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    };
    size_t pos = 0;
    bool short_ = false;
    for (int32_t i = 0; i < stringCount; ++i) {
        size_t end = pos;
        while (end < units && unitAt(end) != 0)
            ++end;
        // Running out of units means that the terminator is missing. The unfinished text is
        // dropped, and its slot and those after it stay null.
        if (end >= units) {
            short_ = true;
            break;
        }
        std::u16string text;
        text.reserve(end - pos);
        for (size_t u = pos; u < end; ++u)
            text.push_back(unitAt(u));
        strings[static_cast<size_t>(i)] = std::make_unique<UnicodeString>(text.c_str());
        pos = end + 1;
    }
    const bool extra = !short_ && pos * unitSize != size;
    if (short_ || extra) {
        const char* message =
            short_ ? "NOT ENOUGH DATA! Check string count." : "TOO MUCH DATA! Check string count.";
        // An 8-bit list can be used as far as it goes; a 16-bit one that does not fit is misread.
        iff.error(SECTION_TEXT_PLACE, message, characterSize == 2);
        if (characterSize == 2)
            return false;
    }
    // readBytes already took the whole chunk and leftovers were judged above, so exitChunk has
    // nothing to check.
    return iff.exitChunk(LanguageTags::TEXT, false);
}

void LanguageSection::clear()
{
    loaded = false;
    fileName.clear();
    languageCode.clear();
    sectionName.clear();
    characterSize = 0;
    infoValue1 = infoValue2 = 0;
    stringCount = 0;
    strings.clear();
    timeStarts.clear();
    timeEnds.clear();
    positionsX.clear();
    positionsY.clear();
    colors.clear();
    fonts.clear();
    keyRecords.clear();
    hasKeyRecords = false;
}

// Bounds by the size of strings and not by stringCount, since a section without a TEXT chunk has a
// count but no slots. Null means either a bad index or an empty slot.
const UnicodeString* LanguageSection::slot(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= strings.size())
        return nullptr;
    return strings[static_cast<size_t>(index)].get();
}

void LanguageSection::reportNull(int number) const
{
    VTReport::error("FILE:%s, Function:LanguageSection::getStr: string number (%d) is NULL !\n",
                    SECTION_SOURCE_NAME, number);
    VTReport::error("LanguageSection::getStr:string number (%d) is NULL !\n", number);
}

// With key records the number is a key, never an index: a record with stringIndex 3 and keys 10
// and 11 makes getStr(11) return text 3, while getStr(3) finds nothing unless 3 is itself a key.
// The first record holding the key decides, even when its slot is empty.
const UnicodeString* LanguageSection::getStr(int number, bool quiet) const
{
    if (hasKeyRecords) {
        for (const KeyRecord& record : keyRecords) {
            for (int32_t key : record.keys) {
                if (key != number)
                    continue;
                const UnicodeString* text = slot(record.stringIndex);
                if (!text && !quiet)
                    VTReport::error("LanguageSection::getStr:string number (%d) is NULL !\n", number);
                return text;
            }
        }
        if (!quiet)
            VTReport::error("LanguageSection::getStr:string number (%d) is NULL !\n", number);
        return nullptr;
    }
    // Before a load stringCount is 0, so every number is out of range here.
    if (number < 0 || number >= stringCount) {
        if (!quiet) {
            VTReport::error(
                "FILE:%s, Function:LanguageSection::getStr: given string number (%d) out of range "
                "(0-%d)\n",
                SECTION_SOURCE_NAME, number, stringCount - 1);
            reportNull(number);
        }
        return nullptr;
    }
    const UnicodeString* text = slot(number);
    if (!text && !quiet)
        reportNull(number);
    return text;
}

const UnicodeString* LanguageSection::getStrForFrame(int time, int& index) const
{
    // Set first, so that each return without a match leaves -1 behind.
    index = -1;
    if (timeStarts.empty()) {
        VTReport::error("FILE:%s, Function:LanguageSection::getStrForFrame: no frame timing information\n",
                        SECTION_SOURCE_NAME);
        return nullptr;
    }
    for (size_t i = 0; i < timeStarts.size() && i < timeEnds.size(); ++i) {
        // Both ends are inclusive, so with intervals 0-100 and 100-200 the time 100 gives index 0.
        if (timeStarts[i] <= time && time <= timeEnds[i]) {
            index = static_cast<int>(i);
            // The index stays set even if this slot is empty, so a null result with an index of 0
            // or more means an interval without text.
            return slot(index);
        }
    }
    return nullptr;
}
