/*
 * Translates land and static ids into the ones to draw for the current season, one number that
 * SetSeason stores and both lookups read. Land ids go through four full arrays, static graphics
 * through sparse maps that list only what changes. The tables are built on first use and stay
 * constant, so a change of season only selects another table. The two lookups cover different
 * seasons: land differs in season 3, statics in 0, 2 and 4.
 */
#include "render/SeasonArt.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

namespace seasonart {

struct State {
    int season = SeasonArtTable::DEFAULT_SEASON;
};

State& state()
{
    static State s;
    return s;
}

} // namespace seasonart

using LandTable = std::array<int, SeasonArtTable::LAND_IDS>;

// Built on the first land lookup; only the fourth season's table differs from identity.
const std::array<LandTable, 4>& LandTables()
{
    // The four arrays hold 65536 ints, so they are built on the heap instead of on the stack of
    // the building lambda.
    static const std::unique_ptr<std::array<LandTable, 4>> tables = [] {
        auto t = std::make_unique<std::array<LandTable, 4>>();
        // Starting from identity means an id missing from the groups below is returned unchanged.
        for (auto& table : *t)
            for (int i = 0; i < SeasonArtTable::LAND_IDS; ++i)
                table[i] = i;
        LandTable& snow = (*t)[3];
        // Written as target first, then its sources: land 196, 248, 1521 and 1529 are drawn as
        // 282.
        const std::pair<int, std::vector<int>> groups[] = {
            {282, {196, 248, 1521, 1529}},
            {283, {197, 249, 1522, 1530, 1533, 1536}},
            {284, {198, 250, 1523, 1531, 1534, 1537, 1539}},
            {285, {199, 251, 1524, 1532, 1535, 1538, 1540}},
            {1472, {206}},
        };
        for (const auto& [to, from] : groups)
            for (int id : from)
                snow[id] = to;
        // Six consecutive ids move together: 804 becomes 913 and 809 becomes 918.
        for (int i = 0; i < 6; ++i)
            snow[804 + i] = 913 + i;
        return t;
    }();
    return *tables;
}

using StaticMap = std::unordered_map<int, int>;

// The target comes before its sources. A source listed twice in one map would keep the later
// target.
void Map(StaticMap& m, int to, std::initializer_list<int> from)
{
    for (int id : from)
        m[id] = to;
}

// The last id is included: 3211 to 3214 covers four graphics.
void MapRange(StaticMap& m, int to, int first, int last)
{
    for (int id = first; id <= last; ++id)
        m[id] = to;
}

const StaticMap& StaticTable(int season)
{
    static const StaticMap spring = [] {
        StaticMap m;
        Map(m, 3204, {3239});
        Map(m, 3142, {3244});
        Map(m, 3144, {3245});
        Map(m, 3146, {3246, 3253});
        Map(m, 3150, {3247});
        Map(m, 3149, {3248});
        Map(m, 3371, {3254, 3341, 3348});
        Map(m, 3369, {3340});
        Map(m, 3262, {3342});
        Map(m, 3263, {3343});
        Map(m, 3264, {3344});
        Map(m, 3207, {3345});
        Map(m, 3128, {3346});
        Map(m, 3375, {3347});
        return m;
    }();
    static const StaticMap autumn = [] {
        StaticMap m;
        Map(m, 6946, {3204, 3248});
        MapRange(m, 3270, 3211, 3214);
        Map(m, 3391, {3230, 3305});
        Map(m, 3144, {3239});
        Map(m, 6943, {3244});
        Map(m, 6944, {3245});
        Map(m, 6945, {3246});
        Map(m, 3341, {3247});
        Map(m, 3344, {3253});
        Map(m, 3371, {3254});
        Map(m, 3150, {3271});
        // These pairs run the other way from Map's arguments, source first: 3278 is drawn as 3279.
        const int pairs[][2] = {{3278, 3279}, {3281, 3282}, {3284, 3285}, {3291, 3292},
                                {3294, 3295}, {3297, 3298}, {3300, 3301}, {3303, 3304},
                                {3306, 3392}, {3477, 3479}, {3481, 3483}};
        for (const auto& p : pairs)
            m[p[0]] = p[1];
        return m;
    }();
    static const StaticMap desolation = [] {
        StaticMap m;
        Map(m, 7086, {3127, 3128, 3143, 3146, 3147, 3149, 3212, 3213, 3219, 3220, 3224, 3255,
                      3269, 3340, 3341, 3342, 3344, 3346, 3347, 3352, 3353, 3373, 3375});
        MapRange(m, 7086, 3231, 3236);
        MapRange(m, 7086, 3248, 3252);
        Map(m, 7068, {3141, 3144, 3150, 3205, 3239, 3246, 3247, 3253, 3349, 3369});
        Map(m, 7069, {3142, 3145, 3254});
        Map(m, 6934, {3148});
        Map(m, 7044, {3204, 3211});
        Map(m, 7053, {3214, 3225, 3244, 3350});
        MapRange(m, 7053, 3257, 3262);
        Map(m, 4482, {3230});
        Map(m, 6881, {3245});
        Map(m, 7402, {3256});
        Map(m, 6925, {3271});
        Map(m, 3799, {3305});
        Map(m, 3391, {3306});
        Map(m, 6940, {3343});
        Map(m, 4651, {3345, 3348, 3351});
        Map(m, 6933, {3371});
        Map(m, 7732, {7038});
        return m;
    }();
    // Seasons without a table share this empty map, so a lookup there finds nothing and keeps the
    // graphic.
    static const StaticMap none;
    switch (season) {
    case 0:
        return spring;
    case 2:
        return autumn;
    case 4:
        return desolation;
    default:
        return none;
    }
}

} // namespace

void SeasonArtTable::SetSeason(int season)
{
    // Stored without a range check; the lookups treat a season they have no table for as one that
    // changes nothing.
    seasonart::state().season = season;
}

int SeasonArtTable::GetSeason()
{
    return seasonart::state().season;
}

int SeasonArtTable::RemapLand(int id)
{
    seasonart::State& s = seasonart::state();
    const auto& tables = LandTables();
    // This test must come before the indexing below. Season 4 has static replacements but no land
    // array, so it leaves land ids as they are.
    if (id < 0 || id >= LAND_IDS || s.season < 0 || s.season > 3)
        return id;
    return tables[s.season][id];
}

int SeasonArtTable::RemapStatic(int graphic)
{
    // One lookup only: a replacement is not itself looked up again, so the maps must name final
    // graphics.
    const StaticMap& m = StaticTable(seasonart::state().season);
    const auto it = m.find(graphic);
    return it == m.end() ? graphic : it->second;
}
