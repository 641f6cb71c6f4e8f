// The four facets of the world and their map, statics and difference files. Ids outside 0-3 come
// only from the server; every accessor answers them with the "Unknown" row and a log line, so a
// bad facet number never ends the client.
#pragma once

#include <cstdint>

struct FacetInfo {
    const char* name;
    int width;
    int height;
    int RWRAP; // x wrap limit
    int BWRAP; // y wrap limit
    int staticsFile;
    int staticsIndexFile;
    int mapDiffFile;
    int staticsDiffFile;
    int staticsDiffIndexFile;
    int mapFile;
    uint8_t notorietyQuery;
};

constexpr int FACET_COUNT = 4;

// A coordinate at most one wrap outside 0 to size - 1, taken back across the wrap edge.
constexpr int WrapFacetCoordinate(int v, int size)
{
    return v < 0 ? v + size : v >= size ? v - size : v;
}
constexpr int UNKNOWN_FACET_ROW = 4;

bool IsValidFacetId(int id);
const FacetInfo& GetFacetInfo(int id); // row 4 for an id outside 0-3, silently

// The current facet: the byte the facet-change message sets before the map manager is told.
int GetCurrentFacet();
void SetCurrentFacet(int id);

bool GetUsesNotoQueryByFacetId();
int GetMapWidthByFacet(int id);
int GetMapHeightByFacet(int id);
int GetMapRWRAPByFacet(int id);
int GetMapBWRAPByFacet(int id);
int GetStaticFileNumByFacetId(int id);
int GetStaticIndexFileNumByFacetId(int id);
int GetMapDiffFileNumByFacetId(int id);
int GetStaticDiffFileNumByFacetId(int id);
int GetStaticDiffIndexFileNumByFacetId(int id);
int GetMapFileNumByFacetId(int id);
const char* GetNameByFacetId(int id);
// The first of facets 0-3 whose name occurs anywhere in the text, else 4.
int GetFacetIdByName(const char* text);
