/*
 * Builds the ten remapping tables from their ".def" files and answers lookups in them. Load
 * creates each table and lets InitTable parse its file line by line; accepted lines go through the
 * virtual AddEntry, where the sound and art tables turn away ids whose own record exists. Tables
 * and services share one static state. Loading already asks the cache and the services, so both
 * have to be ready before Load.
 */
#include "datafiles/DefTables.h"

#include "config/PlayerFiles.h"
#include "core/ServiceSlot.h"
#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "datafiles/DataFileTable.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// With the terminator counted, fgets takes at most 254 characters at a time; the rest of a longer
// line is parsed as a line of its own.
constexpr size_t LINE_LENGTH = 255;
constexpr int FILE_SOUND_INDEX = 7;
constexpr int FILE_ART_INDEX = 3;
constexpr int FILE_ART = 4;
constexpr int32_t SOUND_HEADER = 40;

const char* const FILE_NAMES[DefTables::COUNT] = {"sound.def", "gump.def",  "anim1.def", "anim2.def",
                                                  "anim3.def", "anim4.def", "art.def",   "texterr.def",
                                                  "body.def",  "corpse.def"};

namespace deftables {

struct State {
    std::unique_ptr<ArtTable> tables[DefTables::COUNT];
    ServiceSlot<DefTableServices, NullDefTableServices> services;
};

State& state()
{
    static State s;
    return s;
}

} // namespace deftables

const char* skipSpace(const char* p)
{
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// A "%hd" number: optional sign and digits, kept in 16 bits.
bool readShort(const char*& p, uint16_t& out)
{
    p = skipSpace(p);
    const char* start = p;
    if (*p == '-' || *p == '+')
        ++p;
    // A digit must follow the sign directly, so the strtol below has something to convert.
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    long v = std::strtol(start, const_cast<char**>(&p), 10);
    // The value wraps to 16 bits: -1 becomes 65535 and 70000 becomes 4464.
    out = static_cast<uint16_t>(v);
    return true;
}

} // namespace

// "100 {200, 300} 5 # x" gives id 100, alternatives 200 and 300, and hue 5. On false, id and entry
// may be partly filled and must not be used.
bool ParseDefLine(const char* line, uint16_t& id, ArtTableEntry& entry)
{
    entry = {};
    const char* p = skipSpace(line);
    if (!*p || *p == '#')
        return false;
    if (!readShort(p, id))
        return false;
    p = skipSpace(p);
    if (*p != '{')
        return false;
    ++p;
    p = skipSpace(p);
    // Empty braces are valid: the entry then has a hue but no alternatives, and GetAlternative
    // returns the id itself.
    if (*p != '}') {
        while (true) {
            uint16_t alt;
            if (!readShort(p, alt))
                return false;
            entry.alternatives.push_back(alt);
            p = skipSpace(p);
            if (*p == ',') {
                ++p;
                continue;
            }
            if (*p == '}')
                break;
            return false;
        }
    }
    ++p;
    // Whatever stands before the hue is passed over, a "#" too: a comment may only follow it.
    while (*p && !std::isdigit(static_cast<unsigned char>(*p)) && *p != '-')
        ++p;
    if (!*p)
        return false;
    char* end = nullptr;
    long hue = std::strtol(p, &end, 10);
    // A "-" without digits after it converts nothing; the line is refused rather than given hue 0.
    if (end == p)
        return false;
    p = skipSpace(end);
    if (*p && *p != '#')
        return false;
    entry.hue = static_cast<int32_t>(hue);
    return true;
}

void ArtTable::InitTable(const std::string& path)
{
    m_count = 0;
    m_path = path;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        VTReport::error("ArtTable::InitTable: File not found: %s", path.c_str());
        return;
    }
    char line[LINE_LENGTH];
    while (std::fgets(line, sizeof line, f)) {
        uint16_t id;
        ArtTableEntry entry;
        if (!ParseDefLine(line, id, entry))
            continue;
        // Counts valid lines, including repeated ids and those AddEntry turns away, so it can
        // exceed the number of entries.
        ++m_count;
        // The first line kept for an id wins; only where HasEntry answers no can a later line
        // replace it.
        if (!HasEntry(id))
            AddEntry(id, entry);
    }
    std::fclose(f);
}

bool ArtTable::HasEntry(uint16_t id) const
{
    // Asked for every land tile drawn, of a table that holds few ids: the body test only for an
    // id it holds.
    if (!m_held[id])
        return false;
    // The body rule is asked at each lookup, not at loading; the entry stays stored and FindEntry
    // still returns it.
    return !(id < 2048 && DefTables::Services().bodyHasOwnAnimSet(id));
}

// Map and bit must change together, since HasEntry reads the bit and FindEntry the map.
void ArtTable::AddEntry(uint16_t id, const ArtTableEntry& entry)
{
    m_entries[id] = entry;
    m_held.set(id);
}

const ArtTableEntry* ArtTable::FindEntry(uint16_t id) const
{
    auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : &it->second;
}

uint16_t ArtTable::GetAlternative(uint16_t id, int32_t seed) const
{
    if (!HasEntry(id))
        return id;
    const ArtTableEntry* e = FindEntry(id);
    if (!e || e->alternatives.empty())
        return id;
    // This reseeds the process-wide generator, so other users of rand() are restarted too. With
    // three alternatives, a draw of 10 picks index 1.
    std::srand(static_cast<unsigned>(seed));
    return e->alternatives[static_cast<size_t>(std::rand()) % e->alternatives.size()];
}

void SoundDefTable::AddEntry(uint16_t id, const ArtTableEntry& entry)
{
    if (const uint8_t* p = CDHDCache::GetFixedRecord(FILE_SOUND_INDEX, id)) {
        IndexEntry e = ReadIndexEntry(p);
        // A length of 40 is a header without sound, so the remapping is kept; from 41 on the sound
        // itself is used.
        if (e.offset != -1 && e.length > SOUND_HEADER)
            return;
    }
    ArtTable::AddEntry(id, entry);
}

void ArtDefTable::AddEntry(uint16_t id, const ArtTableEntry& entry)
{
    int32_t length = 0;
    if (CDHDCache::GetCacheItem(FILE_ART_INDEX, FILE_ART, id, &length, nullptr) && length > 0)
        return;
    ArtTable::AddEntry(id, entry);
}

// The base reader calls this class's AddEntry, so the flag pass below sees remappings only for art
// that was not found.
void ArtDefTable::InitTable(const std::string& path)
{
    ArtTable::InitTable(path);
    DefTableServices& services = DefTables::Services();
    for (int row = 0; row < ITEM_ROWS; ++row) {
        uint32_t flags = services.itemFlags(row);
        if (!(flags & FLAG_REMAP_CHECK))
            continue;
        // Item art follows 0x4000 land ids: row 5 is art 0x4005.
        uint16_t art = static_cast<uint16_t>(0x4000 + row);
        // The fixed seed settles on one alternative per row; where an entry lists several, the
        // others are not compared.
        uint16_t alt = GetAlternative(art, 0);
        // Only another item's art has a row to compare with; ids past the item rows name none.
        if (alt == art || alt < 0x4000 || alt >= 0x4000 + ITEM_ROWS)
            continue;
        if (!(services.itemFlags(alt - 0x4000) & FLAG_REMAP_CHECK))
            services.setItemFlags(row, flags & ~FLAG_REMAP_CHECK);
    }
}

// A missing file leaves its table empty and does not change the result. Loading again destroys the
// earlier tables, so pointers from Get must not be kept across it.
bool DefTables::Load()
{
    for (int t = 0; t < COUNT; ++t) {
        if (t == Sound)
            deftables::state().tables[t] = std::make_unique<SoundDefTable>();
        else if (t == Art)
            deftables::state().tables[t] = std::make_unique<ArtDefTable>();
        else
            deftables::state().tables[t] = std::make_unique<ArtTable>();
        deftables::state().tables[t]->InitTable(get_HDpath(FILE_NAMES[t]));
    }
    return true;
}

void DefTables::Teardown()
{
    for (auto& t : deftables::state().tables)
        t.reset();
}

// Null for a number out of range, before Load and after Teardown.
ArtTable* DefTables::Get(Table t)
{
    return t >= 0 && t < COUNT ? deftables::state().tables[t].get() : nullptr;
}

const char* DefTables::FileName(Table t)
{
    return t >= 0 && t < COUNT ? FILE_NAMES[t] : "";
}

void DefTables::SetServices(DefTableServices* services)
{
    deftables::state().services.install(services);
}

DefTableServices& DefTables::Services()
{
    return deftables::state().services.get();
}
