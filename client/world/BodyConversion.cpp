#include "world/BodyConversion.h"

#include "core/FileManager.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t LINE_LIMIT = 255;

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

void parseLine(const char* line)
{
    if (line[0] == '\0' || line[0] == '#' || line[0] == '\r' || line[0] == '\n')
        return;
    int body = 0, second = 0, third = 0;
    if (std::sscanf(line, "%d %d %d", &body, &second, &third) != 3)
        return;
    if (body < 0 || body >= BodyConversionTable::ROWS)
        return;
    bodyconversion::state().rows[body] = {second, third};
}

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
    std::string line;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            parseLine(line.substr(0, LINE_LIMIT).c_str());
            line.clear();
        } else {
            line += *p;
        }
    }
    if (!line.empty())
        parseLine(line.substr(0, LINE_LIMIT).c_str());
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
