// Free functions over zero-terminated UTF-16 texts: length, copy, comparison, concatenation,
// conversion from and to 8-bit text and UTF-8, character classes, the line-break rule for
// Chinese, Japanese and Korean text, number conversions and the case-folding search of the
// word filter.
//
// A unit is one 16-bit code unit in platform byte order; surrogate pairs get no special
// treatment, a unit is a character throughout. Functions take the destination first. The
// bounded functions are bounded by their size arguments; the unbounded ones trust the
// caller's buffer. 8-bit text is always widened by zero extension (0x80-0xFF become
// U+0080-U+00FF), so the same bytes give the same text whichever function widens them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

using UnicodeChar = char16_t;

// Units before the terminator; a null text has length 0.
int UnicodeStrLen(const char16_t* text);
void UnicodeStrCpy(char16_t* dst, const char16_t* src);
// Copies at most n units and always terminates: dst needs n + 1 units. Null dst or src: nothing.
void UnicodeStrNCpy(char16_t* dst, const char16_t* src, int n);
// A new heap copy of the text (length + 1 units); null for a null text.
std::unique_ptr<char16_t[]> UnicodeStrDup(const char16_t* text);
void UnicodeStrCat(char16_t* dst, const char16_t* src);
// Appends so that dst, terminator included, never exceeds size units; when dst already holds
// size - 1 units or more, the unit at index size - 1 becomes the terminator.
void UnicodeStrNCat(char16_t* dst, const char16_t* src, int size);

// -1, 0 or 1 by unsigned unit values.
int UnicodeStrCmp(const char16_t* a, const char16_t* b);
// As UnicodeStrCmp with A-Z folded to a-z; no other unit is folded.
int UnicodeStrICmp(const char16_t* a, const char16_t* b);
// As UnicodeStrICmp over at most n units; n <= 0 gives 0.
int UnicodeStrNICmp(const char16_t* a, const char16_t* b, int n);

void UnicodeFromAscii(char16_t* dst, const char* src);
// At most n bytes, terminator written; null dst or src: nothing.
void UnicodeFromAsciiN(char16_t* dst, const char* src, int n);
void UnicodeCopyAscii(char16_t* dst, const char* src);
void UnicodeCatAscii(char16_t* dst, const char* src);
char16_t UnicodeFromAsciiChar(char byte);
// The low byte of every unit.
void UnicodeToAscii(char* dst, const char16_t* src);
// Only the units below 128; the others are dropped.
void UnicodeToAsciiStrip(char* dst, const char16_t* src);

// Decodes UTF-8 (one- to three-byte forms) into at most n units; decoding ends after a written
// 0 unit, and no terminator is added when n units are reached first. A malformed sequence
// (a stray continuation byte, a missing or bad continuation byte, an overlong form, a lead byte
// of a four-byte or longer form) becomes one U+FFFD. Reading never passes the source's
// terminator nor srcBytes bytes; the end of the source writes the terminator when room is
// left. Returns the position after the last unit written.
char16_t* UnicodeFromUtf8(char16_t* dst, const char* src, int n, size_t srcBytes = SIZE_MAX);
// Encodes into at most size bytes; a form that does not fit ends the encoding without writing
// part of it. Returns the bytes written, the terminator included when it fitted.
int UnicodeToUtf8(char* dst, const char16_t* src, int size);

bool UnicodeIsSpace(char16_t unit);
bool UnicodeIsDigit(char16_t unit);
// a-z upper-cased, every other unit unchanged.
char16_t UnicodeToUpperChar(char16_t unit);
// a-z upper-cased / A-Z lower-cased, every other unit unchanged.
char16_t UnicodeToLowerChar(char16_t unit);
// The fold of the word filter's search: accented capitals (and the old 8-bit code page's
// accented letters) fold to their small forms.
char16_t UnicodeFoldChar(char16_t unit);
// Whether a line may break between two units: always after a blank, never inside other
// text, and between East Asian characters unless an opening character precedes or a closing
// one follows.
bool UnicodeCanBreakBetween(char16_t previous, char16_t next);

// Decimal value: each '-' flips the sign, '+' is passed over, the first other unit ends the
// walk. Null gives 0. Overflow wraps.
int UnicodeAtoi(const char16_t* text);
// As UnicodeAtoi with base 16 (0-9, a-f, A-F).
int UnicodeHexToInt(const char16_t* text);
// The value of one digit in the base (0-9, then a-z or A-Z for 10 to 35), or -1 when the unit
// is no digit of the base. The 8-bit readers of hexadecimal text (colour texts, stored
// passwords) use it too, so that one decoder holds the digit rule.
int UnicodeDigitValue(char16_t unit, int base);
// The value's digits in the base (2-36; any other base writes the empty text), '-' first for a
// negative value, then a terminator. dst needs 34 units for base 2, 12 for base 10.
char16_t* UnicodeItoa(int value, char16_t* dst, int base);
// Index in text of the first match of pattern under UnicodeFoldChar, or -1. An empty pattern
// matches at 0; a null text is the empty text.
int UnicodeFindNoCase(const char16_t* pattern, const char16_t* text);
