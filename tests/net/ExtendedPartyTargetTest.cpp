// The extended command's sub-commands, the party, the target requests and replies with the last
// target, and the builders these send; then every fixture of the world messages cut short and
// with inflated counts through the dispatcher, which must neither crash nor hang.
#include "WorldMessageFixture.h"

#include "net/MessageBuilders.h"
#include "render/LandTile.h"
#include "world/Facets.h"
#include "world/PlacementPreview.h"

#include <utility>

namespace extended_party_test {

using namespace worldtest;
using W = datakit::DemoWorld;

// In decimal this is 512, which is how the recorder spells it in calls such as "close:8:512". Most
// tests deliver a mobile with this serial first; OTHER stays unseen in the party tests, so it
// stands for a member who is not in view.
constexpr uint32_t NPC = 0x00000200;
constexpr uint32_t OTHER = 0x00000300;

// Wraps the fields in an extended message: the sub-command goes first, then the field bytes. The
// builder tests compare against its result, so a mistake here would show up as a failure of the
// builders.
Bytes Ext(uint16_t sub, Msg fields)
{
    Bytes f = fields.Fixed();
    Msg m(0xBF);
    m.u16(sub);
    // Starts at 1 because byte 0 is the placeholder id that F() put there; copying it would shift
    // each field by one byte.
    for (size_t i = 1; i < f.size(); ++i)
        m.u8(f[i]);
    return m.Var();
}

Msg F()
{
    return Msg(0); // the id byte is dropped by Ext
}

// Takes a plain function pointer, for the builders that need nothing but the buffer. The bytes are
// copied out because the buffer dies with the call.
Bytes Built(void (*build)(PacketBuffer&))
{
    PacketBuffer b;
    build(b);
    return Bytes(b.Data(), b.Data() + b.Length());
}

// The same for a callable that carries arguments, such as a lambda with a serial. Within this
// template F is the callable's type and hides the function F() above, so fields cannot be started
// with F() here.
template <class F> Bytes Build(F build)
{
    PacketBuffer b;
    build(b);
    return Bytes(b.Data(), b.Data() + b.Length());
}

// Checks the bytes of each builder against a message written by hand. The two text limits differ
// by the serial: 116 units of 2 bytes plus a 4-byte serial take 236 bytes, as do 118 units without
// one.
TEST(ExtendedBuilders, WriteTheirSubCommandsAndFieldsInWireOrder)
{
    struct Case {
        const char* name;
        // Both sides are computed while the table is being filled, so every builder has run before
        // the first comparison; a crash in one of them would come without its case name.
        Bytes built, expected;
    } cases[] = {
        {"pointer", Build([](PacketBuffer& b) { BuildPointerClick(b, 1); }), Ext(0x07, F().u8(1))},
        {"primary", Built(BuildPrimaryAbility), Ext(0x09, F())},
        {"secondary", Built(BuildSecondaryAbility), Ext(0x0A, F())},
        {"close status", Build([](PacketBuffer& b) { BuildCloseStatus(b, NPC); }), Ext(0x0C, F().u32(NPC))},
        {"popup", Build([](PacketBuffer& b) { BuildPopupRequest(b, NPC); }), Ext(0x13, F().u32(NPC))},
        {"popup choice", Build([](PacketBuffer& b) { BuildPopupChoice(b, NPC, 9); }),
         Ext(0x15, F().u32(NPC).u16(9))},
        {"house", Build([](PacketBuffer& b) { BuildHouseDesignRequest(b, 0x40000009); }),
         Ext(0x1E, F().u32(0x40000009))},
        {"party add", Build([](PacketBuffer& b) { BuildPartyAddMember(b, 0); }), Ext(0x06, F().u8(1).u32(0))},
        {"party remove", Build([](PacketBuffer& b) { BuildPartyRemoveMember(b, NPC); }),
         Ext(0x06, F().u8(2).u32(NPC))},
        {"party private text cut at 116",
         Build([](PacketBuffer& b) { BuildPartyPrivateMessage(b, std::u16string(200, u'a'), NPC); }),
         Ext(0x06, F().u8(3).u32(NPC).wide(std::u16string(116, u'a')))},
        {"party text cut at 118",
         Build([](PacketBuffer& b) { BuildPartyMessage(b, std::u16string(200, u'b')); }),
         Ext(0x06, F().u8(4).wide(std::u16string(118, u'b')))},
        {"party text ends at a 0 unit", Build([](PacketBuffer& b) { BuildPartyMessage(b, u"hi\0there"); }),
         Ext(0x06, F().u8(4).wide(u"hi"))},
        {"loot", Build([](PacketBuffer& b) { BuildPartyCanLoot(b, 1); }), Ext(0x06, F().u8(6).u8(1))},
        {"accept", Build([](PacketBuffer& b) { BuildPartyAccept(b, NPC); }), Ext(0x06, F().u8(8).u32(NPC))},
        {"decline", Build([](PacketBuffer& b) { BuildPartyDecline(b, NPC); }), Ext(0x06, F().u8(9).u32(NPC))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.expected) << c.name;
}

TEST_F(WorldMessageTest, WalkKeysFacetAndDifferenceCounts)
{
    Deliver(Ext(0x01, F().u32(1).u32(2).u32(3).u32(4).u32(5)));
    EXPECT_EQ(player->walkKeys[4], 5u);
    // The five keys delivered above are zeroed, so the single key 9 can be seen to land in slot 0.
    std::fill(std::begin(player->walkKeys), std::end(player->walkKeys), 0u);
    Deliver(Ext(0x02, F().u32(9)));
    EXPECT_EQ(player->walkKeys[0], 9u);

    Deliver(Ext(0x08, F().u8(7))); // no such facet: it stays
    EXPECT_EQ(MapManager::Facet(), W::FACET);
    // Whether an action that may flag the player criminal is confirmed first follows the facet the
    // player is on: the first facet queries notoriety, the demo world's does not.
    for (const auto& [facet, queried] : {std::pair{0, true}, {W::FACET, false}, {7, false}}) {
        // The order of the facets matters: 7 is refused and leaves the demo facet in force, hence
        // false. Had 7 come straight after facet 0, the expected answer would be true.
        Deliver(Ext(0x08, F().u8(static_cast<uint8_t>(facet))));
        EXPECT_EQ(GetUsesNotoQueryByFacetId(), queried) << "after a change to facet " << facet;
    }

    // Six pairs, the statics count before the map count. Pair i holds 10 + i and 20 + i, so
    // staticsDiffs[3] must be 13 and mapDiffs[0] must be 20; swapped fields would give 23 and 10.
    Msg counts = F().u32(6);
    for (uint32_t i = 0; i < 6; ++i)
        counts.u32(10 + i).u32(20 + i);
    Deliver(Ext(0x18, counts));
    EXPECT_EQ(WorldMessages::state().staticsDiffs[3], 13u);
    EXPECT_EQ(WorldMessages::state().mapDiffs[0], 20u);
    // Claims 4294967295 pairs but carries one. The reader has to stop at the end of the message
    // and still keep the pair that was there.
    Deliver(Ext(0x18, F().u32(0xFFFFFFFF).u32(99).u32(98)));
    EXPECT_EQ(WorldMessages::state().staticsDiffs[0], 99u) << "an inflated count reads what is there";
}

// Keys that arrive on a socket outside game mode belong to that connection's record and must not
// overwrite those of the player in the world.
TEST_F(WorldMessageTest, WalkKeysOfAnotherConnectionWaitInItsRecord)
{
    auto record = std::make_unique<ConnectionRecord>();
    CGameSock other;
    other.SetGameMode(false);
    record->socket = &other;
    // The unique_ptr is moved into the manager on the next line, so this plain pointer is the way
    // back to the record. It is valid until the records are cleared.
    ConnectionRecord* raw = record.get();
    ConnectionManager::state().records.push_back(std::move(record));
    const Bytes keys = Ext(0x01, F().u32(1).u32(2).u32(3).u32(4).u32(5));
    // Goes to the dispatcher directly, because the message has to arrive on the second socket.
    PacketManager::HandleMessage(other, keys.data(), static_cast<uint32_t>(keys.size()));
    EXPECT_EQ(raw->walkKeys[2], 3u);
    EXPECT_EQ(player->walkKeys[2], 0u);
    // The socket lives on this test's stack and the record does not own it, so the link is cut
    // before the record is destroyed.
    raw->socket = nullptr;
    ConnectionManager::state().records.clear();
    // The record is gone by now; a serviced record still pointing at it would dangle into the next
    // test.
    SetServicedRecord(nullptr);
}

TEST_F(WorldMessageTest, WindowsStatesAndHouses)
{
    Deliver(Msg(0x78).u32(NPC).u16(400).u16(30).u16(30).u8(0).u8(0).u16(0).u8(0).u8(1).u32(0).Var());
    Deliver(Ext(0x16, F().u32(8).u32(NPC)));
    // Window kind 13 with serial 0 is expected to leave no call: the list below goes from the
    // status window straight to the locks.
    Deliver(Ext(0x16, F().u32(13).u32(0)));
    // The lock byte packs three 2-bit values: 0x24 is 10 01 00 in binary, which reads as 2, 1, 0
    // and is recorded as "locks:210". The next message has 0 instead of 1 before its lock byte and
    // must record nothing.
    Deliver(Ext(0x19, F().u8(2).u32(NPC).u8(1).u8(0x24)));
    Deliver(Ext(0x19, F().u8(2).u32(NPC).u8(0).u8(0x34)));
    Deliver(Ext(0x14, F().u32(NPC).u8(0)));
    // The last call comes from sub-command 0x14, which is 20 in decimal. Its message is 10 bytes
    // long: 5 up to and including the sub-command, then a 4-byte serial and 1 byte.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"close:8:512", "locks:210", "ext:20:10:5"}));
    // A house the cache does not know is asked for.
    Deliver(Ext(0x1D, F().u32(0x40000009).u32(3)));
    EXPECT_EQ(Sent(), std::vector<Bytes>{Ext(0x1E, F().u32(0x40000009))});
}

// Three ways for a label list to end: the end mark 0xFFFFFFFF after two entries; 0xFFFFFFFC, which
// switches the brackets off and after which the pair 1, 1 is not counted; and a text that claims
// 300 bytes but has 2, which is dropped while the entry before it is kept.
TEST_F(WorldMessageTest, ItemPropertyLabelsStopAtTheirEnd)
{
    Deliver(Msg(0x1A).u32(0x40000001).u16(W::ALE).u16(30).u16(30).u8(0).Var());
    Deliver(Ext(
        0x10,
        F().u32(0x40000001).u32(500).u32(1000).u16(2).u32(0xFFFFFFFD).u16(3).text("abc", 3).u32(0xFFFFFFFF)));
    Deliver(Ext(0x10, F().u32(0x40000001).u32(500).u32(1000).u16(2).u32(0xFFFFFFFC).u32(1).u16(1)));
    Deliver(Ext(0x10, F().u32(0x40000001).u32(500).u32(1000).u16(2).u32(0xFFFFFFFD).u16(300).text("ab", 2)));
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"props:500:2", "props:500:1:nobrackets", "props:500:1"}));
}

TEST_F(WorldMessageTest, ItemPropertyLabelsKeepTextBlocksApartFromTextIds)
{
    Deliver(Msg(0x1A).u32(0x40000001).u16(W::ALE).u16(30).u16(30).u8(0).Var());
    Deliver(Ext(0x10, F().u32(0x40000001)
                          .u32(500)
                          .u32(0xFFFFFFFD)
                          .u16(3)
                          .text("abc", 3)
                          .u32(0)
                          .u16(7)
                          .u32(0xFFFFFFFF)));
    const std::vector<ItemPropertyEntry>& got = rec.propertyEntries;
    // Stops the test here when the count is wrong, since the lines below index both entries.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].textId, ItemPropertyEntry::TEXT_BLOCK);
    EXPECT_EQ(got[0].text, "abc");
    EXPECT_EQ(got[1].textId, 0u) << "a text id of 0 is an entry, not a text block";
    EXPECT_EQ(got[1].argument, 7);
}

// Builds the full member list: kind 1, a one-byte count, then the serials in order. The order
// carries meaning, as the first serial is the leader.
Bytes PartyList(std::vector<uint32_t> members)
{
    Msg m = F().u8(1).u8(static_cast<uint8_t>(members.size()));
    for (uint32_t s : members)
        m.u32(s);
    return Ext(0x06, m);
}

TEST_F(WorldMessageTest, PartyRosterAndTexts)
{
    Deliver(Msg(0x78).u32(NPC).u16(400).u16(30).u16(30).u8(0).u8(0).u16(0).u8(0).u8(1).u32(0).Var());
    // A reference to the live state, not a snapshot, so the checks below see what each later
    // message changed.
    const WorldMessages::State& s = WorldMessages::state();
    // The player comes first and therefore leads; the second list puts NPC first and takes the
    // lead away. OTHER has no mobile in the world, which gives it the placeholder name.
    Deliver(PartyList({PLAYER_SERIAL, NPC, OTHER}));
    EXPECT_TRUE(s.playerLeads);
    EXPECT_EQ(s.party[2].name, "<Not Online>");
    EXPECT_EQ(Sent().size(), 3u) << "a status query for each member";
    Deliver(PartyList({NPC, PLAYER_SERIAL}));
    EXPECT_FALSE(s.playerLeads);

    ASSERT_EQ(s.party[0].serial, NPC);
    // The message that created the mobile carried no name, so one is set by hand to make the
    // sender's prefix in the party text checkable.
    WorldMessages::state().party[0].name = "Bren";
    Deliver(Ext(0x06, F().u8(4).u32(NPC).wide(u"hello")));
    Deliver(Ext(0x06, F().u8(3).u32(0x999).wide(u"stranger")));
    Deliver(Ext(0x06, F().u8(4).u32(NPC).u16('n').u16('o'))); // no end unit: stops at the message's end
    // This kind must add no call of its own: the check on the next line still expects the text
    // "no" to be the last one recorded.
    Deliver(Ext(0x06, F().u8(6).u8(1)));
    EXPECT_EQ(rec.calls.back(), "partyText:[Bren]: no");
    EXPECT_TRUE(rec.Has("partyText:[Bren]: hello"));
    EXPECT_FALSE(rec.Has("partyText:stranger"));

    // Kind 2 is a removal: the count of those who remain, the serial removed, then the remaining
    // serials. NPC was in slot 0, so its departure clears the party even though the player is
    // still listed.
    Deliver(Ext(0x06, F().u8(2).u8(1).u32(NPC).u32(PLAYER_SERIAL)));
    EXPECT_EQ(s.party[0].serial, 0u) << "the leader left: the party is over";
    EXPECT_TRUE(s.playerLeads);

    Deliver(Ext(0x06, F().u8(7).u32(OTHER)));
    EXPECT_TRUE(s.invitationPending);
    // Sent() hands over the messages gathered so far and empties the list. Calling it for that
    // effect keeps earlier traffic out of the exact comparison below.
    Sent();
    SendPartyAccept();
    // A player who never touched the loot box lets the party loot.
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Ext(0x06, F().u8(8).u32(OTHER)), Ext(0x06, F().u8(6).u8(1))}));
}

// A list puts the members' status windows into their party slots; a removal leaves the windows of
// the members who stay where the player dragged them.
TEST_F(WorldMessageTest, OnlyAPartyListMovesTheMembersStatusWindows)
{
    struct Case {
        const char* name;
        Bytes message;
        const char* told;
    };
    // The cases share one party and depend on their order: the list sets up three members, the
    // second case takes OTHER away, and the third removes the leader from the two who are left.
    const Case cases[] = {
        {"a list", PartyList({NPC, PLAYER_SERIAL, OTHER}), "party"},
        {"a member removed", Ext(0x06, F().u8(2).u8(2).u32(OTHER).u32(NPC).u32(PLAYER_SERIAL)), "party:stay"},
        {"the leader left", Ext(0x06, F().u8(2).u8(1).u32(NPC).u32(PLAYER_SERIAL)), "party:stay"},
    };
    Deliver(PartyList({NPC, PLAYER_SERIAL, OTHER}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a "party" call from the list before would make the checks on a removal
        // come out wrong.
        rec.calls.clear();
        Deliver(c.message);
        EXPECT_TRUE(rec.Has(c.told));
        // The opposite call must be absent. The std::string makes this a comparison of the text;
        // comparing the two pointers would not be.
        EXPECT_FALSE(rec.Has(std::string(c.told) == "party" ? "party:stay" : "party"));
    }
}

// A serial of 0 names no mobile: closing "its" status window would close every one of them.
TEST_F(WorldMessageTest, APartyRemovalOfSerialZeroClosesNoStatusWindow)
{
    const std::string closeEvery = "close:" + std::to_string(int(WindowKind::Status)) + ":0";
    // An empty party means that no list is delivered before the removal. The last case uses this
    // and so runs on the state the third one leaves, in which the player has been removed.
    struct Case {
        const char* name;
        std::vector<uint32_t> party;
        Bytes removal;
    };
    const Case cases[] = {
        {"a member of 0 removed",
         {NPC, PLAYER_SERIAL, OTHER},
         Ext(0x06, F().u8(2).u8(2).u32(0).u32(NPC).u32(PLAYER_SERIAL))},
        {"the leader left, 0 in the list",
         {NPC, PLAYER_SERIAL},
         Ext(0x06, F().u8(2).u8(2).u32(NPC).u32(0).u32(OTHER))},
        {"the player removed, 0 in the list",
         {NPC, PLAYER_SERIAL},
         Ext(0x06, F().u8(2).u8(1).u32(PLAYER_SERIAL).u32(0))},
        {"no party, 0 removed", {}, Ext(0x06, F().u8(2).u8(1).u32(0).u32(0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.party.empty())
            Deliver(PartyList(c.party));
        // Cleared after the list, so that only calls made by the removal are judged.
        rec.calls.clear();
        Deliver(c.removal);
        EXPECT_FALSE(rec.Has(closeEvery));
    }
    // The counterpart to the cases above: they would also pass if a removal closed no window at
    // all, so a real serial is removed here and its window has to close.
    Deliver(PartyList({NPC, PLAYER_SERIAL, OTHER}));
    rec.calls.clear();
    Deliver(Ext(0x06, F().u8(2).u8(1).u32(OTHER).u32(NPC)));
    EXPECT_TRUE(rec.Has("close:" + std::to_string(int(WindowKind::Status)) + ":" + std::to_string(OTHER)))
        << "a real member's window still closes";
}

TEST_F(WorldMessageTest, TargetRequestsRepliesAndTheLastTarget)
{
    Deliver(Msg(0x78).u32(NPC).u16(400).u16(30).u16(31).u8(0).u8(0).u16(0).u8(0).u8(1).u32(0).Var());
    Deliver(Msg(0x6C).u8(0).u32(0xABCD).u8(1).u32(0).u16(0).u16(0).u16(0).u16(0).Fixed());
    EXPECT_TRUE(rec.Has("target"));
    // The reply repeats the cursor id and flags of the request and adds what the client knows of
    // the mobile: its serial, its position 30, 31, 0 and its body 400.
    SendTargetObject(Mob(NPC));
    const WorldMessages::LastTarget& last = WorldMessages::state().lastTarget;
    EXPECT_EQ(Sent(),
              std::vector<Bytes>{
                  Msg(0x6C).u8(0).u32(0xABCD).u8(1).u32(NPC).u16(30).u16(31).u16(0).u16(400).Fixed()});
    EXPECT_EQ(last.kind, 1);
    EXPECT_EQ(last.serial, NPC);
    EXPECT_TRUE(rec.Has("targetBar"));
    EXPECT_TRUE(rec.Has("endTarget"));

    rec.calls.clear();
    // NPC is already the last target, so answering with it again must not put up another bar.
    SendTargetObject(Mob(NPC));
    EXPECT_FALSE(rec.Has("targetBar")) << "the last target gets no second bar";
    Sent();
    SendTargetObject(player);
    EXPECT_EQ(last.serial, NPC) << "targeting oneself keeps the last target";
    // Byte 7 is the top byte of the serial, after the id, the kind, four bytes of cursor id and
    // the flags.
    EXPECT_EQ(Sent()[0][7], 0x00);

    SendTargetObject(nullptr);
    EXPECT_TRUE(Sent().empty());

    // The server withdraws: the cancel echoes the remembered cursor id and flags.
    Deliver(Msg(0x6C).u8(1).u32(0x1111).u8(2).u32(0).u16(0).u16(0).u16(0).u16(0).Fixed());
    // Flags of 3 mark the withdrawal. Its own cursor id 0x2222 does not appear in the answer,
    // which carries 0x1111 and flags 2 from the request before it, with 0xFFFF for x and y.
    Deliver(Msg(0x6C).u8(0).u32(0x2222).u8(3).u32(0).u16(0).u16(0).u16(0).u16(0).Fixed());
    EXPECT_EQ(Sent(),
              std::vector<Bytes>{
                  Msg(0x6C).u8(0).u32(0x1111).u8(2).u32(0).u16(0xFFFF).u16(0xFFFF).u16(0).u16(0).Fixed()});
    // A multi request keeps the flags of the last target request.
    Deliver(Msg(0x6C).u8(1).u32(0x3333).u8(1).u32(0).u16(0).u16(0).u16(0).u16(0).Fixed());
    // This request takes over the cursor id, 0x4444 in place of 0x3333, but brings no flags; the 1
    // in the cancel below comes from the request before it.
    Deliver(Msg(0x99).u8(1).u32(0x4444).text("", 12).u16(0x10).u16(0).u16(0).u16(0).Fixed());
    SendTargetCancel();
    EXPECT_EQ(Sent(),
              std::vector<Bytes>{
                  Msg(0x6C).u8(0).u32(0x4444).u8(1).u32(0).u16(0xFFFF).u16(0xFFFF).u16(0).u16(0).Fixed()});
    EXPECT_FALSE(PlacementPreview::IsActive()) << "the cancel ends the preview";
    Deliver(Msg(0xB4).u8(0).u32(0x5555).u16(0).u16(0).u16(0).u16(0).Var());
    EXPECT_TRUE(PlacementPreview::IsActive()) << "an empty list is still a preview";
    SendTargetCancel();
    EXPECT_FALSE(PlacementPreview::IsActive());
}

// Each kind of thing the player can click answers with its own reply and leaves its own last
// target; only a mobile puts up the target bar.
TEST_F(WorldMessageTest, EachKindOfTargetAnswersAndIsRemembered)
{
    // The serial of the item; W::ALE is its graphic. The item reply below needs both.
    constexpr uint32_t ALE = 0x40000001;
    Deliver(Msg(0x1A).u32(ALE).u16(W::ALE).u16(30).u16(32).u8(0).Var());
    CLandTile land;
    // A negative height goes out as 16-bit two's complement: -5 becomes 65536 - 5 = 65531, or
    // 0xFFFB. The -2 of the rock becomes 0xFFFE in the same way.
    land.Set(0x0003, 40, 41, -5);
    // An object given a place and a graphic but no serial is answered as a static tile: serial 0,
    // with the graphic telling what was clicked.
    CObj rock;
    rock.locX = 42;
    rock.locY = 43;
    rock.locZ = -2;
    rock.graphic = 0x1234;
    struct Case {
        const char* name;
        CDrawItem* target;
        Bytes reply;
        // The kind remembered: 1 for an object, 2 for land, 3 for a static. For kind 1 only the
        // serial is compared, so the zeros in the item's row are fillers and not expectations.
        int kind, x, y, z, graphic;
        uint32_t serial;
    };
    // The item must have been delivered before this table is built, because Obj(ALE) is looked up
    // here and not in the loop.
    const Case cases[] = {
        {"land tile", &land,
         Msg(0x6C).u8(1).u32(0x77).u8(1).u32(0).u16(40).u16(41).u16(0xFFFB).u16(0).Fixed(), 2, 40, 41, -5, 0,
         0},
        {"static tile", &rock,
         Msg(0x6C).u8(1).u32(0x77).u8(1).u32(0).u16(42).u16(43).u16(0xFFFE).u16(0x1234).Fixed(), 3, 42, 43,
         -2, 0x1234, 0},
        {"item", Obj(ALE),
         Msg(0x6C).u8(0).u32(0x77).u8(1).u32(ALE).u16(30).u16(32).u16(0).u16(W::ALE).Fixed(), 1, 0, 0, 0, 0,
         ALE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.target, nullptr);
        // Emptied for each case, so that a value left by the case before cannot pass for one
        // stored by this reply.
        WorldMessages::state().lastTarget = {};
        // Each case asks for an object target, kind 0, yet the land and static replies say 1: that
        // byte follows what was clicked and is not copied from the request.
        Deliver(Msg(0x6C).u8(0).u32(0x77).u8(1).u32(0).u16(0).u16(0).u16(0).u16(0).Fixed());
        Sent();
        rec.calls.clear();
        SendTargetObject(c.target);
        EXPECT_EQ(Sent(), std::vector<Bytes>{c.reply});
        const WorldMessages::LastTarget& last = WorldMessages::state().lastTarget;
        EXPECT_EQ(last.kind, c.kind);
        if (c.kind == 1) {
            EXPECT_EQ(last.serial, c.serial);
        } else {
            EXPECT_EQ(last.x, c.x);
            EXPECT_EQ(last.y, c.y);
            EXPECT_EQ(last.z, c.z);
            EXPECT_EQ(static_cast<int>(last.graphic), c.graphic);
        }
        EXPECT_FALSE(rec.Has("targetBar"));
        EXPECT_TRUE(rec.Has("endTarget"));
        // The request set the flags to 1; the reply has to clear them.
        EXPECT_EQ(WorldMessages::state().target.cursorFlags, 0);
    }
}

// An answer counts only while a query is open: asking opens it, and the first answer or a
// withdrawn target request closes it. The same answer is delivered four times, and only the one
// right after a request may be recorded.
TEST_F(WorldMessageTest, ANameAnswerFillsOnlyAnAskedQuery)
{
    const Bytes answer = Msg(0x98).u32(NPC).text("Aldric", 30).Var();
    Deliver(answer);
    EXPECT_FALSE(rec.Has("name:Aldric")) << "nothing asked";
    SendNameRequest(NPC);
    EXPECT_EQ(Sent(), std::vector<Bytes>{Msg(0x98).u32(NPC).Var()});
    Deliver(answer);
    EXPECT_TRUE(rec.Has("name:Aldric"));
    rec.calls.clear();
    Deliver(answer);
    EXPECT_FALSE(rec.Has("name:Aldric")) << "answered once";
    // A withdrawn target request drops the query.
    SendNameRequest(NPC);
    Sent();
    Deliver(Msg(0x6C).u8(0).u32(0x2222).u8(3).u32(0).u16(0).u16(0).u16(0).u16(0).Fixed());
    Deliver(answer);
    EXPECT_FALSE(rec.Has("name:Aldric"));
}

// Every fixture cut at every length, and with its counts raised to the most a field holds.
TEST_F(WorldMessageTest, TruncatedAndInflatedMessagesRunClean)
{
    // Complete messages that reach as many optional fields as they can, giving the cuts more
    // places to fall. In the first, marker bits are added to the serial, graphic, x and y:
    // 0xC0000001 is item 0x40000001 with the top bit set.
    std::vector<Bytes> fixtures = {
        Msg(0x1A)
            .u32(0xC0000001)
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
        Msg(0x1D).u32(0x40000001).Fixed(),
        Msg(0x20).u32(PLAYER_SERIAL).u16(401).u8(0).u16(5).u8(0).u16(34).u16(33).u16(0).u8(4).u8(0).Fixed(),
        Msg(0x21).u8(1).u16(30).u16(29).u8(6).u8(0).Fixed(),
        Msg(0x22).u8(0).u8(2).Fixed(),
        Msg(0x2E).u32(0x40000100).u16(W::ALE).u8(0).u8(2).u32(NPC).u16(7).Fixed(),
        Msg(0x78)
            .u32(NPC)
            .u16(400)
            .u16(30)
            .u16(30)
            .u8(0)
            .u8(0)
            .u16(0)
            .u8(0)
            .u8(1)
            .u32(0x40000100)
            .u16(W::ALE | 0x8000)
            .u8(1)
            .u16(4)
            .u32(0)
            .Var(),
        Msg(0xD3)
            .u32(OTHER)
            .u16(400)
            .u16(30)
            .u16(30)
            .u8(0)
            .u8(0)
            .u16(0)
            .u8(0)
            .u8(1)
            .u16(0)
            .u16(0)
            .u16(0)
            .u32(0x40000101)
            .u16(W::ALE)
            .u8(2)
            .u32(0)
            .Var(),
        Msg(0x89).u32(0x40000001).u8(1).u32(5).u8(0).Var(),
        Msg(0x3C)
            .u16(2)
            .u32(0x40000031)
            .u16(W::GLASS)
            .u8(0)
            .u16(1)
            .u16(40)
            .u16(50)
            .u32(0x40000001)
            .u16(0)
            .u32(0x40000032)
            .u16(W::GLASS)
            .u8(0)
            .u16(1)
            .u16(40)
            .u16(50)
            .u32(0x40000001)
            .u16(0)
            .Var(),
        Msg(0x11)
            .u32(PLAYER_SERIAL)
            .text("Alda", 30)
            .u16(40)
            .u16(60)
            .u8(1)
            .u8(4)
            .u8(1)
            .u16(50)
            .u16(20)
            .u16(30)
            .u16(11)
            .u16(12)
            .u16(13)
            .u16(14)
            .u32(1234)
            .u16(5)
            .u16(80)
            .u16(300)
            .u8(2)
            .u8(6)
            .u16(1)
            .u16(2)
            .u16(3)
            .u16(4)
            .u16(0xFFFF)
            .u16(7)
            .u16(9)
            .u32(77)
            .Var(),
        Msg(0x3A).u8(2).u16(1).u16(100).u16(90).u8(0).u16(1000).u16(0).Var(),
        Msg(0x3A).u8(0xFE).u16(2).u8(1).u8(3).text("abc", 3).u8(0).u8(2).text("de", 2).Var(),
        PartyList({PLAYER_SERIAL, NPC}),
        Ext(0x06, F().u8(4).u32(NPC).wide(u"hello")),
        Ext(0x18, F().u32(2).u32(1).u32(2).u32(3).u32(4)),
        Ext(0x10, F().u32(0x40000001).u32(500).u32(1000).u16(2).u32(0xFFFFFFFD).u16(3).text("abc", 3)),
        Ext(0x19, F().u8(4).u32(NPC).u8(1).u8(0x24).u8(0).u8(0)),
        Msg(0xB4).u8(0).u32(0x5555).u16(0).u16(0).u16(0).u16(1).u16(1).u16(2).u16(3).u16(4).u16(5).Var(),
    };
    // The world is not reset between fixtures, so later messages also run on whatever the damaged
    // ones before them left behind.
    for (const Bytes& f : fixtures) {
        // Cut: the length field keeps its claim while the bytes end early.
        for (size_t n = 1; n < f.size(); ++n)
            Deliver(Bytes(f.begin(), f.begin() + static_cast<long>(n)));
        // Inflated: each byte after the id raised to 0xFF in turn.
        for (size_t i = 3; i < f.size(); ++i) {
            // A fresh copy for each position keeps the damage to a single byte. Starting at 3
            // spares the id and the length field; the 3-byte message 0x22 therefore gets cut but
            // not inflated.
            Bytes g = f;
            g[i] = 0xFF;
            Deliver(g);
        }
    }
    // There is nothing to compare: the test passes by getting here, and a crash or a hang is its
    // failure.
    SUCCEED();
}

} // namespace extended_party_test
