/*
 * Collects replacements for data-file records from two sources: a mapped overlay file and records
 * sent by the server. Loading the file walks its entry table once; entries for indexed data files
 * are only remembered, for find to return later, while animated art, hues and fonts are decoded at
 * once and passed to the installed services, which therefore have to be in place before load.
 * Server records are copied into a map of their own that outlives a reload and is emptied by
 * clear. DiffLists separately maps block numbers to positions in the per-facet difference lists,
 * and needs its counts set before it loads.
 */
#include "datafiles/VersionOverlay.h"

#include "core/ServiceSlot.h"
#include "core/VTReport.h"
#include "datafiles/DataFileTable.h"

#include <cstdio>
#include <cstring>

namespace {

namespace versionoverlay {

struct State {
    ServiceSlot<OverlayServices, NullOverlayServices> services;
};

// The slot is built on the first call, so it can be used during static initialisation elsewhere.
State& state()
{
    static State s;
    return s;
}

} // namespace versionoverlay

// An entry is five 32-bit values: file id, block id and the three that fill an OverlayEntry.
constexpr int32_t ENTRY_SIZE = 20;
constexpr int FILE_ANIM_ART = 51;
constexpr int FILE_HUES = 52;
constexpr int FILE_FONT = 53;
constexpr int32_t ANIM_RECORD = 68;
// 32 colours of 2 bytes, two 16-bit table bounds and a 20-byte name: 64 + 4 + 20 = 88.
constexpr int32_t HUE_RECORD = 88;

uint16_t le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

} // namespace

void VersionOverlay::clear()
{
    closeFile();
    m_server.clear();
}

// The entries go together with the mapping, because their offsets mean nothing without it.
void VersionOverlay::closeFile()
{
    m_entries.clear();
    m_file.reset();
    m_view = nullptr;
    m_size = 0;
}

bool VersionOverlay::load(const std::string& path)
{
    // The server's records stay, whatever becomes of the file: they were read before it, at
    // start-up.
    closeFile();
    VTReport::print("LoadVersionFile(): mapping file '%s'.\n", "verdata.ksd");
    m_file = std::make_unique<CMMF>(path.c_str());
    m_view = m_file->Open(true);
    if (!m_view) {
        m_file.reset();
        return false;
    }
    m_size = m_file->size();
    if (m_size < 4) {
        VTReport::warning("LoadVersionFile(): '%s' is too short for its entry count; no overlay.\n",
                          path.c_str());
        closeFile();
        return false;
    }
    int32_t count = ReadLE32(m_view);
    // Whole entries that fit after the 4-byte count. A file of 64 bytes has room for (64 - 4) / 20
    // = 3, so a count of 5 is cut to 3 and the loop never reads an entry beyond the mapping.
    int64_t room = (m_size - 4) / ENTRY_SIZE;
    if (count < 0 || count > room) {
        VTReport::warning(
            "LoadVersionFile(): entry count %d does not fit the file (room for %d); reading %d.\n", count,
            static_cast<int>(room), count < 0 ? 0 : static_cast<int>(room));
        count = count < 0 ? 0 : static_cast<int32_t>(room);
    }
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* e = m_view + 4 + static_cast<int64_t>(i) * ENTRY_SIZE;
        int32_t fileId = ReadLE32(e);
        int32_t blockId = ReadLE32(e + 4);
        OverlayEntry entry{ReadLE32(e + 8), ReadLE32(e + 12), ReadLE32(e + 16)};
        // A deletion carries no data, so whatever its offset says is never read; it is kept at 0
        // so that no entry the overlay hands out points outside the file.
        if (entry.length == 0 && fileId >= 0 && fileId < NUM_DATA_FILES)
            entry.offset = 0;
        // The offset is checked first, then the length against what remains, so no sum is formed
        // that could overflow. In a file of 1000 bytes, offset 900 with length 100 passes and
        // length 101 is skipped.
        if (entry.offset < 0 || entry.length < 0 || entry.offset > m_size ||
            entry.length > m_size - entry.offset) {
            VTReport::warning(
                "LoadVersionFile(): entry %d (file %d, block %d) points outside the file; skipped.\n", i,
                fileId, blockId);
            continue;
        }
        // A file of fixed records is read a whole record at a time, so a shorter replacement
        // would be read past its end.
        if (fileId >= 0 && fileId < NUM_DATA_FILES && entry.length > 0 &&
            entry.length < DataFileTable[fileId].recordSize) {
            VTReport::warning(
                "LoadVersionFile(): entry %d (file %d, block %d) is %d bytes, shorter than a record of "
                "%d; skipped.\n",
                i, fileId, blockId, entry.length, DataFileTable[fileId].recordSize);
            continue;
        }
        if (fileId >= 0 && fileId < NUM_DATA_FILES) {
            // A later entry for the same file and block replaces an earlier one. An entry of
            // length 0 is stored too, so that find can report the deletion.
            m_entries[key(fileId, blockId)] = entry;
        } else if (fileId == FILE_ANIM_ART || fileId == FILE_HUES || fileId == FILE_FONT) {
            applyBlock(fileId, blockId, m_view + entry.offset, entry.length);
        }
    }
    // Skipped entries do not make the load fail; the remaining ones are in use.
    return true;
}

void VersionOverlay::SetServices(OverlayServices* services)
{
    versionoverlay::state().services.install(services);
}

OverlayServices& VersionOverlay::Services()
{
    return versionoverlay::state().services.get();
}

// Decodes one block and hands the result to the services. The caller has already checked that p
// and length lie inside the file; the checks here are about the block's own layout. Blocks with an
// id out of range are dropped silently, short ones with a warning.
void VersionOverlay::applyBlock(int fileId, int32_t blockId, const uint8_t* p, int32_t length)
{
    OverlayServices& services = Services();
    if (fileId == FILE_ANIM_ART) {
        if (blockId < 0 || blockId >= ANIM_ART_ENTRIES / 8)
            return;
        // Four leading bytes, which are not used, then eight records: 4 + 8 * 68 = 548 bytes at
        // least. Block 2 supplies indexes 16 to 23.
        if (length < 4 + 8 * ANIM_RECORD) {
            VTReport::warning("LoadVersionFile(): animated-art block %d is %d bytes, too short; skipped.\n",
                              blockId, length);
            return;
        }
        for (int r = 0; r < 8; ++r) {
            const uint8_t* rec = p + 4 + r * ANIM_RECORD;
            OverlayAnimArt a{};
            a.index = blockId * 8 + r;
            std::memcpy(a.frames, rec, 64);
            std::memcpy(a.tail, rec + 64, 4);
            if (a.tail[1] > 64)
                a.tail[1] = 64;
            services.animArt(a);
        }
    } else if (fileId == FILE_HUES) {
        // Compared by block, never by row: the id comes from the file and times 8 may overflow.
        if (blockId < 0 || blockId >= (HUE_ROWS + 7) / 8)
            return;
        if (length < 4 + 8 * HUE_RECORD) {
            VTReport::warning("LoadVersionFile(): hue block %d is %d bytes, too short; skipped.\n", blockId,
                              length);
            return;
        }
        // The block limit above is rounded up, so the last block may be only partly in use, and
        // the second condition stops at the final row. With 20 rows, block 2 would supply rows 16
        // to 19. All eight records must still be present in the data.
        for (int r = 0; r < 8 && blockId * 8 + r < HUE_ROWS; ++r) {
            const uint8_t* rec = p + 4 + r * HUE_RECORD;
            OverlayHue hue{};
            hue.index = blockId * 8 + r;
            for (int c = 0; c < 32; ++c)
                hue.colors[c] = le16(rec + 2 * c);
            hue.tableStart = le16(rec + 64);
            hue.tableEnd = le16(rec + 66);
            std::memcpy(hue.name, rec + 68, 20);
            // The file's name may fill all 20 bytes, so the last one is given up for the
            // terminator.
            hue.name[19] = 0;
            services.hue(hue);
        }
    } else if (fileId == FILE_FONT) {
        if (blockId < 0 || blockId >= MAX_FONTS)
            return;
        // Characters are gathered first and handed over together, so a font that ends early
        // replaces nothing. Unlike the other two kinds, the data starts at p without four leading
        // bytes.
        std::vector<OverlayFontChar> chars;
        int64_t off = 0;
        for (int c = 0; c < FONT_CHARS; ++c) {
            if (length - off < 3) {
                VTReport::warning("LoadVersionFile(): font %d ends inside character %d; skipped.\n", blockId,
                                  c);
                return;
            }
            OverlayFontChar ch;
            ch.width = p[off];
            ch.height = p[off + 1];
            ch.extra = p[off + 2];
            off += 3;
            // Pixels take 2 bytes each: a character of 8 by 10 has 160 bytes after its 3-byte
            // head, and the next one starts 163 bytes further on. A width or height of 0 leaves
            // just the head.
            int64_t bytes = 2LL * ch.width * ch.height;
            if (length - off < bytes) {
                VTReport::warning("LoadVersionFile(): font %d ends inside character %d; skipped.\n", blockId,
                                  c);
                return;
            }
            ch.pixels.resize(static_cast<size_t>(ch.width) * ch.height);
            for (size_t i = 0; i < ch.pixels.size(); ++i)
                ch.pixels[i] = le16(p + off + 2 * static_cast<int64_t>(i));
            off += bytes;
            chars.push_back(std::move(ch));
        }
        services.font(blockId, std::move(chars));
    }
}

// Looks at the file's entries only, not at the server's records. Null means there is no
// replacement, whereas an entry of length 0 is a deletion. The pointer does not outlast the next
// load or clear.
const OverlayEntry* VersionOverlay::find(int file, int32_t record) const
{
    if (m_entries.empty())
        return nullptr;
    auto it = m_entries.find(key(file, record));
    return it == m_entries.end() ? nullptr : &it->second;
}

// Copies the bytes, so the caller's buffer may go afterwards. An earlier record under the same key
// is overwritten, which can invalidate pointers that findServerRecord gave out for it. A length of
// 0 or less stores an empty record.
void VersionOverlay::putServerRecord(int file, int32_t record, int32_t extra, const uint8_t* bytes,
                                     int32_t length)
{
    ServerRecord& r = m_server[key(file, record)];
    r.bytes.assign(bytes, bytes + (length > 0 ? length : 0));
    r.extra = extra;
}

// An empty record still counts as found: the result is true, with null bytes and length 0. When
// nothing is found the output arguments are left untouched.
bool VersionOverlay::findServerRecord(int file, int32_t record, const uint8_t** bytes, int32_t* length,
                                      int32_t* extra) const
{
    if (m_server.empty())
        return false;
    auto it = m_server.find(key(file, record));
    if (it == m_server.end())
        return false;
    *bytes = it->second.bytes.empty() ? nullptr : it->second.bytes.data();
    *length = static_cast<int32_t>(it->second.bytes.size());
    *extra = it->second.extra;
    return true;
}

void VersionOverlay::forEachServerRecord(
    int file, const std::function<void(int32_t record, const uint8_t*, int32_t)>& visit) const
{
    // The upper half of the key is the file and the lower half the record, so file 3, record 5 has
    // the key 0x300000005. The whole map is scanned for one file.
    for (const auto& [k, r] : m_server)
        if (static_cast<int>(k >> 32) == file)
            visit(static_cast<int32_t>(k & 0xFFFFFFFFu), r.bytes.data(),
                  static_cast<int32_t>(r.bytes.size()));
}

// The counts limit how many list entries load reads, so a change takes effect only at the next
// load. Negative counts become 0.
void DiffLists::setCounts(int facet, int staticCount, int mapCount)
{
    if (facet < 0 || facet >= FACETS)
        return;
    m_staticCount[static_cast<size_t>(facet)] = staticCount < 0 ? 0 : staticCount;
    m_mapCount[static_cast<size_t>(facet)] = mapCount < 0 ? 0 : mapCount;
}

// The file names are appended directly, so folder has to end with its separator. A list that
// cannot be opened leaves its map empty.
void DiffLists::load(const std::string& folder)
{
    auto readList = [&](const char* pattern, int facet, int count,
                        std::unordered_map<int32_t, int32_t>& out) {
        out.clear();
        char name[32];
        std::snprintf(name, sizeof name, pattern, facet);
        FILE* f = std::fopen((folder + name).c_str(), "rb");
        if (!f)
            return;
        uint8_t b[4];
        // The position in the list is the record number. A list of 40, 7, 40 gives 7 -> 1 and 40
        // -> 2, as the last mention wins. A file shorter than count simply ends the list.
        for (int32_t n = 0; n < count && std::fread(b, 1, 4, f) == 4; ++n)
            out[ReadLE32(b)] = n;
        std::fclose(f);
    };
    for (int facet = 0; facet < FACETS; ++facet) {
        size_t i = static_cast<size_t>(facet);
        readList("stadifl%d.ksd", facet, m_staticCount[i], m_static[i]);
        readList("mapdifl%d.ksd", facet, m_mapCount[i], m_map[i]);
    }
}

// The result is the block's position in the facet's list. Both an unlisted block and an invalid
// facet give -1, but only the latter is logged.
int DiffLists::staticRecord(int32_t block, int facet) const
{
    if (facet < 0 || facet >= FACETS) {
        VTReport::error("CDHDCache::ChunkUsesStaticDiff: facet %d is not a valid facet.\n", facet);
        return -1;
    }
    auto& m = m_static[static_cast<size_t>(facet)];
    auto it = m.find(block);
    return it == m.end() ? -1 : it->second;
}

int DiffLists::mapRecord(int32_t block, int facet) const
{
    if (facet < 0 || facet >= FACETS) {
        VTReport::error("CDHDCache::ChunkUsesMapDiff: facet %d is not a valid facet.\n", facet);
        return -1;
    }
    auto& m = m_map[static_cast<size_t>(facet)];
    auto it = m.find(block);
    return it == m.end() ? -1 : it->second;
}
