/*
 * Builds the data files of a small made-up world on facet 2 and puts them into an Installation.
 * AddWorldDemoData runs four helpers, for tile rows, land, statics and pictures, then adds the
 * body conversion, animation and region files. The helpers share no state but the Installation;
 * what ties them together is the ids and coordinates of DemoWorld, so a new graphic usually needs
 * a tile row, a picture and a name added in step. Names come from WorldDemoTexts, which
 * AddWorldDemoData does not call, so a caller that wants them must fetch them itself.
 */
#include "datakit/WorldDemo.h"

#include "datakit/ArtEncoders.h"
#include "datakit/CoreFormats.h"
#include "datakit/EffectDemo.h"
#include "datakit/MobileDemo.h"
#include "datakit/RegionDemo.h"
#include "datakit/WorldArt.h"
#include "datakit/WorldFormats.h"
#include "world/TileData.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace datakit {

namespace {

using W = DemoWorld;
// Blocks are 8 x 8 cells, numbered down each column first: block = (x / 8) * 200 + y / 8. Land,
// statics and both difference lists must agree on this numbering.
constexpr int BLOCKS_Y = 1600 / 8; // facet 2

void addTileData(Installation& inst)
{
    // Grass has texture 0 and addArt writes no texture for it; dirt and rock name the two textures
    // that addArt does write.
    std::vector<LandTileDesc> land = {
        {W::LAND_GRASS, 0, 0, "grass"},
        {W::LAND_DIRT, 0, static_cast<uint16_t>(W::TEXTURE_DIRT), "dirt"},
        {W::LAND_ROCK, TILE_IMPASSABLE, static_cast<uint16_t>(W::TEXTURE_ROCK), "rock"},
    };
    // The number before the name is the tile's height, and addStatics stacks by it: crates 6
    // apart, stairs 5 apart. Only the first fountain row has the animated flag; the next three are
    // its later frames.
    std::vector<ItemTileDesc> items = {
        {W::WALL, TILE_IMPASSABLE | TILE_ARTICLE_A, 255, 0, 0, 0, 0, 0, 20, "wall"},
        {W::FLOOR, TILE_SURFACE | TILE_BACKGROUND, 255, 0, 0, 0, 0, 0, 0, "floor"},
        {W::ROOF, TILE_ROOF | TILE_SURFACE | TILE_ARTICLE_A, 255, 0, 0, 0, 0, 0, 2, "roof"},
        {W::TRUNK, TILE_IMPASSABLE | TILE_ARTICLE_A, 255, 0, 0, 0, 0, 0, 20, "tree"},
        {W::LEAVES, TILE_FOLIAGE | TILE_ARTICLE_A, 255, 0, 0, 0, 0, 0, 20, "%leaves/leaf%"},
        {W::BARREL, TILE_CONTAINER | TILE_ARTICLE_A, 50, 0, 0, 0, 0, 0, 8, "barrel"},
        {W::GLASS, TILE_TRANSLUCENT | TILE_ARTICLE_A, 5, 0, 0, 0, 0, 0, 4, "glass pane"},
        {W::LAMP, TILE_LIGHTSOURCE | TILE_ARTICLE_A, 3, 3, 0, 0, 0, 0, 6, "lamp post"},
        {W::ALE, TILE_STACKABLE | TILE_ARTICLE_A, 1, 0, 1, 0, 0, 5, 2, "%kegs/keg% of ale"},
        {W::CRATE, TILE_CONTAINER | TILE_SURFACE | TILE_ARTICLE_A, 100, 0, 0, 0, 0, 0, 6, "crate"},
        {W::STAIRS, TILE_SURFACE | TILE_BRIDGE | TILE_IMPASSABLE, 255, 0, 0, 0, 0, 0, 5, "%stairs/stair%"},
        {W::CHART, TILE_MAP | TILE_ARTICLE_A, 1, 0, 0, 0, 0, 0, 0, "map"},
        {W::FOUNTAIN, TILE_ANIMATED | TILE_IMPASSABLE | TILE_ARTICLE_A, 255, 0, 0, 0, 0, 0, 10, "fountain"},
        {W::FOUNTAIN + 1, TILE_IMPASSABLE, 255, 0, 0, 0, 0, 0, 10, "fountain"},
        {W::FOUNTAIN + 2, TILE_IMPASSABLE, 255, 0, 0, 0, 0, 0, 10, "fountain"},
        {W::FOUNTAIN + 3, TILE_IMPASSABLE, 255, 0, 0, 0, 0, 0, 10, "fountain"},
        {W::TABLE, TILE_SURFACE | TILE_ARTICLE_A, 255, 0, 0, 0, 0, 0, 6, "table"},
        {W::CLOAK, 0x400000 | TILE_ARTICLE_A, 1, 20, 0, 926, 0, 0, 1, "cloak"},
        {W::SIGN, TILE_ARTICLE_A, 255, 0, 0, 0, 0, 0, 20, "sign"},
        {W::COINS, TILE_STACKABLE, 0, 0, 0, 0, 0, 0, 1, "%coins/coin%"},
        {W::CHEST, TILE_CONTAINER | TILE_ARTICLE_A, 25, 0, 0, 0, 0, 0, 6, "chest"},
        {W::SWORD, TILE_ARTICLE_A, 6, 1, 0, 0, 0, 0, 1, "sword"},
        {W::BREAD, TILE_ARTICLE_A, 1, 0, 0, 0, 0, 0, 2, "loaf of bread"},
        {W::WATER, TILE_WET | TILE_IMPASSABLE | TILE_BACKGROUND, 255, 0, 0, 0, 0, 0, 0, "water"},
        {W::SAND, TILE_SURFACE | TILE_BACKGROUND, 255, 0, 0, 0, 0, 0, 0, "sand"},
        {W::SHORE, TILE_SURFACE | TILE_BACKGROUND, 255, 0, 0, 0, 0, 0, 0, "shore"},
        {W::BOOK, TILE_ARTICLE_A, 2, 0, 0, 0, 0, 0, 6, "book"},
        {W::BOARD, TILE_CONTAINER | TILE_ARTICLE_A, 255, 0, 0, 0, 0, 0, 20, "notice board"},
        {W::GAME_TABLE, TILE_SURFACE | TILE_ARTICLE_A, 255, 0, 0, 0, 0, 0, 6, "game table"},
        {W::HOUSE_SIGN, TILE_ARTICLE_A, 255, 0, 0, 0, 0, 0, 20, "house sign"},
        {W::DRINKING_GLASS, TILE_ARTICLE_A, 1, 0, 0, 0, 0, 0, 2, "glass"},
        {W::SPELLBOOK, TILE_ARTICLE_A, 3, 0, 0, 0, 0, 0, 1, "spellbook"},
        {W::TRADE_CONTAINER, TILE_CONTAINER | TILE_ARTICLE_A, 1, 0, 0, 0, 0, 0, 0, "trade container"},
        {W::VENDOR_CONTAINER, TILE_CONTAINER | TILE_ARTICLE_A, 1, 0, 0, 0, 0, 0, 0, "vendor stock"},
    };
    // The mobile and effect rows must join the list before TileDataFile runs, because the whole
    // table is written as one file in one call.
    const std::vector<ItemTileDesc> mobileItems = MobileDemoTileRows();
    items.insert(items.end(), mobileItems.begin(), mobileItems.end());
    const std::vector<ItemTileDesc> effectItems = EffectTileRows();
    items.insert(items.end(), effectItems.begin(), effectItems.end());
    inst.addFile(TileData::FILE_NAME, TileDataFile(land, items));
}

// Height of the hill at a cell, 0 away from it. The distance is the larger of the x and y offsets,
// so the hill is a square pyramid and not a cone.
int hillZ(int x, int y)
{
    int d = std::max(std::abs(x - W::HILL_X), std::abs(y - W::HILL_Y));
    // The top is 15 and each ring outwards drops 3: distance 1 gives 12, distance 4 gives 3, and
    // from 5 on the land is level.
    return d > 4 ? 0 : (5 - d) * 3;
}

// The ground depends on the coordinates alone. The hill is tested before the road, so rock wins
// where the two would cross.
MapCellDesc landAt(int x, int y)
{
    // Rock reaches one ring past the raised cells: at distance 5 the height is 0 but the cell is
    // still rock, so the foot of the slope is rock on all sides. At distance 6 the grass or the
    // road begins.
    if (hillZ(x, y) > 0 || (std::abs(x - W::HILL_X) <= 5 && std::abs(y - W::HILL_Y) <= 5))
        return {static_cast<uint16_t>(W::LAND_ROCK), static_cast<int8_t>(hillZ(x, y))};
    if (y == W::ROAD_Y)
        return {static_cast<uint16_t>(W::LAND_DIRT), 0}; // a textured but level path
    return {static_cast<uint16_t>(W::LAND_GRASS), 0};
}

void addMap(Installation& inst)
{
    int mapFile = 29, mapDiff = 27;
    // The bounds are divided down to blocks and whole blocks are written, so cells just outside
    // FIRST_CELL to LAST_CELL are filled too when they share a block with one inside.
    for (int bx = W::FIRST_CELL / 8; bx <= W::LAST_CELL / 8; ++bx) {
        for (int by = W::FIRST_CELL / 8; by <= W::LAST_CELL / 8; ++by) {
            std::array<MapCellDesc, 64> cells{};
            // Inside a block the cells run along x first, unlike the blocks themselves: i = 10 is
            // the cell at x 2, y 1.
            for (int i = 0; i < 64; ++i)
                cells[i] = landAt(bx * 8 + i % 8, by * 8 + i / 8);
            // The record number places the block, while the value given to MapBlockCells is a
            // separate one: block column 3, row 4 is record 604 but carries 3004.
            inst.addFixedRecord(mapFile, bx * BLOCKS_Y + by, MapBlockCells(bx * 1000 + by, cells));
        }
    }
    // A replacement block of dirt at height 3. landAt gives dirt only at height 0, so the
    // replacement can be told from the ordinary land.
    std::array<MapCellDesc, 64> replaced{};
    replaced.fill({static_cast<uint16_t>(W::LAND_DIRT), 3});
    inst.addFixedRecord(mapDiff, 0, MapBlockCells(0x0D1F, replaced));
    // Replacement blocks and this list pair up by position: record 0 above belongs to the first
    // block named here. A second replacement needs record 1 and a second entry, in the same order.
    inst.addFile("mapdifl2.ksd", DiffList({W::DIFF_BLOCK}));
}

// Statics are gathered per block first and written at the end, so that puts from different parts
// of the function that fall in the same block end up in one record.
void addStatics(Installation& inst)
{
    std::map<int32_t, std::vector<StaticDesc>> blocks;
    // Takes world coordinates and splits them into a block and an offset inside it: the barrel at
    // 28, 36 goes to block 3 * 200 + 4 = 604 at offset 4, 4. The height is cut to a signed byte,
    // so it must stay within -128 to 127.
    auto put = [&](int graphic, int x, int y, int z, uint16_t hue = 0) {
        blocks[(x / 8) * BLOCKS_Y + (y / 8)].push_back(
            {static_cast<uint16_t>(graphic), static_cast<uint8_t>(x % 8), static_cast<uint8_t>(y % 8),
             static_cast<int8_t>(z), hue});
    };
    for (int y = W::ROOM_FIRST; y <= W::ROOM_LAST; ++y) {
        for (int x = W::ROOM_FIRST; x <= W::ROOM_LAST; ++x) {
            bool border = x == W::ROOM_FIRST || x == W::ROOM_LAST || y == W::ROOM_FIRST || y == W::ROOM_LAST;
            // The gap at x 22 in the last row is the doorway; it gets floor instead of wall. The
            // roof below covers walls and doorway as well.
            if (border && !(x == 22 && y == W::ROOM_LAST))
                put(W::WALL, x, y, 0);
            else
                put(W::FLOOR, x, y, 0);
            put(W::ROOF, x, y, W::ROOF_Z);
        }
    }
    put(W::LAMP, 21, 21, 0);
    // Only the first pair names its type; the compiler takes the list's type from it, and the bare
    // braces follow. Trunk and crown are two statics on the same cell.
    for (auto [x, y] : {std::pair{12, 12}, {14, 30}, {50, 40}, {36, 44}}) {
        put(W::TRUNK, x, y, 0);
        put(W::LEAVES, x, y, 0);
    }
    // Each crate stands on the one below: the steps of 6 match the crate's height in addTileData.
    for (int z : {0, 6, 12})
        put(W::CRATE, W::STACK_X, W::STACK_Y, z);
    put(W::STAIRS, 34, 28, 0);
    // Raised by the 5 that the first flight is high, so the two form one climb eastwards.
    put(W::STAIRS, 35, 28, 5);
    put(W::BARREL, 28, 36, 0, W::BARREL_HUE);
    put(W::GLASS, 30, 36, 0);
    put(W::ALE, 26, 36, 0);
    // Only the first frame is placed; the others are reached through the animation row in
    // AddWorldDemoData.
    put(W::FOUNTAIN, 40, 36, 0);
    put(0x4123, 9, 9, 0); // an id past the table: read as graphic 1
    // About the start: lamp posts along the road, the inn's sign, two more trees, and things
    // lying about, none on the rows the player walks from the centre.
    for (int x : {24, 32, 40})
        put(W::LAMP, x, W::CENTRE_Y + 5, 0);
    put(W::SIGN, 27, W::CENTRE_Y + 5, 0);
    for (auto [x, y] : {std::pair{43, 31}, {23, 35}}) {
        put(W::TRUNK, x, y, 0);
        put(W::LEAVES, x, y, 0);
    }
    put(W::CHEST, 28, 30, 0);
    put(W::COINS, 27, 31, 0);
    put(W::SWORD, 26, 29, 0);
    put(W::BREAD, 29, 30, 0);
    // The loops run one cell past the pond on each side, which leaves a ring of sand around a
    // square of water.
    for (int y = W::POND_FIRST_Y - 1; y <= W::POND_FIRST_Y + W::POND_SIZE; ++y)
        for (int x = W::POND_FIRST_X - 1; x <= W::POND_FIRST_X + W::POND_SIZE; ++x) {
            const bool water = x >= W::POND_FIRST_X && x < W::POND_FIRST_X + W::POND_SIZE &&
                               y >= W::POND_FIRST_Y && y < W::POND_FIRST_Y + W::POND_SIZE;
            // The sand test must come first: the ring also has cells in the pond's first column,
            // and only those inside the pond may become shore.
            put(!water ? W::SAND : x == W::POND_FIRST_X ? W::SHORE : W::WATER, x, y, 0);
        }
    for (const auto& [block, statics] : blocks)
        inst.addRecord(30, 31, block, StaticsRun(statics));

    // The position here is already an offset inside the block, not a world coordinate. The list
    // below names the same block as the land list, so land and statics are both replaced there.
    inst.addRecord(21, 22, 0, StaticsRun({{static_cast<uint16_t>(W::GLASS), 4, 4, 0, 0}}));
    inst.addFile("stadifl2.ksd", DiffList({W::DIFF_BLOCK}));
}

// Land and item pictures share one pair of files; items start at 0x4000, so land ids must stay
// below that.
void addArt(Installation& inst)
{
    inst.addRecord(3, 4, W::LAND_GRASS, EncodeLandArt(LandPicture(Ground::Grass)));
    inst.addRecord(3, 4, W::LAND_DIRT, EncodeLandArt(LandPicture(Ground::Dirt)));
    inst.addRecord(3, 4, W::LAND_ROCK, EncodeLandArt(LandPicture(Ground::Rock)));
    for (auto [id, ground] : {std::pair{W::TEXTURE_DIRT, Ground::Dirt}, {W::TEXTURE_ROCK, Ground::Rock}}) {
        TextureRecord texture = EncodeTexture(GroundTexture(ground));
        // The extra value that EncodeTexture returns must be stored along with the bytes.
        inst.addRecord(9, 10, id, texture.bytes, static_cast<int32_t>(texture.extra));
    }
    struct ItemArt {
        int id;
        int width;
        int height;
        Thing thing;
        int frame = 0;
    };
    // The four fountain frames grow and shrink, 40, 42, 44, 42 high, at a constant width.
    const ItemArt art[] = {
        {W::WALL, 44, 124, Thing::Wall},
        {W::FLOOR, 44, 44, Thing::Floor},
        {W::ROOF, 44, 50, Thing::Roof},
        {W::TRUNK, 12, 60, Thing::Trunk},
        {W::LEAVES, 60, 50, Thing::Leaves},
        {W::BARREL, 22, 26, Thing::Barrel},
        {W::GLASS, 30, 34, Thing::Glass},
        {W::LAMP, 8, 40, Thing::Lamp},
        {W::ALE, 10, 16, Thing::Keg},
        {W::CRATE, 30, 54, Thing::Crate},
        {W::STAIRS, 44, 64, Thing::Stairs},
        {W::CHART, 20, 16, Thing::Chart},
        {W::FOUNTAIN, 40, 40, Thing::Fountain, 0},
        {W::FOUNTAIN + 1, 40, 42, Thing::Fountain, 1},
        {W::FOUNTAIN + 2, 40, 44, Thing::Fountain, 2},
        {W::FOUNTAIN + 3, 40, 42, Thing::Fountain, 3},
        {W::SIGN, 34, 44, Thing::Sign},
        {W::COINS, 16, 12, Thing::Coins},
        {W::CHEST, 26, 38, Thing::Chest},
        {W::SWORD, 26, 10, Thing::Sword},
        {W::BREAD, 14, 8, Thing::Bread},
        {W::WATER, 44, 44, Thing::Water},
        {W::SAND, 44, 44, Thing::Sand},
        {W::SHORE, 44, 44, Thing::Shore},
        {W::BOOK, 26, 30, Thing::Book},
        {W::BOARD, 40, 56, Thing::Board},
        {W::GAME_TABLE, 44, 62, Thing::GameTable},
        {W::HOUSE_SIGN, 48, 44, Thing::HouseSign},
        {W::DRINKING_GLASS, 10, 14, Thing::Tumbler},
        {W::SPELLBOOK, 18, 20, Thing::Spellbook},
    };
    // Graphic 3827, for example, is stored as record 16384 + 3827 = 20211.
    for (const ItemArt& a : art)
        inst.addRecord(3, 4, 0x4000 + a.id, EncodeItemArt(ThingPicture(a.thing, a.width, a.height, a.frame)));
    // The scrolls a double-click reads: rolled parchment.
    for (int scroll : {899, 3827, 3828, 3829, 3830, 3831, 3832, 3833})
        inst.addRecord(3, 4, 0x4000 + scroll, EncodeItemArt(ThingPicture(Thing::Chart, 16, 12)));
}

} // namespace

// Gives text records whose id is ITEM_NAME_BASE plus the graphic. These names are separate from
// those in the tile rows and may differ: the keg is "ale" here but "%kegs/keg% of ale" there.
std::vector<TextRecord> WorldDemoTexts()
{
    std::vector<TextRecord> names;
    // Every static the world puts down, and every thing the demo shard puts down, has its name: a
    // click on a static shows the name, and a static without one shows nothing at all.
    for (auto [graphic, name] : {std::pair{W::BARREL, "barrel"},
                                 {W::CRATE, "crate"},
                                 {W::GLASS, "glass pane"},
                                 {W::FOUNTAIN, "fountain"},
                                 {W::STAIRS, "stairs"},
                                 {W::WALL, "wall"},
                                 {W::FLOOR, "floor"},
                                 {W::ROOF, "roof"},
                                 {W::TRUNK, "tree"},
                                 {W::LEAVES, "leaves"},
                                 {W::LAMP, "lamp post"},
                                 {W::ALE, "ale"},
                                 {W::SIGN, "inn sign"},
                                 {W::COINS, "gold coins"},
                                 {W::CHEST, "chest"},
                                 {W::SWORD, "sword"},
                                 {W::BREAD, "bread"},
                                 {W::WATER, "water"},
                                 {W::SAND, "sand"},
                                 {W::SHORE, "shore"},
                                 {W::BOOK, "book"},
                                 {W::BOARD, "notice board"},
                                 {W::GAME_TABLE, "game table"},
                                 {W::HOUSE_SIGN, "house sign"},
                                 {W::DRINKING_GLASS, "glass"},
                                 {W::SPELLBOOK, "spellbook"},
                                 {W::CHART, "course chart"}})
        names.push_back({W::ITEM_NAME_BASE + uint32_t(graphic), name});
    return names;
}

void AddWorldDemoData(Installation& inst)
{
    addTileData(inst);
    addMap(inst);
    addStatics(inst);
    addArt(inst);
    // Plain rows are mixed with a comment, an empty line, a line of words and body 70000, which
    // does not fit in 16 bits, so a reader of the file meets each of these cases. A -1 marks a set
    // with no entry: body 9 has one only in the third.
    inst.addTextFile("bodyconv.def", "# body conversions: body, second set, third set\r\n"
                                     "400 401 -1\r\n"
                                     "9 -1 21\r\n"
                                     "\r\n"
                                     "70000 5 5\r\n"
                                     "not a line\r\n"
                                     "16383 7 8\r\n");
    // The offsets 0 to 3 are added to the fountain's graphic, so they need the four consecutive
    // tile rows and pictures made above.
    std::vector<AnimDataDesc> animated{{W::FOUNTAIN, {0, 1, 2, 3}, 5, 0}};
    const std::vector<AnimDataDesc> effects = EffectAnimData();
    // Effect rows are appended before writing because the animation file, like the tile table, is
    // built in one call.
    animated.insert(animated.end(), effects.begin(), effects.end());
    inst.addFile("animdata.ksd", AnimDataFile(animated));
    AddEffectDemoArt(inst);
    inst.addFile("regions.ksd", RegionsFile(RegionLayout::C, DemoRegions()));
}

} // namespace datakit
