// The ten remapping tables read from the ".def" files: each maps a 16-bit id (of art, gumps,
// sounds, bodies, corpses or animations) to a list of alternative ids and a hue. A line reads
//     id {alt, alt, ...} hue   # comment
// An entry picks one alternative with the standard generator seeded by the caller's seed, so the
// same seed (an object's serial) always gives the same choice.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// What the tables ask of the layers above: the animation code's body rule and the tile data's
// item flags. The base answers that no body has its own animation set and that no item has
// flags, so the tables load alone (tests, tools).
class DefTableServices {
public:
    virtual ~DefTableServices() = default;
    // Bodies that have their own animation set are never remapped.
    virtual bool bodyHasOwnAnimSet(uint16_t /*body*/) = 0;
    // The tile flags of item row 0-16383, and a change to them.
    virtual uint32_t itemFlags(int /*row*/) = 0;
    virtual void setItemFlags(int /*row*/, uint32_t /*flags*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullDefTableServices : public DefTableServices {
public:
    bool bodyHasOwnAnimSet(uint16_t /*body*/) override { return false; }
    uint32_t itemFlags(int /*row*/) override { return 0; }
    void setItemFlags(int /*row*/, uint32_t /*flags*/) override {}
};

struct ArtTableEntry {
    std::vector<uint16_t> alternatives;
    int32_t hue = 0;
};

// Parses one ".def" line; false for a comment, an empty line or an invalid line.
bool ParseDefLine(const char* line, uint16_t& id, ArtTableEntry& entry);

class ArtTable {
public:
    virtual ~ArtTable() = default;
    virtual void InitTable(const std::string& path);
    virtual bool HasEntry(uint16_t id) const;
    virtual void AddEntry(uint16_t id, const ArtTableEntry& entry);

    uint16_t GetAlternative(uint16_t id, int32_t seed) const;
    const ArtTableEntry* FindEntry(uint16_t id) const;
    int validLines() const { return m_count; }
    const std::string& path() const { return m_path; }

protected:
    std::unordered_map<uint16_t, ArtTableEntry> m_entries;
    // Which ids m_entries holds, by bit: drawing asks for every land tile, and the bit answers
    // without the map's division.
    std::bitset<65536> m_held;
    std::string m_path;
    int m_count = 0;
};

// Sounds that exist in the sound files (an index entry with an offset and more than the 40-byte
// header) are not remapped.
class SoundDefTable : public ArtTable {
public:
    void AddEntry(uint16_t id, const ArtTableEntry& entry) override;
};

// Art that exists in the art files is not remapped. After reading, items whose art is remapped
// to an item without the tile flag 0x40000 lose the flag; the tile data is reached through the
// installed services.
class ArtDefTable : public ArtTable {
public:
    void InitTable(const std::string& path) override;
    void AddEntry(uint16_t id, const ArtTableEntry& entry) override;

    static constexpr int ITEM_ROWS = 16384;
    static constexpr uint32_t FLAG_REMAP_CHECK = 0x40000;
};

class DefTables {
public:
    enum Table { Sound, Gump, Anim1, Anim2, Anim3, Anim4, Art, TextErr, Body, Corpse, COUNT };
    // Reads all ten from the installation folder; true when all ten tables were built.
    static bool Load();
    static void Teardown();
    static ArtTable* Get(Table t);
    static const char* FileName(Table t);

    // Null restores the base services.
    static void SetServices(DefTableServices* services);
    static DefTableServices& Services();
};
