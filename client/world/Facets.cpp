/*
 * Answers questions about a facet's size, wrap limits and data files from one fixed table, and
 * holds the number of the current facet. The number-reading accessors go through checkedRow, which
 * logs a bad id and still hands back the "Unknown" row. GetFacetInfo and GetNameByFacetId use the
 * same row silently. SetCurrentFacet refuses a bad id, so the stored facet is always a real one.
 */
#include "world/Facets.h"

#include "core/VTReport.h"
#include "world/FeatureFlags.h"

#include <cstring>

namespace {

// The row number is the facet id, so the order matters. The extra last row answers bad ids with
// zero sizes and file numbers of -1.
const FacetInfo FACETS[FACET_COUNT + 1] = {
    {"Vandrel", 6144, 4096, 5120, 4096, 2, 1, 25, 18, 17, 0, 1},
    {"Lumeth", 6144, 4096, 5120, 4096, 2, 1, 26, 20, 19, 0, 0},
    {"Orrindal", 2304, 1600, 2304, 1600, 31, 30, 27, 22, 21, 29, 0},
    {"Keshra", 2560, 2048, 2560, 2048, 38, 37, 28, 24, 23, 36, 0},
    {"Unknown", 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, 0},
};

namespace facetlist {

struct State {
    int currentFacet = 0;
};

State& state()
{
    static State s;
    return s;
}

} // namespace facetlist

// The row of an id, with the accessor's own log line when the id is not a facet.
const FacetInfo& checkedRow(const char* accessor, int id)
{
    if (!IsValidFacetId(id))
        VTReport::error("%s: Unknown facet %d.\n", accessor, id);
    return GetFacetInfo(id);
}

} // namespace

bool IsValidFacetId(int id)
{
    return id >= 0 && id < FACET_COUNT;
}

const FacetInfo& GetFacetInfo(int id)
{
    return FACETS[IsValidFacetId(id) ? id : UNKNOWN_FACET_ROW];
}

int GetCurrentFacet()
{
    return facetlist::state().currentFacet;
}

void SetCurrentFacet(int id)
{
    facetlist::State& s = facetlist::state();
    if (!IsValidFacetId(id)) {
        VTReport::error("SetCurrentFacet: Unknown facet %d; staying on facet %d.\n", id, s.currentFacet);
        return;
    }
    s.currentFacet = id;
}

bool GetUsesNotoQueryByFacetId()
{
    // The server's switch turns the queries on for every facet; the table's own column counts only
    // without it.
    if (ClientFeatureFlags::state().notorietyQueries)
        return true;
    return checkedRow("GetUsesNotoQueryByFacetId", facetlist::state().currentFacet).notorietyQuery != 0;
}

// The name is also turned into text for the log: GetMapWidthByFacet(7) logs its own name with
// facet 7 and returns 0, while GetMapFileNumByFacetId(7) returns -1.
#define VT_FACET_ACCESSOR(name, column)                                                                      \
    int name(int id)                                                                                         \
    {                                                                                                        \
        return checkedRow(#name, id).column;                                                                 \
    }

VT_FACET_ACCESSOR(GetMapWidthByFacet, width)
VT_FACET_ACCESSOR(GetMapHeightByFacet, height)
VT_FACET_ACCESSOR(GetMapRWRAPByFacet, RWRAP)
VT_FACET_ACCESSOR(GetMapBWRAPByFacet, BWRAP)
VT_FACET_ACCESSOR(GetStaticFileNumByFacetId, staticsFile)
VT_FACET_ACCESSOR(GetStaticIndexFileNumByFacetId, staticsIndexFile)
VT_FACET_ACCESSOR(GetMapDiffFileNumByFacetId, mapDiffFile)
VT_FACET_ACCESSOR(GetStaticDiffFileNumByFacetId, staticsDiffFile)
VT_FACET_ACCESSOR(GetStaticDiffIndexFileNumByFacetId, staticsDiffIndexFile)
VT_FACET_ACCESSOR(GetMapFileNumByFacetId, mapFile)

#undef VT_FACET_ACCESSOR

const char* GetNameByFacetId(int id)
{
    return GetFacetInfo(id).name;
}

int GetFacetIdByName(const char* text)
{
    if (!text)
        return UNKNOWN_FACET_ROW;
    // The match is case-sensitive and the lowest id wins: a text naming both Orrindal and Lumeth
    // gives 1.
    for (int id = 0; id < FACET_COUNT; ++id)
        if (std::strstr(text, FACETS[id].name))
            return id;
    return UNKNOWN_FACET_ROW;
}
