#include "render/HueManager.h"

#include "core/FileManager.h"
#include "core/VTReport.h"
#include "datafiles/VersionOverlay.h"

#include <cstring>
#include <vector>

namespace render {

namespace {

// A hued pixel must never come out transparent, and a stored colour never carries bit 15.
void FixRowColours(HueEntry& e)
{
    for (uint16_t& c : e.colors)
        if (c == 0 || (c & 0x8000))
            c = 1;
}

void FixColours()
{
    for (HueEntry& e : HueManager::state().table)
        FixRowColours(e);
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

void HueManager::ApplyOverlay(const OverlayHue& hue)
{
    if (hue.index < 0 || hue.index >= HUE_ROWS)
        return;
    HueEntry& e = state().table[hue.index];
    std::memcpy(e.colors, hue.colors, sizeof e.colors);
    e.tableStart = hue.tableStart;
    e.tableEnd = hue.tableEnd;
    std::memcpy(e.name, hue.name, sizeof e.name);
    e.name[sizeof e.name - 1] = 0;
    FixRowColours(e);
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

} // namespace render
