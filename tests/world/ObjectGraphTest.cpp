// World objects made, moved, contained, worn and released through the object manager's calls.
#include "ObjectFixture.h"

#include "datakit/WorldFormats.h"
#include "platform/Clock.h"
#include "render/SeasonArt.h"
#include "world/ObjectPools.h"
#include "world/PreviewObj.h"

#include <cstring>

namespace {

using W = datakit::DemoWorld;

class ObjectGraphTest : public ObjectFixture {};

TEST(ClampHue, NormalisesServerHues)
{
    struct Case {
        uint16_t in, out;
    };
    for (Case c : {Case{0x8000, 0x8000},
                   {0x4000, 0},
                   {2999, 2999},
                   {3000, 1},
                   {0xC000 | 3500, 0xC001},
                   {0, 0},
                   {0x8000 | 5, 0x8005},
                   {0x3FFF, 1}}) {
        EXPECT_EQ(ClampHue(c.in), c.out) << std::hex << c.in;
    }
}

TEST_F(ObjectGraphTest, NamesResolveThePluralMarkupAndTheArticle)
{
    struct Case {
        int graphic;
        bool plural;
        const char* name;
    };
    const Case cases[] = {
        {W::ALE, true, "kegs of ale"}, {W::ALE, false, "a keg of ale"}, {W::LEAVES, true, "leaves"},
        {W::LEAVES, false, "a leaf"},  {W::STAIRS, false, "stair"},     {W::STAIRS, true, "stairs"},
        {W::ROOF, false, "a roof"},    {W::ROOF, true, "roof"},         {0, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTileNameByGraphic(c.graphic, c.plural), c.name) << c.graphic << c.plural;
    // An object is named in the plural when it is a stack of more than one.
    CDynamicObj* kegs = item(1, W::ALE, 30, 30, 0, 4);
    ASSERT_NE(kegs, nullptr);
    EXPECT_EQ(kegs->GetName(), "kegs of ale");
    CDynamicObj* keg = item(2, W::ALE, 30, 30, 0, 1);
    EXPECT_EQ(keg->GetName(), "a keg of ale");

    // A server group gives a tile both article bits: "the".
    datakit::Bytes group = datakit::ItemTileGroup(
        {{W::ROOF, TILE_ARTICLE_A | TILE_ARTICLE_AN, 255, 0, 0, 0, 0, 0, 2, "%suns/sun%"}},
        512 + W::ROOF / 32);
    CObjectManager::SetItemTileData(512 + W::ROOF / 32, group.data(), group.size());
    EXPECT_EQ(GetTileNameByGraphic(W::ROOF, false), "the sun");
}

TEST_F(ObjectGraphTest, ClassComesFromSerialAndTileFlags)
{
    struct Case {
        uint32_t serial;
        int graphic;
        bool container, corpse, spellbook, map, mobile;
    };
    const Case cases[] = {
        {itemSerial(10), W::CRATE, true, false, false, false, false},
        {itemSerial(11), CCorpse::GRAPHIC, true, true, false, false, false},
        {itemSerial(12), 3834, true, false, true, false, false},
        {itemSerial(13), W::CHART, false, false, false, true, false},
        {itemSerial(14), W::ALE, false, false, false, false, false},
        {0x00000077, 400, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        CObjectManager::HandleMove(c.serial, c.graphic, 0, 1, 31, 31, 0, 0, 0, 0);
        CDynamicObj* obj = CObjectManager::GetObjBySerial(c.serial);
        ASSERT_NE(obj, nullptr) << c.graphic;
        EXPECT_EQ(obj->IsContainer(), c.container) << c.graphic;
        EXPECT_EQ(obj->IsCorpse(), c.corpse) << c.graphic;
        EXPECT_EQ(obj->IsSpellbook(), c.spellbook) << c.graphic;
        EXPECT_EQ(obj->IsMapItem(), c.map) << c.graphic;
        EXPECT_EQ(obj->IsMobile(), c.mobile) << c.graphic;
        EXPECT_EQ(obj->detached, 0);
        EXPECT_TRUE(
            CObjectManager::state().lists.worldObjects.Contains(static_cast<CObj*>(obj), &CObj::nextObj));
        EXPECT_TRUE(obj->IsListed());
    }
    // A second update moves the same object and keeps its class, whatever the new graphic says.
    CDynamicObj* crate = CObjectManager::GetObjBySerial(itemSerial(10));
    CObjectManager::HandleMove(itemSerial(10), W::ALE, 0, 1, 33, 34, 5, 0, 0, 0);
    EXPECT_EQ(CObjectManager::GetObjBySerial(itemSerial(10)), crate);
    EXPECT_TRUE(crate->IsContainer());
    EXPECT_EQ(crate->graphic, W::ALE);
    EXPECT_EQ(crate->locX, 33);
    EXPECT_EQ(crate->locY, 34);
    EXPECT_EQ(crate->locZ, 5);
    int inWorld = 0;
    for (CObj* o = CObjectManager::state().lists.worldObjects.head; o; o = o->nextObj)
        inWorld += o == crate;
    EXPECT_EQ(inWorld, 1);
}

TEST_F(ObjectGraphTest, ServerValuesAreNormalisedAndMasked)
{
    // Multi 3 has no multi data, so the multi shows as its own graphic.
    CDynamicObj* multi = item(20, 0x4003, 30, 31);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->graphic, 1);
    // A signed increment reads a masked row; the graphic keeps 14 bits.
    CObjectManager::HandleMove(itemSerial(21), 0x3FFF, -3, 1, 30, 31, 0, 0, 0xC000 | 3500, 0);
    CDynamicObj* odd = CObjectManager::GetObjBySerial(itemSerial(21));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->TileGraphic(), 0x3FFC);
    EXPECT_EQ(odd->hue, 0xC001);
    // "art.def" remaps graphic 6 to 7 with hue 33 for an unhued object.
    CDynamicObj* remapped = item(22, 6, 30, 31);
    EXPECT_EQ(remapped->displayGraphic, 7);
    EXPECT_EQ(remapped->drawHue, 33);
    CDynamicObj* hued = item(23, 6, 30, 31, 0, 1, 50);
    EXPECT_EQ(hued->drawHue, 50);
}

// What the censor options hide is read from the graphic the object shows: its own plus its
// increment, at both ends of a range.
TEST_F(ObjectGraphTest, TheCensoredGraphicsCountTheIncrement)
{
    struct Case {
        uint16_t graphic;
        int8_t increment;
        bool flesh, blood;
    };
    uint32_t serial = 40;
    for (Case c : {Case{6941, 0, true, false},
                   {6940, 1, true, false},
                   {6942, 1, false, false},
                   {7603, -1, true, false},
                   {3616, 0, false, true},
                   {3617, 0, false, false},
                   {3615, 1, false, true},
                   {7442, 1, false, false}}) {
        CObjectManager::HandleMove(itemSerial(serial), c.graphic, c.increment, 1, 30, 31, 0, 0, 0, 0);
        CDynamicObj* obj = CObjectManager::GetObjBySerial(itemSerial(serial++));
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->IsFleshGraphic(), c.flesh) << c.graphic << " + " << int(c.increment);
        EXPECT_EQ(obj->IsBloodGraphic(), c.blood) << c.graphic << " + " << int(c.increment);
    }
}

TEST_F(ObjectGraphTest, UpdatesOutsideTheRangeAreReleasedAtOnce)
{
    EXPECT_EQ(item(30, W::ALE, W::CENTRE_X + 19, W::CENTRE_Y), nullptr);
    EXPECT_NE(item(31, W::ALE, W::CENTRE_X + 18, W::CENTRE_Y - 18), nullptr);
    // The movement pass releases what the player left behind.
    CObjectManager::HandleMove(PLAYER_SERIAL, 400, 0, 1, W::CENTRE_X - 10, W::CENTRE_Y, 0, 2, 0, 0);
    CObjectManager::UpdateMovement(GetTime());
    EXPECT_EQ(CObjectManager::GetObjBySerial(itemSerial(31)), nullptr);
    EXPECT_EQ(CObjectManager::GetObjBySerial(PLAYER_SERIAL), player);
}

TEST_F(ObjectGraphTest, FacetWrapBringsFarCellsNextToThePlayer)
{
    MapManager::SetFacet(0);
    SetCurrentFacet(0);
    struct Case {
        int playerX, playerY, x, y, wantX, wantY;
    };
    const Case cases[] = {
        {5, 5, 5116, 10, -4, 10},   {5110, 5, 3, 10, 5123, 10},   {5, 4090, 10, 2, 10, 4098},
        {5, 5, 10, 4090, 10, -6},   {5125, 10, 5130, 5, 5130, 5}, // east of the wrap: nothing wraps
        {5, 5, 5101, 10, 5101, 10},                               // 18 or more cells from the edge: as sent
    };
    uint32_t n = 40;
    for (const Case& c : cases) {
        player->MoveTo(c.playerX, c.playerY, 0); // as the player's own position message does
        DrawManager::SetPlayerUpdateRange(10000);
        CObjectManager::HandleMove(itemSerial(n), W::ALE, 0, 1, c.x, c.y, 0, 0, 0, 0);
        CDynamicObj* obj = CObjectManager::GetObjBySerial(itemSerial(n++));
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->locX, c.wantX) << c.playerX << "," << c.x;
        EXPECT_EQ(obj->locY, c.wantY) << c.playerY << "," << c.y;
    }
}

TEST_F(ObjectGraphTest, ContainersHoldTheirItemsAndReleaseThem)
{
    CDynamicObj* crate = item(50, W::CRATE, 31, 31);
    ASSERT_TRUE(crate && crate->IsContainer());
    auto* box = static_cast<CContainerObj*>(static_cast<CObj*>(crate));
    CDynamicObj* a = contained(51, W::ALE, crate->serial, 10, 20, 3);
    CDynamicObj* b = contained(52, W::CRATE, crate->serial);
    CDynamicObj* inner = contained(53, W::GLASS, b->serial);
    ASSERT_TRUE(a && b && inner);
    EXPECT_EQ(contentsOf(box), (std::vector<CObj*>{b, a})); // newest at the head
    EXPECT_EQ(a->container, box);
    EXPECT_EQ(a->locX, 10);
    EXPECT_EQ(a->locY, 20);
    EXPECT_EQ(a->detached, 0);
    EXPECT_FALSE(a->IsListed());
    EXPECT_FALSE(CObjectManager::state().lists.worldObjects.Contains(static_cast<CObj*>(a), &CObj::nextObj));
    EXPECT_TRUE(inner->IsInside(box));
    EXPECT_EQ(inner->Outermost(), box);
    int x, y, z;
    inner->GetEffectivePosition(x, y, z);
    EXPECT_EQ(x, 31);
    EXPECT_EQ(box->GetItemCount(), 2);

    // The same serial again makes a new object in place of the old.
    CDynamicObj* again = contained(51, W::ALE, b->serial, 1, 2, 7);
    EXPECT_EQ(again->amount, 7);
    EXPECT_EQ(contentsOf(box), (std::vector<CObj*>{b}));
    // Named into no container (a serial not known, an item that holds nothing), the item stays
    // as it was.
    auto* bBox = static_cast<CContainerObj*>(static_cast<CObj*>(b));
    for (uint32_t nowhere : {itemSerial(999), inner->serial}) {
        EXPECT_EQ(contained(51, W::ALE, nowhere, 3, 4, 9), again) << std::hex << nowhere;
        ASSERT_TRUE(live(again));
        EXPECT_EQ(again->container, bBox);
        EXPECT_EQ(again->amount, 7);
    }

    // Taken into the world, an item leaves its container.
    item(53, W::GLASS, 30, 30);
    EXPECT_EQ(inner->container, nullptr);
    EXPECT_EQ(b->GetContainer(), box);

    crate->Release();
    for (CDrawItem* gone : std::initializer_list<CDrawItem*>{box, a, b, again})
        EXPECT_FALSE(live(gone));
    EXPECT_TRUE(live(inner));
    EXPECT_EQ(CObjectManager::GetObjBySerial(itemSerial(52)), nullptr);
}

TEST_F(ObjectGraphTest, AnItemNeverHoldsItself)
{
    CDynamicObj* outer = item(60, W::CRATE, 31, 31);
    CDynamicObj* mid = contained(61, W::CRATE, outer->serial);
    CDynamicObj* leaf = contained(62, W::CRATE, mid->serial);
    ASSERT_TRUE(outer && mid && leaf);

    // Its own container: the old item goes, no container is left to hold the new one.
    contained(63, W::CRATE, outer->serial);
    EXPECT_EQ(contained(63, W::CRATE, itemSerial(63)), nullptr);
    EXPECT_EQ(CObjectManager::GetObjBySerial(itemSerial(63)), nullptr);

    // The outer crate into the crate it holds: releasing the old outer takes the whole tree.
    EXPECT_EQ(contained(60, W::CRATE, leaf->serial), nullptr);
    EXPECT_FALSE(live(mid));
    EXPECT_FALSE(live(leaf));

    // The direct calls refuse the same graphs.
    CDynamicObj* top = item(70, W::CRATE, 31, 31);
    CDynamicObj* sub = contained(71, W::CRATE, top->serial);
    auto* topBox = static_cast<CContainerObj*>(static_cast<CObj*>(top));
    auto* subBox = static_cast<CContainerObj*>(static_cast<CObj*>(sub));
    EXPECT_FALSE(CObj::AddToContainer(top, topBox, 0, 0, 0));
    EXPECT_FALSE(CObj::AddToContainer(top, subBox, 0, 0, 0));
    EXPECT_EQ(top->container, nullptr);
    EXPECT_TRUE(CObjectManager::state().lists.worldObjects.Contains(static_cast<CObj*>(top), &CObj::nextObj));
    EXPECT_EQ(sub->container, topBox);
    EXPECT_EQ(contentsOf(subBox).size(), 0u);
    // The player is never put into a container.
    CObjectManager::HandleContainerItem(PLAYER_SERIAL, 400, 0, 1, 0, 0, top->serial, 0);
    EXPECT_TRUE(live(player));
    EXPECT_EQ(player->container, nullptr);
}

TEST_F(ObjectGraphTest, SortedContainersKeepTheirOrder)
{
    // Vendor stock and game boards are containers by the server's tile data.
    int group = 512 + 11000 / 32;
    datakit::Bytes data =
        datakit::ItemTileGroup({{11000, TILE_CONTAINER, 255, 0, 0, 0, 0, 0, 0, "stock"}}, group);
    CObjectManager::SetItemTileData(group, data.data(), data.size());
    group = 512 + 4006 / 32;
    data = datakit::ItemTileGroup({{4006, TILE_CONTAINER, 255, 0, 0, 0, 0, 0, 0, "board"}}, group);
    CObjectManager::SetItemTileData(group, data.data(), data.size());

    struct Case {
        int graphic;
        int values[3];   // x, y or amount of the three items, in the order sent
        int expected[3]; // the same values in contents order
        char key;
    };
    const Case cases[] = {
        {11000, {30, 10, 20}, {10, 20, 30}, 'x'},
        {4006, {10, 30, 20}, {30, 20, 10}, 'y'},
        {3834, {5, 1, 3}, {1, 3, 5}, 'a'},
        {W::CRATE, {5, 1, 3}, {3, 1, 5}, 'a'}, // plain: newest first
    };
    uint32_t serial = 100;
    for (const Case& c : cases) {
        CDynamicObj* holder = item(serial++, c.graphic, 31, 31);
        ASSERT_TRUE(holder && holder->IsContainer()) << c.graphic;
        for (int v : c.values) {
            int x = c.key == 'x' ? v : 0, y = c.key == 'y' ? v : 0;
            contained(serial++, W::ALE, holder->serial, x, y, static_cast<uint16_t>(c.key == 'a' ? v : 1));
        }
        std::vector<int> got;
        for (CObj* o : contentsOf(static_cast<CContainerObj*>(static_cast<CObj*>(holder))))
            got.push_back(c.key == 'x' ? o->locX : c.key == 'y' ? o->locY : o->amount);
        EXPECT_EQ(got, (std::vector<int>(c.expected, c.expected + 3))) << c.graphic;
    }
}

TEST_F(ObjectGraphTest, WornItemsFillTheirLayers)
{
    CDynamicObj* sword = item(80, W::ALE, 31, 31);
    CDynamicObj* horse = item(81, W::ALE, 31, 31);
    CDynamicObj* hair = item(82, W::ALE, 31, 31);
    CDynamicObj* lamp = item(83, W::LAMP, 31, 31);
    struct Case {
        CDynamicObj* item;
        int layer;
        bool ok;
    };
    for (Case c : {Case{sword, 1, true},
                   {horse, CMobile::LAYER_MOUNT, true},
                   {hair, 0, true},
                   {lamp, 30, false},
                   {lamp, -1, false}}) {
        EXPECT_EQ(CObj::EquipOn(c.item, player, c.layer), c.ok) << c.layer;
        if (c.ok) {
            EXPECT_EQ(player->GetLayerItem(c.layer), c.item);
            EXPECT_TRUE(c.item->IsEquipped());
            EXPECT_FALSE(CObjectManager::state().lists.worldObjects.Contains(static_cast<CObj*>(c.item),
                                                                             &CObj::nextObj));
        }
    }
    EXPECT_EQ(player->handsBusy, 1);
    EXPECT_EQ(player->mounted, 1);
    EXPECT_TRUE(
        CObjectManager::state().lists.worldObjects.Contains(static_cast<CObj*>(lamp), &CObj::nextObj));
    EXPECT_TRUE(lamp->inLightList);
    ASSERT_TRUE(CObj::EquipOn(lamp, player, 5));
    EXPECT_TRUE(
        CObjectManager::state().lists.lightSources.Contains(static_cast<CObj*>(lamp), &CObj::nextLight));
    EXPECT_FALSE(CObj::EquipOn(lamp, player, CMobile::LAYER_COUNT));

    // An item that moves to the ground leaves its layer.
    item(80, W::ALE, 30, 30);
    EXPECT_EQ(player->GetLayerItem(1), nullptr);
    EXPECT_FALSE(sword->IsEquipped());

    // Clearing the world releases what the player wears and everything placed, but not the player.
    CDynamicObj* ground = item(84, W::ALE, 31, 31);
    CObjectManager::ClearWorld();
    EXPECT_FALSE(live(horse));
    EXPECT_FALSE(live(ground));
    EXPECT_TRUE(live(player));
    EXPECT_EQ(CObjectManager::state().lists.worldObjects.head, nullptr);
}

TEST_F(ObjectGraphTest, AnItemThatTakesAnOccupiedLayerReleasesTheOldOne)
{
    CDynamicObj* sword = item(85, W::ALE, 31, 31);
    CDynamicObj* axe = item(86, W::ALE, 31, 31);
    ASSERT_TRUE(CObj::EquipOn(sword, player, 1));
    ASSERT_TRUE(CObj::EquipOn(axe, player, 1));
    EXPECT_EQ(player->GetLayerItem(1), axe);
    EXPECT_FALSE(live(sword)) << "nothing but a range purge would ever find it again";
    EXPECT_EQ(CObjectManager::GetObjBySerial(85), nullptr);
    ASSERT_TRUE(CObj::EquipOn(axe, player, 1));
    EXPECT_TRUE(live(axe)) << "the item already on the layer stays";
}

TEST_F(ObjectGraphTest, WorldListsFollowTheTileFlags)
{
    CDynamicObj* lamp = item(90, W::LAMP, 31, 31);
    CDynamicObj* leaves = item(91, W::LEAVES, 31, 31);
    CDynamicObj* fountain = item(92, W::FOUNTAIN, 31, 31);
    WorldLists& w = CObjectManager::state().lists;
    EXPECT_TRUE(w.lightSources.Contains(static_cast<CObj*>(lamp), &CObj::nextLight));
    EXPECT_TRUE(w.foliageObjects.Contains(static_cast<CObj*>(leaves), &CObj::nextFoliage));
    EXPECT_TRUE(w.animatedObjects.Contains(static_cast<CObj*>(fountain), &CObj::nextAnimated));
    EXPECT_TRUE(leaves->IsListed());

    // Bare trees in winter stay in the world but leave the draw list.
    SeasonArtTable::SetSeason(3);
    item(91, W::LEAVES, 31, 32);
    EXPECT_FALSE(leaves->IsListed());
    EXPECT_TRUE(w.worldObjects.Contains(static_cast<CObj*>(leaves), &CObj::nextObj));
    SeasonArtTable::SetSeason(SeasonArtTable::DEFAULT_SEASON);

    // A server tile-data update that takes the light flag away rebuilds the light list.
    int group = 512 + W::LAMP / 32;
    datakit::Bytes data = datakit::ItemTileGroup({{W::LAMP, 0, 3, 3, 0, 0, 0, 0, 6, "dark lamp"}}, group);
    CObjectManager::SetItemTileData(group, data.data(), data.size());
    EXPECT_FALSE(w.lightSources.Contains(static_cast<CObj*>(lamp), &CObj::nextLight));
    EXPECT_FALSE(lamp->inLightList);
    // The rest of the group became empty rows: the fountain no longer animates.
    EXPECT_FALSE(w.animatedObjects.Contains(static_cast<CObj*>(fountain), &CObj::nextAnimated));

    lamp->Release();
    leaves->Release();
    EXPECT_EQ(w.lightSources.head, nullptr);
    EXPECT_FALSE(w.foliageObjects.Contains(static_cast<CObj*>(leaves), &CObj::nextFoliage));
}

TEST_F(ObjectGraphTest, CoursePinsAreCheckedAgainstTheList)
{
    CDynamicObj* chart = item(95, W::CHART, 31, 31);
    ASSERT_TRUE(chart && chart->IsMapItem());
    auto* map = static_cast<CMapObj*>(static_cast<CObj*>(chart));
    struct Case {
        int op;
        uint8_t index;
        int result;
        size_t count;
    };
    const Case cases[] = {
        {1, 0, 1, 1}, {1, 0, 2, 2},    {2, 0, 3, 3}, {2, 9, 3, 3}, // insert past the end: nothing
        {3, 1, 1, 3}, {3, 200, -1, 3}, {4, 7, 3, 3}, {4, 0, 2, 2}, {9, 0, 8, 2}, {5, 0, 0, 0}, {4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map->EditPins(c.op, c.index, 5, 6), c.result) << c.op << "/" << int(c.index);
        EXPECT_EQ(map->pins.size(), c.count) << c.op << "/" << int(c.index);
    }
}

TEST_F(ObjectGraphTest, DepthKeysFollowFlagsAndHeight)
{
    // A zero-height, background-flagged graphic from a server update.
    int group = 512 + 100 / 32;
    datakit::Bytes data = datakit::ItemTileGroup(
        {{100, TILE_BACKGROUND, 255, 0, 0, 0, 0, 0, 0, "rug"}, {101, 0, 255, 0, 0, 0, 0, 0, 0, "coin"}},
        group);
    CObjectManager::SetItemTileData(group, data.data(), data.size());
    struct Case {
        uint32_t serial;
        int graphic;
        int z;
        int key;
    };
    const Case cases[] = {
        {itemSerial(1), 100, 5, 4},              // background, flat: one lower
        {itemSerial(2), 101, 5, 5},              // flat: z
        {itemSerial(3), W::CRATE, 5, 6},         // any height: one higher
        {itemSerial(4), W::FLOOR, 5, 4},         // the demo floor is background and flat
        {itemSerial(5), CCorpse::GRAPHIC, 5, 6}, // corpses: z + 1
        {0x66, 400, 5, 6},                       // mobiles: z + 1
    };
    for (const Case& c : cases) {
        CObjectManager::HandleMove(c.serial, c.graphic, 0, 1, 30, 31, c.z, 0, 0, 0);
        CDynamicObj* obj = CObjectManager::GetObjBySerial(c.serial);
        ASSERT_NE(obj, nullptr);
        EXPECT_TRUE(obj->IsListed()) << c.graphic;
        EXPECT_EQ(obj->depthKey, c.key) << c.graphic;
    }
}

// The house designer's ghosts are drawn as if they had no tile flags, but only drawn so: they are
// listed, walked against and lit by their tile's flags like the ghosts of any other placement.
TEST_F(ObjectGraphTest, GhostsKeepTheirTileFlagsOutsideTheirDrawing)
{
    for (uint8_t keepTileFlags : {uint8_t(1), uint8_t(0)}) {
        auto* ghost = new CPreviewObj(W::FLOOR, 30, 31, 0, keepTileFlags);
        ghost->PlaceInWorld(30, 31, 5);
        EXPECT_EQ(ghost->GetTileFlags(), TileData::ItemFlags(W::FLOOR)) << int(keepTileFlags);
        EXPECT_EQ(ghost->depthKey, 4) << "a background floor lists one lower; keep " << int(keepTileFlags);
        delete ghost;
    }
}

// An item draws by the row of its graphic plus its increment, so a server update of that row lists
// it again at its new depth, whatever its own graphic is.
TEST_F(ObjectGraphTest, ATileDataUpdateRelistsTheItemsThatShowTheChangedRow)
{
    constexpr int group = 512 + 100 / 32;
    auto sendRug = [](uint32_t flags) {
        datakit::Bytes data = datakit::ItemTileGroup(
            {{100, 0, 255, 0, 0, 0, 0, 0, 0, "stand"}, {101, flags, 255, 0, 0, 0, 0, 0, 0, "rug"}}, group);
        CObjectManager::SetItemTileData(group, data.data(), data.size());
    };
    sendRug(0);
    struct Case {
        uint32_t serial;
        int graphic;
        int increment;
        int key; // after the rug's row became background
    };
    const Case cases[] = {
        {itemSerial(1), 100, 1, 4}, // shows the rug
        {itemSerial(2), 101, 0, 4}, // the rug itself
        {itemSerial(3), 100, 0, 5}, // shows the stand, whose row is unchanged
    };
    for (const Case& c : cases) {
        CObjectManager::HandleMove(c.serial, c.graphic, c.increment, 1, 30, 31, 5, 0, 0, 0);
        ASSERT_EQ(CObjectManager::GetObjBySerial(c.serial)->depthKey, 5) << c.serial;
    }
    sendRug(TILE_BACKGROUND);
    for (const Case& c : cases) {
        CDynamicObj* obj = CObjectManager::GetObjBySerial(c.serial);
        EXPECT_TRUE(obj->IsListed()) << c.serial;
        EXPECT_EQ(obj->depthKey, c.key) << c.graphic << "+" << c.increment;
    }
}

} // namespace
