// Whitespace-separated decimal numbers of a text line, as the house files write them.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

// Reads up to `max` numbers, stopping at the first thing that is not one; returns how many were
// read. Values beyond the range of long are clamped, as strtol does.
int ParseNumbers(const std::string& line, long* out, int max);
// The same after one leading blank-free word (the word must be there).
int ParseWordAndNumbers(const std::string& line, long* out, int max);
// The longest line the house files know; anything past it is not read.
constexpr size_t MAX_HOUSE_FILE_LINE = 254;
// A read number held to the range of a 32-bit field.
inline int32_t ClampToInt32(long v)
{
    return static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}
// Splits text into lines (LF, with a CR before it dropped), each cut to `maxLength` characters.
template <class F> void ForEachLine(std::string_view text, size_t maxLength, F&& f)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line(text.substr(at, std::min(end - at, maxLength)));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        at = end + 1;
        f(line);
    }
}
