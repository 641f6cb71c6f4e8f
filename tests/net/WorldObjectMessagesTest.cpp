// The world object messages against the demo world: items and mobiles created, moved, dressed
// and deleted, the player's own place and walk answers, corpse tables and marked serials.
#include "WorldMessageFixture.h"

#include "world/ContainerObj.h"

namespace world_objects_test {

using namespace worldtest;
using W = datakit::DemoWorld;

// The top bit is left clear because the world item message uses it as a marker.
constexpr uint32_t ITEM = 0x40000010;
constexpr uint32_t NPC = 0x00000200;

// Builds an incoming-mobile message with fixed body 400, direction 2 and notoriety 1; cases that
// look at those values depend on them. An equipment entry with a hue costs two more bytes than one
// without.
Bytes MobileIncoming(uint32_t serial, uint16_t x, uint16_t y, uint8_t flags,
                     std::vector<std::tuple<uint32_t, uint16_t, uint8_t, uint16_t>> equipment,
                     uint8_t id = 0x78)
{
    Msg m(id);
    m.u32(serial).u16(400).u16(x).u16(y).u8(0).u8(2).u16(0).u8(flags).u8(1);
    // This form carries three more words ahead of the equipment list; without them the list would
    // be read six bytes too late.
    if (id == 0xD3)
        m.u16(0).u16(0).u16(0);
    for (auto [s, graphic, layer, hue] : equipment) {
        // The top bit of the graphic announces that a hue word follows the layer. For hue 0 both
        // the bit and the word are left out, so the reader has to fall back to 0.
        m.u32(s).u16(hue ? graphic | 0x8000 : graphic).u8(layer);
        if (hue)
            m.u16(hue);
    }
    // A zero serial ends the equipment list.
    return m.u32(0).Var();
}

// Optional fields are announced by high bits: bit 31 of the serial for the amount, bit 15 of the
// graphic for one extra byte, bit 15 of x for the direction, and bits 15 and 14 of y for hue and
// flags. A field read without its marker would shift everything behind it, which is why each case
// checks all the values.
TEST_F(WorldMessageTest, WorldItemReadsOnlyTheMarkedFields)
{
    struct Case {
        const char* name;
        Bytes message;
        uint16_t amount;
        uint8_t direction;
        uint16_t hue;
        uint8_t flags;
        int8_t z;
    } cases[] = {
        {"no marker: defaults", Msg(0x1A).u32(ITEM).u16(W::ALE).u16(30).u16(31).u8(0xFE).Var(), 1, 0, 0, 0,
         -2},
        {"every marker",
         Msg(0x1A)
             .u32(ITEM | 0x80000000)
             .u16(W::ALE | 0x8000)
             .u8(0)
             .u16(7)
             .u16(30 | 0x8000)
             .u16(31 | 0xC000)
             .u8(3)
             .u8(5)
             .u16(33)
             .u8(0x20)
             .Var(),
         7, 3, 33, 0x20, 5},
        {"y bit 14 alone: flags without hue",
         Msg(0x1A).u32(ITEM).u16(W::ALE).u16(30).u16(31 | 0x4000).u8(1).u8(0x20).Var(), 1, 0, 0, 0x20, 1},
    };
    for (const Case& c : cases) {
        Deliver(c.message);
        CDynamicObj* obj = Obj(ITEM);
        ASSERT_NE(obj, nullptr) << c.name;
        EXPECT_EQ(obj->graphic, W::ALE) << c.name;
        // The marker bits must be stripped from the coordinates: 30 | 0x8000 still has to read as
        // 30, and 31 | 0xC000 as 31.
        EXPECT_EQ(obj->locX, 30) << c.name;
        EXPECT_EQ(obj->locY, 31) << c.name;
        // The height is a signed byte, so 0xFE in the first case means -2.
        EXPECT_EQ(obj->locZ, c.z) << c.name;
        EXPECT_EQ(obj->amount, c.amount) << c.name;
        EXPECT_EQ(obj->direction, c.direction) << c.name;
        EXPECT_EQ(obj->hue, c.hue) << c.name;
        EXPECT_EQ(obj->statusFlags, c.flags) << c.name;
        // Released so that the next case starts from a new object; otherwise the amount 7 or hue
        // 33 of the second case could remain and hide a missing default in the third.
        obj->Release();
    }
}

// An item creation, a delete and a move are sent under the player's serial. The same object must
// survive with its own graphic and place, though the messages name another graphic and the tile
// 10, 10.
TEST_F(WorldMessageTest, ThePlayersSerialIsProtected)
{
    Deliver(Msg(0x1A).u32(PLAYER_SERIAL).u16(W::ALE).u16(10).u16(10).u8(0).Var());
    Deliver(Msg(0x1D).u32(PLAYER_SERIAL).Fixed());
    Deliver(Msg(0x77).u32(PLAYER_SERIAL).u16(400).u16(10).u16(10).u8(0).u8(0).u16(0).u8(0x40).u8(1).Fixed());
    ASSERT_EQ(Obj(PLAYER_SERIAL), player);
    EXPECT_EQ(player->graphic, 400);
    EXPECT_EQ(player->locX, W::CENTRE_X);
    EXPECT_EQ(player->statusFlags, 0x40) << "the moving message takes the player's flags";
    EXPECT_TRUE(rec.Has("status")) << "changed flags repaint the player's status";
}

TEST_F(WorldMessageTest, MovingNeverCreatesButIncomingDoes)
{
    // Carries notoriety 3 where the incoming message carries 1, so the last check proves that the
    // second delivery reached the mobile the first one could not find.
    const Bytes moving = Msg(0x77).u32(NPC).u16(400).u16(30).u16(30).u8(0).u8(2).u16(0).u8(0).u8(3).Fixed();
    Deliver(moving);
    EXPECT_EQ(Obj(NPC), nullptr);
    Deliver(MobileIncoming(NPC, 30, 30, 0, {}));
    ASSERT_NE(Mob(NPC), nullptr);
    EXPECT_EQ(Mob(NPC)->GetNotoriety(), 1);
    EXPECT_EQ(Mob(NPC)->locX, 30);
    for (int layer = 0; layer < CMobile::LAYER_COUNT; ++layer)
        EXPECT_EQ(Mob(NPC)->layers[layer], nullptr) << "an empty list equips nothing";
    Deliver(moving);
    EXPECT_EQ(Mob(NPC)->GetNotoriety(), 3);
}

TEST_F(WorldMessageTest, IncomingMobilesWearTheirEquipment)
{
    for (uint8_t id : {uint8_t(0x78), uint8_t(0xD3)}) {
        // Each message form gets its own mobile and item serials (0x278 and 0x2D3 for the
        // mobiles), so the second pass cannot succeed on objects left by the first.
        const uint32_t serial = NPC + id;
        Deliver(MobileIncoming(serial, 31, 30, 0,
                               {{0x40000100u + id, W::GLASS, 1, 0},
                                {0x40000200u + id, W::ALE, 5, 33},
                                {0x40000300u + id, W::ALE, 40, 0}},
                               id));
        CMobile* m = Mob(serial);
        ASSERT_NE(m, nullptr);
        ASSERT_NE(m->layers[1], nullptr);
        EXPECT_EQ(m->layers[1]->graphic, W::GLASS);
        ASSERT_NE(m->layers[5], nullptr);
        EXPECT_EQ(m->layers[5]->hue, 33);
        // The graphic is the same one that layer 5 accepts, so the layer number alone is what
        // rules this entry out.
        EXPECT_EQ(Obj(0x40000300u + id), nullptr) << "a layer outside the mobile's slots makes no item";
    }
}

TEST_F(WorldMessageTest, IncomingPlayerKeepsItsPlaceAndAsksNoName)
{
    // Switched on before the player's own message, so the empty queue below comes from the
    // player's exemption and not from the setting.
    rec.incomingNames = true;
    Deliver(MobileIncoming(PLAYER_SERIAL, 10, 10, 0x40, {}));
    EXPECT_EQ(player->locX, W::CENTRE_X);
    EXPECT_EQ(player->statusFlags, 0x40);
    EXPECT_TRUE(Sent().empty());
    Deliver(MobileIncoming(NPC, 30, 30, 0, {}));
    // Kept in a variable because each Sent() call moves the mark on; a second call would return an
    // empty list.
    const std::vector<Bytes> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Msg(0x09).u32(NPC).Fixed()) << "a new mobile's name is asked for";
    Deliver(MobileIncoming(NPC, 30, 31, 0, {}));
    EXPECT_TRUE(Sent().empty()) << "a known mobile's name is not asked again";
}

// The move releases a newcomer outside the update range at once; the steps after the equipment
// list that are not about the mobile itself still run.
TEST_F(WorldMessageTest, AnIncomingMobileReleasedOutOfRangeIsStillAskedForItsName)
{
    rec.incomingNames = true;
    // Starts at 1 so that the 0 checked at the end can only come from the step that runs after the
    // equipment list.
    player->mounted = 1; // no mount on layer 25
    // Sixty tiles east of the centre is beyond the update range, so the mobile is gone before its
    // equipment is handled. The list still has to be read through to its end.
    Deliver(MobileIncoming(NPC, W::CENTRE_X + 60, W::CENTRE_Y, 0, {{0x40000100, W::GLASS, 1, 0}}));
    EXPECT_EQ(Obj(NPC), nullptr) << "released by the move";
    EXPECT_EQ(Obj(0x40000100), nullptr) << "its equipment is read and dropped";
    const std::vector<Bytes> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Msg(0x09).u32(NPC).Fixed());
    EXPECT_EQ(player->mounted, 0);
}

TEST_F(WorldMessageTest, EquipItemTakesTheGraphicOnlyForThePlayer)
{
    Deliver(MobileIncoming(NPC, 30, 30, 0, {{0x40000100, W::GLASS, 1, 0}}));
    // The item already exists with the glass graphic on layer 1. The message moves it to layer 2
    // and names another graphic, of which only the hue 7 is taken over.
    Deliver(Msg(0x2E).u32(0x40000100).u16(W::ALE).u8(0).u8(2).u32(NPC).u16(7).Fixed());
    ASSERT_NE(Mob(NPC)->layers[2], nullptr);
    EXPECT_EQ(Mob(NPC)->layers[2]->graphic, W::GLASS) << "another mobile's known item keeps its graphic";
    EXPECT_EQ(Mob(NPC)->layers[2]->hue, 7);

    // The same item now goes to the player, and this time the graphic in the message does replace
    // the old one.
    Deliver(Msg(0x2E).u32(0x40000100).u16(W::ALE).u8(0).u8(4).u32(PLAYER_SERIAL).u16(0).Fixed());
    ASSERT_NE(player->layers[4], nullptr);
    EXPECT_EQ(player->layers[4]->graphic, W::ALE);

    // Layers that hold no equipment. The serial is new to the world, so finding no object means
    // that no item was left behind unattached.
    for (uint8_t layer : {uint8_t(0), uint8_t(30), uint8_t(255)}) {
        Deliver(Msg(0x2E).u32(0x40000500).u16(W::ALE).u8(0).u8(layer).u32(PLAYER_SERIAL).u16(0).Fixed());
        EXPECT_EQ(Obj(0x40000500), nullptr) << "layer " << int(layer);
    }
    // Here the player's serial stands in the item field; accepting it would hang the player on
    // another mobile.
    Deliver(Msg(0x2E).u32(PLAYER_SERIAL).u16(W::ALE).u8(0).u8(3).u32(NPC).u16(0).Fixed());
    EXPECT_EQ(Mob(NPC)->layers[3], nullptr) << "the player is never worn";
    EXPECT_EQ(player->locX, W::CENTRE_X);
}

TEST_F(WorldMessageTest, DeleteReleasesAndEndsAPendingLift)
{
    Deliver(Msg(0x1A).u32(ITEM).u16(W::ALE).u16(30).u16(31).u8(0).Var());
    // Set by hand to imitate an item the player is lifting. Deleting that serial must also end the
    // lift, or the held state would name an object that no longer exists.
    CObjectManager::state().held.serial = ITEM;
    CObjectManager::state().held.lifted = true;
    Deliver(Msg(0x1D).u32(ITEM).Fixed());
    EXPECT_EQ(Obj(ITEM), nullptr);
    EXPECT_FALSE(CObjectManager::state().held.lifted);
    Deliver(Msg(0x1D).u32(0x40009999).Fixed()); // unknown: nothing
}

TEST_F(WorldMessageTest, PlayerUpdateMovesThePlayerAndTheMap)
{
    // After the hue 5 and a flags byte come x 34, y 33, the map rectangle key 0, direction 4 and
    // the height.
    Deliver(
        Msg(0x20).u32(PLAYER_SERIAL).u16(401).u8(0).u16(5).u8(0).u16(34).u16(33).u16(0).u8(4).u8(0).Fixed());
    EXPECT_EQ(player->locX, 34);
    EXPECT_EQ(player->locY, 33);
    EXPECT_EQ(player->graphic, 401);
    EXPECT_EQ(player->direction, 4);
    EXPECT_EQ(MapManager::CentreX(), 34);
    EXPECT_TRUE(rec.Has("closeBank"));
    // Same layout under a mobile's serial and with x 20, so a handler that ignored the serial
    // would move the player there.
    Deliver(Msg(0x20).u32(NPC).u16(401).u8(0).u16(5).u8(0).u16(20).u16(20).u16(0).u8(4).u8(0).Fixed());
    EXPECT_EQ(player->locX, 34) << "another serial's update is not the player's";

    // The update carries the key of the map rectangle the player now stands in.
    MapManager::SetMapRectangle({16, 24, 800, 808});
    Deliver(
        Msg(0x20).u32(PLAYER_SERIAL).u16(401).u8(0).u16(5).u8(0).u16(40).u16(41).u16(3).u8(4).u8(0).Fixed());
    EXPECT_EQ(MapManager::MapRectangleKey(), 3);
    // The bounds are given in tiles and kept in blocks of 8 tiles: 16, 24, 800 and 808 become 2,
    // 3, 100 and 101.
    EXPECT_EQ(MapManager::MapRectangleBlocks(), (MapManager::Rectangle{2, 3, 100, 101}));
    EXPECT_EQ(MapManager::CentreX(), 40);
}

// The player's own light moves the global level by its change; a player update only moves the
// player, so a level the server set since stays as it was, even where the sum was clamped.
TEST_F(WorldMessageTest, PlayerUpdateLeavesTheLightLevelAlone)
{
    // The mobile must exist, or the light message would be ignored for want of an object and not
    // because it is someone else's.
    Deliver(MobileIncoming(NPC, 30, 30, 0, {}));
    Deliver(Msg(0x4E).u32(NPC).u8(9).Fixed());
    EXPECT_EQ(CObjectManager::GlobalLight(), 0) << "another mobile's light is not the player's";
    Deliver(Msg(0x4E).u32(PLAYER_SERIAL).u8(5).Fixed());
    EXPECT_EQ(CObjectManager::GlobalLight(), 5);
    // Leaves the personal light at 5 and the global level at 0, the state in which removing and
    // adding the player's light does not cancel out.
    CObjectManager::AddGlobalLight(-5); // the server's global level 0, as 0x4F sets it
    ASSERT_EQ(CObjectManager::GlobalLight(), 0);

    // Taking the player out of the world and putting it back would fail here: 0 - 5 is clamped to
    // 0, and adding 5 again would leave the level at 5.
    Deliver(
        Msg(0x20).u32(PLAYER_SERIAL).u16(400).u8(0).u16(0).u8(0).u16(34).u16(33).u16(0).u8(4).u8(0).Fixed());
    EXPECT_EQ(player->locX, 34);
    EXPECT_EQ(player->locY, 33);
    EXPECT_FALSE(player->detached);
    EXPECT_EQ(player->personalLight, 5);
    EXPECT_EQ(CObjectManager::GlobalLight(), 0);
}

TEST_F(WorldMessageTest, WalkAnswersReachTheWalkQueue)
{
    player->SetWalkKey(0x11111111, 0);
    ASSERT_TRUE(WalkQueue::RequestStep(2, 0, 1)) << "a step east of the centre";
    ASSERT_TRUE(WalkQueue::AwaitingConfirmation());
    // The sequence is read from the queued record, since the answer has to match the step it
    // confirms. The second byte is the notoriety, which the player takes over.
    Deliver(Msg(0x22).u8(WalkQueue::state().records[0].sequence).u8(2).Fixed());
    EXPECT_EQ(WalkQueue::state().records[0].confirmed, 1) << "confirmed; it leaves the queue once animated";
    EXPECT_EQ(player->GetNotoriety(), 2);
    EXPECT_TRUE(rec.Has("event:10"));

    // A new step is needed because the first is already confirmed, and a denial has to have
    // something to cancel.
    ASSERT_TRUE(WalkQueue::RequestStep(2, 0, 1));
    // A denial carries the place where the server has the player. Waiting ends and the player is
    // set to 30, 29 facing 6, whatever step was asked for.
    Deliver(Msg(0x21).u8(1).u16(30).u16(29).u8(6).u8(0).Fixed());
    EXPECT_FALSE(WalkQueue::AwaitingConfirmation());
    EXPECT_EQ(player->locX, 30);
    EXPECT_EQ(player->locY, 29);
    EXPECT_EQ(player->direction, 6);
}

TEST_F(WorldMessageTest, CorpseTableKeepsLayersOneToTwentySixOfFortyRecords)
{
    Deliver(Msg(0x1A).u32(0x40000050).u16(CCorpse::GRAPHIC).u16(30).u16(30).u8(0).Var());
    ASSERT_TRUE(Obj(0x40000050) && Obj(0x40000050)->IsCorpse());
    auto* corpse = static_cast<CCorpse*>(static_cast<CObj*>(Obj(0x40000050)));
    Msg m(0x89);
    m.u32(0x40000050);
    // Records 0 to 26 name layers 1 to 27, and records 27 to 38 name layers 1 to 12 again. Layer 1
    // therefore arrives twice, and the later serial, 0x1000 + 27, wins.
    for (int i = 0; i < 39; ++i)
        m.u8(1 + i % 27).u32(0x1000 + i); // layer 27 once: not stored
    m.u8(26).u32(0xAAAA);                 // record 40
    m.u8(25).u32(0xBBBB);                 // record 41: never read
    Deliver(m.Var());
    EXPECT_EQ(corpse->EquipmentSerial(26), 0xAAAAu);
    // Record 24 named this layer first. Had the 41st record been read, the value would be 0xBBBB.
    EXPECT_EQ(corpse->EquipmentSerial(25), 0x1000u + 24);
    EXPECT_EQ(corpse->EquipmentSerial(1), 0x1000u + 27);
    EXPECT_TRUE(rec.Has("event:18"));
}

TEST_F(WorldMessageTest, MarkedSerialsLiveOnTheServicedConnection)
{
    auto record = std::make_unique<ConnectionRecord>();
    record->socket = socket;
    // The list takes ownership below; moving the unique_ptr leaves the record where it is, so this
    // pointer stays good until the records are cleared.
    ConnectionRecord* raw = record.get();
    ConnectionManager::state().records.push_back(std::move(record));
    Deliver(MobileIncoming(NPC, 30, 30, 0, {}));
    // A last byte of 1 marks the serial and 0 unmarks it.
    Deliver(Msg(0xC4).u32(NPC).u8(1).Fixed());
    Deliver(Msg(0xC4).u32(0x777).u8(1).Fixed());
    EXPECT_EQ(raw->markedSerials, std::set<uint32_t>{NPC}) << "a serial without an object changes nothing";
    Deliver(Msg(0xC4).u32(NPC).u8(0).Fixed());
    EXPECT_TRUE(raw->markedSerials.empty());
    raw->markedSerials = {0x5555, 0x6666};
    // This serial stands for all of them. The two marks above have no objects, so emptying the set
    // must not depend on looking them up.
    Deliver(Msg(0xC4).u32(0xFFFFFFFF).u8(0).Fixed());
    EXPECT_TRUE(raw->markedSerials.empty()) << "emptied even when none of its objects exist";
    // The socket belongs to the fixture, which deletes it in TearDown, so the record lets go of it
    // before it is destroyed.
    raw->socket = nullptr;
    ConnectionManager::state().records.clear();
    // The serviced record may be the one just destroyed, so the pointer to it is cleared as well.
    SetServicedRecord(nullptr);
}

TEST_F(WorldMessageTest, SmallMarkers)
{
    Deliver(MobileIncoming(NPC, 30, 30, 0, {}));
    Deliver(Msg(0x30).u32(NPC).Fixed());
    EXPECT_EQ(WorldMessages::state().opponentSerial, NPC);
    Deliver(Msg(0x31).Fixed());
    EXPECT_EQ(WorldMessages::state().opponentSerial, 0u);
    // Two serials follow the first byte, and the second one becomes the facing target.
    Deliver(Msg(0x2F).u8(1).u32(PLAYER_SERIAL).u32(NPC).Fixed());
    EXPECT_EQ(WorldMessages::state().facingTargetSerial, NPC);
    Deliver(Msg(0x23)
                .u16(W::ALE)
                .u8(0)
                .u16(0)
                .u16(0)
                .u32(NPC)
                .u16(30)
                .u16(30)
                .u8(0)
                .u32(ITEM)
                .u16(31)
                .u16(31)
                .u8(0)
                .Fixed());
    // The source is a mobile and gives ":from". The target is an item serial, so no ":to" appears
    // and the effect has only coordinates to go to.
    EXPECT_TRUE(rec.Has("effect:208:from")) << "only mobiles are followed";
}

} // namespace world_objects_test
