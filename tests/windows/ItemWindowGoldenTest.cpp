// The game windows' pictures, compared pixel for pixel: the bag the shard's messages fill (a
// glass, a pile drawn twice, an ale hued above 60000, the item under the pointer in the highlight
// hue), the board with its transparent band over gump-art pieces, and the paperdolls of a man and
// a woman in their clothes, one with a cloak previewed translucent where it would be worn.
#include "WindowFixture.h"
#include "render/GoldenImage.h"

#include "gumps/DragGump.h"
#include "testshard/GameWindowScenario.h"
#include "windows/PaperdollGump.h"

namespace {

using W = datakit::DemoWorld;
using M = datakit::MobileDemo;
namespace win = testshard::windows;

class WindowGolden : public WindowFixture {
protected:
    ::testing::AssertionResult matches(const char* name, CGump* g, int frame = 0)
    {
        const render::Bitmap16& b = *g->frames[size_t(frame)].bitmap;
        return rendertest::MatchesGolden(name, b.pixels.data(), b.width, b.height,
                                         platform::PixelLayout::RGB555, "windows/golden");
    }
    CDynamicObj* wear(CMobile* m, uint32_t n, int graphic, int layer, uint16_t hue = 0)
    {
        CDynamicObj* item = CObjectManager::CreateObject(itemSerial(n), graphic, 0);
        item->hue = item->drawHue = hue;
        item->amount = 1;
        CObj::EquipOn(item, m, layer);
        return item;
    }
};

TEST_F(WindowGolden, TheBagWithAPileAHighHueAndTheItemUnderThePointer)
{
    CContainerObj* c = bag(win::BAG & 0xFFFF, win::BAG_GRAPHIC);
    ASSERT_EQ(c->serial, win::BAG);
    for (const auto& m : testshard::OpenBagMessages())
        deliver(m);
    ASSERT_NE(c->containerGump, nullptr);
    auto* window = static_cast<CContainerGump*>(c->containerGump.get());
    EXPECT_TRUE(matches("container_items", window));
    // The glass under the pointer.
    CDynamicObj* glass = CObjectManager::GetObjBySerial(win::BAG_ITEMS[0].serial);
    const Point at = opaquePoint(glass);
    window->OnMouseOver(at.x, at.y);
    EXPECT_EQ(window->hovered, glass);
    EXPECT_TRUE(matches("container_hover", window));
}

TEST_F(WindowGolden, TheBoardHasABandAboveItsGumpArtPieces)
{
    CContainerObj* board = bag(0x720, 4006);
    CContainerGump* window = openContainer(board, datakit::GameWindowGumpIds::BOARD);
    EXPECT_EQ(window->height, 230 + 20);
    const int piece = datakit::GameWindowGumpIds::BOARD_PIECE + CContainerGump::GUMP_ITEM_OFFSET;
    contained(0x721, piece, board->serial, 40, 0);
    CDynamicObj* hued = contained(0x722, piece, board->serial, 100, 100);
    hued->drawHue = 38;
    window->RedrawAll();
    EXPECT_EQ(window->frames[0].bitmap->at(5, 5), 0) << "the band is transparent";
    EXPECT_TRUE(matches("container_board_2330", window));
}

TEST_F(WindowGolden, PaperdollsOfAManAndAWomanAndAPreview)
{
    wear(player, 0x801, M::SHIRT, 5, 0x21);
    wear(player, 0x802, M::HAIR, 11);
    wear(player, 0x803, M::TORCH, 2);
    auto* man = new CPaperdollGump(10, 10, player, "Sir Tester", false);
    CGumpManager::AddGump(man, nullptr);
    man->Repaint();
    EXPECT_TRUE(matches("paperdoll_male", man));

    CMobile* woman = mobileAt(0x810, 1, 0);
    woman->SetGraphic(M::WOMAN);
    woman->statusFlags |= 0x02;
    wear(woman, 0x811, M::SHIRT, 5);
    auto* doll = new CPaperdollGump(300, 10, woman, "Lady Tester", false);
    CGumpManager::AddGump(doll, nullptr);
    doll->Repaint();
    EXPECT_TRUE(matches("paperdoll_female", doll));

    // A cloak held over the man: previewed on its free layer, three quarters over the picture.
    CDynamicObj* cloak = item(0x820, W::CLOAK, PX, PY + 1, 0, 1, 0x10);
    CObjectManager::GetObject(cloak, 1);
    man->SetHighlightedLayer(CDragGump::TargetLayer());
    man->Repaint();
    EXPECT_TRUE(matches("paperdoll_preview", man));
    CObjectManager::state().held = {};
}

} // namespace
