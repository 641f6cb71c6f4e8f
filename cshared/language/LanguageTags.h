// The IFF tags of the language files: the language-code list (FORM DATA, FORM LANG, FORM WIN3,
// CODE chunks) and the language sections (FORM DATA, FORM LANG, INFO and the table chunks).
#pragma once

#include "iff/Iff.h"

namespace LanguageTags {

constexpr IffTag DATA = MakeIffTag('D', 'A', 'T', 'A');
constexpr IffTag LANG = MakeIffTag('L', 'A', 'N', 'G');
constexpr IffTag WIN3 = MakeIffTag('W', 'I', 'N', '3');
constexpr IffTag CODE = MakeIffTag('C', 'O', 'D', 'E');
constexpr IffTag INFO = MakeIffTag('I', 'N', 'F', 'O');
constexpr IffTag COLR = MakeIffTag('C', 'O', 'L', 'R');
constexpr IffTag FONT = MakeIffTag('F', 'O', 'N', 'T');
constexpr IffTag POSN = MakeIffTag('P', 'O', 'S', 'N');
constexpr IffTag TEXT = MakeIffTag('T', 'E', 'X', 'T');
constexpr IffTag TIME = MakeIffTag('T', 'I', 'M', 'E');
constexpr IffTag TKEY = MakeIffTag('T', 'K', 'E', 'Y');

} // namespace LanguageTags
