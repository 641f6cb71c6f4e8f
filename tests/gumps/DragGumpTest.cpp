// The drag gump's drop rules over the demo world: onto a pile of the same kind or to the ground
// beside it, onto a mobile or a container, a table top's height, the refusals (too far, an
// impassable item) that keep the item on the pointer, and a paperdoll's free layer marked while
// dragging and worn on release; a window's kind deciding whether it takes the drop.
#include "WorldGumpFixture.h"

#include "datafiles/CDHDCache.h"
#include "datakit/ArtEncoders.h"
#include "gumps/DragGump.h"
#include "render/ArtLookup.h"

#include <cstring>
#include <functional>

namespace {

using Bytes = std::vector<uint8_t>;
using W = datakit::DemoWorld;

Bytes Drop(uint32_t serial, uint16_t x, uint16_t y, uint8_t z, uint32_t container)
{
    PacketBuffer b;
    BuildDropItem(b, serial, x, y, z, container);
    return Bytes(b.Data(), b.Data() + b.Length());
}

// A paperdoll window as the game windows would make it: its mobile and one layer slot.
class PaperdollProbe : public CGump {
public:
    PaperdollProbe(CMobile* m) : CGump(400, 50, nullptr, nullptr, 1, 100, 100), mobile(m) {}
    bool IsTransparent() override { return false; }
    bool IsPaperdoll() override { return true; }
    bool AcceptsDrop() override { return true; }
    CMobile* PaperdollMobile() override { return mobile; }
    int LayerAt(int, int, int) override { return layerUnderPointer; }
    void SetHighlightedLayer(int layer) override { highlighted = layer; }
    CMobile* mobile;
    int highlighted = -1;
    int layerUnderPointer = -1;
};

// A window that takes drops and is a spellbook, a container window, or neither, showing `shown`.
class DropWindowProbe : public CGump {
public:
    enum Kind { SPELLBOOK, CONTAINER, OTHER };
    DropWindowProbe(Kind k, CObj* shown) : CGump(400, 50, nullptr, shown, 1, 100, 100), kind(k) {}
    bool IsTransparent() override { return false; }
    bool AcceptsDrop() override { return true; }
    bool IsSpellbookGump() override { return kind == SPELLBOOK; }
    bool IsContainerGump() override { return kind == CONTAINER; }
    // The container window places every drop it is handed.
    bool DropItem(int, int) override { return true; }
    Kind kind;
};

class DragGumpTest : public WorldViewFixture {
protected:
    // Lifts an item as the world view does and makes its picture under the pointer.
    CDragGump* lift(CDynamicObj* obj)
    {
        CObjectManager::GetObject(obj, obj->amount);
        input.sent.clear();
        drag = new CDragGump();
        return drag;
    }
    // Releases the left button with the pointer (the picture's centre) at a screen point.
    void releaseAt(int sx, int sy)
    {
        drag->MoveTo(sx - drag->width / 2, sy - drag->height / 2, true, nullptr, false);
        int gx = sx, gy = sy;
        drag->ScreenToGumpCoords(gx, gy);
        drag->OnLButtonUp(gx, gy);
        CGumpManager::DeletePending();
    }
    // The screen point whose ground drop point (22 pixels in from the picture's corner) is the
    // middle of a cell.
    int footX(int x, int y) const { return viewX(x, y) - drag->width / 2 + CDragGump::FOOT_INSET; }
    int footY(int x, int y) const { return viewY(x, y) - drag->height / 2 + CDragGump::FOOT_INSET; }
    bool dragAlive() const { return PointerRegistry::state().IsValid(drag); }
    // Releases the left button with the pointer over a window at (450, 100).
    void releaseOverWindow()
    {
        int gx = 450, gy = 100;
        drag->ScreenToGumpCoords(gx, gy);
        drag->OnMouseDrag(gx, gy);
        drag->OnLButtonUp(drag->width / 2, drag->height / 2);
        CGumpManager::DeletePending();
    }

    CDragGump* drag = nullptr;
};

TEST_F(DragGumpTest, AStackJoinsAPileOfItsKindAndHueElseFallsBeside)
{
    struct Case {
        const char* name;
        uint16_t pileHue;
        bool joins;
    } cases[] = {{"same hue", 0, true}, {"another hue", 33, false}};
    uint32_t n = 0x50;
    for (const Case& c : cases) {
        CDynamicObj* pile = item(++n, W::ALE, PX + 1, PY, 0, 5, c.pileHue);
        lift(item(++n, W::ALE, PX, PY + 1, 0, 10));
        const uint32_t held = CObjectManager::state().held.serial;
        if (c.joins) {
            releaseAt(viewX(PX + 1, PY), viewY(PX + 1, PY));
            EXPECT_EQ(input.sent, std::vector<Bytes>{Drop(held, PX + 1, PY, 0, pile->serial)}) << c.name;
        } else {
            releaseAt(footX(PX + 1, PY), footY(PX + 1, PY));
            EXPECT_EQ(input.sent, std::vector<Bytes>{Drop(held, PX + 1, PY, 0, 0xFFFFFFFF)}) << c.name;
        }
        EXPECT_FALSE(dragAlive()) << c.name;
        pile->RemoveFromWorld();
        pile->Release();
    }
}

TEST_F(DragGumpTest, MobilesAndContainersTakeTheItemInside)
{
    CMobile* other = mobile(0x55, PX + 1, PY);
    lift(item(0x60, W::ALE, PX, PY + 1));
    const uint32_t held = CObjectManager::state().held.serial;
    releaseAt(viewX(PX + 1, PY), viewY(PX + 1, PY));
    EXPECT_EQ(input.sent, std::vector<Bytes>{Drop(held, 0xFFFF, 0xFFFF, 0, other->serial)});

    CDynamicObj* barrel = item(0x61, W::BARREL, PX - 1, PY);
    lift(item(0x62, W::ALE, PX, PY + 1));
    const uint32_t second = CObjectManager::state().held.serial;
    releaseAt(viewX(PX - 1, PY), viewY(PX - 1, PY));
    EXPECT_EQ(input.sent, std::vector<Bytes>{Drop(second, 0xFFFF, 0xFFFF, 0, barrel->serial)});
}

TEST_F(DragGumpTest, AGroundDropLandsOnTheTableTop)
{
    item(0x70, W::TABLE, PX + 1, PY, 10);
    lift(item(0x71, W::ALE, PX, PY + 1));
    const uint32_t held = CObjectManager::state().held.serial;
    // The table's diamond is drawn 40 pixels up for its z of 10.
    releaseAt(footX(PX + 1, PY), footY(PX + 1, PY) - 40);
    EXPECT_EQ(input.sent, std::vector<Bytes>{Drop(held, PX + 1, PY, 16, 0xFFFFFFFF)});
}

TEST_F(DragGumpTest, RefusedDropsSoundAndKeepTheItemOnThePointer)
{
    item(0x80, W::WALL, PX + 1, PY);
    struct Case {
        const char* name;
        int x, y;
        bool foot;
    } cases[] = {{"four tiles from the centre", PX + 4, PY, true}, {"onto a wall", PX + 1, PY, false}};
    lift(item(0x81, W::ALE, PX, PY + 1));
    for (const Case& c : cases) {
        input.sounds.clear();
        releaseAt(c.foot ? footX(c.x, c.y) : viewX(c.x, c.y), c.foot ? footY(c.x, c.y) : viewY(c.x, c.y));
        EXPECT_TRUE(input.sent.empty()) << c.name;
        EXPECT_EQ(input.sounds, std::vector<int>{CDragGump::REFUSAL_SOUND}) << c.name;
        EXPECT_TRUE(dragAlive()) << c.name;
        EXPECT_TRUE(CObjectManager::state().held.lifted) << c.name;
    }
}

TEST_F(DragGumpTest, AWearableMarksTheFreeLayerAndIsWornOnRelease)
{
    auto* doll = new PaperdollProbe(player);
    CGumpManager::AddGump(doll, nullptr);
    lift(item(0x90, W::CLOAK, PX, PY + 1));
    const uint32_t held = CObjectManager::state().held.serial;
    int gx = 450, gy = 100;
    drag->ScreenToGumpCoords(gx, gy);
    drag->OnMouseDrag(gx, gy);
    EXPECT_EQ(doll->highlighted, 23);
    drag->OnLButtonUp(drag->width / 2, drag->height / 2);
    CGumpManager::DeletePending();
    PacketBuffer b;
    BuildEquipItem(b, held, 23, player->serial);
    EXPECT_EQ(input.sent, std::vector<Bytes>{Bytes(b.Data(), b.Data() + b.Length())});
    EXPECT_EQ(doll->highlighted, -1);
    EXPECT_FALSE(CObjectManager::state().held.lifted);
}

} // namespace

namespace {

TEST_F(DragGumpTest, AWindowTakesTheDropOnlyWhenItsKindAllows)
{
    CDynamicObj* pack = item(0xA0, W::CRATE, PX, PY);
    ASSERT_TRUE(CObj::EquipOn(pack, player, CMobile::LAYER_BACKPACK));
    CDynamicObj* farChest = item(0xA1, W::CHEST, PX + 5, PY);
    CDynamicObj* nearChest = item(0xA3, W::CHEST, PX + 1, PY);
    CDynamicObj* book = item(0xA2, W::CHART, PX, PY + 1);
    struct Case {
        const char* name;
        std::function<CGump*()> make;
        enum { INTO_PACK, PLACED_BY_WINDOW, REFUSED } outcome;
    } cases[] = {
        {"the backpack worn on a paperdoll",
         [&] {
             auto* doll = new PaperdollProbe(player);
             doll->layerUnderPointer = CMobile::LAYER_BACKPACK;
             return doll;
         },
         Case::INTO_PACK},
        {"a paperdoll without a free layer marked", [&] { return new PaperdollProbe(player); }, Case::REFUSED},
        {"a spellbook, not a scroll",
         [&] { return new DropWindowProbe(DropWindowProbe::SPELLBOOK, book); }, Case::REFUSED},
        {"a container window in reach",
         [&] { return new DropWindowProbe(DropWindowProbe::CONTAINER, nearChest); }, Case::PLACED_BY_WINDOW},
        {"a container window showing nothing",
         [&] { return new DropWindowProbe(DropWindowProbe::CONTAINER, nullptr); }, Case::REFUSED},
        {"a container window out of reach",
         [&] { return new DropWindowProbe(DropWindowProbe::CONTAINER, farChest); }, Case::REFUSED},
        {"a window of no droppable kind",
         [&] { return new DropWindowProbe(DropWindowProbe::OTHER, nullptr); }, Case::REFUSED},
    };
    uint32_t n = 0xB0;
    for (const Case& c : cases) {
        CGump* window = c.make();
        CGumpManager::AddGump(window, nullptr);
        lift(item(++n, W::ALE, PX, PY + 1));
        const uint32_t held = CObjectManager::state().held.serial;
        input.sounds.clear();
        releaseOverWindow();
        if (c.outcome != Case::REFUSED) {
            const std::vector<Bytes> sent =
                c.outcome == Case::INTO_PACK ? std::vector<Bytes>{Drop(held, 0xFFFF, 0xFFFF, 0, pack->serial)}
                                             : std::vector<Bytes>{};
            EXPECT_EQ(input.sent, sent) << c.name;
            EXPECT_TRUE(input.sounds.empty()) << c.name;
            EXPECT_FALSE(dragAlive()) << c.name;
        } else {
            EXPECT_TRUE(input.sent.empty()) << c.name;
            EXPECT_EQ(input.sounds, std::vector<int>{CDragGump::REFUSAL_SOUND}) << c.name;
            EXPECT_TRUE(dragAlive()) << c.name;
            CGumpManager::DeleteLater(drag);
        }
        CGumpManager::DeleteLater(window);
        CGumpManager::DeletePending();
    }
}

} // namespace

// A pile of coins is pictured by the art of a bigger pile (the next graphics), but whether its
// hue recolours only the greys is the held graphic's own tile flag, not that art's.
TEST_F(DragGumpTest, APartlyHuedPictureFollowsTheHeldGraphicsFlagNotItsArts)
{
    constexpr int COIN = 3821, PILE_ART = COIN + 1;
    // The pile's art: a grey half and a red half, so a partial hue and a whole one differ.
    datakit::Image art{4, 2, {0x4210, 0x4210, 0x7C00, 0x7C00, 0x4210, 0x4210, 0x7C00, 0x7C00}};
    const std::vector<uint8_t> record = datakit::EncodeItemArt(art);
    // Records are taken from an edit server only.
    const uint8_t editServer[4] = {127, 0, 0, 1};
    std::memcpy(Options::state().EditServerAddress, editServer, 4);
    ASSERT_TRUE(CDHDCache::AddVersionedItem(render::ART_INDEX_FILE, render::ART_DATA_FILE, 0x4000 + PILE_ART, 0,
                                            record.data(), int32_t(record.size())));
    render::ForgetAllArt();
    const uint32_t coinFlags = TileData::ItemFlags(COIN), pileFlags = TileData::ItemFlags(PILE_ART);
    uint32_t n = 0xC0;
    auto picture = [&](bool coinPartial, bool pilePartial) {
        DefTables::Services().setItemFlags(COIN, coinPartial ? coinFlags | 0x40000 : coinFlags & ~0x40000u);
        DefTables::Services().setItemFlags(PILE_ART, pilePartial ? pileFlags | 0x40000 : pileFlags & ~0x40000u);
        CDragGump* g = lift(item(++n, COIN, PX, PY + 1, 0, 3, 33));
        std::vector<render::Pixel> pixels = g->frames.at(0).bitmap->pixels;
        CGumpManager::DeleteLater(g);
        CGumpManager::DeletePending();
        CObjectManager::state().held = {};
        return pixels;
    };
    const auto partly = picture(true, true), wholly = picture(false, false);
    ASSERT_FALSE(partly.empty());
    ASSERT_NE(partly, wholly) << "the art has colours of its own";
    EXPECT_EQ(picture(true, false), partly);
    EXPECT_EQ(picture(false, true), wholly);
    DefTables::Services().setItemFlags(COIN, coinFlags);
    DefTables::Services().setItemFlags(PILE_ART, pileFlags);
    std::memset(Options::state().EditServerAddress, 0, 4);
}
