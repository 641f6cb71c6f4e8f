// The obscene-word filter applied to incoming speech while the player's obscenity filter is on.
// The word list is the configuration's (WordLists, "vtbscene.lst"); the filter only reads it.
#pragma once

#include <string>

// Every occurrence of a listed word (found without regard to case, also inside longer words) has
// each character replaced by "!@#$%&*"[character % 7], so the text keeps its length.
void FilterObsceneTextUnicode(std::u16string& text);
// The 8-bit form: the text widened, filtered and narrowed again; only its first 8191 characters
// are looked at.
void FilterObsceneText(std::string& text);
