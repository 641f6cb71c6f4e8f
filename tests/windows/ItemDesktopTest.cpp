// The item windows in the saved layout: the player's backpack and a crate inside it, both open,
// with the ability book and the item-property window beside them. The containers are written one
// depth after the other, holder first; the windows that hold no container are written once
// however many depths there are.
#include "windows/WindowFixture.h"

#include "app/AppDesktop.h"
#include "gumps/DesktopFile.h"
#include "gumps/DesktopLayout.h"
#include "testshard/GameWindowScenario.h"
#include "windows/AbilityBookGump.h"
#include "windows/NewItemPropGump.h"

#include <gtest/gtest.h>

namespace {

using W = datakit::DemoWorld;

constexpr uint32_t PACK = 0x40000D01;
constexpr uint32_t CRATE = 0x40000D02;
constexpr uint16_t CONTAINER_ART = testshard::windows::BAG_ART;

class ItemDesktop : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        DesktopLayout::Reset();
        DesktopLayout::SetServices(&desktop);
        CNewItemPropGump::Reset();
    }
    void TearDown() override
    {
        DesktopLayout::SetServices(nullptr);
        DesktopLayout::Reset();
        WindowFixture::TearDown();
        CNewItemPropGump::Reset();
    }

    // The backpack worn on its layer (a container the player holds directly) and a crate in it,
    // each opened by the server.
    void packWithCrate()
    {
        deliver(worldtest::Msg(0x2E)
                    .u32(PACK)
                    .u16(W::CRATE)
                    .u8(0)
                    .u8(CMobile::LAYER_BACKPACK)
                    .u32(PLAYER_SERIAL)
                    .u16(0)
                    .Fixed());
        deliver(worldtest::Msg(0x25)
                    .u32(CRATE)
                    .u16(W::CRATE)
                    .u8(0)
                    .u16(1)
                    .u16(40)
                    .u16(50)
                    .u32(PACK)
                    .u16(0)
                    .Fixed());
        openContainer(PACK);
        openContainer(CRATE);
    }
    void openContainer(uint32_t serial)
    {
        deliver(worldtest::Msg(0x24).u32(serial).u16(CONTAINER_ART).Fixed());
    }
    CGump* containerWindow(uint32_t serial)
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (g->IsContainerGump() && !g->closing && g->owner &&
                static_cast<CDynamicObj*>(g->owner)->serial == serial)
                return g;
        return nullptr;
    }
    static std::vector<DesktopRecord> recordsOf(const DesktopFile& file, uint8_t kind)
    {
        std::vector<DesktopRecord> out;
        for (const DesktopRecord& d : file.records)
            if (d.kind == kind)
                out.push_back(d);
        return out;
    }

    AppDesktopServices desktop;
};

TEST_F(ItemDesktop, WindowsBesideNestedContainersAreWrittenOnce)
{
    packWithCrate();
    ASSERT_NE(containerWindow(PACK), nullptr);
    ASSERT_NE(containerWindow(CRATE), nullptr);
    ASSERT_NE(CAbilityBookGump::Open(), nullptr);
    new CNewItemPropGump(300, 200);
    ASSERT_NE(CNewItemPropGump::Find(), nullptr);

    const DesktopFile file = ParseDesktopFile(FormatDesktopFile(DesktopLayout::CollectDesktop()));
    const std::vector<DesktopRecord> containers = recordsOf(file, DSK_CONTAINER);
    ASSERT_EQ(containers.size(), 2u);
    EXPECT_EQ(containers[0].serial, PACK);
    EXPECT_EQ(containers[1].serial, CRATE);
    EXPECT_EQ(recordsOf(file, DSK_ABILITYBOOK).size(), 1u);
    EXPECT_EQ(recordsOf(file, DSK_ITEMPROPS).size(), 1u);
}

} // namespace
