/*
 * Turns the text of a song table into lists of entries by song number, and a single entry into a
 * relative file path with a loop flag. Lines that give no number and entry are skipped, while an
 * unacceptable path makes the entry parser return false with its output untouched.
 */
#include "audio/DigitalSongTable.h"

#include <cstdlib>

DigitalSongTable ParseDigitalSongTable(const uint8_t* data, size_t size)
{
    constexpr size_t LINE_CHARS = 511;
    DigitalSongTable table;
    size_t pos = 0;
    while (pos < size) {
        // One read of the line reader: through the newline, or 511 characters.
        size_t end = pos;
        // A longer line is cut here and its rest is parsed as a line of its own, so that rest's
        // first field is taken for a song number.
        while (end < size && end - pos < LINE_CHARS && data[end] != '\n')
            ++end;
        if (end < size && end - pos < LINE_CHARS && data[end] == '\n')
            ++end;
        std::string line(reinterpret_cast<const char*>(data + pos), end - pos);
        pos = end;
        // A text line ends at its first zero byte, as a C string would.
        if (const size_t zero = line.find('\0'); zero != std::string::npos)
            line.resize(zero);
        // This also drops the carriage return of a CRLF ending, which would otherwise stick to the
        // last entry.
        while (!line.empty() &&
               (static_cast<uint8_t>(line.back()) <= 32 || static_cast<uint8_t>(line.back()) >= 128))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && line[i] == ' ')
                ++i;
            size_t j = i;
            while (j < line.size() && line[j] != ' ')
                ++j;
            if (j > i)
                fields.emplace_back(line.substr(i, j - i));
            i = j;
        }
        if (fields.size() < 2)
            continue;
        const int32_t song = static_cast<int32_t>(std::strtol(fields[0].c_str(), nullptr, 10));
        std::vector<std::string>& entries = table[song];
        // Lines with the same number add up: "5 a b" and then "5 c" give song 5 the entries a, b
        // and c.
        entries.insert(entries.end(), fields.begin() + 1, fields.end());
    }
    return table;
}

bool ParseDigitalSongEntry(const std::string& entry, DigitalSongEntry& out)
{
    const size_t comma = entry.find(',');
    std::string file = entry.substr(0, comma);
    const std::string option = comma == std::string::npos ? std::string() : entry.substr(comma + 1);
    for (char& c : file)
        if (c == '\\')
            c = '/';
    if (file.empty() || file[0] == '/')
        return false;
    size_t start = 0;
    // Whole path parts are compared, after backslashes became slashes: "a\..\b" is refused, while
    // "a..b" passes.
    while (start <= file.size()) {
        const size_t slash = file.find('/', start);
        const std::string part =
            file.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..")
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (file.find('.') == std::string::npos)
        file += ".mp3";
    out.file = file;
    // The option must match exactly, so "tune,loop" gives "tune.mp3" looping and "tune,Loop" plays
    // once.
    out.loop = option == "loop" || option == "lop";
    return true;
}
