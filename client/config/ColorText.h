// Colour texts of the configuration and of text files.
#pragma once

// "#RRGGBB", a negative hue number passed through, or the decimal value of 0xRRGGBB; the result
// is a 15-bit colour. Missing or bad hexadecimal digits count as 0.
int ParseColorText(const char* text);
