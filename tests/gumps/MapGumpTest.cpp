// The world view's click machines driven with synthetic presses, moves and hover ticks over the
// demo world, checked by the bytes of the requests they send: look only after the double-click
// time, use once for a double click, lift on a move of more than 4 pixels or a long press, the
// target answered at the release with the criminal-action question where it applies, attack or
// use by war mode, piled corpses, following, walking by pathfinding and the context menu.
#include "WorldGumpFixture.h"

#include "app/AppHouses.h"
#include "app/MouseManager.h"
#include "datakit/MultiDemo.h"
#include "gumps/MapGump.h"
#include "gumps/PopupMenu.h"
#include "gumps/YesNoGump.h"
#include "world/FeatureFlags.h"
#include "world/HouseDesigner.h"
#include "world/ItemPropManager.h"
#include "world/MultiCache.h"
#include "world/PathFind.h"
#include "world/PlacementPreview.h"
#include "world/PreviewObj.h"
#include "world/WalkQueue.h"

namespace {

using Bytes = std::vector<uint8_t>;
using W = datakit::DemoWorld;

Bytes Serial(uint8_t id, uint32_t serial)
{
    return {id, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial)};
}

// The cells of the placement preview's ghosts.
std::vector<std::pair<int, int>> GhostCells()
{
    std::vector<std::pair<int, int>> at;
    for (CPreviewObj* g = CObjectManager::state().lists.previewObjects.head; g; g = g->nextPreview)
        at.emplace_back(g->locX, g->locY);
    return at;
}

// A status window as the game windows would make it.
class StatusProbe : public CGump {
public:
    StatusProbe() : CGump(300, 200, nullptr, nullptr, 1, 120, 60)
    {
        name = "status gump";
        minWidth = 40;
        minHeight = 20;
        visible = false;
    }
};

class MapGumpTest : public WorldViewFixture {
protected:
    void press(int x, int y) { map->OnLButtonDown(x, y); }
    void release(int x, int y) { map->OnLButtonUp(x, y); }
    // Time passes and one mouse update runs.
    void tick(uint32_t ms)
    {
        clock += ms;
        map->OnHoverTick();
    }
};

TEST_F(MapGumpTest, ASingleClickLooksOnlyOnceTheDoubleClickTimeHasPassed)
{
    item(0x10, W::ALE, PX + 1, PY);
    const int x = viewX(PX + 1, PY), y = viewY(PX + 1, PY);
    press(x, y);
    release(x, y);
    tick(400);
    EXPECT_TRUE(input.sent.empty());
    tick(200);
    EXPECT_EQ(input.sent, std::vector<Bytes>{Serial(0x09, itemSerial(0x10))});
    tick(1000);
    EXPECT_EQ(input.sent.size(), 1u);
}

TEST_F(MapGumpTest, TwoPressesUseTheObjectOfTheFirstOnce)
{
    item(0x10, W::ALE, PX + 1, PY);
    item(0x11, W::ALE, PX + 2, PY);
    press(viewX(PX + 1, PY), viewY(PX + 1, PY));
    release(viewX(PX + 1, PY), viewY(PX + 1, PY));
    tick(100);
    press(viewX(PX + 2, PY), viewY(PX + 2, PY));
    release(viewX(PX + 2, PY), viewY(PX + 2, PY));
    tick(1000);
    EXPECT_EQ(input.sent, std::vector<Bytes>{Serial(0x06, itemSerial(0x10))});
}

TEST_F(MapGumpTest, PressAndMoveFurtherThanFourPixelsOrHoldLongLifts)
{
    struct Case {
        const char* name;
        int dx, dy;
        uint32_t hold;
        bool lifted;
    } cases[] = {
        {"5 pixels right", 5, 0, 0, true},
        {"5 pixels up", 0, -5, 0, true},
        {"exactly 4 pixels", 4, 4, 0, false},
        {"held past the double-click time", 0, 0, 600, true},
    };
    uint32_t n = 0x20;
    for (const Case& c : cases) {
        input.sent.clear();
        CObjectManager::state().held = HeldObject{};
        item(++n, W::ALE, PX + 1, PY);
        const int x = viewX(PX + 1, PY), y = viewY(PX + 1, PY);
        press(x, y);
        map->OnMouseDrag(x + c.dx, y + c.dy);
        if (c.hold)
            tick(c.hold);
        const Bytes lift{0x07, 0x40, 0, 0, uint8_t(n), 0, 1};
        EXPECT_EQ(input.sent, c.lifted ? std::vector<Bytes>{lift} : std::vector<Bytes>{}) << c.name;
        release(x + c.dx, y + c.dy);
        tick(1000);
        // The release after a lift does not look at anything.
        if (c.lifted) {
            EXPECT_EQ(input.sent.size(), 1u) << c.name;
        }
    }
}

TEST_F(MapGumpTest, PullingAMobileOutMovesItsStatusWindowAndAsksForItsStatus)
{
    mobile(0x55, PX + 1, PY);
    auto* status = new StatusProbe();
    CGumpManager::AddGump(status, nullptr);
    input.statusWindow = status;
    const int x = viewX(PX + 1, PY), y = viewY(PX + 1, PY);
    press(x, y);
    map->OnMouseDrag(x + 10, y);
    const Bytes query{0x34, 0xED, 0xED, 0xED, 0xED, 4, 0, 0, 0, 0x55};
    EXPECT_EQ(input.sent, std::vector<Bytes>{query});
    EXPECT_TRUE(status->visible);
    EXPECT_EQ(CGumpManager::GetCapture(), status);
    EXPECT_EQ(input.draggedStatus, status);
    EXPECT_EQ(status->pressX, 20);
    EXPECT_EQ(status->pressY, 10);
}

// The frame places the placement preview's ghosts at the cell under the pointer only while the
// pointer is over the world view itself, not over a window.
TEST_F(MapGumpTest, PlacementGhostsStandOnlyUnderAPointerOverTheWorld)
{
    const int32_t component[5] = {W::BARREL, 0, 0, 0, 0};
    ASSERT_TRUE(PlacementPreview::SetObjectList(1, component, 0, 0, 0));
    // A solid window over part of the world.
    struct Window : CGump {
        Window() : CGump(300, 200, nullptr, nullptr, 1, 120, 60) { name = "probe gump"; }
        bool IsTransparent() override { return false; }
    };
    auto* window = new Window();
    CGumpManager::AddGump(window, nullptr);
    struct Case {
        int x, y;
        std::vector<std::pair<int, int>> ghosts;
    };
    for (const Case& c : {Case{viewX(PX + 1, PY), viewY(PX + 1, PY), {{PX + 1, PY}}},
                          Case{window->x + 10, window->y + 10, {}}}) {
        MouseManager::SetPointerPos(c.x, c.y);
        AppWorldFrameServices frame;
        frame.showPreviewAtPointer();
        EXPECT_EQ(GhostCells(), c.ghosts) << c.x << "," << c.y;
        frame.deletePreviewGhosts();
    }
    PlacementPreview::Cancel();
}

// The world view stands where the game area does, which the player can move inside a larger
// window: the ghosts, the designer's placing cell and the object its erase tool takes are all
// found under the pointer in the view's own coordinates, where the view's clicks look.
TEST_F(MapGumpTest, ThePointerIsReadInTheWorldViewWhereverTheGameAreaSits)
{
    CDynamicObj* barrel = item(0x10, W::BARREL, PX + 1, PY);
    ASSERT_TRUE(barrel);
    const int32_t component[5] = {W::BARREL, 0, 0, 0, 0};
    ASSERT_TRUE(PlacementPreview::SetObjectList(1, component, 0, 0, 0));
    shell.areaX = 40;
    shell.areaY = 24;
    MouseManager::SetPointerPos(viewX(PX + 1, PY) + 40, viewY(PX + 1, PY) + 24);
    const std::vector<std::pair<int, int>> underPointer{{PX + 1, PY}};
    for (int mode : {int(HouseDesigner::NONE), int(HouseDesigner::PLACE)}) {
        HouseDesigner::Get().SetMode(mode);
        AppWorldFrameServices frame;
        frame.showPreviewAtPointer();
        EXPECT_EQ(GhostCells(), underPointer) << "designer mode " << mode;
        frame.deletePreviewGhosts();
    }
    HouseDesigner::Get().SetMode(HouseDesigner::NONE);
    PlacementPreview::Cancel();

    AppHouseDesignerServices designer;
    int x = -1, y = -1;
    EXPECT_TRUE(designer.pointerCell(0, x, y));
    EXPECT_EQ(std::make_pair(x, y), underPointer.front());
    EXPECT_EQ(designer.objectAtPointer(), barrel);
    shell.areaX = shell.areaY = 0;
}

// The pulled-out bar takes the release, so the world view never sees it: the view's own gesture
// ends with the pull, and the player's next double click uses what it is on.
TEST_F(MapGumpTest, AfterAStatusWindowIsPulledOutTheNextDoubleClickUses)
{
    mobile(0x55, PX + 1, PY);
    item(0x10, W::ALE, PX + 2, PY);
    auto* status = new StatusProbe();
    CGumpManager::AddGump(status, nullptr);
    input.statusWindow = status;
    const int x = viewX(PX + 1, PY), y = viewY(PX + 1, PY);
    press(x, y);
    map->OnMouseDrag(x + 10, y);
    CGumpManager::ReleaseCaptureOf(status);
    tick(1000);
    input.sent.clear();
    const int ix = viewX(PX + 2, PY), iy = viewY(PX + 2, PY);
    press(ix, iy);
    release(ix, iy);
    tick(100);
    press(ix, iy);
    release(ix, iy);
    tick(1000);
    EXPECT_EQ(input.sent, std::vector<Bytes>{Serial(0x06, itemSerial(0x10))});
}

TEST_F(MapGumpTest, WithTheTargetCursorUpTheReleaseAnswers)
{
    CDynamicObj* ale = item(0x10, W::ALE, PX + 1, PY);
    input.targetUp = true;
    input.cursor = TARGET_CURSOR;
    press(viewX(PX + 1, PY), viewY(PX + 1, PY));
    release(viewX(PX + 1, PY), viewY(PX + 1, PY));
    EXPECT_EQ(input.answers, std::vector<CDrawItem*>{ale});
    EXPECT_TRUE(input.sent.empty());
}

// The two ways a press turns into a drag: moved past the slop, or held past the double-click time.
struct DragGesture {
    const char* name;
    int dx;
    uint32_t hold;
};
const DragGesture kDragGestures[] = {
    {"moved 10 pixels", 10, 0},
    {"held past the double-click time", 0, 600},
};

// A press on bare ground that became a drag lifts nothing, so the gesture stays cancelled: its
// release answers no target; the next click does.
TEST_F(MapGumpTest, ADragOverBareGroundIsNoTargetAnswer)
{
    const int x = viewX(PX + 2, PY + 2), y = viewY(PX + 2, PY + 2);
    for (const DragGesture& c : kDragGestures) {
        input.answers.clear();
        input.targetUp = true;
        input.cursor = TARGET_CURSOR;
        press(x, y);
        map->OnMouseDrag(x + c.dx, y);
        if (c.hold)
            tick(c.hold);
        release(x + c.dx, y);
        EXPECT_TRUE(input.answers.empty()) << c.name;
        press(x, y);
        release(x, y);
        EXPECT_EQ(input.answers.size(), 1u) << c.name;
        tick(1000);
    }
    EXPECT_TRUE(input.sent.empty());
}

// A press on the world ends a placement's ghosts; its release still answers the target.
TEST_F(MapGumpTest, APressEndsThePlacementGhostsAndItsReleaseAnswersTheTarget)
{
    CDynamicObj* ale = item(0x10, W::ALE, PX + 1, PY);
    const int32_t component[5] = {W::BARREL, 0, 0, 0, 0};
    ASSERT_TRUE(PlacementPreview::SetObjectList(1, component, 0, 0, 0));
    input.targetUp = true;
    input.cursor = TARGET_CURSOR;
    press(viewX(PX + 1, PY), viewY(PX + 1, PY));
    EXPECT_FALSE(PlacementPreview::IsActive());
    release(viewX(PX + 1, PY), viewY(PX + 1, PY));
    EXPECT_EQ(input.answers, std::vector<CDrawItem*>{ale});
    PlacementPreview::Cancel();
}

// The press that ends a server placement's ghosts does nothing more: moved or held on a movable
// item it lifts nothing, and the release answers the target with that item.
TEST_F(MapGumpTest, ThePressThatEndsAPlacementsGhostsNeitherLiftsNorDrags)
{
    uint32_t n = 0x30;
    for (const DragGesture& c : kDragGestures) {
        input.sent.clear();
        input.answers.clear();
        CObjectManager::state().held = HeldObject{};
        CDynamicObj* ale = item(++n, W::ALE, PX + 1, PY);
        const int32_t component[5] = {W::BARREL, 0, 0, 0, 0};
        ASSERT_TRUE(PlacementPreview::SetObjectList(1, component, 0, 0, 0));
        input.targetUp = true;
        input.cursor = TARGET_CURSOR;
        const int x = viewX(PX + 1, PY), y = viewY(PX + 1, PY);
        press(x, y);
        map->OnMouseDrag(x + c.dx, y);
        if (c.hold)
            tick(c.hold);
        EXPECT_TRUE(input.sent.empty()) << c.name;
        EXPECT_FALSE(CObjectManager::state().held.lifted) << c.name;
        release(x, y);
        EXPECT_EQ(input.answers, std::vector<CDrawItem*>{ale}) << c.name;
        PlacementPreview::Cancel();
    }
}

TEST_F(MapGumpTest, AHarmfulTargetOnAnInnocentAsksFirst)
{
    Options::state().NotorietyQuery = 1;
    CMobile* innocent = mobile(0x55, PX + 1, PY, 1);
    struct Case {
        const char* name;
        bool yes;
    } cases[] = {{"no cancels the target", false}, {"yes answers with the mobile", true}};
    for (const Case& c : cases) {
        input.answers.clear();
        input.cancels = 0;
        input.targetUp = true;
        input.targetModeValue = 1;
        map->ClickAt(viewX(PX + 1, PY), viewY(PX + 1, PY));
        CYesNoGump* box = CYesNoGump::Current();
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_FALSE(input.targetUp) << c.name;
        EXPECT_TRUE(input.answers.empty()) << c.name;
        CButtonGump* button = c.yes ? box->yesButton : box->noButton;
        button->callback(box);
        CGumpManager::DeletePending();
        EXPECT_EQ(input.cancels, c.yes ? 0 : 1) << c.name;
        EXPECT_EQ(input.answers, c.yes ? std::vector<CDrawItem*>{innocent} : std::vector<CDrawItem*>{})
            << c.name;
    }
    // A criminal target needs no question.
    innocent->SetNotoriety(4);
    input.targetUp = true;
    map->ClickAt(viewX(PX + 1, PY), viewY(PX + 1, PY));
    EXPECT_EQ(input.answers.size(), 2u);
}

TEST_F(MapGumpTest, ADoubleClickOnAMobileAttacksInWarModeAndUsesInPeace)
{
    mobile(0x55, PX + 1, PY);
    for (bool war : {false, true}) {
        input.sent.clear();
        input.war = war;
        DoubleClickObject(CObjectManager::GetObjBySerial(0x55));
        EXPECT_EQ(input.sent, std::vector<Bytes>{Serial(war ? 0x05 : 0x06, 0x55)}) << war;
    }
    input.sent.clear();
    DoubleClickObject(player);
    EXPECT_TRUE(input.sent.empty());
    EXPECT_EQ(input.paperdollRequests, 1);
}

TEST_F(MapGumpTest, ADoubleClickOnPiledCorpsesOpensEveryOne)
{
    CDynamicObj* a = item(0x30, CCorpse::GRAPHIC, PX + 1, PY);
    item(0x31, CCorpse::GRAPHIC, PX + 1, PY);
    item(0x32, CCorpse::GRAPHIC, PX + 1, PY, 5);
    DoubleClickObject(a);
    std::vector<Bytes> expected{Serial(0x06, itemSerial(0x30)), Serial(0x06, itemSerial(0x31))};
    std::sort(input.sent.begin(), input.sent.end());
    EXPECT_EQ(input.sent, expected);
}

TEST_F(MapGumpTest, AltClickFollowsAMobileAndStopsOnThePlayer)
{
    mobile(0x55, PX + 2, PY + 1);
    input.alt = true;
    map->ClickAt(viewX(PX, PY), viewY(PX, PY));
    ASSERT_EQ(input.labels.size(), 1u);
    EXPECT_EQ(input.labels[0].text, "Not following.");
    map->ClickAt(viewX(PX + 2, PY + 1), viewY(PX + 2, PY + 1));
    EXPECT_EQ(input.labels.back().text, "Now following.");
    EXPECT_EQ(player->followActive, 1);
    EXPECT_EQ(player->followSerial, 0x55u);
    EXPECT_EQ(player->followOffsetX, -2);
    EXPECT_EQ(player->followOffsetY, -1);
    map->ClickAt(viewX(PX, PY), viewY(PX, PY));
    EXPECT_EQ(input.labels.back().text, "Stopped following.");
    EXPECT_EQ(player->followActive, 0);
    EXPECT_TRUE(input.sent.empty());
}

TEST_F(MapGumpTest, ARightDoubleClickWalksByPathfindingWhereThereIsAWay)
{
    // A crate fenced in by walls on every side cannot be reached, nor any cell beside it.
    const int gx = PX + 4, gy = PY;
    item(0x40, W::WALL, gx, gy);
    uint32_t n = 0x41;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy)
                item(n++, W::WALL, gx + dx, gy + dy);
    struct Case {
        const char* name;
        int x, y;
        const char* label;
    } cases[] = {{"open ground", PX + 2, PY + 2, "Pathfinding!"}, {"fenced in", gx, gy, "Can't get there"}};
    for (const Case& c : cases) {
        PathManager::StopWalker();
        const int x = viewX(c.x, c.y), y = viewY(c.x, c.y);
        map->OnRButtonDown(x, y);
        map->OnRButtonUp(x, y);
        map->OnRButtonDown(x, y);
        map->OnRButtonUp(x, y);
        ASSERT_FALSE(input.labels.empty()) << c.name;
        EXPECT_EQ(input.labels.back().text, c.label) << c.name;
        EXPECT_EQ(PathManager::WalkerActive(), std::string(c.label) == "Pathfinding!") << c.name;
    }
}

TEST_F(MapGumpTest, TheSingleClickAsksForTheContextMenuByTheShiftOption)
{
    ClientFeatureFlags::state().contextMenus = 1;
    item(0x10, W::ALE, PX + 1, PY);
    const Bytes request{0xBF, 0x00, 0x09, 0x00, 0x13, 0x40, 0x00, 0x00, 0x10};
    const Bytes look = Serial(0x09, itemSerial(0x10));
    struct Case {
        int option;
        bool shift;
        bool menu;
    } cases[] = {{0, false, true}, {0, true, false}, {1, true, true}, {1, false, false}};
    for (const Case& c : cases) {
        input.sent.clear();
        Options::state().ShiftForContext = c.option;
        input.shift = c.shift;
        map->ClickAt(viewX(PX + 1, PY), viewY(PX + 1, PY));
        const std::vector<Bytes> expected =
            c.menu ? std::vector<Bytes>{request, look} : std::vector<Bytes>{look};
        EXPECT_EQ(input.sent, expected) << c.option << " " << c.shift;
    }
}

// With item properties on, a look at an object that has properties never asks the server: in the
// "Single Click" mode the property window opens, but only for an object whose properties are known
// or waiting to be asked for; otherwise nothing happens.
TEST_F(MapGumpTest, ALookWithPropertiesOnOpensTheWindowOnlyInSingleClickModeForKnownProperties)
{
    ClientFeatureFlags::state().itemProperties = 1;
    enum Known { NONE, PLACEHOLDER, LINES };
    const struct {
        const char* mode;
        Known known;
        bool opens;
    } cases[] = {
        {"Single Click", NONE, false}, {"Single Click", PLACEHOLDER, true}, {"Single Click", LINES, true},
        {"Always Up", LINES, false},   {"At Icon", PLACEHOLDER, false},
    };
    uint32_t n = 0x30;
    for (const auto& c : cases) {
        CDynamicObj* ale = item(n++, W::ALE, PX + 1, PY);
        ASSERT_TRUE(ale);
        if (c.known == PLACEHOLDER)
            CItemPropManager::MarkStale(ale->serial);
        else if (c.known == LINES)
            CItemPropManager::StoreProperties(ale->serial, 1, 1042971, u"ale");
        std::snprintf(Options::state().ItemPropsMode, sizeof Options::state().ItemPropsMode, "%s", c.mode);
        input.sent.clear();
        input.shown.clear();
        SingleClickObject(ale);
        EXPECT_EQ(input.shown, c.opens ? std::vector<uint32_t>{ale->serial} : std::vector<uint32_t>{})
            << c.mode << " " << c.known;
        EXPECT_TRUE(input.sent.empty()) << c.mode << " " << c.known;
        ale->RemoveFromWorld();
        ale->Release();
    }
    CItemPropManager::Clear();
}

TEST_F(MapGumpTest, TheMobileUnderThePointerIsMarkedOnlyInWarModeOrWhileTargeting)
{
    CMobile* other = mobile(0x55, PX + 1, PY);
    const int x = viewX(PX + 1, PY), y = viewY(PX + 1, PY);
    map->HandleMouseMove(x, y);
    EXPECT_EQ(map->HighlightedMobile(), nullptr);
    input.war = true;
    map->HandleMouseMove(x, y);
    EXPECT_EQ(map->HighlightedMobile(), other);
    map->HandleMouseMove(viewX(PX, PY), viewY(PX, PY));
    EXPECT_EQ(map->HighlightedMobile(), nullptr);
    map->HandleMouseMove(x, y);
    other->RemoveFromWorld();
    other->Release();
    EXPECT_EQ(map->HighlightedMobile(), nullptr);
    CDynamicObj* ale = item(0x10, W::ALE, PX + 2, PY);
    map->HandleMouseMove(viewX(PX + 2, PY), viewY(PX + 2, PY));
    EXPECT_EQ(map->HoveredObject(), ale);
    map->HandleMouseMoveAway();
    EXPECT_EQ(map->HoveredObject(), nullptr);
}

// The item-property hover window shows what the pointer rests on when it has properties to show:
// movable items, mobiles and corpses, and the objects whose properties are wanted (containers that
// do not move); leaving the world view, or any other window, hides it.
TEST_F(MapGumpTest, TheItemPropertyHoverFollowsObjectsWithProperties)
{
    const struct {
        const char* name;
        int graphic;
        bool counts;
    } cases[] = {{"ale", W::ALE, true}, {"crate", W::CRATE, true}, {"sign", W::SIGN, false}};
    uint32_t n = 0x20;
    for (const auto& c : cases) {
        CDynamicObj* thing = item(n++, c.graphic, PX + 2, PY);
        ASSERT_TRUE(thing) << c.name;
        input.hovered.clear();
        map->HandleMouseMove(viewX(PX + 2, PY), viewY(PX + 2, PY));
        EXPECT_EQ(input.hovered, std::vector<uint32_t>{c.counts ? thing->serial : 0u}) << c.name;
        thing->RemoveFromWorld();
        thing->Release();
    }
    ProbeGump window(10, 10, 40, 40);
    input.hovered.clear();
    window.CGump::OnMouseLeave();
    EXPECT_EQ(input.hovered, std::vector<uint32_t>{0u}) << "leaving a window hides it";
}

// The house designer's commands and the cell under the pointer, set by the test.
class DesignRecorder : public NullHouseDesignerServices {
public:
    void sendCommand(uint16_t sub, const std::vector<uint32_t>& args) override
    {
        sent.push_back(std::to_string(sub) + ":" + std::to_string(args.size() > 1 ? args[1] : 0) + "," +
                       std::to_string(args.size() > 2 ? args[2] : 0));
    }
    bool pointerCell(int, int& x, int& y) override
    {
        x = cellX;
        y = cellY;
        return cellX >= 0;
    }
    CObj* objectAtPointer() override { return pointed; }
    std::vector<std::string> sent;
    int cellX = -1, cellY = -1;
    CObj* pointed = nullptr;
};

// The demo house under design with the player beside it, the designer's requests recorded; the
// designer and the multi cache are put back afterwards.
class MapGumpDesignTest : public MapGumpTest {
protected:
    void SetUp() override
    {
        MapGumpTest::SetUp();
        MultiCache::Clear();
        HouseDesigner::Get().Reset();
        HouseDesigner::SetServices(&design);
        house = item(0x77, MULTI_GRAPHIC_BASE + datakit::MultiDemo::HOUSE_10X10, PX, PY);
        ASSERT_NE(house, nullptr);
        HouseDesigner::Get().StartDesign(house->serial);
        player->MoveTo(PX, PY, 7);
    }
    void TearDown() override
    {
        HouseDesigner::Get().Reset();
        HouseDesigner::SetServices(nullptr);
        PlacementPreview::Cancel();
        MultiCache::Clear();
        MapGumpTest::TearDown();
    }
    DesignRecorder design;
    CDynamicObj* house = nullptr;
};

// A placing tool of the house designer places at the left press and at every move of the drag that
// follows, so one stroke lays a row of parts; a part already in a cell is not sent again. The drag
// lifts nothing, neither the player nor the house's own floor, so the stroke goes on from either.
TEST_F(MapGumpDesignTest, APlacingToolPlacesAtThePressAndAlongTheDrag)
{
    input.targetUp = true;
    input.designerTarget = true;
    struct Start {
        const char* name;
        int cellX, cellY;
        bool onPlayer;
        int row;
        std::vector<std::string> placed;
    } starts[] = {
        {"on the player", PX, PY, true, 1, {"6:1,1", "6:2,1"}},
        {"on the floor", PX + 2, PY + 2, false, 3, {"6:1,3", "6:2,3"}},
    };
    for (const Start& start : starts) {
        input.pressedSerial = start.onPlayer ? player->serial : 0;
        const int x = viewX(start.cellX, start.cellY), y = viewY(start.cellX, start.cellY);
        for (int mode : {int(HouseDesigner::ERASE), int(HouseDesigner::PLACE)}) {
            HouseDesigner::Get().SetMode(mode);
            HouseDesigner::Get().SetSelectedPart(W::FLOOR);
            design.sent.clear();
            design.cellX = PX + 1;
            design.cellY = PY + start.row;
            press(x, y);
            map->OnMouseDrag(x + 10, y);
            design.cellX = PX + 2;
            map->OnMouseDrag(x + 20, y);
            map->OnMouseDrag(x + 21, y);
            release(x + 21, y);
            if (mode == HouseDesigner::ERASE)
                EXPECT_TRUE(design.sent.empty()) << start.name;
            else
                EXPECT_EQ(design.sent, start.placed) << start.name;
        }
    }
}

// A target that another request put up over a chosen placing tool (a spell, the server's own) takes
// the click as its answer; the press lays no part.
TEST_F(MapGumpDesignTest, OnlyTheDesignersOwnTargetLaysAPartAtThePress)
{
    struct Case {
        const char* name;
        bool designersOwn;
        std::vector<std::string> sent;
    } cases[] = {{"another request's target", false, {}}, {"the designer's target", true, {"6:1,1"}}};
    const int x = viewX(PX, PY), y = viewY(PX, PY);
    for (const Case& c : cases) {
        HouseDesigner::Get().SetMode(HouseDesigner::PLACE);
        HouseDesigner::Get().SetSelectedPart(W::FLOOR);
        input.targetUp = true;
        input.designerTarget = c.designersOwn;
        design.sent.clear();
        design.cellX = PX + 1;
        design.cellY = PY + 1;
        press(x, y);
        EXPECT_EQ(design.sent, c.sent) << c.name;
        release(x, y);
        tick(1000);
    }
}

// The erase tool marks the part under the pointer; once the pointer leaves the world view for a
// window or the edge, no part stays marked as if the tool still pointed at it.
TEST_F(MapGumpDesignTest, TheEraseToolsMarkFollowsThePointerOutOfTheWorldView)
{
    MultiComponentEntry* wall = house->multiComponents->Find(-4, 0, 7, W::WALL);
    ASSERT_TRUE(wall && wall->object);
    HouseDesigner::Get().SetMode(HouseDesigner::ERASE);
    HouseDesigner::Get().ArmEraseTool();
    design.pointed = wall->object;
    map->HandleMouseMove(viewX(PX - 4, PY), viewY(PX - 4, PY));
    EXPECT_EQ(HouseDesigner::Get().GetDesignHue(wall->object), 38);
    design.pointed = nullptr;
    map->HandleMouseMoveAway();
    EXPECT_EQ(HouseDesigner::Get().GetDesignHue(wall->object), -1);
}

} // namespace
