/*
 * Keeps the slot list as text in which a line's position is its slot, so free slots must keep
 * their empty lines. Saving writes names as given; the length cut and the control-character check
 * happen on loading.
 */
#include "testshard/CharacterStore.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace testshard {

namespace {

constexpr size_t SLOTS = 5, NAME_LENGTH = 29;

} // namespace

std::vector<std::string> LoadCharacters(const std::string& path, const std::vector<std::string>& fallback)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fallback;
    // An empty file gives an empty list, not `fallback`.
    std::vector<std::string> out;
    for (std::string line; out.size() < SLOTS && std::getline(in, line);) {
        // Goes before the control-character check, which would otherwise clear each line of a CRLF
        // file.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (std::any_of(line.begin(), line.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
            line.clear();
        out.push_back(line.substr(0, NAME_LENGTH));
    }
    return out;
}

bool SaveCharacters(const std::string& path, const std::vector<std::string>& characters)
{
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (size_t slot = 0; slot < characters.size() && slot < SLOTS; ++slot)
            out << characters[slot] << '\n';
        // Brings a failed write to light before the old file is replaced.
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace testshard
