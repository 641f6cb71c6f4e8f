// The demo world: tile data, a small map area on facet 2 with flat and stretched land, textures,
// statics at several heights, a roofed room, trees, a hued and a translucent item, an animated
// fountain, with their art; "bodyconv.def" and "animdata.ksd". Blocks outside the area read as
// missing. The ids and places below are what tests and golden scenes rely on.
#pragma once

#include "datakit/Installation.h"
#include "datakit/LanguageFormats.h"

#include <vector>

namespace datakit {

struct DemoWorld {
    static constexpr int FACET = 2;
    static constexpr int FIRST_CELL = 8; // the area covers cells 8-55 in x and y
    static constexpr int LAST_CELL = 55;
    static constexpr int CENTRE_X = 32;
    static constexpr int CENTRE_Y = 32;
    // The dirt road: one row across the whole area, south of the centre.
    static constexpr int ROAD_Y = CENTRE_Y + 4;

    // Land tile data rows.
    static constexpr int LAND_GRASS = 100; // flat art, no texture
    static constexpr int LAND_DIRT = 101;  // texture 20
    static constexpr int LAND_ROCK = 102;  // texture 21, the hill
    static constexpr int TEXTURE_DIRT = 20;
    static constexpr int TEXTURE_ROCK = 21;

    // Item tile data rows.
    static constexpr int WALL = 200;
    static constexpr int FLOOR = 201;
    static constexpr int ROOF = 202;
    static constexpr int TRUNK = 203;
    static constexpr int LEAVES = 204;
    static constexpr int BARREL = 205;
    static constexpr int GLASS = 206;
    static constexpr int LAMP = 207;
    static constexpr int ALE = 208;
    static constexpr int CRATE = 209;
    static constexpr int STAIRS = 210;
    static constexpr int CHART = 212;
    static constexpr int FOUNTAIN = 213;
    // Items that are only in the tile data: a table top (a surface 6 high) and a cloak worn on
    // the layer its animation names (23 without the item-property feature, 20 with it).
    static constexpr int TABLE = 218;
    static constexpr int CLOAK = 219;
    // Things about the start that say where the player stands: an inn's sign and what lies about.
    static constexpr int SIGN = 230;
    static constexpr int COINS = 231;
    static constexpr int CHEST = 232;
    static constexpr int SWORD = 233;
    static constexpr int BREAD = 234;
    // The pond's tiles, flat statics over the grass (the map itself stays as shipped): water
    // (wet, impassable), the sand round it, and water lapping at sand on its west side.
    static constexpr int WATER = 235;
    static constexpr int SAND = 236;
    static constexpr int SHORE = 237;
    // What the demo shard puts down for its book, its town board (a container: the board's
    // messages are its contents), its game table and the sign of the player's house.
    static constexpr int BOOK = 238;
    static constexpr int BOARD = 239;
    static constexpr int GAME_TABLE = 240;
    static constexpr int HOUSE_SIGN = 241;
    // A drinking glass, which the demo shard's grocer sells and its player carries (GLASS above is
    // a pane, the houses' window).
    static constexpr int DRINKING_GLASS = 242;
    // The player's spellbook, in its backpack.
    static constexpr int SPELLBOOK = 3643;
    // The container the server makes for each side of a secure trade (its window art is 82).
    static constexpr int TRADE_CONTAINER = 7774;
    // A vendor's stock and resale containers: their contents are kept in x order.
    static constexpr int VENDOR_CONTAINER = 11000;

    // The roofed room: walls on the border of x, y 20-25 (a door at 22, 25), roof at z 20.
    static constexpr int ROOM_FIRST = 20;
    static constexpr int ROOM_LAST = 25;
    static constexpr int ROOF_Z = 20;
    static constexpr int BARREL_HUE = 33;
    // Crates stacked at (30, 28), z 0, 6 and 12.
    static constexpr int STACK_X = 30;
    static constexpr int STACK_Y = 28;
    // The hill: rock land around (44, 16) rising 3 units a cell towards its top.
    static constexpr int HILL_X = 44;
    static constexpr int HILL_Y = 16;
    // The pond: water on x 36-39, y 24-27 inside a ring of sand one cell wide.
    static constexpr int POND_FIRST_X = 36;
    static constexpr int POND_FIRST_Y = 24;
    static constexpr int POND_SIZE = 4;
    // Replaced through the facet's difference lists (entry 0 of each list).
    static constexpr int DIFF_BLOCK = 6 * 200 + 6;
    // Scrolls, each of its own use: a targeted mobile, a targeted place, or none.
    static constexpr int SCROLL_MOBILE = 3831;
    static constexpr int SCROLL_PLACE = 3827;
    static constexpr int SCROLL_PLAIN = 3829;
    // The localized names of item graphics start here (the base plus the graphic).
    static constexpr uint32_t ITEM_NAME_BASE = 1020000;
};

void AddWorldDemoData(Installation& inst);
// The localized names of the demo's statics.
std::vector<TextRecord> WorldDemoTexts();

} // namespace datakit
