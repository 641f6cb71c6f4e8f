/*
 * Keeps one row per corpse while its mobile plays the death animation, and settles those rows when
 * it ends. Add records facing and fall, Contains and FindCorpse answer from the rows, and
 * ApplyPendingDirectionChanges removes them, turns the corpses and lets the mobile go. Rows hold
 * serials rather than pointers, so each object is looked up when needed and may be gone by then.
 */
#include "world/DyingMobiles.h"

#include "world/ContainerObj.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

DyingMobiles::State& DyingMobiles::state()
{
    static State s;
    return s;
}

int DyingMobiles::Add(uint32_t corpseSerial, uint32_t mobileSerial, int facing, int fall)
{
    std::vector<Row>& rows = state().rows;
    // A corpse already listed keeps its first row; the new mobile, facing and fall are dropped.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].corpseSerial == corpseSerial)
            return static_cast<int>(i);
    rows.push_back(Row{corpseSerial, mobileSerial, facing, fall});
    return static_cast<int>(rows.size());
}

bool DyingMobiles::Contains(uint32_t corpseSerial, uint32_t mobileSerial)
{
    for (const Row& row : state().rows)
        if (row.corpseSerial == corpseSerial || row.mobileSerial == mobileSerial)
            return true;
    return false;
}

CCorpse* DyingMobiles::FindCorpse(uint32_t mobileSerial)
{
    for (const Row& row : state().rows) {
        if (row.mobileSerial != mobileSerial)
            continue;
        CDynamicObj* obj = CObjectManager::GetObjBySerial(row.corpseSerial);
        return obj && obj->IsCorpse() ? static_cast<CCorpse*>(static_cast<CObj*>(obj)) : nullptr;
    }
    return nullptr;
}

void DyingMobiles::Clear()
{
    state().rows.clear();
}

void ApplyPendingDirectionChanges(uint32_t corpseSerial, uint32_t mobileSerial, bool keep)
{
    std::vector<DyingMobiles::Row>& rows = DyingMobiles::state().rows;
    for (size_t i = 0; i < rows.size();) {
        // A copy, because the row is erased before its values are used.
        const DyingMobiles::Row row = rows[i];
        if (row.corpseSerial != corpseSerial && row.mobileSerial != mobileSerial) {
            ++i;
            continue;
        }
        // The next row slides into place i, so i must not advance here.
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
        CDynamicObj* obj = CObjectManager::GetObjBySerial(row.corpseSerial);
        if (!obj || !obj->IsCorpse())
            continue;
        // Facing 3 gives 0x83 when fall is 0, and 3 otherwise.
        obj->direction = static_cast<uint8_t>((row.facing & 7) | (row.fall == 0 ? 0x80 : 0));
        if (obj->IsListed()) {
            obj->RemoveFromDrawList();
            obj->AddToDrawList();
        }
    }
    if (keep)
        return;
    CDynamicObj* mobile = CObjectManager::GetObjBySerial(mobileSerial);
    // The player's own mobile is never released here.
    if (mobile && mobile->IsMobile() && !mobile->IsPlayer())
        mobile->Release();
}
