// Targeting: the server's requests put the client into targeting mode and are remembered; the
// replies answer with what the player chose (remembering it as the last target) or cancel, and
// always echo the request's cursor id and flags.
#include "core/VTReport.h"
#include "net/MessageBuilders.h"
#include "net/WorldHandlerUtil.h"
#include "net/WorldHandlers.h"
#include "world/PlacementPreview.h"

#include <algorithm>
#include <vector>

using namespace worldmsg;

namespace {

// The cursor id and flags are taken from the shared target state, not from the caller, so a reply
// has to go out before EndTarget zeroes the flags or BeginTarget stores another id. Coordinates
// are cut to 16 bits: a z of -5 travels as 0xFFFB.
void SendTargetReplyMessage(uint8_t type, uint32_t serial, int x, int y, int z, int graphic)
{
    const WorldMessages::TargetRequest& t = WorldMessages::state().target;
    PacketBuffer buffer(32);
    BuildTargetReply(buffer, type, t.cursorId, t.cursorFlags, serial, static_cast<uint16_t>(x),
                     static_cast<uint16_t>(y), static_cast<uint16_t>(z), static_cast<uint16_t>(graphic));
    SendPacket(buffer);
}

// Ends targeting after a reply: the flags of the answered request are spent.
void EndTarget()
{
    // Only the flags and the active mark are reset. The type and cursor id stay in the state until
    // the next BeginTarget overwrites them.
    WorldMessages::State& s = WorldMessages::state();
    s.target.cursorFlags = 0;
    s.target.active = false;
    PlacementPreview::Cancel();
    WorldMessages::Services().endTargeting();
}

// Flags are not touched here. HandleTargetRequest stores its own right after this call, while the
// multi and object-list requests read none, so a reply to those echoes whatever the state holds,
// which is 0 after an EndTarget.
void BeginTarget(uint8_t type, uint32_t cursorId)
{
    WorldMessages::State& s = WorldMessages::state();
    s.target.type = type;
    s.target.cursorId = cursorId;
    s.target.active = true;
    WorldMessages::Services().beginTargeting();
}

} // namespace

void HandleTargetRequest(PacketReader& r)
{
    uint8_t type = 0, flags = 0;
    uint32_t cursorId = 0;
    if (!r.GetByte(type) || !r.GetLong(cursorId) || !r.GetByte(flags))
        return;
    WorldMessages::State& s = WorldMessages::state();
    if (flags == 3) {
        // The server withdraws its request: the cancel echoes what was remembered.
        SendTargetReplyMessage(0, 0, 0xFFFF, 0xFFFF, 0, 0);
        // This comes after the reply because it clears the flags that the reply has to echo.
        EndTarget();
        s.nameQueryPending = false;
        return;
    }
    BeginTarget(type, cursorId);
    s.target.cursorFlags = flags;
    Event(13, {type, static_cast<int32_t>(cursorId), flags});
}

void HandleMultiTarget(PacketReader& r)
{
    uint8_t type = 0;
    uint32_t cursorId = 0;
    uint16_t multi = 0, x = 0, y = 0, z = 0;
    // Every field is read before any state changes, so a truncated request leaves the current
    // targeting as it was.
    if (!r.GetByte(type) || !r.GetLong(cursorId) || !r.Skip(12) || !r.GetShort(multi) || !r.GetShort(x) ||
        !r.GetShort(y) || !r.GetShort(z))
        return;
    BeginTarget(type, cursorId);
    PlacementPreview::SetMulti(multi, static_cast<int16_t>(x), static_cast<int16_t>(y),
                               static_cast<int16_t>(z));
}

void HandleObjectList(PacketReader& r)
{
    uint8_t type = 0;
    uint32_t cursorId = 0;
    uint16_t base[3] = {}, count = 0;
    if (!r.GetByte(type) || !r.GetLong(cursorId) || !r.GetShort(base[0]) || !r.GetShort(base[1]) ||
        !r.GetShort(base[2]) || !r.GetShort(count))
        return;
    // An entry is five 16-bit values, ten bytes. The announced count is limited to the whole
    // entries present: a count of 100 with 35 bytes left gives 3 entries and 15 values, which also
    // bounds the reservation below.
    const uint32_t n = std::min<uint32_t>(count, r.Remaining() / 10);
    std::vector<int32_t> values;
    values.reserve(n * 5);
    for (uint32_t i = 0; i < n * 5; ++i) {
        uint16_t v = 0;
        if (!r.GetShort(v))
            return;
        // The values are signed on the wire, so 0xFFFF becomes -1 and not 65535.
        values.push_back(static_cast<int16_t>(v));
    }
    BeginTarget(type, cursorId);
    PlacementPreview::SetObjectList(n, values.data(), static_cast<int16_t>(base[0]),
                                    static_cast<int16_t>(base[1]), static_cast<int16_t>(base[2]));
}

void HandleNameResponse(PacketReader& r)
{
    uint32_t serial = 0;
    const uint8_t* name = nullptr;
    if (!r.GetLong(serial) || !r.GetBytes(name, 30))
        return;
    WorldMessages::State& s = WorldMessages::state();
    // An answer counts only while a request is outstanding. Clearing the mark below means one
    // request accepts one answer, and later ones are dropped.
    if (!s.nameQueryPending)
        return;
    s.nameQueryPending = false;
    // The field is 30 bytes and may be filled without a NUL, hence the bounded length.
    WorldMessages::Services().nameAnswer(
        std::string(reinterpret_cast<const char*>(name), strnlen(reinterpret_cast<const char*>(name), 30)));
}

// Land and non-dynamic objects are answered by position with type 1 and serial 0, dynamic objects
// by serial with type 0. The last target's kind follows the same split: 2 for land, 1 for dynamic,
// 3 for other objects. A null target, or one that fits no case, sends nothing and leaves targeting
// active.
void SendTargetObject(CDrawItem* target)
{
    if (!target)
        return;
    WorldMessages::LastTarget& last = WorldMessages::state().lastTarget;
    if (target->IsLand()) {
        last.kind = 2;
        last.x = target->locX;
        last.y = target->locY;
        last.z = target->locZ;
        SendTargetReplyMessage(1, 0, target->locX, target->locY, target->locZ, 0);
    } else if (target->IsObject() && target->IsDynamic()) {
        auto* obj = static_cast<CDynamicObj*>(static_cast<CObj*>(target));
        // Targeting oneself changes no last target.
        if (obj != Player() && !IsPlayerSerial(obj->serial)) {
            // The comparison needs the old serial, so it precedes the assignment below; choosing
            // the same mobile again does not ask for the bar again.
            if (obj->IsMobile() && obj->serial != last.serial)
                WorldMessages::Services().showLastTargetBar(AsMobile(obj));
            last.kind = 1;
            last.serial = obj->serial;
        }
        SendTargetReplyMessage(0, obj->serial, obj->locX, obj->locY, obj->locZ, obj->graphic);
    } else if (target->IsObject()) {
        auto* obj = static_cast<CObj*>(target);
        last.kind = 3;
        last.x = obj->locX;
        last.y = obj->locY;
        last.z = obj->locZ;
        last.graphic = obj->graphic;
        SendTargetReplyMessage(1, 0, obj->locX, obj->locY, obj->locZ, obj->graphic);
    } else {
        return;
    }
    EndTarget();
}

void SendNameRequest(uint32_t serial)
{
    PacketBuffer buffer;
    BuildNameRequest(buffer, serial);
    SendPacket(buffer);
    // HandleNameResponse ignores answers unless this is set; a target cancel, from either side,
    // clears it.
    WorldMessages::state().nameQueryPending = true;
}

void SendTargetCancel()
{
    SendTargetReplyMessage(0, 0, 0xFFFF, 0xFFFF, 0, 0);
    EndTarget();
    WorldMessages::state().nameQueryPending = false;
}
