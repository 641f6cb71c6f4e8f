// A whole facet generated at its real size, and the full-size installation built around it: the
// demo installation with facet 0 over its whole 6144 x 4096 cells and the indexes at their full
// entry counts. Everything follows from the seed, so two runs write the same bytes; nothing of it
// is ever committed.
#pragma once

#include "datakit/Installation.h"

#include <cstdint>
#include <vector>

namespace datakit {

struct GeneratedFacetStats {
    int blocksX = 0, blocksY = 0;
    int64_t staticBlocks = 0; // blocks with at least one static
    int64_t statics = 0;
    int mapDiffs = 0, staticDiffs = 0;
    int towns = 0;
};

// The land and statics of facet `facet` (0-3) over its whole size: smooth hills of grass, textured
// dirt slopes and rock tops; forests of trees, scattered barrels and crates, a few walled towns of
// roofed houses; difference lists of some hundred map and statics blocks. Replaces the facet's
// map, statics and difference files in `inst`.
GeneratedFacetStats AddGeneratedFacet(Installation& inst, int facet, uint32_t seed);

// What the generated facet holds, read back from the description (the tests' reference): the
// number of statics in block `block` of the facet's statics file; the difference lists apply on
// top of it only when the client is told their counts.
std::vector<int32_t> GeneratedStaticCounts(const Installation& inst, int facet);

// The indexes of art, gump art, textures, sounds and multis at the entry counts of an installed
// game, the ids past the kit's own records absent.
void SetFullIndexCounts(Installation& inst);

// What turns the demo installation into the full-size one: facet 0 generated and the full indexes.
constexpr uint32_t FULL_SIZE_SEED = 0x5EED0001;
void AddFullSizeData(Installation& inst, uint32_t seed = FULL_SIZE_SEED);

} // namespace datakit
