// What changes the records of the data files without replacing them:
// - the version overlay "verdata.ksd": entries that replace (or, with length 0, delete) single
//   records, plus blocks of animated-art entries (51), hues (52) and fonts (53) that are handed to
//   their tables once at start-up;
// - records the server sends in the direct-server mode, kept in memory and never written into
//   the installation;
// - the per-facet map and static difference lists.
#pragma once

#include "datafiles/CMMF.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct OverlayEntry {
    int32_t offset;
    int32_t length;
    int32_t extra;
};

// The 51/52/53 blocks, parsed and bounds-checked, for the tables that own them.
struct OverlayAnimArt {
    int index; // animated-art entry 0-16383
    uint8_t frames[64];
    uint8_t tail[4]; // the second byte, the frame count, is at most 64
};
struct OverlayHue {
    int index; // hue row 0-2999
    uint16_t colors[32];
    uint16_t tableStart;
    uint16_t tableEnd;
    char name[20]; // last byte 0
};
struct OverlayFontChar {
    uint8_t width, height, extra;
    std::vector<uint16_t> pixels; // width x height
};
// Where the overlay's animated-art, hue and font blocks go: the renderer's tables install their
// own receiver; the base drops them, so the data files load alone (tests, tools).
class OverlayServices {
public:
    virtual ~OverlayServices() = default;
    virtual void animArt(const OverlayAnimArt&) = 0;
    virtual void hue(const OverlayHue&) = 0;
    virtual void font(int /*fontNumber*/, std::vector<OverlayFontChar>&& /*chars*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullOverlayServices : public OverlayServices {
public:
    void animArt(const OverlayAnimArt&) override {}
    void hue(const OverlayHue&) override {}
    void font(int /*fontNumber*/, std::vector<OverlayFontChar>&& /*chars*/) override {}
};

class VersionOverlay {
public:
    static constexpr int ANIM_ART_ENTRIES = 16384;
    static constexpr int HUE_ROWS = 3000;
    static constexpr int MAX_FONTS = 256;
    static constexpr int FONT_CHARS = 224;
    static constexpr int32_t MAX_SERVER_RECORD = 1 << 20;

    // Null restores the base services.
    static void SetServices(OverlayServices* services);
    static OverlayServices& Services();

    // Maps the overlay file and indexes its entries (in place of an earlier file's; the server
    // records stay); bad entries are skipped with a warning.
    bool load(const std::string& path);
    // Forgets the file and the server records.
    void clear();
    bool loaded() const { return m_view != nullptr; }

    // The entry for (file, record): the last one in the file wins.
    const OverlayEntry* find(int file, int32_t record) const;
    const uint8_t* data(const OverlayEntry& e) const { return m_view + e.offset; }

    // Server records (in memory).
    void putServerRecord(int file, int32_t record, int32_t extra, const uint8_t* bytes, int32_t length);
    bool findServerRecord(int file, int32_t record, const uint8_t** bytes, int32_t* length,
                          int32_t* extra) const;
    void forEachServerRecord(int file,
                             const std::function<void(int32_t record, const uint8_t*, int32_t)>& visit) const;

private:
    static uint64_t key(int file, int32_t record)
    {
        return static_cast<uint64_t>(static_cast<uint32_t>(file)) << 32 | static_cast<uint32_t>(record);
    }
    // Forgets the file and its entries; the server records stay.
    void closeFile();
    void applyBlock(int fileId, int32_t blockId, const uint8_t* p, int32_t length);

    std::unique_ptr<CMMF> m_file;
    const uint8_t* m_view = nullptr;
    int64_t m_size = 0;
    std::unordered_map<uint64_t, OverlayEntry> m_entries;
    struct ServerRecord {
        std::vector<uint8_t> bytes;
        int32_t extra;
    };
    std::unordered_map<uint64_t, ServerRecord> m_server;
};

// Difference lists: per facet, block number -> record index in the facet's difference files,
// limited to the first `count` numbers of each list file.
class DiffLists {
public:
    static constexpr int FACETS = 4;
    void setCounts(int facet, int staticCount, int mapCount);
    // Reads "stadifl%d.ksd" and "mapdifl%d.ksd" from `folder`.
    void load(const std::string& folder);
    int staticRecord(int32_t block, int facet) const;
    int mapRecord(int32_t block, int facet) const;

private:
    std::array<int, FACETS> m_staticCount{};
    std::array<int, FACETS> m_mapCount{};
    // Asked for every cell the map reads, and nearly always about a block not in the list.
    std::array<std::unordered_map<int32_t, int32_t>, FACETS> m_static;
    std::array<std::unordered_map<int32_t, int32_t>, FACETS> m_map;
};
