/*
 * Generates a whole facet from a seed: terrain, statics, their index and the difference files,
 * stored in the installation as whole files. FacetGenerator draws its noise lattices and towns in
 * the constructor, then write() walks the blocks in file order, deriving heights first and placing
 * statics on them. Everything comes from hashes of the seed and a position or counter, so a block
 * can be computed again on its own, which the difference files rely on. The remaining functions
 * count statics back from the index and enlarge the index files.
 */
#include "datakit/FullSizeFacet.h"

#include "datafiles/DataFileTable.h"
#include "datakit/ArtEncoders.h"
#include "datakit/CoreFormats.h"
#include "datakit/WorldDemo.h"
#include "datakit/WorldFormats.h"
#include "world/Facets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace datakit {

namespace {

using W = DemoWorld;

constexpr size_t BLOCK_BYTES = MAP_BLOCK_SIZE;
// Size of one static record, used to turn an index entry's length into a count.
constexpr size_t STATIC_BYTES = 7;
constexpr int TOWN_BLOCKS = 6; // a town is 6 x 6 blocks of houses
// One town for this many cells, rounded down but at least one: 6000 x 4000 cells give 8.
constexpr int64_t CELLS_A_TOWN = 3000000;
constexpr int MAP_DIFFS = 300;
constexpr int STATIC_DIFFS = 200;

uint32_t mix(uint32_t seed, uint32_t a, uint32_t b)
{
    // Different odd multipliers keep (1, 2) and (2, 1) apart. All arithmetic is unsigned, so
    // overflow wraps and the result is the same everywhere.
    uint32_t h = seed ^ (a * 0x9E3779B1u) ^ (b * 0x85EBCA77u);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// 0 to 1 from the hash.
float unit(uint32_t h)
{
    // A float holds 24 bits exactly, so the largest result is 16777215 / 16777216 and 1 is never
    // reached.
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

using Cells = std::array<MapCellDesc, 64>;

// An index entry at the end of `index`: absent (offset -1) when the record has no bytes.
void putIndexEntry(Bytes& index, size_t offset, size_t length)
{
    PutLE32(index, length ? static_cast<uint32_t>(offset) : 0xFFFFFFFFu);
    PutLE32(index, static_cast<uint32_t>(length));
    PutLE32(index, 0);
}

// Smooth value noise: random values on a lattice of `spacing` cells, eased between lattice points.
// The lattice and each row's and column's lattice point and eased fraction are drawn once, so
// each cell costs an interpolation, not four hashes, two divisions and two easings.
class ValueNoise {
public:
    // The two extra lattice points are needed because at() also reads the next column and row: for
    // the last cell, that neighbour may be at width / spacing + 1.
    ValueNoise(uint32_t seed, int width, int height, int spacing)
        : m_columns(width / spacing + 2), m_rows(height / spacing + 2),
          m_values(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows)),
          m_xs(axis(width, spacing)), m_ys(axis(height, spacing))
    {
        for (int j = 0; j < m_rows; ++j)
            for (int i = 0; i < m_columns; ++i)
                m_values[static_cast<size_t>(j) * static_cast<size_t>(m_columns) + static_cast<size_t>(i)] =
                    unit(mix(seed, static_cast<uint32_t>(i), static_cast<uint32_t>(j)));
    }

    // Returns 0 to 1 for a cell inside the given width and height; there is no range check. It
    // blends the four surrounding lattice values, first along x, then along y.
    float at(int x, int y) const
    {
        const Step sx = m_xs[static_cast<size_t>(x)], sy = m_ys[static_cast<size_t>(y)];
        const float* row = m_values.data() + static_cast<size_t>(sy.lattice) * static_cast<size_t>(m_columns) +
                           static_cast<size_t>(sx.lattice);
        const float a = row[0], b = row[1], c = row[m_columns], d = row[m_columns + 1];
        const float top = a + (b - a) * sx.eased, bottom = c + (d - c) * sx.eased;
        return top + (bottom - top) * sy.eased;
    }

private:
    // For one coordinate, the lattice point at or before it and the eased fraction of the way to
    // the next.
    struct Step {
        int lattice;
        float eased;
    };

    // The slope is zero at 0 and 1, so neighbouring lattice squares join without a crease; 0.25
    // becomes about 0.156 and 0.5 stays 0.5.
    static float ease(float t) { return t * t * (3.0f - 2.0f * t); }

    // With spacing 96, cell 100 gets lattice point 1 and the eased form of 4 / 96.
    static std::vector<Step> axis(int length, int spacing)
    {
        std::vector<Step> steps(static_cast<size_t>(length));
        for (int n = 0; n < length; ++n)
            steps[static_cast<size_t>(n)] = {
                n / spacing, ease(static_cast<float>(n % spacing) / static_cast<float>(spacing))};
        return steps;
    }

    // Members are initialised in this order; the size of m_values needs both counts first.
    int m_columns, m_rows;
    std::vector<float> m_values;
    std::vector<Step> m_xs, m_ys;
};

// A square of whole blocks, placed by block coordinates. The far edges are exclusive: bx = 2
// covers x from 16 to 63.
struct Town {
    int bx, by; // first block
    bool contains(int x, int y) const
    {
        return x >= bx * 8 && x < (bx + TOWN_BLOCKS) * 8 && y >= by * 8 && y < (by + TOWN_BLOCKS) * 8;
    }
};

// Holds all that is needed to compute any block of one facet. Nothing changes after the
// constructor, so the const helpers give the same answer in whatever order they are called.
class FacetGenerator {
public:
    // Each use of the seed adds its own number (1 to 6 and 8), so that hills, woods, towns and
    // picked blocks do not follow one another's pattern.
    FacetGenerator(int facet, uint32_t seed)
        : m_facet(facet), m_info(GetFacetInfo(facet)), m_seed(seed), m_width(m_info.width),
          m_height(m_info.height), m_blocksX(m_width / 8), m_blocksY(m_height / 8),
          m_hills(seed + 1, m_width, m_height, 96), m_bumps(seed + 2, m_width, m_height, 12),
          m_woods(seed + 3, m_width, m_height, 48)
    {
        const int64_t count = std::max<int64_t>(1, int64_t{m_width} * m_height / CELLS_A_TOWN);
        for (int64_t n = 0; n < count; ++n) {
            const uint32_t h = mix(seed + 4, static_cast<uint32_t>(n), 0);
            // Towns stay inside the wrap area and clear of its edges.
            const int spanX = std::max(1, m_info.RWRAP / 8 - TOWN_BLOCKS - 4);
            // With first blocks starting at 2, the 4 subtracted here leaves three free blocks
            // between a town and the far edge, unless the area is so small that the span is raised
            // to 1.
            const int spanY = std::max(1, m_info.BWRAP / 8 - TOWN_BLOCKS - 4);
            // The two axes use different bits of one hash. Towns are not kept apart and may
            // overlap.
            m_towns.push_back({2 + static_cast<int>(h % static_cast<uint32_t>(spanX)),
                               2 + static_cast<int>((h >> 12) % static_cast<uint32_t>(spanY))});
        }
    }

    GeneratedFacetStats write(Installation& inst)
    {
        GeneratedFacetStats stats;
        stats.blocksX = m_blocksX;
        stats.blocksY = m_blocksY;
        stats.towns = static_cast<int>(m_towns.size());
        const size_t blocks = static_cast<size_t>(m_blocksX) * static_cast<size_t>(m_blocksY);
        Bytes map(blocks * BLOCK_BYTES), index, statics;
        index.reserve(blocks * INDEX_ENTRY_SIZE);
        statics.reserve(blocks * 24);
        std::vector<StaticDesc> placed;
        // Blocks are numbered column by column, and the index is only appended to, so bx must be
        // the outer loop for entry n to describe block n.
        for (int bx = 0; bx < m_blocksX; ++bx) {
            for (int by = 0; by < m_blocksY; ++by) {
                const Cells cells = blockCells(bx, by);
                const int32_t block = bx * m_blocksY + by;
                PutMapBlockCells(map.data() + static_cast<size_t>(block) * BLOCK_BYTES, block, cells);
                placed.clear();
                addStatics(placed, bx, by, cells);
                // The start has to be noted before the run is appended; the growth of the buffer
                // is then the run's length, 0 for a block without statics.
                const size_t runAt = statics.size();
                AppendStaticsRun(statics, placed);
                putIndexEntry(index, runAt, statics.size() - runAt);
                if (!placed.empty()) {
                    ++stats.staticBlocks;
                    stats.statics += static_cast<int64_t>(placed.size());
                }
            }
        }
        // The counts of statics above cover the base files only; replaced blocks are reported
        // separately.
        stats.mapDiffs = addMapDiffs(inst);
        stats.staticDiffs = addStaticDiffs(inst);
        inst.setWholeFile(m_info.mapFile, std::move(map));
        inst.setWholeFile(m_info.staticsIndexFile, std::move(index));
        inst.setWholeFile(m_info.staticsFile, std::move(statics));
        return stats;
    }

private:
    // The pointer stays valid because the list of towns is not changed after construction. Where
    // towns overlap, the first is returned.
    const Town* townAt(int x, int y) const
    {
        for (const Town& t : m_towns)
            if (t.contains(x, y))
                return &t;
        return nullptr;
    }

    // Lowland is level at 0; hills rise from it in smooth slopes with small bumps. Towns are
    // level, at 0.
    int8_t hillHeight(int x, int y) const
    {
        // The sum lies between -45 and 53, and everything below 0 is flattened into lowland. Hills
        // 0.4 and bumps 0.5 give -5, so 0; hills 0.8 with the same bumps give 31, a dirt slope.
        // Heights thus fit int8_t with room for the extra step of the map differences.
        const float h = m_hills.at(x, y) * 90.0f + m_bumps.at(x, y) * 8.0f - 45.0f;
        return static_cast<int8_t>(std::clamp(static_cast<int>(std::lround(h)), 0, 80));
    }

    // Grass on level ground (drawn flat), textured dirt on slopes (stretched), rock on the tops.
    static uint16_t landFor(int8_t z)
    {
        if (z == 0)
            return static_cast<uint16_t>(W::LAND_GRASS);
        return static_cast<uint16_t>(z > 40 ? W::LAND_ROCK : W::LAND_DIRT);
    }

    // The 64 cells of a block, index (y mod 8) x 8 + (x mod 8).
    Cells blockCells(int bx, int by) const
    {
        // Testing the first cell is enough to decide for the whole block. Cell 19, for example, is
        // x 3, y 2 within it.
        Cells cells{};
        // Towns are made of whole blocks.
        const bool town = townAt(bx * 8, by * 8) != nullptr;
        for (int c = 0; c < 64; ++c) {
            const int8_t z = town ? 0 : hillHeight(bx * 8 + c % 8, by * 8 + c / 8);
            cells[static_cast<size_t>(c)] = {landFor(z), z};
        }
        return cells;
    }

    // cx and cy are positions within the block, 0 to 7, not facet coordinates.
    static void putStatic(std::vector<StaticDesc>& out, int graphic, int cx, int cy, int z, uint16_t hue = 0)
    {
        out.push_back({static_cast<uint16_t>(graphic), static_cast<uint8_t>(cx), static_cast<uint8_t>(cy),
                       static_cast<int8_t>(z), hue});
    }

    static int cellZ(const Cells& cells, int cx, int cy) { return cells[static_cast<size_t>(cy * 8 + cx)].z; }

    // A town block is one house: walls round the block's inner 6 x 6 cells with a door, a floor,
    // a roof over it and a lamp outside. Elsewhere, trees where the woods are thick and now and
    // then a barrel or a crate.
    void addStatics(std::vector<StaticDesc>& out, int bx, int by, const Cells& block) const
    {
        if (townAt(bx * 8, by * 8)) {
            for (int cy = 1; cy <= 6; ++cy) {
                for (int cx = 1; cx <= 6; ++cx) {
                    const bool border = cx == 1 || cx == 6 || cy == 1 || cy == 6;
                    // The door is the gap at (3, 6), where floor replaces wall. A house has 19
                    // walls, 17 floors and 36 roof pieces, with the lamp 73 statics.
                    putStatic(out, border && !(cx == 3 && cy == 6) ? W::WALL : W::FLOOR, cx, cy, 0);
                    putStatic(out, W::ROOF, cx, cy, W::ROOF_Z);
                }
            }
            putStatic(out, W::LAMP, 0, 7, 0);
            return;
        }
        for (int cy = 0; cy < 8; ++cy) {
            for (int cx = 0; cx < 8; ++cx) {
                const int x = bx * 8 + cx, y = by * 8 + cy;
                // Hashing facet coordinates makes a cell's statics independent of the order in
                // which blocks are visited.
                const uint32_t h = mix(m_seed + 5, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                const float chance = unit(h);
                const int z = cellZ(block, cx, cy);
                // The two chance ranges do not meet, so a cell gets a tree or a container, never
                // both. Woods cover only part of the land, while about one cell in 125 outside
                // towns gets a container.
                if (m_woods.at(x, y) > 0.62f && chance < 0.18f) {
                    putStatic(out, W::TRUNK, cx, cy, z);
                    putStatic(out, W::LEAVES, cx, cy, z);
                } else if (chance > 0.992f) {
                    // unit() drops the low 8 bits of the hash, so kind and hue can use bits 0 and
                    // 1 without being tied to the chance.
                    putStatic(out, (h & 1) ? W::BARREL : W::CRATE, cx, cy, z, (h & 2) ? W::BARREL_HUE : 0);
                }
            }
        }
    }

    // Blocks picked from the seed, each once, inside the facet.
    std::vector<int32_t> pickBlocks(uint32_t salt, int count) const
    {
        std::vector<int32_t> picked;
        std::set<int32_t> seen;
        const uint32_t blocks = static_cast<uint32_t>(m_blocksX) * static_cast<uint32_t>(m_blocksY);
        // Duplicates are skipped, and the number of tries is limited to four times the count so
        // that a small facet cannot loop forever. The result may therefore be shorter than asked,
        // and it is in drawn order, not sorted.
        for (uint32_t n = 0; static_cast<int>(picked.size()) < count && n < 4u * static_cast<uint32_t>(count);
             ++n) {
            const int32_t block = static_cast<int32_t>(mix(m_seed + salt, n, 7) % blocks);
            if (seen.insert(block).second)
                picked.push_back(block);
        }
        return picked;
    }

    // Replaced blocks: the same heights one step up, all of it dirt.
    int addMapDiffs(Installation& inst) const
    {
        const std::vector<int32_t> blocks = pickBlocks(6, MAP_DIFFS);
        Bytes diff;
        for (int32_t block : blocks) {
            // Undoes the block numbering: with 512 blocks in a column, block 1030 is bx 2, by 6.
            Cells cells = blockCells(block / m_blocksY, block % m_blocksY);
            for (MapCellDesc& cell : cells)
                cell = {static_cast<uint16_t>(W::LAND_DIRT), static_cast<int8_t>(cell.z + 1)};
            const Bytes bytes = MapBlockCells(block, cells);
            // Blocks are appended in the order of the list written below; position alone ties a
            // replaced block to its number.
            diff.insert(diff.end(), bytes.begin(), bytes.end());
        }
        inst.setWholeFile(m_info.mapDiffFile, std::move(diff));
        inst.addFile(listName("mapdifl", m_facet), DiffList(blocks));
        return static_cast<int>(blocks.size());
    }

    // Replaced statics: a lamp and a crate on the ground of the block.
    int addStaticDiffs(Installation& inst) const
    {
        const std::vector<int32_t> blocks = pickBlocks(8, STATIC_DIFFS);
        Bytes index, data;
        for (int32_t block : blocks) {
            const Cells cells = blockCells(block / m_blocksY, block % m_blocksY);
            std::vector<StaticDesc> placed;
            putStatic(placed, W::LAMP, 2, 2, cellZ(cells, 2, 2));
            putStatic(placed, W::CRATE, 5, 4, cellZ(cells, 5, 4));
            const Bytes run = StaticsRun(placed);
            // Must come before the insert, while the size of data is still this run's offset.
            // Entry n belongs to the n-th block of the list, not to block n.
            putIndexEntry(index, data.size(), run.size());
            data.insert(data.end(), run.begin(), run.end());
        }
        inst.setWholeFile(m_info.staticsDiffIndexFile, std::move(index));
        inst.setWholeFile(m_info.staticsDiffFile, std::move(data));
        inst.addFile(listName("stadifl", m_facet), DiffList(blocks));
        return static_cast<int>(blocks.size());
    }

    static std::string listName(const char* stem, int facet) { return stem + std::to_string(facet) + ".ksd"; }

    int m_facet;
    // A reference, so the facet table's entry has to outlive the generator.
    const FacetInfo& m_info;
    uint32_t m_seed;
    // Declared before the noise fields because those are built from the width and height.
    int m_width, m_height, m_blocksX, m_blocksY;
    ValueNoise m_hills, m_bumps, m_woods;
    std::vector<Town> m_towns;
};

} // namespace

// An id that is not valid leaves the installation untouched and returns empty stats.
GeneratedFacetStats AddGeneratedFacet(Installation& inst, int facet, uint32_t seed)
{
    if (!IsValidFacetId(facet))
        return {};
    return FacetGenerator(facet, seed).write(inst);
}

// Gives one count per block in file order, or an empty list if the facet's index was not stored as
// a whole file. The facet id is not checked here.
std::vector<int32_t> GeneratedStaticCounts(const Installation& inst, int facet)
{
    std::vector<int32_t> counts;
    const Bytes* index = inst.wholeFile(GetFacetInfo(facet).staticsIndexFile);
    if (!index)
        return counts;
    counts.resize(index->size() / INDEX_ENTRY_SIZE);
    for (size_t n = 0; n < counts.size(); ++n) {
        const IndexEntry e = ReadIndexEntry(index->data() + n * INDEX_ENTRY_SIZE);
        // Absent entries have offset -1 and count as 0; a town block of 511 bytes gives 73.
        counts[n] = e.offset < 0 ? 0 : e.length / static_cast<int32_t>(STATIC_BYTES);
    }
    return counts;
}

void SetFullIndexCounts(Installation& inst)
{
    // Land and item art, gump art, textures, sounds and multis as an installed game numbers them.
    const std::pair<int, int32_t> counts[] = {
        {3, 0x8000}, {11, 0x10000}, {9, 0x4000}, {7, 0x1000}, {13, 0x2000}};
    for (auto [indexFile, count] : counts)
        inst.setIndexCount(indexFile, count);
}

// Only facet 0 is generated; the same seed gives the same data.
void AddFullSizeData(Installation& inst, uint32_t seed)
{
    AddGeneratedFacet(inst, 0, seed);
    SetFullIndexCounts(inst);
}

} // namespace datakit
