/*
 * Turns one colour text into a 15-bit colour, choosing between hexadecimal digits, a negative
 * number and a decimal value by the first character.
 */
#include "config/ColorText.h"

#include "core/UnicodeUtils.h"

#include <cstdlib>

int ParseColorText(const char* text)
{
    if (!text)
        return 0;
    int red, green, blue;
    if (text[0] == '#') {
        int v[6] = {};
        // Stop at the terminator: a short text must not be read past its end.
        for (int i = 0; i < 6 && text[1 + i]; ++i) {
            const int digit = UnicodeDigitValue(static_cast<unsigned char>(text[1 + i]), 16);
            v[i] = digit < 0 ? 0 : digit;
        }
        red = v[0] * 16 + v[1];
        green = v[2] * 16 + v[3];
        blue = v[4] * 16 + v[5];
    } else if (text[0] == '-') {
        return std::atoi(text);
    } else {
        const long value = std::strtol(text, nullptr, 10);
        red = static_cast<int>((value >> 16) & 0xFF);
        green = static_cast<int>((value >> 8) & 0xFF);
        blue = static_cast<int>(value & 0xFF);
    }
    // Keeps the top five bits of each part: "#FF8000" gives (31 << 10) | (16 << 5) | 0 = 32256.
    return ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
}
