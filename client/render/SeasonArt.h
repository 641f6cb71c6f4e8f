// Seasonal art: the server picks a season and the land and static graphics of that season are
// drawn instead of the usual ones. The world itself is unchanged.
#pragma once

class SeasonArtTable {
public:
    static constexpr int LAND_IDS = 16384;
    static constexpr int DEFAULT_SEASON = 1;

    static void SetSeason(int season);
    static int GetSeason();
    // The land id drawn for `id` in the current season; ids outside 0-16383 are unchanged.
    static int RemapLand(int id);
    // The static graphic drawn for `graphic` in the current season.
    static int RemapStatic(int graphic);
};
