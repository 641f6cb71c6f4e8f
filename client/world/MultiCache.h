// Customised house designs the server sent, kept by house serial and position so that a house
// seen again is rebuilt without asking for its design. The cache outlives the session in the
// character's "Multicache.dat", a text file of version 5.
#pragma once

#include "world/Multi.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct MultiCacheEntry {
    MultiCacheEntry(uint32_t serial, uint32_t revision, int32_t componentCount, int x, int y, int z);

    int32_t ComponentCount() const { return static_cast<int32_t>(components.size()); }

    int32_t usage = 1; // raised by look-ups (at most 50), lowered by every save
    uint32_t serial = 0;
    uint32_t revision = 0; // the server's, raised by every local edit
    int16_t x = 0;         // where the house stood: it only matches a house standing there
    int16_t y = 0;
    int16_t z = 0;
    // Record 0 stands for the house itself.
    std::vector<MultiComponentRecord> components;
};

class MultiCache {
public:
    static constexpr const char* FILE_NAME = "Multicache.dat";
    static constexpr int FILE_VERSION = 5;
    static constexpr int32_t MAX_USAGE = 50;
    // The most components a design message can name; a file entry claiming more is skipped.
    static constexpr int32_t MAX_COMPONENTS = 65536;
    // Serial of Evict that evicts by the eviction rule instead.
    static constexpr uint32_t EVICT_ANY = 0xFFFFFFFFu;

    // The entry of the house with this serial at the house's current position; a hit counts as a
    // use and moves the entry to the front.
    static MultiCacheEntry* Find(uint32_t serial);
    static void Add(std::unique_ptr<MultiCacheEntry> entry, bool atFront);
    // EVICT_ANY: the least-used entry outside the most recently used tenth of the cache (the last
    // entry when all are in it); otherwise the entry of that house at its current position.
    static void Evict(uint32_t serial);
    // Evicts until the cache holds no more than "HouseCacheSize" designs.
    static void Trim();
    // Rebuilds the house from its cached design; false when there is none.
    static bool Apply(uint32_t serial);
    // Local edits of a design, each one revision.
    static void AddComponent(uint32_t serial, const MultiComponentRecord& record);
    static void RemoveComponent(uint32_t serial, const MultiComponentRecord& record);

    // The character's file: read when its settings are restored, written with the window layout.
    static void Load();
    static bool Save();
    // Replaces the cache with the entries of a file's text; malformed lines are skipped.
    static void LoadText(std::string_view text);
    // The file's text (every usage lowered by one on the way).
    static std::string SaveText();
    // "Desktop/<account>/<shard>/<character>/Multicache.dat"; empty without a character.
    static std::string FilePath();

    static void Clear();
    static const std::list<std::unique_ptr<MultiCacheEntry>>& Entries();

    struct State {
        std::list<std::unique_ptr<MultiCacheEntry>> entries; // most recently used first
    };
    static State& state();

private:
    static int32_t sizeLimit();
};
