/*
 * Turns names from outside into folder names and builds the per-character path from three of them.
 * SafePathComponent drops control characters, then hands the rest to SanitizePathComponent, which
 * cuts, splits at separators and joins again; an empty result is replaced by PATH_PLACEHOLDER.
 */
#include "core/PathSafety.h"

#include <cstring>
#include <strings.h>
#include <vector>

namespace {

constexpr size_t MAX_COMPONENT = 29;

bool isSeparator(char c)
{
    // strchr also finds the terminator, so without the first test a zero character would count as
    // a separator.
    return c != 0 && std::strchr("\\/:*?\"<>|.", c) != nullptr;
}

} // namespace

void SanitizePathComponent(std::string& name)
{
    if (name.size() > MAX_COMPONENT)
        name.resize(MAX_COMPONENT);
    std::vector<std::string> pieces;
    std::string cur;
    for (char c : name) {
        if (isSeparator(c)) {
            if (!cur.empty())
                pieces.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        pieces.push_back(cur);
    if (pieces.empty()) {
        name.clear();
        return;
    }
    std::string out;
    // The first piece equals the whole name only when nothing was split off.
    if (strcasecmp(pieces[0].c_str(), name.c_str()) == 0) {
        out = name;
    } else {
        for (const std::string& p : pieces)
            out += p + "_";
        // A 29-character name with one inner dot gives 28 + 2 = 30 characters, so it is cut again.
        if (out.size() > MAX_COMPONENT)
            out.resize(MAX_COMPONENT);
    }
    if (!out.empty() && out.back() == ' ')
        out.back() = '_';
    name = out;
}

std::string SafePathComponent(const std::string& name)
{
    std::string out;
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            out += c;
    SanitizePathComponent(out);
    if (out.empty() || out == "." || out == "..")
        return PATH_PLACEHOLDER;
    return out;
}

std::string PerCharacterPath(const std::string& account, const std::string& shard,
                             const std::string& character, const char* fileName)
{
    return "Desktop/" + SafePathComponent(account) + "/" + SafePathComponent(shard) + "/" +
           SafePathComponent(character) + "/" + fileName;
}
