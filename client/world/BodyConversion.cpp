#include "world/BodyConversion.h"

#include "core/FileManager.h"
#include "core/VTReport.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The reader's buffer is 255 bytes with its terminator: a line keeps at most 254 characters.
constexpr size_t LINE_LIMIT = 254;

namespace bodyconversion {

struct State {
    std::vector<std::array<int, 2>> rows =
        std::vector<std::array<int, 2>>(BodyConversionTable::ROWS, {-1, -1});
};

State& state()
{
    static State s;
    return s;
}

} // namespace bodyconversion

// What became of one line; a damaged line is told in the log, one that names no body of the
// table is ignored as the file's own rule says.
enum class LineResult { Read, Ignored, Damaged };

LineResult parseLine(const char* line)
{
    if (line[0] == '\0' || line[0] == '#' || line[0] == '\r' || line[0] == '\n')
        return LineResult::Ignored;
    int body = 0, second = 0, third = 0;
    if (std::sscanf(line, "%d %d %d", &body, &second, &third) != 3)
        return LineResult::Damaged;
    if (body < 0 || body >= BodyConversionTable::ROWS)
        return LineResult::Ignored;
    bodyconversion::state().rows[body] = {second, third};
    return LineResult::Read;
}

// Counts the damaged lines of one kind and where the first stood, for one log line at the end.
struct DamageCount {
    int lines = 0;
    int first = 0;
    void add(int number)
    {
        if (lines++ == 0)
            first = number;
    }
};

} // namespace

bool BodyConversionTable::Load()
{
    std::string path = std::string(FileManager::getHDPath()) + FILE_NAME;
    FILE* file = FileManager::openAbsolute(path.c_str(), "rb");
    if (!file)
        return false;
    std::string text;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    FileManager::close(file);
    Parse(text.c_str());
    return true;
}

void BodyConversionTable::Parse(const char* text)
{
    DamageCount unreadable, overlong;
    int number = 0;
    auto take = [&](std::string line) {
        ++number;
        // The line end of a file written with CR LF is not part of the line's length.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > LINE_LIMIT)
            overlong.add(number);
        if (parseLine(line.substr(0, LINE_LIMIT).c_str()) == LineResult::Damaged)
            unreadable.add(number);
    };
    std::string line;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            take(line);
            line.clear();
        } else {
            line += *p;
        }
    }
    if (!line.empty())
        take(line);
    if (overlong.lines)
        VTReport::warning("BodyConversionTable: %d line(s) of \"%s\" longer than %zu characters, read up to "
                          "there (first: line %d).\n",
                          overlong.lines, FILE_NAME, LINE_LIMIT, overlong.first);
    if (unreadable.lines)
        VTReport::warning("BodyConversionTable: %d line(s) of \"%s\" not three numbers, skipped (first: line "
                          "%d).\n",
                          unreadable.lines, FILE_NAME, unreadable.first);
}

void BodyConversionTable::Reset()
{
    bodyconversion::state().rows.assign(ROWS, {-1, -1});
}

int BodyConversionTable::Get(int body, int column)
{
    if (body < 0 || body >= ROWS || column < 0 || column > 1)
        return -1;
    return bodyconversion::state().rows[body][column];
}
