// Whitespace-separated decimal numbers of a text line, as the house files write them.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// Reads up to `max` numbers, stopping at the first thing that is not one; returns how many were
// read. Values beyond the range of long are clamped, as strtol does.
int ParseNumbers(const std::string& line, long* out, int max);
// The same after one leading blank-free word (the word must be there).
int ParseWordAndNumbers(const std::string& line, long* out, int max);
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
