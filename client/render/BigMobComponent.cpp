#include "render/BigMobComponent.h"

#include "core/MemoryManager.h"
#include "core/VTReport.h"
#include "render/DrawManager.h"
#include "world/ContainerObj.h"

#include <algorithm>

namespace {

namespace bigmob {

struct State {
    bool drawingSlice = false;
};

State& state()
{
    static State s;
    return s;
}

} // namespace bigmob

} // namespace

CBigMobComponent::CBigMobComponent(int cellX, int cellY, int top, int bottom, CContainerObj* ownerIn)
    : sliceTop(top), sliceBottom(bottom), owner(ownerIn)
{
    locX = static_cast<int16_t>(cellX);
    locY = static_cast<int16_t>(cellY);
    if (!owner) {
        VTReport::error("CBigMobComponent::CBigMobComponent: myOwner == NULL\n");
        return;
    }
    // The band keeps height 0: the roof limit reads every non-mobile item in the player's cell by
    // its height, and a band of a creature standing on a ledge there is no ceiling.
    isoColumn = ownerIn->isoColumn;
    depthKey = ownerIn->depthKey;
    isoRow = cellX + cellY;
    SetDrawRect(render::Rect{ownerIn->GetDrawRect().left, top, ownerIn->GetDrawRect().right, bottom});
    nextMobComp = static_cast<CBigMobComponent*>(ownerIn->bigMobComponents);
    if (nextMobComp)
        nextMobComp->prevMobComp = this;
    ownerIn->bigMobComponents = this;
}

CBigMobComponent::~CBigMobComponent()
{
    if (listed)
        RemoveFromDrawList();
    if (nextMobComp)
        nextMobComp->prevMobComp = prevMobComp;
    if (prevMobComp)
        prevMobComp->nextMobComp = nextMobComp;
    else if (CContainerObj* o = owner.get(); o && o->bigMobComponents == this)
        o->bigMobComponents = nextMobComp;
    owner = nullptr;
    nextMobComp = prevMobComp = nullptr;
}

void CBigMobComponent::Release()
{
    delete this;
}

bool CBigMobComponent::IsHiddenByRoof() const
{
    const CContainerObj* shown = owner.get();
    if (!listed || !shown)
        return true;
    return shown->IsHiddenByRoof();
}

bool CBigMobComponent::DrawingSlice()
{
    return bigmob::state().drawingSlice;
}

void CBigMobComponent::DrawClip(const render::Rect& clip)
{
    CContainerObj* shown = owner.get();
    if (!shown)
        return;
    const DrawManager::State& ds = DrawManager::state();
    render::Rect band = clip;
    band.top = std::max(band.top, sliceTop - ds.viewOffsetY);
    band.bottom = std::min(band.bottom, sliceBottom - ds.viewOffsetY);
    if (band.top >= band.bottom)
        return;
    bigmob::state().drawingSlice = true;
    shown->DrawClip(band);
    bigmob::state().drawingSlice = false;
}

void CBigMobComponent::AddBands(CContainerObj& owner, int cellX, int cellY, bool extraPiece, bool markDirty)
{
    // A picture taller than any body (a corrupt frame, a height far off the map, a rectangle
    // left from another place) stops at the last cell of the table: one band more would wrap
    // round the 64-cell table into the owner's own cell, where releasing the owner during a
    // purge of that cell would take the band the purge is about to visit.
    constexpr int MAX_BANDS = DrawMapThingie::SIZE - 1;
    const int top = owner.bandTop;
    const int bottom = std::min(owner.GetDrawRect().bottom, top + 44 * MAX_BANDS);
    if (top >= bottom)
        return;
    auto list = [&](CBigMobComponent* piece) {
        piece->AddToDrawList();
        if (markDirty && !piece->IsHiddenByRoof())
            DirtyRect_DrawItem(piece);
    };
    if (extraPiece)
        list(new CBigMobComponent(cellX + 1, cellY + 1, top - 22, std::min(bottom, top + 22), &owner));
    for (int i = 0; top + 44 * i < bottom; ++i)
        list(new CBigMobComponent(cellX + 1 + i, cellY + 1 + i, top + 44 * i,
                                  std::min(bottom, top + 44 * (i + 1)), &owner));
}

void CBigMobComponent::ReleaseBands(CContainerObj& owner)
{
    // Each piece unlinks itself from the owner's list as it goes.
    for (int guard = 0; owner.bigMobComponents && guard < 4096; ++guard)
        owner.bigMobComponents->Release();
}
