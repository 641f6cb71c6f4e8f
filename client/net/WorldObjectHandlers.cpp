// The world object messages: items and mobiles appearing, moving and going, the player's own
// place, walk confirmations and refusals, equipment, corpse contents and per-mobile markers.
// Every handler reads its fields first and stops at the first failed read; the player's serial
// is protected from messages about other objects.
#include "core/VTReport.h"
#include "net/ConnectionManager.h"
#include "net/MessageBuilders.h"
#include "net/WorldHandlerUtil.h"
#include "net/WorldHandlers.h"
#include "world/ContainerObj.h"
#include "world/DyingMobiles.h"
#include "world/MapManager.h"
#include "world/WalkQueue.h"

using namespace worldmsg;

namespace {

// An equipment layer a server may fill: the held slot 0 is the client's own.
bool IsWearableLayer(int layer)
{
    return layer >= 1 && layer < CMobile::LAYER_COUNT;
}

// The player takes only its status flags from messages about mobiles; its status windows and bars
// repaint when they changed (the flags pick the hit bar's art), with its hits as they stand.
void TakePlayerFlags(CPlayerMobile* player, uint8_t flags)
{
    const uint8_t old = player->statusFlags;
    Relisted(player, [&] { SetStatusFlags(player, flags); });
    if (old != player->statusFlags)
        WorldMessages::Services().statusChanged(player->serial, true, false, STATUS_PAIR_HITS);
}

// An equipment record's item: the known one leaves its place, a missing one is made by the class
// rule; either is then worn. A made item that cannot be worn is released again.
void EquipRecord(CMobile* mobile, uint32_t serial, int graphic, int inc, int layer, uint16_t hue,
                 bool takeGraphic)
{
    CDynamicObj* item = CObjectManager::GetObjBySerial(serial);
    if (item == mobile || (item && item == Player())) {
        VTReport::warning("World: 0x%08X cannot be worn by 0x%08X.\n", serial, mobile->serial);
        return;
    }
    const bool made = item == nullptr;
    if (made) {
        item = CObjectManager::CreateObject(serial, graphic, inc);
    } else {
        item->RemoveFromWorld();
        if (takeGraphic) {
            item->graphicInc = static_cast<int8_t>(inc);
            item->SetGraphic(graphic & 0x3FFF);
        }
    }
    item->hue = ClampHue(hue);
    item->UpdateDrawHue();
    bool worn = false;
    Relisted(mobile, [&] { worn = CObj::EquipOn(item, mobile, layer); });
    if (!worn && made)
        item->Release();
}

// The fixed part of the mobile messages 0x77, 0xD2, 0x78 and 0xD3.
struct MobileRecord {
    uint32_t serial = 0;
    uint16_t body = 0, x = 0, y = 0, hue = 0;
    uint8_t z = 0, direction = 0, flags = 0, notoriety = 0;
};

bool ReadMobileRecord(PacketReader& r, MobileRecord& m)
{
    return r.GetLong(m.serial) && r.GetShort(m.body) && r.GetShort(m.x) && r.GetShort(m.y) &&
           r.GetByte(m.z) && r.GetByte(m.direction) && r.GetShort(m.hue) && r.GetByte(m.flags) &&
           r.GetByte(m.notoriety);
}

void MoveMobile(const MobileRecord& m)
{
    CObjectManager::HandleMove(m.serial, m.body, 0, 0, m.x, m.y, static_cast<int8_t>(m.z), m.direction, m.hue,
                               m.flags);
}

// Only mobiles are drawn in the marked hue; their rectangle is drawn again.
void DirtyMarked(CDynamicObj* obj)
{
    if (CMobile* mobile = AsMobile(obj))
        mobile->DirtyRect();
}

} // namespace

void HandleWorldItem(PacketReader& r)
{
    uint32_t serial = 0;
    uint16_t graphic = 0, amount = 1, x = 0, y = 0, hue = 0;
    uint8_t inc = 0, direction = 0, z = 0, flags = 0;
    if (!r.GetLong(serial) || !r.GetShort(graphic))
        return;
    if ((graphic & 0x8000) && !r.GetByte(inc))
        return;
    if ((serial & 0x80000000u) && !r.GetShort(amount))
        return;
    if (!r.GetShort(x) || !r.GetShort(y))
        return;
    if ((x & 0x8000) && !r.GetByte(direction))
        return;
    if (!r.GetByte(z))
        return;
    if ((y & 0x8000) && !r.GetShort(hue))
        return;
    if ((y & 0x4000) && !r.GetByte(flags))
        return;
    serial &= 0x7FFFFFFFu;
    if (IsPlayerSerial(serial))
        return;
    CObjectManager::HandleMove(serial, graphic & 0x7FFF, inc, amount, x & 0x7FFF, y & 0x3FFF,
                               static_cast<int8_t>(z), direction, hue, flags);
}

void HandleDeleteObject(PacketReader& r)
{
    uint32_t serial = 0;
    if (!r.GetLong(serial))
        return;
    CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
    if (!obj || obj == Player() || IsPlayerSerial(serial))
        return;
    if (obj->IsMobile() && DyingMobiles::Contains(0, serial))
        return;
    HeldObject& held = CObjectManager::state().held;
    if (held.lifted && held.serial == serial)
        held.lifted = false;
    if (WorldMessages::state().lastTarget.serial == serial)
        WorldMessages::Services().closeTargetBars(serial);
    CObjectManager::KeepBarksOfDeleted(obj);
    obj->Release();
}

void HandlePlayerUpdate(PacketReader& r)
{
    uint32_t serial = 0;
    uint16_t body = 0, hue = 0, x = 0, y = 0, key = 0;
    uint8_t unused = 0, flags = 0, direction = 0, z = 0;
    if (!r.GetLong(serial) || !r.GetShort(body) || !r.GetByte(unused) || !r.GetShort(hue) ||
        !r.GetByte(flags) || !r.GetShort(x) || !r.GetShort(y) || !r.GetShort(key) || !r.GetByte(direction) ||
        !r.GetByte(z))
        return;
    CPlayerMobile* player = Player();
    if (!player || !IsPlayerSerial(serial))
        return;
    WorldMessageServices& services = WorldMessages::Services();
    services.closeBankBox();
    WalkQueue::state().blocked = false;
    const int pz = static_cast<int8_t>(z);
    // The player is placed before the map centre moves: the map fills the view around a placed
    // player only (after a facet change the player is out of the world until this update).
    // A player already in the world only changes cell: taken out and placed again, its personal
    // light would leave the global level and come back, and where either sum was clamped a level
    // the server set since would shift.
    player->drawZ = pz;
    if (player->detached) {
        player->PlaceInWorld(x, y, pz);
    } else {
        Relisted(player, [&] {
            player->locX = static_cast<int16_t>(x);
            player->locY = static_cast<int16_t>(y);
            player->locZ = static_cast<int16_t>(pz);
        });
    }
    MapManager::SetPosition(x, y, pz, key);
    Relisted(player, [&] {
        player->direction = direction & 0x7F;
        player->running = (direction & 0x80) ? 1 : 0;
        player->hue = ClampHue(hue);
        player->SetGraphic(body & 0x3FFF);
        player->UpdateDrawHue();
        GetPlayerDrawZ(*player);
    });
    const uint8_t oldFlags = player->statusFlags;
    SetStatusFlags(player, flags);
    WalkQueue::ResetToPosition(-1, -1, -1, -1);
    services.weatherClear();
    if (oldFlags != player->statusFlags)
        services.statusChanged(player->serial, true, false, STATUS_PAIR_HITS);
    WalkQueue::state().resyncSent = false;
}

void HandleMoveReject(PacketReader& r)
{
    uint8_t sequence = 0, direction = 0, z = 0;
    uint16_t x = 0, y = 0;
    if (!r.GetByte(sequence) || !r.GetShort(x) || !r.GetShort(y) || !r.GetByte(direction) || !r.GetByte(z))
        return;
    WalkQueue::ResetToPosition(sequence, x, y, static_cast<int8_t>(z));
    if (CPlayerMobile* player = Player())
        player->direction = direction & 0x7F;
}

void HandleMoveAck(PacketReader& r)
{
    uint8_t sequence = 0, notoriety = 0;
    if (!r.GetByte(sequence) || !r.GetByte(notoriety))
        return;
    if (CPlayerMobile* player = Player())
        player->SetNotoriety(notoriety);
    WalkQueue::ConfirmStep(sequence);
    // The automation peer reads the second byte as a signed one.
    Event(10, {sequence, static_cast<int8_t>(notoriety)});
}

void HandleMovingItemEffect(PacketReader& r)
{
    uint16_t graphic = 0, unused = 0, sx = 0, sy = 0, tx = 0, ty = 0;
    uint8_t inc = 0, sz = 0, tz = 0;
    uint32_t source = 0, target = 0;
    if (!r.GetShort(graphic) || !r.GetByte(inc) || !r.GetShort(unused) || !r.GetShort(unused) ||
        !r.GetLong(source) || !r.GetShort(sx) || !r.GetShort(sy) || !r.GetByte(sz) || !r.GetLong(target) ||
        !r.GetShort(tx) || !r.GetShort(ty) || !r.GetByte(tz))
        return;
    // Items are never followed as objects; only mobiles carry the picture along.
    CMobile* from = source ? FindMobile(source) : nullptr;
    CMobile* to = target ? FindMobile(target) : nullptr;
    WorldMessages::Services().movingEffect(graphic + inc, from, sx, sy, static_cast<int8_t>(sz), to, tx, ty,
                                           static_cast<int8_t>(tz));
}

void HandleEquipItem(PacketReader& r)
{
    uint32_t serial = 0, mobileSerial = 0;
    uint16_t graphic = 0, hue = 0;
    uint8_t inc = 0, layer = 0;
    if (!r.GetLong(serial) || !r.GetShort(graphic) || !r.GetByte(inc) || !r.GetByte(layer) ||
        !r.GetLong(mobileSerial) || !r.GetShort(hue))
        return;
    if (!IsWearableLayer(layer)) {
        VTReport::warning("World: equipment of 0x%08X on layer %d ignored.\n", serial, layer);
        return;
    }
    if (IsPlayerSerial(mobileSerial)) {
        if (CPlayerMobile* player = Player())
            EquipRecord(player, serial, graphic & 0x3FFF, inc, layer, hue, true);
        return;
    }
    if (CMobile* mobile = FindMobile(mobileSerial))
        EquipRecord(mobile, serial, graphic & 0x3FFF, inc, layer, hue, false);
}

void HandleFacingTarget(PacketReader& r)
{
    uint8_t value = 0;
    uint32_t first = 0, second = 0;
    if (!r.GetByte(value) || !r.GetLong(first) || !r.GetLong(second))
        return;
    WorldMessages::state().facingTargetSerial = second;
    Event(19, {static_cast<int32_t>(first), static_cast<int32_t>(second), value});
}

void HandleStoreObjectRef(PacketReader& r)
{
    uint32_t serial = 0;
    if (!r.GetLong(serial))
        return;
    WorldMessages::state().opponentSerial = CObjectManager::GetObjBySerial(serial) ? serial : 0;
}

void HandleClearObjectRef(PacketReader&)
{
    WorldMessages::state().opponentSerial = 0;
}

void HandlePersonalLight(PacketReader& r)
{
    uint32_t serial = 0;
    uint8_t level = 0;
    if (!r.GetLong(serial) || !r.GetByte(level))
        return;
    // Only the player's own light changes the view.
    if (CDynamicObj* obj = CObjectManager::GetObjBySerial(serial); obj && obj == Player())
        Player()->SetPersonalLight(static_cast<int8_t>(level));
}

void HandleMobileMoving(PacketReader& r)
{
    MobileRecord m;
    if (!ReadMobileRecord(r, m))
        return;
    CDynamicObj* obj = CObjectManager::GetObjBySerial(m.serial);
    if (!obj)
        return; // this message never makes a mobile
    if (CMobile* mobile = AsMobile(obj))
        mobile->SetNotoriety(m.notoriety);
    if (obj == Player()) {
        TakePlayerFlags(Player(), m.flags);
        return;
    }
    MoveMobile(m);
}

void HandleMobileIncoming(PacketReader& r)
{
    MobileRecord m;
    if (!ReadMobileRecord(r, m))
        return;
    if (r.Id() == 0xD3 && !r.Skip(6))
        return;
    const uint32_t serial = m.serial;
    const bool known = CObjectManager::GetObjBySerial(serial) != nullptr;
    const bool isPlayer = IsPlayerSerial(serial);
    if (isPlayer) {
        if (CPlayerMobile* player = Player())
            TakePlayerFlags(player, m.flags);
    } else {
        MoveMobile(m);
    }
    CMobile* mobile = FindMobile(serial);
    bool listed = false;
    if (mobile) {
        mobile->StopAction();
        listed = mobile->IsListed();
        if (listed)
            mobile->RemoveFromDrawList();
        mobile->SetNotoriety(m.notoriety);
    }
    // The list ends with a 4-byte 0; each record takes at least seven bytes, so a list without
    // its end stops at the message's end.
    for (;;) {
        uint32_t itemSerial = 0;
        uint16_t graphic = 0, itemHue = 0;
        uint8_t layer = 0;
        if (!r.GetLong(itemSerial) || itemSerial == 0)
            break;
        if (!r.GetShort(graphic) || !r.GetByte(layer))
            break;
        if ((graphic & 0x8000) && !r.GetShort(itemHue))
            break;
        if (!mobile)
            continue;
        if (!IsWearableLayer(layer)) {
            VTReport::warning("World: equipment of 0x%08X on layer %d ignored.\n", itemSerial, layer);
            continue;
        }
        EquipRecord(mobile, itemSerial, graphic & 0x7FFF, 0, layer, itemHue, false);
    }
    if (mobile) {
        if (listed && !mobile->detached && !mobile->IsListed())
            mobile->AddToDrawList();
        // A mobile that was another's mount and now has no mount of its own stands on its own again.
        if (CContainerObj* rider = mobile->container; rider && !mobile->layers[CMobile::LAYER_MOUNT]) {
            if (rider->IsMobile())
                static_cast<CMobile*>(static_cast<CObj*>(rider))->mounted = 0;
            mobile->RemoveFromWorld();
            mobile->drawZ = static_cast<int8_t>(m.z);
            mobile->PlaceInWorld(m.x, m.y, static_cast<int8_t>(m.z));
        }
        if (WorldMessages::Services().hasStatusWindow(mobile))
            SendStatusQuery(mobile->serial);
    }
    // What follows holds even when the mobile is gone again: a newcomer outside the update range is
    // released by the move at once, and the server is still asked for its name.
    if (CPlayerMobile* player = Player(); player && !player->layers[CMobile::LAYER_MOUNT])
        player->mounted = 0;
    if (WorldMessages::Services().showIncomingNames() && !known && !(m.flags & 0x80) && m.body != 0 &&
        !isPlayer) {
        PacketBuffer buffer(8);
        BuildSingleClick(buffer, serial);
        SendPacket(buffer);
    }
}

void HandleCorpseEquipment(PacketReader& r)
{
    uint32_t serial = 0;
    if (!r.GetLong(serial))
        return;
    CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
    CCorpse* corpse = obj && obj->IsCorpse() ? static_cast<CCorpse*>(static_cast<CObj*>(obj)) : nullptr;
    for (int i = 0; i < 40; ++i) {
        uint8_t layer = 0;
        uint32_t item = 0;
        if (!r.GetByte(layer) || layer == 0 || !r.GetLong(item))
            break;
        if (corpse && layer <= CCorpse::LAST_LAYER)
            corpse->equipmentSerials[layer] = item;
    }
    Event(18, {static_cast<int32_t>(serial), obj ? static_cast<int32_t>(serial) : 0});
}

void HandleConnectionObjectSet(PacketReader& r)
{
    uint32_t serial = 0;
    uint8_t flag = 0;
    if (!r.GetLong(serial) || !r.GetByte(flag))
        return;
    ConnectionRecord* record = GetServicedRecord();
    if (!record)
        return;
    if (serial == 0xFFFFFFFFu) {
        for (uint32_t marked : record->markedSerials)
            if (CDynamicObj* obj = CObjectManager::GetObjBySerial(marked))
                DirtyMarked(obj);
        record->markedSerials.clear();
        return;
    }
    CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
    if (!obj)
        return;
    if (flag)
        record->markedSerials.insert(serial);
    else
        record->markedSerials.erase(serial);
    DirtyMarked(obj);
}
