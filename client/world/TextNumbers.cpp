/*
 * Parses decimal numbers with strtol into the caller's array, optionally after skipping a leading
 * word.
 */
#include "world/TextNumbers.h"

#include <cstdlib>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

int parseFrom(const char* p, long* out, int max)
{
    int count = 0;
    while (count < max) {
        while (isBlank(*p))
            ++p;
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        // strtol leaves `end` at the start when it finds no digits: "12 7 x 9" stores 12 and 7 and
        // returns 2.
        if (end == p)
            break;
        out[count++] = v;
        p = end;
    }
    return count;
}

} // namespace

int ParseNumbers(const std::string& line, long* out, int max)
{
    return parseFrom(line.c_str(), out, max);
}

int ParseWordAndNumbers(const std::string& line, long* out, int max)
{
    const char* p = line.c_str();
    while (isBlank(*p))
        ++p;
    // A blank line gives -1, while a word with no numbers after it gives 0.
    if (!*p)
        return -1;
    while (*p && !isBlank(*p))
        ++p;
    return parseFrom(p, out, max);
}
