#include "world/Mobile.h"

#include "platform/Clock.h"
#include "render/DrawManager.h"
#include "world/FeatureFlags.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"

namespace {

struct StatuetteArt {
    int body;
    int art;
};

const StatuetteArt STATUETTES[] = {
    {5, 24861},   {6, 24858},   {200, 24863}, {201, 24859}, {204, 24868}, {205, 24869},
    {211, 24856}, {212, 24862}, {214, 24857}, {217, 24860}, {225, 24866}, {226, 24864},
    {228, 24865}, {238, 24867}, {291, 24870}, {292, 24871},
};

} // namespace

CMobile::CMobile(uint32_t serialIn, int body, int increment) : CContainerObj(serialIn, body, increment, true)
{
    lastMoveTime = GetTime();
    WorldLists& w = CObjectManager::state().lists;
    ListPushHead(w.mobileList, this, &CMobile::nextMobile, &CMobile::prevMobile);
    ++w.mobileCount;
}

CMobile::~CMobile()
{
    WorldLists& w = CObjectManager::state().lists;
    if (w.tearingDown)
        return;
    if (markNode)
        MobileMarkList::Remove(markNode);
    CObjectManager::Services().mobileGone(this);
    if (!detached)
        CMobile::RemoveFromWorld();
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        if (CObj* worn = layers[layer]) {
            worn->Release(); // empties the layer through RemoveFromWorld
            layers[layer] = nullptr;
        }
    }
    if (ListUnlink(w.mobileList, this, &CMobile::nextMobile, &CMobile::prevMobile))
        --w.mobileCount;
}

void CMobile::RemoveFromWorld()
{
    CDynamicObj::RemoveFromWorld();
}

CObj* CMobile::GetLayerItem(int index) const
{
    return index >= 0 && index < LAYER_COUNT ? layers[index] : nullptr;
}

int CMobile::GetArt() const
{
    for (const StatuetteArt& s : STATUETTES)
        if (s.body == graphic)
            return s.art;
    return -1;
}

void CMobile::DirtyRect() const
{
    DirtyRect_DrawItem(this);
}

CPlayerMobile::CPlayerMobile(uint32_t serialIn, int body, int increment) : CMobile(serialIn, body, increment)
{
    warMode = 0;
    CObjectManager::state().lists.player = this;
    DrawManager::SetPlayer(this);
}

CPlayerMobile::~CPlayerMobile()
{
    if (CObjectManager::state().lists.player == this)
        CObjectManager::state().lists.player = nullptr;
    if (DrawManager::GetPlayer() == this)
        DrawManager::SetPlayer(nullptr);
}

void CPlayerMobile::SetPersonalLight(int level)
{
    if (level == personalLight)
        return;
    int old = personalLight;
    personalLight = level;
    CObjectManager::AddGlobalLight(level - old, !detached);
}
