// Containers and the answers to lifting and dropping; the status block in its five versions, the
// attribute pairs, skills, death and the follow and group notices.
#include "WorldMessageFixture.h"

#include "world/ContainerObj.h"
#include "world/WalkQueue.h"

#include <cstring>

namespace container_status_test {

using namespace worldtest;
using W = datakit::DemoWorld;

// Serials with 0x40000000 set name items and the low ones name mobiles: BOX is looked up with Obj
// and NPC with Mob.
constexpr uint32_t BOX = 0x40000020;
constexpr uint32_t NPC = 0x00000200;

// Appends one 19-byte item record to whatever the message already holds and returns the result.
// The message travels by value, so a caller has to take the return value, as Contents does in its
// loop. The same record serves as the whole body of 0x25 and as one row of the 0x3C list.
Msg ContainerRecord(Msg m, uint32_t serial, uint32_t container, uint16_t x = 40)
{
    return m.u32(serial).u16(W::GLASS).u8(0).u16(1).u16(x).u16(50).u32(container).u16(0);
}

// Starts each test with an empty crate BOX already in the world, delivered as a message just as
// the server would send it. A fatal failure in SetUp keeps the test body from running, so the
// tests use box() without a null check.
class Containers : public WorldMessageTest {
protected:
    void SetUp() override
    {
        WorldMessageTest::SetUp();
        Deliver(Msg(0x1A).u32(BOX).u16(W::CRATE).u16(31).u16(32).u8(0).Var());
        ASSERT_NE(box(), nullptr);
    }
    // The casts are unchecked, so BOX must stay the serial of a container. An unknown serial still
    // comes through as null, which is what SetUp tests for.
    CContainerObj* box() { return static_cast<CContainerObj*>(static_cast<CObj*>(Obj(BOX))); }
    // The count is passed apart from the serials so that a test can announce a number of records
    // that differs from the number written.
    Bytes Contents(std::vector<uint32_t> serials, uint16_t count)
    {
        Msg m(0x3C);
        m.u16(count);
        for (uint32_t s : serials)
            m = ContainerRecord(m, s, BOX);
        return m.Var();
    }
};

// A single 0x25 adds to the box, while a 0x3C list with records first drops what was inside: item
// 31 is gone once 32 and 33 arrive. The last list announces 500 records but carries one, so
// reading has to stop at the end of the message, and the count falls from 2 to 1.
TEST_F(Containers, ContentsListReplacesWhatWasInside)
{
    Deliver(ContainerRecord(Msg(0x25), 0x40000031, BOX).Fixed());
    EXPECT_EQ(box()->GetItemCount(), 1);
    Deliver(Contents({0x40000032, 0x40000033}, 2));
    EXPECT_EQ(box()->GetItemCount(), 2);
    EXPECT_EQ(Obj(0x40000031), nullptr);
    EXPECT_TRUE(rec.Has("contents"));
    // The batch flag must be down again once the list is through, or later single additions would
    // still be taken as part of it.
    EXPECT_FALSE(WorldMessages::state().contentsBatch);

    rec.calls.clear();
    Deliver(Contents({}, 0));
    EXPECT_EQ(box()->GetItemCount(), 2) << "an empty list empties nothing";
    EXPECT_FALSE(rec.Has("contents"));

    Deliver(Contents({0x40000034}, 500));
    EXPECT_EQ(box()->GetItemCount(), 1) << "an inflated count reads the records there are";
}

// Gump 0x3C (60) and 0xFFFF need an object that exists, so the unknown serial 0x40009999 opens
// nothing with them, yet it does open gump 10, merely without an object. For 5010 and 5011 the
// serial acts as a command: 1 opens 5010, 7 does nothing and 0 closes the radar.
TEST_F(Containers, OpenWindowByGumpId)
{
    struct Case {
        uint32_t serial;
        uint16_t gump;
        const char* call; // null: nothing opens
    } cases[] = {
        {BOX, 0x3C, "open:60:obj:container"},
        {PLAYER_SERIAL, 10, "open:10:obj"},
        {0x40009999, 10, "open:10"},
        {1, 5010, "open:5010"},
        {0, 5011, "closeRadar"},
        {7, 5010, nullptr},
        {0xFFFFFFFF, 7, "open:7"},
        {0x40009999, 0x3C, nullptr},
        {BOX, 0xFFFF, "spellbook"},
        {0x40009999, 0xFFFF, nullptr},
    };
    for (const Case& c : cases) {
        rec.calls.clear();
        Deliver(Msg(0x24).u32(c.serial).u16(c.gump).Fixed());
        // Just the first recorded call is compared. The empty check turns a missing call into a
        // failed comparison instead of a read past the end of the list.
        if (c.call)
            EXPECT_EQ(rec.calls.empty() ? "" : rec.calls[0], c.call) << c.serial << " " << c.gump;
        else
            EXPECT_TRUE(rec.calls.empty()) << c.serial << " " << c.gump;
    }
}

// Only while the layout's reopen queue waits is an opened window handed to it; a request that
// opens nothing hands nothing on.
TEST_F(Containers, OpenedWindowGoesToTheReopenQueueOnlyWhileItWaits)
{
    // The nine requests run twice, idle and waiting, which makes 18 deliveries. Closing the radar
    // with serial 0 does cause a call, but since it opens no window it counts as false here.
    struct Case {
        uint32_t serial;
        uint16_t gump;
        bool opens;
    } cases[] = {
        {BOX, 0x3C, true},         {PLAYER_SERIAL, 10, true}, {0xFFFFFFFF, 7, true},
        {BOX, 0xFFFF, true},       {0, 5011, false},          {0x40009999, 0xFFFF, false},
        {0x40009999, 0x3C, false}, {1, 5010, true},           {7, 5010, false},
    };
    for (const Case& c : cases) {
        for (bool waiting : {false, true}) {
            rec.calls.clear();
            rec.reopenWaiting = waiting;
            Deliver(Msg(0x24).u32(c.serial).u16(c.gump).Fixed());
            EXPECT_EQ(rec.Has("desktop"), c.opens && waiting)
                << c.serial << " " << c.gump << (waiting ? " waiting" : " idle");
        }
    }
}

// Lifting takes the item out of the world and keeps what is needed to rebuild it in the held
// record. The refusal puts it back from there, into the same container and at x 44, a value chosen
// to differ from the record's default of 40.
TEST_F(Containers, RefusedLiftPutsTheItemBack)
{
    Deliver(ContainerRecord(Msg(0x25), 0x40000031, BOX, 44).Fixed());
    // The held record is shared static state, so it is emptied first to make sure that what
    // follows stems from this lift.
    CObjectManager::state().held = HeldObject{};
    CObjectManager::GetObject(Obj(0x40000031), 1);
    ASSERT_EQ(Obj(0x40000031), nullptr);
    ASSERT_TRUE(CObjectManager::state().held.lifted);

    Deliver(Msg(0x27).u8(5).Fixed());
    EXPECT_EQ(Obj(0x40000031), nullptr) << "reason 5 leaves it gone";
    EXPECT_FALSE(CObjectManager::state().held.lifted);

    // The first refusal cleared the lifted flag but kept the rest of the held record. A second
    // refusal with a restoring reason can therefore still bring the item back.
    Deliver(Msg(0x27).u8(3).Fixed());
    ASSERT_NE(Obj(0x40000031), nullptr);
    EXPECT_EQ(Obj(0x40000031)->GetContainer(), box());
    EXPECT_EQ(Obj(0x40000031)->locX, 44);
    EXPECT_TRUE(rec.Has("sys:That item does not belong to you.  You'll have to steal it."));
    EXPECT_TRUE(rec.Has("deleteDrag"));

    // The flag is raised by hand because 0x28 and 0x29 are tested for one effect alone: either
    // answer ends the lifted state.
    CObjectManager::state().held.lifted = true;
    Deliver(Msg(0x28).u16(0).u16(0).Fixed());
    EXPECT_FALSE(CObjectManager::state().held.lifted);
    CObjectManager::state().held.lifted = true;
    Deliver(Msg(0x29).Fixed());
    EXPECT_FALSE(CObjectManager::state().held.lifted);
}

// Every reason of a refused lift: which ones put the item back and which line each one shows.
TEST_F(Containers, EachRefusalReasonRestoresAndTellsAsItsRowSays)
{
    struct Case {
        uint8_t reason;
        bool restored;
        const char* text; // null: no line
    } cases[] = {
        {0, true, "You can not pick that up."},
        {1, true, "That is too far away."},
        {2, true, "That is out of sight."},
        {3, true, "That item does not belong to you.  You'll have to steal it."},
        {4, true, "You are already holding an item."},
        {5, false, nullptr},
        {6, true, nullptr},
    };
    for (const Case& c : cases) {
        // A serial of its own for every reason, 0x40000040 to 0x40000046, keeps the item lost to
        // reason 5 from being mistaken for that of another row.
        const uint32_t item = 0x40000040u + c.reason;
        Deliver(ContainerRecord(Msg(0x25), item, BOX).Fixed());
        CObjectManager::state().held = HeldObject{};
        CObjectManager::GetObject(Obj(item), 1);
        ASSERT_EQ(Obj(item), nullptr) << int(c.reason);
        rec.calls.clear();
        Deliver(Msg(0x27).u8(c.reason).Fixed());
        EXPECT_EQ(Obj(item) != nullptr, c.restored) << int(c.reason);
        EXPECT_FALSE(CObjectManager::state().held.lifted) << int(c.reason);
        EXPECT_TRUE(rec.Has("deleteDrag")) << int(c.reason);
        // Counts the calls that begin with "sys:"; rfind with position 0 matches at the start
        // only, and the bool adds 0 or 1. This catches a second or unexpected line, which looking
        // for the wanted text alone would miss.
        size_t lines = 0;
        for (const std::string& call : rec.calls)
            lines += call.rfind("sys:", 0) == 0;
        EXPECT_EQ(lines, c.text ? 1u : 0u) << int(c.reason);
        if (c.text)
            EXPECT_TRUE(rec.Has(std::string("sys:") + c.text)) << int(c.reason);
    }
}

// Builds a 0x11 status whose blocks add up: a version carries its own block and those of the
// versions below it. With id and length, version 0 takes 43 bytes, version 1 takes 66, then 68, 70
// and 88 for version 4.
Bytes Status(uint32_t serial, uint8_t version, uint16_t str = 50)
{
    Msg m(0x11);
    m.u32(serial).text("Alda", 30).u16(40).u16(60).u8(0).u8(version);
    if (version >= 1)
        m.u8(1).u16(str).u16(20).u16(30).u16(11).u16(12).u16(13).u16(14).u32(1234).u16(5).u16(80);
    if (version >= 2)
        m.u16(300);
    if (version >= 3)
        m.u8(2).u8(6);
    if (version >= 4)
        m.u16(1).u16(2).u16(3).u16(4).u16(0xFFFF).u16(7).u16(9).u32(77);
    return m.Var();
}

// Fields a version does not carry get defaults: a stat cap of 225 in version 1, and a follower
// limit of 5 below version 3. The 0xFFFF in the version 4 block must come out as -1, which shows
// that the field is read as signed.
TEST_F(WorldMessageTest, StatusVersionsFillTheRecord)
{
    struct Case {
        uint8_t version;
        uint16_t statCap;
        uint8_t followers, followersMax;
        int16_t further;
        uint32_t tithing;
    } cases[] = {{0, 0, 0, 5, 0, 0},
                 {1, 225, 0, 5, 0, 0},
                 {2, 300, 0, 5, 0, 0},
                 {3, 300, 2, 6, 0, 0},
                 {4, 300, 2, 6, -1, 77}};
    // The mobile has to exist first, since the status also fills its attribute pairs and a serial
    // nobody has takes the other path, tested at the end.
    Deliver(Msg(0x78).u32(NPC).u16(400).u16(30).u16(30).u8(0).u8(0).u16(0).u8(0).u8(1).u32(0).Var());
    for (const Case& c : cases) {
        Deliver(Status(NPC, c.version));
        const WorldMessages::StatusRecord& s = WorldMessages::state().status;
        EXPECT_STREQ(s.name, "Alda");
        EXPECT_EQ(s.hits, 40);
        EXPECT_EQ(s.statCap, c.statCap) << int(c.version);
        EXPECT_EQ(s.followers, c.followers) << int(c.version);
        EXPECT_EQ(s.followersMax, c.followersMax) << int(c.version);
        EXPECT_EQ(s.further, c.further) << int(c.version);
        EXPECT_EQ(s.tithing, c.tithing) << int(c.version);
        EXPECT_EQ(s.strength, c.version ? 50 : 0) << int(c.version);
        EXPECT_EQ(Mob(NPC)->hitsMax, c.version ? 60 : 0) << "version 0 leaves the mobile's pairs";
    }
    EXPECT_EQ(Mob(NPC)->mana, 13);
    rec.calls.clear();
    Deliver(Status(0x999, 1));
    EXPECT_TRUE(rec.Has("status:unknown")) << "an unknown serial takes the target bars down";
}

// A change can be told only against a known earlier value. Strength goes from 50 to 55 and gives a
// line with 5, while dexterity stays at 20 and must not give one with 0.
TEST_F(WorldMessageTest, StatChangesAreReportedFromTheSecondStatusOn)
{
    rec.report = true;
    // The value -1 marks the stats as not yet known, so the first status fills them without
    // reporting a jump from -1 to 50.
    player->strength = player->dexterity = player->intelligence = -1;
    Deliver(Status(PLAYER_SERIAL, 1, 50));
    EXPECT_FALSE(rec.Has("sys:Your strength has changed by 5.  It is now 55."));
    Deliver(Status(PLAYER_SERIAL, 1, 55));
    EXPECT_TRUE(rec.Has("sys:Your strength has changed by 5.  It is now 55."));
    EXPECT_FALSE(rec.Has("sys:Your dexterity has changed by 0.  It is now 20."));
    Deliver(Status(PLAYER_SERIAL, 4, 55));
    EXPECT_EQ(player->tithingPoints, 77u);
}

TEST_F(WorldMessageTest, AttributePairsAndSingleBars)
{
    Deliver(Msg(0x78).u32(NPC).u16(400).u16(30).u16(30).u8(0).u8(0).u16(0).u8(0).u8(1).u32(0).Var());
    // Every pair is sent maximum first, in the order hits, mana, stamina: 100 and 90, 80 and 70,
    // 60 and 50.
    Deliver(Msg(0x2D).u32(NPC).u16(100).u16(90).u16(80).u16(70).u16(60).u16(50).Fixed());
    CMobile* m = Mob(NPC);
    EXPECT_EQ(m->hitsMax, 100);
    EXPECT_EQ(m->hits, 90);
    EXPECT_EQ(m->manaMax, 80);
    EXPECT_EQ(m->stamina, 50);
    // The single bars use the same order of maximum and current value, and each message changes
    // its own pair: 0xA1 hits, 0xA2 mana, 0xA3 stamina.
    Deliver(Msg(0xA1).u32(NPC).u16(10).u16(9).Fixed());
    Deliver(Msg(0xA2).u32(NPC).u16(8).u16(7).Fixed());
    Deliver(Msg(0xA3).u32(NPC).u16(6).u16(5).Fixed());
    EXPECT_EQ(m->hits, 9);
    EXPECT_EQ(m->manaMax, 8);
    EXPECT_EQ(m->stamina, 5);
}

// Single updates (0xFF, and 0xDF with a cap) number the skills from 0, while lists number them
// from 1 and end with a 0. So skill 3 of an update lands in skills[3], but skill 1 of a list lands
// in skills[0]. Without a cap in the message, 1000 is used.
TEST_F(WorldMessageTest, SkillsSingleNamesAndLists)
{
    const WorldMessages::State& s = WorldMessages::state();
    Deliver(Msg(0x3A).u8(0xFF).u16(3).u16(500).u16(450).u8(1).Var());
    EXPECT_EQ(s.skills[3].value, 500);
    EXPECT_EQ(s.skills[3].cap, 1000);
    Deliver(Msg(0x3A).u8(0xDF).u16(51).u16(1).u16(2).u8(2).u16(1200).Var());
    EXPECT_EQ(s.skills[51].cap, 1200);
    Deliver(Msg(0x3A).u8(0xFF).u16(3).u16(505).u16(450).u8(1).Var());
    EXPECT_TRUE(rec.Has("arriving:3:500->505"));
    Deliver(Msg(0x3A).u8(0xFF).u16(52).u16(1).u16(1).u8(0).Var()); // outside the table
    EXPECT_FALSE(rec.Has("arriving:52:0->1"));

    // Skill 53 of the list would be index 52, just past the table, and has to be skipped without
    // losing the place of the closing 0. Skills 3 and 51, set earlier, are missing from this list
    // and so fall back to 0.
    Deliver(Msg(0x3A)
                .u8(2)
                .u16(1)
                .u16(100)
                .u16(90)
                .u8(0)
                .u16(1000)
                .u16(53)
                .u16(1)
                .u16(1)
                .u8(0)
                .u16(1)
                .u16(0)
                .Var());
    EXPECT_EQ(s.skills[0].value, 100);
    EXPECT_EQ(s.skills[3].value, 0) << "a list of type 2 replaces the tables";
    EXPECT_EQ(s.skills[51].value, 0);

    Deliver(Msg(0x3A).u8(1).u16(1).u16(700).u16(700).u8(0).u16(0).Var());
    EXPECT_EQ(s.otherSkills[0].value, 700);
    EXPECT_EQ(s.skills[0].value, 100) << "another mobile's list leaves the player's tables";

    // Sends 54 names, more than the table holds, and expects the stored count to stop at
    // SKILL_COUNT. Each entry is a use flag, a length and the text, so entry 1 has flag 1.
    Msg names(0x3A);
    names.u8(0xFE).u16(54);
    for (int i = 0; i < 54; ++i)
        names.u8(i % 2).u8(5).text("Skill", 5);
    Deliver(names.Var());
    EXPECT_EQ(s.skillNameCount, WorldMessages::SKILL_COUNT);
    EXPECT_EQ(s.skillNames[1].name, "Skill");
    EXPECT_EQ(s.skillNames[1].useFlags, 1);
}

TEST_F(WorldMessageTest, DeathFollowAndGroup)
{
    Deliver(Msg(0x2C).u8(1).Fixed());
    EXPECT_TRUE(rec.Has("closeModal"));
    EXPECT_FALSE(rec.Has("death"));
    // Byte 0 is the death itself, which also drops whatever is being dragged; the byte 1 sent
    // before closes the modal window and must not count as a death.
    Deliver(Msg(0x2C).u8(0).Fixed());
    EXPECT_TRUE(rec.Has("death"));
    EXPECT_TRUE(rec.Has("deleteDrag"));

    Deliver(Msg(0x78).u32(NPC).u16(400).u16(30).u16(30).u8(0).u8(0).u16(0).u8(0).u8(1).u32(0).Var());
    rec.calls.clear();
    // A first serial of 0 means the player, and the single notice gives both labels, the end of
    // the old following before the start of the new.
    Deliver(Msg(0x15).u32(0).u32(NPC).Fixed());
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"label:No longer following.", "label:Now following."}));
    EXPECT_EQ(player->followSerial, NPC);
    rec.calls.clear();
    // Three notices give two labels: the last one concerns serial 5, which is neither 0 nor the
    // player, and stays silent.
    Deliver(Msg(0x39).u32(0).u32(1).Fixed());
    Deliver(Msg(0x39).u32(PLAYER_SERIAL).u32(NPC).Fixed());
    Deliver(Msg(0x39).u32(5).u32(NPC).Fixed());
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"label:Removed from group.", "label:Now grouped."}));
}

// While the server has the player follow someone, the player's own steps are drawn only once the
// server confirmed them; its end lets them be drawn at once again.
TEST_F(WorldMessageTest, TheFollowNoticeHoldsStepsUntilTheServerConfirmsThem)
{
    Deliver(Msg(0x78).u32(NPC).u16(400).u16(30).u16(30).u8(0).u8(0).u16(0).u8(0).u8(1).u32(0).Var());
    // The walk queue is static and outlives a test, so it is cleared here for a known start and
    // again at the end for the tests that follow.
    WalkQueue::Clear();
    Deliver(Msg(0x15).u32(PLAYER_SERIAL).u32(NPC).Fixed());
    EXPECT_TRUE(WalkQueue::state().waitForConfirmation);
    // A followed serial of 0 ends the following.
    Deliver(Msg(0x15).u32(PLAYER_SERIAL).u32(0).Fixed());
    EXPECT_FALSE(WalkQueue::state().waitForConfirmation);
    WalkQueue::Clear();
}

} // namespace container_status_test
