// The house design window under test: the game windows' fixture with the shell's designer
// services (their 0xD7 commands reach the fixture's socket, their targets the test shell), and a
// data kit house the server puts into design mode where the player stands.
#pragma once

#include "WindowFixture.h"

#include "app/AppHouses.h"
#include "datakit/MultiDemo.h"
#include "windows/HouseComponentsGump.h"
#include "world/HouseDesigner.h"
#include "world/MultiCache.h"
#include "world/PlacementPreview.h"

class HouseWindowFixture : public WindowFixture {
protected:
    static constexpr uint32_t HOUSE = 0x40000077;

    void SetUp() override
    {
        WindowFixture::SetUp();
        MultiCache::Clear();
        HouseDesigner::Get().Reset();
        HouseDesigner::SetServices(&designerServices);
    }
    void TearDown() override
    {
        if (CHouseComponentsGump* w = CHouseComponentsGump::Current())
            delete w;
        CGumpManager::DeletePending();
        HouseDesigner::Get().Reset();
        HouseDesigner::SetServices(nullptr);
        PlacementPreview::Cancel();
        MultiCache::Clear();
        WindowFixture::TearDown();
    }

    // The server starts a design of a house standing where the player stands; what was sent
    // before is dropped.
    CHouseComponentsGump* startDesign(int multi = datakit::MultiDemo::HOUSE_10X10)
    {
        CObjectManager::HandleMove(HOUSE, MULTI_GRAPHIC_BASE + multi, 0, 1, PX, PY, 0, 0, 0, 0);
        HouseDesigner::Get().StartDesign(HOUSE);
        sent();
        return CHouseComponentsGump::Current();
    }

    static HouseDesigner& designer() { return HouseDesigner::Get(); }
    static CDynamicObj* house() { return CObjectManager::GetObjBySerial(HOUSE); }

    AppHouseDesignerServices designerServices;
};
