// The localized texts the window framework shows: text ids and the numbered strings of language
// sections, in the user's language with English under it. Every framework file asks here, so the
// framework reaches the language manager in one place.
#pragma once

#include <cstdint>
#include <string>

// The text of a text id; empty when there is none. Quiet: a missing id is not reported.
std::u16string GumpLocalizedText(uint32_t textId, bool quiet);

// The number of strings of a language section in the user's language (loaded on first use), 0
// when the section cannot be had; and string `index` of it, empty when missing.
int GumpSectionSize(const char* section);
std::u16string GumpSectionString(const char* section, int index);
