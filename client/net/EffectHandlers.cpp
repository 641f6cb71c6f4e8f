// Messages 0x70, 0xC0, 0xC7 (graphic effects), 0x6E and 0xAF (mobile animations and deaths) and
// 0x7B (effect sequences).
#include "net/EventMessages.h"
#include "net/WorldHandlerUtil.h"
#include "world/Sequence.h"

namespace {

using worldmsg::FindMobile;

// Fields 1-27 of the three effect messages, and for the hued forms the hue and render mode.
bool ReadGraphicEffect(PacketReader& r, GraphicEffectRequest& e, bool hued)
{
    uint8_t kind = 0, sz = 0, tz = 0;
    uint32_t source = 0, target = 0;
    uint16_t graphic = 0, sx = 0, sy = 0, tx = 0, ty = 0;
    uint8_t b[6] = {};
    // Everything up to the flag bytes goes into locals first, so a message cut short there leaves
    // the request untouched.
    if (!r.GetByte(kind) || !r.GetLong(source) || !r.GetLong(target) || !r.GetShort(graphic) ||
        !r.GetShort(sx) || !r.GetShort(sy) || !r.GetByte(sz) || !r.GetShort(tx) || !r.GetShort(ty) ||
        !r.GetByte(tz))
        return false;
    for (uint8_t& v : b)
        if (!r.GetByte(v))
            return false;
    e.kind = kind;
    // Only mobiles are followed; an item (or nothing) leaves the effect at the coordinates.
    e.source = source ? FindMobile(source) : nullptr;
    e.target = target ? FindMobile(target) : nullptr;
    e.graphic = graphic;
    e.sourceX = sx;
    e.sourceY = sy;
    // Heights are signed: the byte 0xFB becomes -5. Without the cast it would be 251.
    e.sourceZ = static_cast<int8_t>(sz);
    e.targetX = tx;
    e.targetY = ty;
    e.targetZ = static_cast<int8_t>(tz);
    e.speed = b[0];
    e.duration = b[1];
    e.reverse = b[2] != 0;
    e.bounce = b[3] != 0;
    e.fixedDirection = b[4] != 0;
    e.explode = b[5] != 0;
    e.hued = hued;
    if (hued) {
        // These eight bytes take offsets 28 to 35. If they are missing, the request is already
        // partly filled, so callers drop it on false.
        uint32_t hue = 0, mode = 0;
        if (!r.GetLong(hue) || !r.GetLong(mode))
            return false;
        e.hue = static_cast<int32_t>(hue);
        e.renderMode = static_cast<int32_t>(mode);
    }
    return true;
}

// The node type a recording stores for an effect; -1 for an effect that makes nothing.
int SequenceNodeTypeOf(const GraphicEffectRequest& e)
{
    int type = -1;
    switch (e.kind) {
    case 0:
        // The choice depends on which mobiles were found, not on which serials were sent: a source
        // that is unknown here is recorded as a cell.
        type = e.source ? (e.target ? SEQ_MOVE_OBJECT_TO_OBJECT : SEQ_MOVE_OBJECT_TO_CELL)
                        : (e.target ? SEQ_MOVE_CELL_TO_OBJECT : SEQ_MOVE_CELL_TO_CELL);
        break;
    case 1:
        // Lightning needs a mobile to strike; without one the effect is dropped from the
        // recording, as for kind 3 below.
        type = e.source ? SEQ_LIGHTNING : -1;
        break;
    case 2:
        type = SEQ_FIXED_AT_CELL;
        break;
    case 3:
        type = e.source ? SEQ_FIXED_ON_OBJECT : -1;
        break;
    default:
        break;
    }
    // Relies on each hued node type lying 9 above its plain one, so the SEQ_ values have to keep
    // that distance. The -1 is passed through, since adding 9 would turn it into a valid-looking
    // 8.
    return type >= 0 && e.hued ? type + 9 : type;
}

void ShowOrRecord(const GraphicEffectRequest& e)
{
    // While a sequence is being recorded, effects go into it and are not shown.
    if (CSequence* recording = CSequence::Recording()) {
        const int type = SequenceNodeTypeOf(e);
        if (type < 0)
            return;
        SequenceEffectData d;
        // Serials are stored in place of pointers, so the recording does not depend on the mobile
        // still existing; 0 means no mobile.
        d.source = e.source ? e.source->serial : 0;
        d.target = e.target ? e.target->serial : 0;
        d.sourceX = static_cast<int16_t>(e.sourceX);
        d.sourceY = static_cast<int16_t>(e.sourceY);
        d.sourceZ = static_cast<int16_t>(e.sourceZ);
        d.targetX = static_cast<int16_t>(e.targetX);
        d.targetY = static_cast<int16_t>(e.targetY);
        d.targetZ = static_cast<int16_t>(e.targetZ);
        d.graphic = static_cast<uint16_t>(e.graphic);
        d.speed = static_cast<uint8_t>(e.speed);
        d.duration = static_cast<uint8_t>(e.duration);
        d.reverse = e.reverse;
        d.bounce = e.bounce;
        d.fixedDirection = e.fixedDirection;
        d.explode = e.explode;
        d.hue = e.hue;
        d.renderMode = e.renderMode;
        recording->AddNode(type, &d, sizeof d);
        return;
    }
    EventMessages::Services().graphicEffect(e);
}

} // namespace

void HandleGraphicEffect(PacketReader& r)
{
    GraphicEffectRequest e;
    if (ReadGraphicEffect(r, e, false))
        ShowOrRecord(e);
}

void HandleGraphicEffectEx(PacketReader& r)
{
    GraphicEffectRequest e;
    if (ReadGraphicEffect(r, e, true))
        ShowOrRecord(e);
}

void HandleGraphicEffectEx2(PacketReader& r)
{
    GraphicEffectRequest e;
    if (!ReadGraphicEffect(r, e, true))
        return;
    // The fields from offset 36 on are read and not used.
    r.Skip(r.Remaining());
    // Graphics 0 and 1 are dropped for this message only, whether or not a recording is running.
    if (e.graphic == 0 || e.graphic == 1)
        return;
    ShowOrRecord(e);
}

void HandleMobileAnimation(PacketReader& r)
{
    uint32_t serial = 0;
    uint16_t action = 0, frames = 0, repeatCount = 0;
    uint8_t reverse = 0, repeat = 0, delay = 0;
    if (!r.GetLong(serial) || !r.GetShort(action) || !r.GetShort(frames) || !r.GetShort(repeatCount) ||
        !r.GetByte(reverse) || !r.GetByte(repeat) || !r.GetByte(delay))
        return;
    // The arguments are not in message order: delay comes before the repeat count. An unknown
    // serial is ignored.
    if (CMobile* mobile = FindMobile(serial))
        mobile->PlayAnimation(action, frames, delay, repeatCount, reverse, repeat);
}

void HandleDeathAnimation(PacketReader& r)
{
    uint32_t serial = 0, corpse = 0, value = 0;
    if (!r.GetLong(serial) || !r.GetLong(corpse) || !r.GetLong(value))
        return;
    // The flag is inverted: a value of 0 passes true, anything else false.
    if (CMobile* mobile = FindMobile(serial))
        mobile->PlayDeath(corpse, value == 0);
}

void HandleSequenceStart(PacketReader& r)
{
    uint8_t count = 0;
    if (!r.GetByte(count))
        return;
    // A count of 0 starts a recording, which diverts the effects handled above until a nonzero
    // count stops it. Starting twice changes nothing here beyond the message.
    if (count == 0) {
        if (!CSequence::StartRecording())
            EventMessages::Services().modalMessage("already sequencing!");
        return;
    }
    // The count goes to StopRecording, and a false result means no recording was running.
    if (!CSequence::StopRecording(count))
        EventMessages::Services().modalMessage("not sequencing!");
}
