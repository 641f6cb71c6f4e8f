// The object manager's look-ups, the player's lift and use, and the labels of deleted objects.
#include "ObjectFixture.h"

#include "config/ConfigOptions.h"
#include "platform/Clock.h"
#include "render/GraphicManager.h"
#include "render/TransparencyCircle.h"

#include <algorithm>
#include <cstring>

namespace {

using W = datakit::DemoWorld;

// Records what the world model asks of the windows and the network.
class RecordingServices : public NullWorldServices {
public:
    // Counts each request and returns the answer set by the test, so one double can play both a
    // window that opens and one that fails to.
    bool openAmountWindow(CDynamicObj*) override
    {
        ++amountWindows;
        return amountWindowOpens;
    }
    bool bringChartToFront(CMapObj*) override { return chartOpen; }
    void sendUse(uint32_t serial) override { uses.push_back(serial); }
    void sendLift(uint32_t serial, uint16_t amount) override { lifts.emplace_back(serial, amount); }
    // Both routes end in uses: a typed use adds its serial here as sendUse does, and typedUses
    // tells them apart. Kind "scroll" with type 2 is kept as "scroll2".
    void useByType(const char* kind, int type, uint32_t serial) override
    {
        typedUses.push_back(std::string(kind) + std::to_string(type));
        uses.push_back(serial);
    }
    // Hands out the same single label for whatever object is asked about, so a kept record always
    // has text to give back and the tests need no real label.
    std::vector<OrphanBark> takeLabels(CObj*) override
    {
        OrphanBark bark;
        bark.text = "Hail!";
        bark.hue = 5;
        return {bark};
    }
    // Keeps the object's address and the text; the address lets a test prove that the label went
    // to the new object rather than the released one.
    void restoreLabel(CObj* obj, const OrphanBark& bark) override { restored.emplace_back(obj, bark.text); }
    void closeOwnedWindows(CMobile* mobile) override { closedFor.push_back(mobile); }

    int amountWindows = 0;
    bool amountWindowOpens = true;
    bool chartOpen = false;
    std::vector<uint32_t> uses;
    std::vector<std::string> typedUses;
    std::vector<std::pair<uint32_t, uint16_t>> lifts;
    std::vector<std::pair<CObj*, std::string>> restored;
    std::vector<CMobile*> closedFor;
};

// The test framework builds a new fixture for each test, so the recorder starts with empty lists
// and its default answers every time.
class ObjectManagerTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        // Registered after the base set-up, so requests made while the fixture builds its world
        // are not recorded.
        CObjectManager::SetServices(&services);
    }
    RecordingServices services;
};

TEST_F(ObjectManagerTest, SerialLookupFindsThePlayerAndItems)
{
    // Both items share a cell and a graphic, so only the serial can tell them apart.
    CDynamicObj* a = item(1, W::ALE, 31, 31);
    CDynamicObj* b = item(2, W::ALE, 31, 31);
    EXPECT_EQ(CObjectManager::GetObjBySerial(PLAYER_SERIAL), player);
    EXPECT_EQ(CObjectManager::GetObjBySerial(itemSerial(1)), a);
    EXPECT_EQ(CObjectManager::GetObjBySerial(itemSerial(2)), b);
    EXPECT_EQ(CObjectManager::GetObjBySerial(itemSerial(3)), nullptr);
    EXPECT_EQ(CObjectManager::state().lists.mobileCount, 1);
    // A move for an unknown serial creates the mobile. The direction byte 0x83 splits into 0x80
    // for running and 3 for the facing; the last argument, 0x40, is the war mode flag.
    CObjectManager::HandleMove(0x55, 400, 0, 1, 30, 30, 0, 0x83, 0, 0x40);
    auto* other = static_cast<CMobile*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(0x55)));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->running, 1);
    EXPECT_EQ(other->direction, 3);
    EXPECT_EQ(other->warMode, 1);
    EXPECT_EQ(CObjectManager::state().lists.mobileCount, 2);
    // Releasing the mobile must also take it out of the count, which leaves the player alone.
    other->Release();
    EXPECT_EQ(CObjectManager::state().lists.mobileCount, 1);
}

TEST_F(ObjectManagerTest, FindObjectAtTakesTheNewestCovering)
{
    CDynamicObj* low = item(1, W::CRATE, 31, 31, 0);
    CDynamicObj* high = item(2, W::CRATE, 31, 31, 4);
    struct Case {
        int z;
        CObj* found;
    };
    // The crates are 6 high: the upper one covers z 4 to 9, and its top at 10 is already outside.
    // At z 4 both crates cover the point, and the one added later is found; z 3 is below it, so
    // the lower crate answers.
    for (Case c : {Case{0, low}, {3, low}, {4, high}, {9, high}, {10, nullptr}, {-1, nullptr}})
        EXPECT_EQ(CObjectManager::FindObjectAt(31, 31, c.z), c.found) << c.z;
    EXPECT_EQ(CObjectManager::GetStackTopZ(31, 31), 10);
}

TEST_F(ObjectManagerTest, UseSendsOrStartsAScroll)
{
    struct Case {
        int graphic;
        // When set, this is the kind and type joined as the recorder stores them.
        const char* typed; // null: a plain use request
    };
    const Case cases[] = {{W::ALE, nullptr}, {899, "scroll2"},  {3832, "scroll2"},
                          {3828, "scroll1"}, {3833, "scroll0"}, {W::CHART, nullptr}};
    // Serials run from 10 in table order, so the chart, sixth and last, gets item 15. The step
    // after the loop looks it up by that number, so a new row must not shift it.
    uint32_t n = 10;
    for (const Case& c : cases) {
        services.uses.clear();
        services.typedUses.clear();
        CDynamicObj* obj = item(n++, c.graphic, 31, 31);
        CObjectManager::UseObject(obj);
        // One request per use, whichever route it took; it is asserted because the next line reads
        // the first element.
        ASSERT_EQ(services.uses.size(), 1u) << c.graphic;
        EXPECT_EQ(services.uses[0], obj->serial);
        EXPECT_EQ(CObjectManager::state().lastUsedSerial, obj->serial);
        EXPECT_EQ(CObjectManager::state().lastUsedGraphic, c.graphic);
        EXPECT_EQ(services.typedUses.empty(), c.typed == nullptr) << c.graphic;
        if (c.typed) {
            EXPECT_EQ(services.typedUses[0], c.typed);
        }
    }
    // An open chart comes to the front instead; statics are not used.
    services.uses.clear();
    // The same chart sent a plain request in the loop, while this answer was still false.
    services.chartOpen = true;
    CObjectManager::UseObject(CObjectManager::GetObjBySerial(itemSerial(15)));
    EXPECT_TRUE(services.uses.empty());
}

TEST_F(ObjectManagerTest, LiftNeedsReachAndAsksForAnAmount)
{
    // Five tiles away is out of reach: nothing is sent and the item stays in the world.
    CDynamicObj* far = item(1, W::ALE, W::CENTRE_X + 5, W::CENTRE_Y);
    CObjectManager::GetObject(far, 0);
    EXPECT_TRUE(services.lifts.empty());
    EXPECT_TRUE(live(far));

    CDynamicObj* stack = item(2, W::ALE, W::CENTRE_X + 1, W::CENTRE_Y, 0, 5);
    // With amount 0 on a pile of 5 the manager asks for an amount. When the window does not open,
    // the lift is given up with a report, and the pile must stay live.
    services.amountWindowOpens = false;
    CObjectManager::GetObject(stack, 0);
    EXPECT_EQ(services.amountWindows, 1);
    EXPECT_NE(std::strstr(VTReport::lastText(), "Prevented client crash"), nullptr);
    EXPECT_TRUE(live(stack));

    // A given amount goes straight to the lift request. The pile object leaves the world at once,
    // though only 2 of its 5 are taken, and the held state carries the graphic and amount from
    // then on.
    CObjectManager::GetObject(stack, 2);
    ASSERT_EQ(services.lifts.size(), 1u);
    EXPECT_EQ(services.lifts[0], std::make_pair(itemSerial(2), uint16_t{2}));
    EXPECT_FALSE(live(stack));
    EXPECT_TRUE(CObjectManager::state().held.lifted);
    EXPECT_EQ(CObjectManager::state().held.amount, 2);
    EXPECT_EQ(CObjectManager::state().held.graphic, W::ALE);

    // A wall between the player and the item blocks the reach.
    CObjectManager::HandleMove(PLAYER_SERIAL, 400, 0, 1, 23, 23, 0, 2, 0, 0);
    MapManager::SetPosition(23, 23, 0);
    CDynamicObj* outside = item(3, W::GLASS, 26, 23);
    CObjectManager::GetObject(outside, 1);
    // Still the one lift from before, so the blocked item sent nothing.
    EXPECT_EQ(services.lifts.size(), 1u);
    // Items inside a container reach as far as the container.
    CDynamicObj* box = item(4, W::CRATE, 24, 23);
    // The item has no place of its own in the world, so reach is measured to the crate one tile
    // from the player.
    CDynamicObj* inside = contained(5, W::GLASS, box->serial);
    CObjectManager::GetObject(inside, 1);
    ASSERT_EQ(services.lifts.size(), 2u);
    EXPECT_EQ(CObjectManager::state().held.sourceContainer, box->serial);
    // Undoes the position set above, since the map's view is shared state outside the fixture
    // object.
    MapManager::ResetWorldView();
}

TEST_F(ObjectManagerTest, LabelsOfDeletedObjectsComeBackForAWhile)
{
    CDynamicObj* talker = item(1, W::ALE, 31, 31);
    // Must come before the release, because the serial and labels are taken from the living
    // object.
    CObjectManager::KeepBarksOfDeleted(talker);
    talker->Release();
    ASSERT_EQ(CObjectManager::OrphanBarks().size(), 1u);
    EXPECT_EQ(CObjectManager::OrphanBarks().front().serial, itemSerial(1));
    // Four passes are one short of the limit, so the record must survive them and be there for the
    // item's return.
    for (int i = 0; i < 4; ++i)
        CObjectManager::AgeOrphanBarks();
    // The same serial arrives as a new object; its label is restored to that object and the record
    // is used up.
    CDynamicObj* back = item(1, W::ALE, 31, 31);
    ASSERT_EQ(services.restored.size(), 1u);
    EXPECT_EQ(services.restored[0].first, back);
    EXPECT_EQ(services.restored[0].second, "Hail!");
    EXPECT_TRUE(CObjectManager::OrphanBarks().empty());

    // A second move of a known item restores nothing; five passes drop a record.
    CObjectManager::KeepBarksOfDeleted(back);
    item(1, W::ALE, 30, 31);
    EXPECT_EQ(services.restored.size(), 1u);
    back->Release();
    // The fifth pass drops the record, so the item created below under the same serial gets
    // nothing and the count of restored labels stays at 1.
    for (int i = 0; i < 5; ++i)
        CObjectManager::AgeOrphanBarks();
    EXPECT_TRUE(CObjectManager::OrphanBarks().empty());
    item(1, W::ALE, 31, 31);
    EXPECT_EQ(services.restored.size(), 1u);

    // Only an item gets them back: a mobile sent again at once shows none, and its record ages out.
    CObjectManager::HandleMove(0x55, 400, 0, 1, 30, 30, 0, 0, 0, 0);
    CObjectManager::KeepBarksOfDeleted(CObjectManager::GetObjBySerial(0x55));
    CObjectManager::GetObjBySerial(0x55)->Release();
    CObjectManager::HandleMove(0x55, 400, 0, 1, 30, 30, 0, 0, 0, 0);
    ASSERT_NE(CObjectManager::GetObjBySerial(0x55), nullptr);
    EXPECT_EQ(services.restored.size(), 1u);
    EXPECT_EQ(CObjectManager::OrphanBarks().size(), 1u);
}

TEST_F(ObjectManagerTest, HidingAMobileClosesItsWindows)
{
    CObjectManager::HandleMove(0x55, 400, 0, 1, 30, 30, 0, 0, 0, 0);
    auto* other = static_cast<CMobile*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(0x55)));
    struct Case {
        CMobile* mobile;
        uint8_t flags;
        // A running total over the rows, not a count for one row, so the order of the table
        // matters.
        size_t closed;
        int warMode;
    };
    // 0x80 hides and 0x40 is war mode. Windows close on the change to hidden: 0xC0 after 0x80 adds
    // nothing, while 0x80 after 0x00 raises the total to 2. Hiding the player closes none.
    for (Case c : {Case{other, 0x80, 1, 0},
                   {other, 0xC0, 1, 1},
                   {other, 0x00, 1, 0},
                   {other, 0x80, 2, 0},
                   {player, 0x80, 2, 0},
                   {player, 0x40, 2, 1}}) {
        CObjectManager::HandleMove(c.mobile->serial, 400, 0, 1, c.mobile->locX, c.mobile->locY, 0, 0, 0,
                                   c.flags);
        // Another mobile's update is a step of its queue, taken by the next movement pass.
        CObjectManager::UpdateMovement(GetTime());
        EXPECT_EQ(services.closedFor.size(), c.closed) << int(c.flags);
        EXPECT_EQ(c.mobile->warMode, c.warMode) << int(c.flags);
        EXPECT_EQ(c.mobile->statusFlags, c.flags);
    }
    // Neither a ghost by its flag nor one by its body is in war mode.
    other->ghost = 1;
    CObjectManager::HandleMove(0x55, 400, 0, 1, 30, 30, 0, 0, 0, 0x40);
    CObjectManager::UpdateMovement(GetTime());
    EXPECT_EQ(other->warMode, 0);
    // Cleared so that the next case rests on body 402 alone.
    other->ghost = 0;
    CObjectManager::HandleMove(0x55, 402, 0, 1, 30, 30, 0, 0, 0, 0x40);
    CObjectManager::UpdateMovement(GetTime());
    EXPECT_EQ(other->graphic, 402);
    EXPECT_EQ(other->warMode, 0);
}

// A body whose speed entry says 0 frames a step moves a step a frame; the player is told once.
TEST_F(ObjectManagerTest, ABodyWithoutFramesPerStepIsToldOnceInABox)
{
    ASSERT_NE(player, nullptr);
    // The report is made once per run of this flag, so an earlier report would silence the one
    // expected here.
    mobiles::state().framesPerTileReported = false;
    render::AnimSpeed& speed = render::GraphicManager::state().animSpeed[player->graphic % 1000];
    // The speed table is shared, so the entry is put back before the test ends.
    const render::AnimSpeed saved = speed;
    speed = render::AnimSpeed{0, 0};
    EXPECT_EQ(player->GetFramesPerTile(), 1);
    // The second call still falls back to 1 but must add no second box.
    EXPECT_EQ(player->GetFramesPerTile(), 1);
    speed = saved;
    mobiles::state().framesPerTileReported = false;
    const std::vector<std::pair<std::string, std::string>> box{{"MovesPerTile()==0", "UpdateMovement:"}};
    EXPECT_EQ(reports.boxes, box);
}

// Windows keep a mobile's serial beside their pointer, since a mobile that went may leave its
// memory to the next one at once; the dying mark on either serial leaves it the same mobile.
TEST_F(ObjectManagerTest, AMobileIsStillTheOneWhoseSerialWasKeptThroughItsDeath)
{
    CObjectManager::HandleMove(0x305, 400, 0, 1, 30, 30, 0, 0, 0, 0);
    auto* mobile = static_cast<CMobile*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(0x305)));
    ASSERT_NE(mobile, nullptr);
    struct Case {
        uint32_t now, kept;
        bool same;
    };
    // Only the top bit is ignored, on either side: 0x80000305 matches 0x305, but 0x40000305 does
    // not, nor does the neighbour 0x306.
    for (Case c : {Case{0x305, 0x305, true},
                   {0x80000305, 0x305, true},
                   {0x305, 0x80000305, true},
                   {0x80000305, 0x80000305, true},
                   {0x306, 0x305, false},
                   {0x80000306, 0x305, false},
                   {0x305, 0x80000306, false},
                   {0x40000305, 0x305, false}}) {
        mobile->serial = c.now;
        EXPECT_EQ(mobile->IsStill(c.kept), c.same) << std::hex << c.now << " kept " << c.kept;
    }
    // The loop left another serial on the mobile; PlayDeath has to start from the plain one for
    // its mark to show.
    mobile->serial = 0x305;
    mobile->PlayDeath(0, 1);
    EXPECT_NE(mobile->serial, 0x305u) << "a dying mobile's serial is marked";
    EXPECT_TRUE(mobile->IsStill(0x305));
    mobile->serial = 0x305;
    mobile->Release();
}

TEST_F(ObjectManagerTest, PersonalLightAddsToTheViewWhilePlaced)
{
    struct Case {
        int level;
        int global;
    };
    // A new level replaces the old one's share instead of piling up: 5 and then 8 gives 8, not 13.
    for (Case c : {Case{5, 5}, {8, 8}, {0, 0}}) {
        player->SetPersonalLight(c.level);
        EXPECT_EQ(CObjectManager::GlobalLight(), c.global) << c.level;
    }
    player->SetPersonalLight(6);
    // Removal takes the light out of the view, but the player keeps the level, so being placed
    // again brings 6 back without a new call.
    player->RemoveFromWorld();
    EXPECT_EQ(CObjectManager::GlobalLight(), 0);
    CObjectManager::HandleMove(PLAYER_SERIAL, 400, 0, 1, 31, 31, 0, 2, 0, 0);
    EXPECT_EQ(CObjectManager::GlobalLight(), 6);
    // The view's light stops at 31, even for a personal level of 40.
    player->SetPersonalLight(40);
    EXPECT_EQ(CObjectManager::GlobalLight(), 31);
}

// The circle of transparency stays at the screen's centre while the player's step moves the world
// under it, so each step of the player draws it again while the option is on.
TEST_F(ObjectManagerTest, APlayersStepRedrawsTheCircleOfTransparency)
{
    TransparencyCircle::Init(SCREEN_W, SCREEN_H);
    const render::Rect circle = TransparencyCircle::state().rect;
    CObjectManager::HandleMove(0x56, 400, 0, 1, 30, 30, 0, 0, 0, 0);
    auto* other = static_cast<CMobile*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(0x56)));
    ASSERT_NE(other, nullptr);
    struct Case {
        bool option;
        CMobile* mobile;
        bool dirty;
    };
    for (Case c : {Case{true, player, true}, {false, player, false}, {true, other, false}}) {
        Options::state().UseCircleTrans = c.option;
        // Emptied for each row so that only rectangles from this one call are measured.
        DirtyRects::Reset();
        c.mobile->DirtyEquipmentLights();
        // Sums the overlap of each dirty rectangle with the circle's box. A pixel covered twice
        // would count twice, so the equality below also demands that the rectangles do not overlap
        // inside it.
        long covered = 0;
        for (int i = 0; i < DirtyRects::Count(); ++i) {
            const render::Rect& r = DirtyRects::At(i);
            const int w = std::min(r.right, circle.right) - std::max(r.left, circle.left);
            const int h = std::min(r.bottom, circle.bottom) - std::max(r.top, circle.top);
            // Both sides are tested because two negative sizes would multiply to a positive area.
            covered += w > 0 && h > 0 ? long(w) * h : 0;
        }
        const long area = long(circle.right - circle.left) * (circle.bottom - circle.top);
        EXPECT_EQ(covered, c.dirty ? area : 0) << c.option << " " << (c.mobile == player);
    }
    // The option is shared state, so it is switched off again for later tests.
    Options::state().UseCircleTrans = 0;
}

TEST_F(ObjectManagerTest, PickingFindsTheTopmostObjectUnderThePointer)
{
    DrawManager::ScrollDrawTable(W::CENTRE_X, W::CENTRE_Y);
    // Same cell and same height, so the one added later is drawn on top and picked first.
    CDynamicObj* low = item(1, W::ALE, 30, 31, 0);
    CDynamicObj* high = item(2, W::ALE, 30, 31, 0);
    // The screen point of the cell's diamond centre.
    DrawManager::state().viewOffsetX = (30 - 31 + DrawManager::FacetWidth()) * 22 - SCREEN_W / 2;
    DrawManager::state().viewOffsetY = (30 + 31) * 22 + 22 - SCREEN_H / 2;
    EXPECT_EQ(CObjectManager::GetObjAtScreenLoc(SCREEN_W / 2, SCREEN_H / 2), high);
    // Design state 4, like 8 below, takes an object out of picking, and the search goes on to the
    // one beneath.
    high->designState = 4;
    EXPECT_EQ(CObjectManager::GetObjAtScreenLoc(SCREEN_W / 2, SCREEN_H / 2), low);
    low->designState = 8;
    EXPECT_EQ(CObjectManager::GetObjAtScreenLoc(SCREEN_W / 2, SCREEN_H / 2), nullptr);
    // Made pickable again, so the miss 200 pixels to the side comes from the distance and not from
    // the design state.
    low->designState = 0;
    EXPECT_EQ(CObjectManager::GetObjAtScreenLoc(SCREEN_W / 2 + 200, SCREEN_H / 2), nullptr);
}

} // namespace
