#include "render/HueManager.h"

#include "core/FileManager.h"
#include "core/VTReport.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace render {

namespace {

// A hued pixel must never come out transparent, and a stored colour never carries bit 15.
void FixColours()
{
    for (HueEntry& e : HueManager::state().table)
        for (uint16_t& c : e.colors)
            if (c == 0 || (c & 0x8000))
                c = 1;
}

} // namespace

void HueManager::Clear()
{
    State& s = state();
    std::memset(s.table, 0, sizeof(s.table));
}

void HueManager::LoadFromBytes(const uint8_t* data, size_t size)
{
    Clear();
    size_t pos = 0;
    for (int i = 0; i < HUE_ROWS; ++i) {
        if (i % HUES_PER_GROUP == 0)
            pos += GROUP_HEADER_SIZE;
        if (!data || pos + sizeof(HueEntry) > size)
            break;
        std::memcpy(&state().table[i], data + pos, sizeof(HueEntry));
        pos += sizeof(HueEntry);
    }
    FixColours();
}

bool HueManager::startup()
{
    VTReport::print("HueManager::startup: begin.\n");
    std::vector<uint8_t> bytes;
    if (!FileManager::load("hues.ksd", bytes)) {
        VTReport::error(
            "File:%s, Function:HueManager::CHueManager(): cannot open file ''. in-game colours may "
            "no be correct.\n",
            __FILE__);
        LoadFromBytes(nullptr, 0);
        return false;
    }
    LoadFromBytes(bytes.data(), bytes.size());
    // The seven notoriety colour overrides are never set before start-up, so the notoriety
    // table keeps its defaults; nothing to apply here.
    return true;
}

int HueManager::FindNearestHue(uint16_t color)
{
    const int r = RedOf(color), g = GreenOf(color), b = BlueOf(color);
    int best = 320000;
    int bestHue = 0;
    for (int hue = 1; hue <= 1000; ++hue) {
        // Hue number n is row n - 1 everywhere else in the client; the search follows suit.
        const HueEntry& e = state().table[hue - 1];
        if (e.tableStart == 0 && e.tableEnd == 0)
            continue;
        const int dr = RedOf(e.tableEnd) - r, dg = GreenOf(e.tableEnd) - g, db = BlueOf(e.tableEnd) - b;
        const int dist = dr * dr + dg * dg + db * db;
        if (dist < best) {
            best = dist;
            bestHue = hue;
        }
    }
    return bestHue;
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

} // namespace

int ParseColorText(const char* text)
{
    if (!text)
        return 0;
    int red, green, blue;
    if (text[0] == '#') {
        int v[6] = {};
        // Stop at the terminator: a short text must not be read past its end.
        for (int i = 0; i < 6 && text[1 + i]; ++i)
            v[i] = HexDigit(text[1 + i]);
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
    return ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
}

} // namespace render
