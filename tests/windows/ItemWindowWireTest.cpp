// The item windows from the shard's messages to the bytes on the game connection: the bag the
// shard opens and fills (0x24, 0x3C) and the paperdoll it sends (0x88) go through the real
// handlers and the window factory, and what the player does in them leaves through the shell's
// own senders, checked byte for byte as the server reads them: lifts (0x07, with the amount
// window for part of a pile), drops into the bag, onto a pile and into a crate in the bag (0x08), a
// use (0x06) and a wearable put on (0x13).
#include "WindowFixture.h"

#include "app/AppWorldInput.h"
#include "gumps/DragGump.h"
#include "testshard/GameWindowScenario.h"
#include "windows/PaperdollGump.h"
#include "windows/StackGump.h"

namespace {

using W = datakit::DemoWorld;
namespace win = testshard::windows;

// The press state and targeting stay the recorder's; every request goes out through the shell.
struct WireInput : RecordingInput {
    void sendLook(uint32_t s) override { TheAppWorldInput().sendLook(s); }
    void sendUse(uint32_t s) override { TheAppWorldInput().sendUse(s); }
    void sendDrop(uint32_t s, uint16_t x, uint16_t y, uint8_t z, uint32_t c) override
    {
        TheAppWorldInput().sendDrop(s, x, y, z, c);
    }
    void sendEquip(uint32_t s, uint8_t layer, uint32_t m) override
    {
        TheAppWorldInput().sendEquip(s, layer, m);
    }
};

struct WireWorld : WindowWorld {
    using WindowWorld::WindowWorld;
    void sendUse(uint32_t s) override { TheAppObjectServices().sendUse(s); }
    void sendLift(uint32_t s, uint16_t amount) override { TheAppObjectServices().sendLift(s, amount); }
};

class ItemWindowWire : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        worldinput::SetServices(&wire);
        CObjectManager::SetServices(&wireWorld);
    }

    static void put32(Bytes& b, uint32_t v)
    {
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(uint8_t(v >> s));
    }
    static void put16(Bytes& b, uint32_t v)
    {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
    }

    // The bag beside the player, opened and filled by the shard's messages.
    CContainerGump* bagFromTheShard()
    {
        CContainerObj* c = bag(win::BAG & 0xFFFF, win::BAG_GRAPHIC);
        for (const Bytes& m : testshard::OpenBagMessages())
            deliver(m);
        CGump* g = c->containerGump;
        return g && g->IsContainerGump() ? static_cast<CContainerGump*>(g) : nullptr;
    }
    // The drag picture of the held item, with the size the drop rules read.
    CDragGump* holdPicture(int w, int h)
    {
        auto* drag = new CDragGump();
        drag->width = w;
        drag->height = h;
        return drag;
    }
    void letGo(CDragGump* drag)
    {
        delete drag;
        CObjectManager::state().held = HeldObject{};
    }
    void press(CGump* g, const Point& at, int moveX = 0)
    {
        g->OnMouseOver(at.x, at.y);
        g->OnLButtonDown(at.x, at.y);
        if (moveX)
            g->OnMouseDrag(at.x + moveX, at.y);
    }

    WireInput wire;
    WireWorld wireWorld{wire};
};

TEST_F(ItemWindowWire, TheShardsBagLiftsDropsAndUsesOnTheConnection)
{
    CContainerGump* window = bagFromTheShard();
    ASSERT_NE(window, nullptr);
    sent();
    const uint32_t glass = win::BAG_ITEMS[0].serial, pile = win::BAG_ITEMS[1].serial,
                   hued = win::BAG_ITEMS[2].serial;

    // The glass: pressed and moved five pixels, it is lifted whole.
    CDynamicObj* glassObj = CObjectManager::GetObjBySerial(glass);
    ASSERT_NE(glassObj, nullptr);
    const Point onGlass = opaquePoint(glassObj);
    press(window, onGlass, 5);
    Bytes lift{0x07};
    put32(lift, glass);
    put16(lift, 1);
    EXPECT_EQ(sent(), std::vector<Bytes>{lift});
    window->OnLButtonUp(onGlass.x + 5, onGlass.y);

    // Dropped by the item area's bottom right corner: kept inside it (146 = 186 - 40).
    CDragGump* drag = holdPicture(40, 30);
    ASSERT_TRUE(window->DropItem(170, 150));
    Bytes drop{0x08};
    put32(drop, glass);
    put16(drop, 146);
    put16(drop, 129);
    drop.push_back(0);
    put32(drop, win::BAG);
    EXPECT_EQ(sent(), std::vector<Bytes>{drop});
    letGo(drag);

    // An ale from the floor dropped on the pile of ale joins it at the pile's place.
    CDynamicObj* ale = item(0x600, W::ALE, PX, PY + 1);
    const uint32_t aleSerial = ale->serial;
    CObjectManager::GetObject(ale, 1);
    Bytes liftAle{0x07};
    put32(liftAle, aleSerial);
    put16(liftAle, 1);
    EXPECT_EQ(sent(), std::vector<Bytes>{liftAle});
    drag = holdPicture(20, 20);
    CDynamicObj* pileObj = CObjectManager::GetObjBySerial(pile);
    ASSERT_NE(pileObj, nullptr);
    const Point onPile = opaquePoint(pileObj);
    ASSERT_EQ(window->GetItemAt(onPile.x, onPile.y), pileObj);
    ASSERT_TRUE(window->DropItem(onPile.x, onPile.y));
    Bytes join{0x08};
    put32(join, aleSerial);
    put16(join, win::BAG_ITEMS[1].x);
    put16(join, win::BAG_ITEMS[1].y);
    join.push_back(0);
    put32(join, pile);
    EXPECT_EQ(sent(), std::vector<Bytes>{join});
    letGo(drag);

    // A double click on the hued ale uses it.
    CDynamicObj* huedObj = CObjectManager::GetObjBySerial(hued);
    ASSERT_NE(huedObj, nullptr);
    const Point onHued = opaquePoint(huedObj);
    clock += 1000;
    window->OnHoverTick();
    for (int i = 0; i < 2; ++i) {
        press(window, onHued);
        window->OnLButtonUp(onHued.x, onHued.y);
    }
    Bytes use{0x06};
    put32(use, hued);
    EXPECT_EQ(sent(), std::vector<Bytes>{use});
}

TEST_F(ItemWindowWire, AnItemDroppedOnACrateInTheShardsBagGoesIntoTheCrate)
{
    CContainerGump* window = bagFromTheShard();
    ASSERT_NE(window, nullptr);
    deliver(testshard::BagCrateMessage());
    CDynamicObj* crate = CObjectManager::GetObjBySerial(win::BAG_CRATE.serial);
    ASSERT_NE(crate, nullptr);
    CDynamicObj* ale = item(0x602, W::ALE, PX, PY + 1);
    const uint32_t aleSerial = ale->serial;
    CObjectManager::GetObject(ale, 1);
    sent();

    CDragGump* drag = holdPicture(40, 30);
    const Point onCrate = opaquePoint(crate);
    ASSERT_EQ(window->GetItemAt(onCrate.x, onCrate.y), crate);
    ASSERT_TRUE(window->DropItem(onCrate.x, onCrate.y));
    // No place inside the crate: the server chooses it.
    Bytes into{0x08};
    put32(into, aleSerial);
    put16(into, 0xFFFF);
    put16(into, 0xFFFF);
    into.push_back(0);
    put32(into, win::BAG_CRATE.serial);
    EXPECT_EQ(sent(), std::vector<Bytes>{into});
    letGo(drag);
}

TEST_F(ItemWindowWire, PartOfThePileIsLiftedThroughTheAmountWindow)
{
    CContainerGump* window = bagFromTheShard();
    ASSERT_NE(window, nullptr);
    sent();
    CDynamicObj* pile = CObjectManager::GetObjBySerial(win::BAG_ITEMS[1].serial);
    ASSERT_NE(pile, nullptr);
    press(window, opaquePoint(pile), 10);
    EXPECT_TRUE(sent().empty()) << "a pile asks first";
    ASSERT_TRUE(pile->stackGump && pile->stackGump->IsStackGump());
    auto* amount = static_cast<CStackGump*>(pile->stackGump.get());
    amount->OnKey('3');
    amount->OnKey(13);
    CGumpManager::DeletePending();
    Bytes lift{0x07};
    put32(lift, win::BAG_ITEMS[1].serial);
    put16(lift, 3);
    EXPECT_EQ(sent(), std::vector<Bytes>{lift});
}

TEST_F(ItemWindowWire, AWearableDroppedOnTheShardsPaperdollIsPutOn)
{
    deliver(testshard::PaperdollMessage(PLAYER_SERIAL, win::PAPERDOLL_TITLE, 0x02));
    CGump* g = CGumpManager::FindObjectGump(player, true, false, CGumpManager::Head(), false);
    ASSERT_TRUE(g && g->IsPaperdoll());
    drawFrame();
    sent();

    CDynamicObj* cloak = item(0x601, W::CLOAK, PX, PY + 1);
    const uint32_t serial = cloak->serial;
    CObjectManager::GetObject(cloak, 1);
    Bytes lift{0x07};
    put32(lift, serial);
    put16(lift, 1);
    EXPECT_EQ(sent(), std::vector<Bytes>{lift});

    // Over the body's trunk, where no worn picture is.
    auto* drag = new CDragGump();
    const int sx = g->x + CPaperdollGump::ITEM_X + 50, sy = g->y + CPaperdollGump::ITEM_Y + 60;
    drag->MoveTo(sx - drag->width / 2, sy - drag->height / 2, true, nullptr, false);
    drag->OnMouseDrag(sx - drag->x, sy - drag->y);
    drag->OnLButtonUp(sx - drag->x, sy - drag->y);
    CGumpManager::DeletePending();
    Bytes equip{0x13};
    put32(equip, serial);
    equip.push_back(23);
    put32(equip, PLAYER_SERIAL);
    EXPECT_EQ(sent(), std::vector<Bytes>{equip});
}

} // namespace
