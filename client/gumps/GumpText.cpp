/*
 * Turns language manager lookups into plain UTF-16 strings, by text id or by section name and
 * index. A null section name, a section that fails to load or a missing string gives 0 or an empty
 * string, so callers can ask without checking first.
 */
#include "gumps/GumpText.h"

#include "gumps/LanguageManager.h"
#include "language/LanguageSection.h"

namespace {

std::u16string ToText(const UnicodeString& s)
{
    // The buffer can be null, and a std::u16string must not be built from a null pointer.
    const char16_t* buffer = s.GetBuffer();
    return buffer ? std::u16string(buffer, size_t(s.GetLength())) : std::u16string();
}

// The section in the user's language (English under it), loaded on first use and kept by the
// language manager.
const LanguageSection* Section(const char* name)
{
    return LanguageManager::loadSection(name, LanguageManager::getUserLanguageCodeString(), name, false,
                                        false, false);
}

} // namespace

std::u16string GumpLocalizedText(uint32_t textId, bool quiet)
{
    UnicodeString out;
    LanguageManager::getString(out, textId, 0, quiet ? 1 : 0);
    return ToText(out);
}

int GumpSectionSize(const char* section)
{
    const LanguageSection* s = section ? Section(section) : nullptr;
    return s ? s->getStringCount() : 0;
}

std::u16string GumpSectionString(const char* section, int index)
{
    const LanguageSection* s = section ? Section(section) : nullptr;
    const UnicodeString* text = s ? s->getStr(index, true) : nullptr;
    return text ? ToText(*text) : std::u16string();
}
