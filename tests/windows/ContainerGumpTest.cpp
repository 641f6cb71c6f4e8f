// The container window over the demo world: where a held item dropped on it lands (into the
// container, onto a pile of its kind, into a container item in it) and when it is refused, which
// item a point finds, how a placed item is kept inside the item area, and the click machine's
// lift, use and look with the exact bytes that go to the server; closing keeps a corpse's items
// and releases any other container's.
#include "WindowFixture.h"

#include "core/PointerRegistry.h"
#include "gumps/DragGump.h"
#include "gumps/GumpManagerState.h"
#include "testshard/GameWindowScenario.h"
#include "windows/ContainerGump.h"

namespace {

using Bytes = std::vector<uint8_t>;
using W = datakit::DemoWorld;
using Ids = datakit::GameWindowGumpIds;

// Tests the container window by calling its mouse and drop methods directly and comparing the
// recorded `input` with messages built for the same serials. Time passes only when a test advances
// `clock`, so the double-click limit can be met to the tick. SetUp leaves one bag open, and `hold`
// puts an item in the player's hand for the drop tests. Windows are closed in two stages, so a
// test must run CGumpManager::DeletePending before it checks that a window or its items are gone.
class ContainerGumpTest : public WindowFixture {
protected:
    // A bag (gump art 60: item area 44,65 - 186,159) beside the player, its window open.
    void SetUp() override
    {
        WindowFixture::SetUp();
        container = bag(0x70, BAG_GRAPHIC);
        window = openContainer(container, Ids::BAG);
    }

    // Holds an item taken from the world as the drag gump does, its picture `w` x `h`.
    void hold(CDynamicObj* obj, int w = 40, int h = 30)
    {
        // Takes the whole pile. Whatever the lift sends is cleared on the next line, so the list
        // afterwards holds only what the drop sends.
        CObjectManager::GetObject(obj, obj->amount);
        input.sent.clear();
        // The size is overwritten after construction so that a case can choose it freely, whatever
        // the item's art measures. The test that calls this deletes the gump.
        drag = new CDragGump();
        drag->width = w;
        drag->height = h;
    }

    static constexpr int BAG_GRAPHIC = 2480; // gump art 60

    CContainerObj* container = nullptr;
    CContainerGump* window = nullptr;
    CDragGump* drag = nullptr;
};

TEST_F(ContainerGumpTest, ADroppedItemLandsInsideTheAreaOnAPileOrInAContainerItem)
{
    CDynamicObj* pile = contained(0x80, W::ALE, container->serial, 100, 100, 3);
    CDynamicObj* otherHue = contained(0x81, W::ALE, container->serial, 60, 120, 3);
    // Same graphic as the pile and the held item, so hue alone decides that this one does not
    // stack.
    otherHue->hue = 33;
    CDynamicObj* crate = contained(0x82, W::CRATE, container->serial, 130, 70);
    const Point onPile = opaquePoint(pile), onOther = opaquePoint(otherHue), onCrate = opaquePoint(crate);
    // These checks make sure each point really hits the intended item; if another item covered it,
    // the drop cases below would test the wrong target.
    ASSERT_EQ(window->GetItemAt(onPile.x, onPile.y), pile);
    ASSERT_EQ(window->GetItemAt(onOther.x, onOther.y), otherHue);
    ASSERT_EQ(window->GetItemAt(onCrate.x, onCrate.y), crate);
    struct Case {
        const char* name;
        Point at;
        int w, h;
        Bytes expected; // empty: refused
    };
    // The expected messages are built before the held item exists, so its serial is worked out
    // from the number that `hold` is given below.
    const uint32_t held = itemSerial(0x90);
    // The picture is centred on the point and then pushed inside the area. At (185, 120) a 40 x 30
    // picture would start at (165, 105), but it must end at 186, so x becomes 146. At (45, 70) it
    // would start at (25, 55) and is moved to (44, 65). A drop on a pile names the pile and its
    // own position; a drop into a container item names that item, with 0xFFFF for both
    // coordinates.
    const Case cases[] = {
        {"near the right edge a 40-pixel picture ends at the area's right",
         {185, 120},
         40,
         30,
         dropMessage(held, 146, 105, 0, container->serial)},
        {"near the left edge it starts at the area's left, no +1",
         {45, 70},
         40,
         30,
         dropMessage(held, 44, 65, 0, container->serial)},
        {"onto a pile of its kind and hue", onPile, 40, 30,
         dropMessage(held, uint16_t(pile->locX), uint16_t(pile->locY), 0, pile->serial)},
        {"onto a pile of another hue it lands at the point", onOther, 20, 10,
         dropMessage(held, uint16_t(onOther.x - 10), uint16_t(onOther.y - 5), 0, container->serial)},
        {"into a container item whose area takes the picture", onCrate, 40, 30,
         dropMessage(held, 0xFFFF, 0xFFFF, 0, crate->serial)},
        {"a container item whose area is narrower than the picture refuses", onCrate, 105, 30, {}},
        {"a container item whose area is lower than the picture refuses", onCrate, 40, 112, {}},
    };
    for (const Case& c : cases) {
        hold(item(0x90, W::ALE, PX, PY + 1, 0, 2), c.w, c.h);
        // The result and the traffic must agree: true goes with exactly one message, false with
        // none.
        EXPECT_EQ(window->DropItem(c.at.x, c.at.y), !c.expected.empty()) << c.name;
        EXPECT_EQ(input.sent, c.expected.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{c.expected})
            << c.name;
        // Clears up by hand so that the next round starts with an empty hand and no old drag gump,
        // whether the drop was taken or refused.
        delete drag;
        CObjectManager::state().held = {};
    }
}

TEST_F(ContainerGumpTest, TheOtherPartysTradePaneTakesNothing)
{
    CGump trade(0, 0, nullptr, nullptr, 1, 10, 10);
    // A trade window with `ownTradePane` still false is what makes this the other party's pane.
    window->tradeWindow = &trade;
    hold(item(0x90, W::ALE, PX, PY + 1, 0, 2));
    EXPECT_FALSE(window->DropItem(100, 100));
    EXPECT_TRUE(input.sent.empty());
    // Only the flag changes between the two drops. The point and the held item are the same, so
    // the first refusal can only come from whose pane it is.
    window->ownTradePane = true;
    EXPECT_TRUE(window->DropItem(100, 100));
    delete drag;
    // `trade` is a local that ends with this body while the window is still open, so the window
    // must not keep pointing at it.
    window->tradeWindow = nullptr;
}

TEST_F(ContainerGumpTest, ThePointFindsTheNewestItemAndEitherCopyOfAPile)
{
    const render::ArtImage* ale = render::GetArtItem(0x4000 + W::ALE);
    ASSERT_NE(ale, nullptr);
    CDynamicObj* older = contained(0x80, W::ALE, container->serial, 80, 80, 1);
    CDynamicObj* newer = contained(0x81, W::ALE, container->serial, 80, 80, 1);
    // The amount of 4 makes this item draw as two copies, unlike the single items above.
    CDynamicObj* pile = contained(0x82, W::ALE, container->serial, 120, 90, 4);
    // Both items must end up at the same place, or the first case would not test which of them
    // lies on top.
    ASSERT_EQ(older->locX, newer->locX);
    // The rightmost opaque pixel of the picture's bottom row: 5 pixels on, only the second copy
    // of a pile covers it.
    const int by = ale->height() - 1;
    // Stays -1 if the bottom row has no opaque pixel, which the check after the loop turns into a
    // failure instead of a wrong point.
    int bx = -1;
    for (int x = 0; x < ale->width(); ++x)
        if (render::GetArtPixel(ale, x, by))
            bx = x;
    ASSERT_GE(bx, 0);
    // The two single items share art and place, so a point opaque in one is opaque in the other,
    // and only their order can decide the result.
    const Point onNewer = opaquePoint(newer);
    struct Case {
        const char* name;
        int x, y;
        CDynamicObj* expected;
    } cases[] = {
        {"two items at one place: the newer", onNewer.x, onNewer.y, newer},
        {"the pile's first copy", pile->locX + bx, pile->locY + by, pile},
        {"the pile's second copy, 5 pixels on", pile->locX + bx + 5, pile->locY + by + 5, pile},
        {"empty space", 60, 150, nullptr},
        {"outside the window", -1, 10, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window->GetItemAt(c.x, c.y), c.expected) << c.name;
}

TEST_F(ContainerGumpTest, APlacedItemIsKeptOneInsideTheItemArea)
{
    const render::ArtImage* glass = render::GetArtItem(0x4000 + W::GLASS);
    ASSERT_NE(glass, nullptr);
    const int w = glass->width(), h = glass->height();
    // `ex` and `ey` are the corrected position. With the area 44,65 - 186,159 the smallest allowed
    // position is (45, 66), and the largest leaves the picture's far edge one short of the area's:
    // 185 - w and 158 - h.
    struct Case {
        const char* name;
        int x, y, ex, ey;
    } cases[] = {
        {"inside stays", 100, 100, 100, 100},
        {"on the left edge moves one in", 44, 100, 45, 100},
        {"past the right edge ends one before it", 180, 100, 186 - 1 - w, 100},
        {"above the top moves one below it", 100, 0, 100, 66},
        {"below the bottom ends one above it", 100, 170, 100, 159 - 1 - h},
    };
    uint32_t n = 0x80;
    for (const Case& c : cases) {
        // The world model corrects through the open window when the item is put in.
        CDynamicObj* it = contained(++n, W::GLASS, container->serial, c.x, c.y);
        ASSERT_NE(it, nullptr);
        // Clamping an item that has already been corrected must not move it again, so this call
        // also shows that the correction is stable.
        window->ClampItemPosition(it);
        EXPECT_EQ(it->locX, c.ex) << c.name;
        EXPECT_EQ(it->locY, c.ey) << c.name;
    }
}

TEST_F(ContainerGumpTest, APressLiftsOnlyAfterAMoveOfMoreThanFourPixelsOrTheDoubleClickTime)
{
    CDynamicObj* glass = contained(0x80, W::GLASS, container->serial, 100, 100, 1);
    const uint32_t serial = glass->serial;
    const Point at = opaquePoint(glass);
    const int px = at.x, py = at.y;
    ASSERT_EQ(window->GetItemAt(px, py), glass);
    struct Case {
        const char* name;
        int dx, dy;
        // Milliseconds added to the clock between the drag and the hover tick. The limit is
        // strict, as it is for the distance: 500 does not lift and 501 does, just as 4 pixels do
        // not and 5 do.
        uint32_t wait;
        bool lifts;
    } cases[] = {
        {"4 pixels in x and y: not yet", 4, 4, 0, false},
        {"5 pixels in x: lifts", 5, 0, 0, true},
        {"5 pixels in y: lifts", 0, -5, 0, true},
        {"held past the double-click time: lifts", 0, 0, 501, true},
        {"held to the double-click time: not yet", 0, 0, 500, false},
    };
    for (const Case& c : cases) {
        // A round that lifted has taken the glass out of the world. It is made again under the
        // same number, so the saved serial still fits; the old `glass` pointer may be stale and is
        // not used here.
        if (!CObjectManager::GetObjBySerial(serial))
            contained(0x80, W::GLASS, container->serial, 100, 100, 1);
        CObjectManager::state().held = {};
        input.sent.clear();
        // Forgets the previous round's press, so this one is not taken as the second half of a
        // double click.
        window->clickState = 0;
        window->OnLButtonDown(px, py);
        window->OnMouseDrag(px + c.dx, py + c.dy);
        clock += c.wait;
        // A move can lift during the drag, but a long hold is noticed only by the tick, so the
        // messages are compared after both.
        window->OnHoverTick();
        EXPECT_EQ(input.sent, c.lifts ? std::vector<Bytes>{liftMessage(serial, 1)} : std::vector<Bytes>{})
            << c.name;
        window->OnLButtonUp(px + c.dx, py + c.dy);
        // Lets a click still waiting from this round run out. Anything it sends is cleared at the
        // start of the next round.
        clock += 1000;
        window->OnHoverTick();
    }
}

TEST_F(ContainerGumpTest, AnItemUnderThePointerAsksForItsPropertiesAsASingleClickDoes)
{
    CDynamicObj* glass = contained(0x80, W::GLASS, container->serial, 100, 100, 1);
    const Point at = opaquePoint(glass);
    // Dropping earlier entries means the checks below see only what these moves cause.
    input.hovered.clear();
    window->OnMouseOver(at.x, at.y);
    EXPECT_EQ(input.shown, std::vector<uint32_t>{glass->serial});
    EXPECT_TRUE(input.hovered.empty()) << "not as the world view's hover";
    window->OnMouseOver(at.x, at.y);
    EXPECT_EQ(input.shown.size(), 1u) << "asked once while the pointer stays on it";
    // (1, 1) is in the window but off the glass, so this move counts as leaving the item. Serial 0
    // stands for no item.
    window->OnMouseOver(1, 1);
    EXPECT_EQ(input.hovered, std::vector<uint32_t>{0}) << "leaving it hides the window";
}

TEST_F(ContainerGumpTest, ThePointerOverTheWindowIsTheTargetCursorWhileTargetingUnlessMinimised)
{
    struct Case {
        const char* name;
        bool targeting, minimised;
        // The shell records the two kinds of request separately. Each case expects exactly one
        // request in one list and none in the other, so asking by the wrong route fails even if
        // the number is right.
        std::vector<int> cursors, pointers;
    };
    const Case cases[] = {
        {"not targeting", false, false, {}, {0}},
        // Asked as a pointer kind, 19 would come out as the arrow.
        {"targeting", true, false, {TARGET_CURSOR}, {}},
        {"targeting, minimised", true, true, {}, {0}},
    };
    for (const Case& c : cases) {
        input.targetUp = c.targeting;
        // Changes the window only when its state differs from the case, so that no case minimises
        // or restores it twice.
        if (c.minimised != window->IsMinimized())
            c.minimised ? window->Minimize() : window->Restore();
        shell.cursorRequests.clear();
        shell.pointerRequests.clear();
        window->OnMouseOver(1, 1);
        EXPECT_EQ(shell.cursorRequests, c.cursors) << c.name;
        EXPECT_EQ(shell.pointerRequests, c.pointers) << c.name;
    }
}

TEST_F(ContainerGumpTest, ADoubleClickUsesAndASingleClickLooksOnceTheTimeHasPassed)
{
    CDynamicObj* glass = contained(0x80, W::GLASS, container->serial, 100, 100, 1);
    const Point at = opaquePoint(glass);
    const int px = at.x, py = at.y;
    window->OnLButtonDown(px, py);
    window->OnLButtonUp(px, py);
    // The clock has not moved since the first click, so this press completes a double click. It
    // must send one use message and no look.
    window->OnLButtonDown(px, py);
    window->OnLButtonUp(px, py);
    EXPECT_EQ(input.sent, std::vector<Bytes>{useMessage(glass->serial)});
    input.sent.clear();

    // No time has passed since the double click either, yet this press must start a new click
    // instead of continuing the old one.
    window->OnLButtonDown(px, py);
    window->OnLButtonUp(px, py);
    EXPECT_TRUE(input.sent.empty()) << "the double-click time has not passed";
    // One past the limit of 500, after which the waiting click counts as single and the tick sends
    // the look.
    clock += 501;
    window->OnHoverTick();
    EXPECT_EQ(input.sent, std::vector<Bytes>{lookMessage(glass->serial)});
    input.sent.clear();

    // A target cursor takes the clicked item and nothing else happens.
    input.targetUp = true;
    window->OnLButtonDown(px, py);
    window->OnLButtonUp(px, py);
    // The wait shows that the targeted click left nothing pending: a look would be sent by the
    // next tick.
    clock += 501;
    window->OnHoverTick();
    EXPECT_TRUE(input.sent.empty());
    EXPECT_EQ(input.answers, std::vector<CDrawItem*>{glass});
}

TEST_F(ContainerGumpTest, AGhostNeitherLiftsNorUses)
{
    CDynamicObj* glass = contained(0x80, W::GLASS, container->serial, 100, 100, 1);
    player->ghost = 1;
    const Point at = opaquePoint(glass);
    window->OnLButtonDown(at.x, at.y);
    // 20 pixels is well past the 4-pixel limit, so for a living player this drag would lift the
    // glass.
    window->OnMouseDrag(at.x + 20, at.y + 20);
    window->OnLButtonUp(at.x + 20, at.y + 20);
    // Two clicks with no time between them, which would send a use message if the player were not
    // a ghost.
    window->OnLButtonDown(at.x, at.y);
    window->OnLButtonUp(at.x, at.y);
    window->OnLButtonDown(at.x, at.y);
    window->OnLButtonUp(at.x, at.y);
    EXPECT_TRUE(input.sent.empty());
    EXPECT_TRUE(live(glass));
}

TEST_F(ContainerGumpTest, ClosingReleasesTheItemsOfAContainerButKeepsACorpses)
{
    CDynamicObj* glass = contained(0x80, W::GLASS, container->serial, 100, 100, 1);
    // A right click closes the window. Its items are checked only after DeletePending has finished
    // the closing.
    window->OnRButtonUp(5, 5);
    CGumpManager::DeletePending();
    EXPECT_FALSE(live(glass));
    EXPECT_EQ(container->containerGump, nullptr);
    // The container must also drop its link to the contents; otherwise it would still point at the
    // released glass.
    EXPECT_EQ(container->contents, nullptr);

    auto* corpse = new CCorpse(itemSerial(0x71), CCorpse::GRAPHIC);
    corpse->PlaceInWorld(PX + 1, PY + 1, 0);
    CDynamicObj* ring = contained(0x81, W::GLASS, corpse->serial, 60, 90, 1);
    CContainerGump* corpseWindow = openContainer(corpse, Ids::CHEST);
    corpseWindow->OnRButtonUp(5, 5);
    CGumpManager::DeletePending();
    // Unlike the bag's glass, the ring outlives the window, and only the corpse's link to the
    // window is cleared.
    EXPECT_TRUE(live(ring));
    EXPECT_EQ(corpse->containerGump, nullptr);
}

TEST_F(ContainerGumpTest, TheContainerGoingClosesItsWindowWithoutReadingIt)
{
    contained(0x80, W::GLASS, container->serial, 100, 100, 1);
    // The container is removed and released while its window is still open and holds an item, so
    // the window must close without using it.
    container->RemoveFromWorld();
    container->Release();
    container = nullptr;
    CGumpManager::DeletePending();
    // The window may already be deleted, so the registry is asked about the pointer instead of
    // reading through it.
    EXPECT_FALSE(PointerRegistry::state().IsValid(window));
}

TEST_F(ContainerGumpTest, TheShardsOpenAndContentsMessagesOpenTheBagAtTheCascade)
{
    namespace win = testshard::windows;
    CContainerObj* shardBag = bag(win::BAG & 0xFFFF, win::BAG_GRAPHIC);
    // Read before the messages arrive, because the new window's place is counted from where the
    // cascade stood then.
    const int startX = CGumpManager::state().cascadeX, startY = CGumpManager::state().cascadeY;
    for (const auto& m : testshard::OpenBagMessages())
        deliver(m);
    ASSERT_NE(shardBag->containerGump, nullptr);
    auto* opened = static_cast<CContainerGump*>(shardBag->containerGump.get());
    EXPECT_EQ(opened->gumpArt, win::BAG_ART);
    EXPECT_EQ(opened->x, startX + CGumpManager::CASCADE_STEP);
    EXPECT_EQ(opened->y, startY + CGumpManager::CASCADE_STEP);
    EXPECT_EQ(shardBag->GetItemCount(), 3);
    // Opening it again raises the same window.
    deliver(testshard::OpenBagMessages()[0]);
    // The contents link must still name the first window: a second open message may not replace
    // it.
    EXPECT_EQ(shardBag->containerGump, opened);
    // A container that is not there opens nothing.
    deliver({0x24, 0x40, 0, 0x7F, 0x7F, 0, 60});
}

TEST_F(ContainerGumpTest, TheChestLidMovesAfterItsPeriod)
{
    CContainerObj* chest = bag(0x71, W::CRATE);
    CContainerGump* animated = openContainer(chest, CContainerGump::ANIMATED_ART);
    // A set period makes the count exact: 19 updates leave step 0 and the twentieth moves to step
    // 1.
    CContainerGump::state().animPeriod = 20;
    const int lid = CContainerGump::ANIMATION_ART + 1;
    // The lid is drawn at (45, 30) in the window, so window pixel (47, 32) shows the lid's own
    // pixel (2, 2).
    const render::Pixel before = animated->frames[0].bitmap->at(45 + 2, 30 + 2);
    for (int i = 0; i < 19; ++i)
        animated->Update();
    EXPECT_EQ(animated->animStep, 0);
    animated->Update();
    EXPECT_EQ(animated->animStep, 1);
    EXPECT_EQ(animated->frames[0].bitmap->at(45 + 2, 30 + 2), render::GumpArt::GetPixel(lid, 2, 2));
    // The pixel must also differ from the one before the step; otherwise the check above would
    // pass even if the lid were never redrawn.
    EXPECT_NE(before, animated->frames[0].bitmap->at(45 + 2, 30 + 2));
    // The step picks a new period, so it is checked as a range, 5 to 24, and no longer as the 20
    // set above.
    const int period = CContainerGump::state().animPeriod;
    EXPECT_GE(period, 5);
    EXPECT_LT(period, 25);
}

TEST_F(ContainerGumpTest, TheBankWindowTakesItsContainerWithIt)
{
    auto* bank = new CContainerObj(itemSerial(0x72), W::CRATE, 0, true);
    // Wearing the box on this layer makes it the bank, which is how BankWindow comes to find its
    // window.
    CObj::EquipOn(bank, player, CContainerGump::BANK_LAYER);
    CContainerGump* bankWindow = openContainer(bank, Ids::CHEST);
    EXPECT_EQ(CContainerGump::BankWindow(), bankWindow);
    bankWindow->OnRButtonUp(5, 5);
    CGumpManager::DeletePending();
    EXPECT_EQ(CContainerGump::BankWindow(), nullptr);
    // Closing an ordinary bag releases only its contents. Here the box itself goes too, and the
    // player's layer must be emptied so that it does not point at a released object.
    EXPECT_FALSE(live(bank));
    EXPECT_EQ(player->layers[CContainerGump::BANK_LAYER], nullptr);
}

TEST_F(ContainerGumpTest, AfterAStepTheBankBoxAndWindowsOutOfReachCloseButNotATradesPanes)
{
    auto* bank = new CContainerObj(itemSerial(0x72), W::CRATE, 0, true);
    CObj::EquipOn(bank, player, CContainerGump::BANK_LAYER);
    CContainerGump* bankWindow = openContainer(bank, Ids::CHEST);
    auto* far = new CContainerObj(itemSerial(0x73), BAG_GRAPHIC, 0, true);
    // Four tiles away is out of reach, while the fixture's bag beside the player is within it and
    // must stay open.
    far->PlaceInWorld(PX + 4, PY, 0);
    CContainerGump* farWindow = openContainer(far, Ids::BAG);
    // A trade's container is in no one's reach; its pane goes with the trade window alone.
    auto* traded = new CContainerObj(itemSerial(0x74), BAG_GRAPHIC, 0, true);
    CContainerGump* pane = openContainer(traded, Ids::BAG);
    CGump trade(0, 0, nullptr, nullptr, 1, 10, 10);
    pane->tradeWindow = &trade;

    CContainerGump::CloseOutOfReach();
    CGumpManager::DeletePending();
    // Some of these windows are deleted by now, so their pointers are only looked up in the
    // registry and never followed.
    const auto open = [](const CGump* g) { return PointerRegistry::state().IsValid(g); };
    EXPECT_FALSE(open(bankWindow));
    EXPECT_FALSE(open(farWindow));
    EXPECT_TRUE(open(window)) << "the bag beside the player";
    ASSERT_TRUE(open(pane));
    // The pane was spared, so the test removes it by hand: first its link to the local `trade`,
    // then the pane, and last the container it shows.
    pane->tradeWindow = nullptr;
    delete pane;
    delete traded;
}

} // namespace
