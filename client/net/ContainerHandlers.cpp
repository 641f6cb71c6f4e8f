// The container and drag messages: windows the server opens, items put into containers one at a
// time or as a whole list, and the answers to the player's lift and drop. A refused lift puts the
// held item back where it was taken from.
#include "core/VTReport.h"
#include "net/WorldHandlerUtil.h"
#include "net/WorldHandlers.h"
#include "world/ContainerObj.h"
#include "world/ObjectPools.h"

#include <algorithm>

using namespace worldmsg;

namespace {

// The bytes ReadContainerRecord consumes: 4 + 2 + 1 + 2 + 2 + 2 + 4 + 2 = 19. A field added there
// has to be added here, since the record count is checked against this size.
constexpr uint32_t CONTAINER_RECORD_SIZE = 19;

struct ContainerRecord {
    uint32_t serial = 0, container = 0;
    uint16_t graphic = 0, amount = 0, x = 0, y = 0, hue = 0;
    uint8_t inc = 0;
};

// Reading stops at the first field that is missing, which leaves the later ones with their old
// values, so the record is usable only on true.
bool ReadContainerRecord(PacketReader& r, ContainerRecord& c)
{
    return r.GetLong(c.serial) && r.GetShort(c.graphic) && r.GetByte(c.inc) && r.GetShort(c.amount) &&
           r.GetShort(c.x) && r.GetShort(c.y) && r.GetLong(c.container) && r.GetShort(c.hue);
}

void PutIntoContainer(const ContainerRecord& c)
{
    CObjectManager::HandleContainerItem(c.serial, c.graphic, c.inc, c.amount, c.x, c.y, c.container, c.hue);
}

CContainerObj* AsContainer(CDynamicObj* obj)
{
    // static_cast checks nothing at run time; the IsContainer test is what makes the downcast
    // valid.
    return obj && obj->IsContainer() ? static_cast<CContainerObj*>(static_cast<CObj*>(obj)) : nullptr;
}

CContainerObj* FindContainer(uint32_t serial)
{
    // The player is answered before the IsContainer test, so items can be put on the player like
    // into a container.
    if (IsPlayerSerial(serial))
        return Player();
    return AsContainer(CObjectManager::GetObjBySerial(serial));
}

// A new object in the class the held item's graphic calls for.
CDynamicObj* RemakeHeld(const HeldObject& held)
{
    const int graphic = held.graphic;
    // The mask drops the top two bits of a 16-bit graphic, so 0x4123 compares as 0x0123. The tests
    // run from special to general: a graphic that is both spellbook and container becomes a
    // spellbook.
    if ((graphic & 0x3FFF) == CCorpse::GRAPHIC)
        return new CCorpse(held.serial, graphic);
    if (CObjectManager::IsMapGraphic(graphic))
        return new CMapObj(held.serial, graphic, held.graphicInc, true);
    if (CObjectManager::IsSpellbookGraphic(graphic))
        return new CSpellbookObj(held.serial, graphic, held.graphicInc, true);
    if (CObjectManager::IsContainerGraphic(graphic))
        return new CContainerObj(held.serial, graphic, held.graphicInc, true);
    return NewDynamicObj(held.serial, graphic, held.graphicInc);
}

// Puts the lifted item back as it was before the lift: on its wearer, in its container or on
// the ground. An item whose serial came back meanwhile is left to the server's copy.
void RestoreHeld(const HeldObject& held)
{
    // Serial 0 means there is nothing to put back.
    if (held.serial == 0 || CObjectManager::GetObjBySerial(held.serial))
        return;
    CDynamicObj* item = RemakeHeld(held);
    item->hue = ClampHue(held.hue);
    item->drawHue = ClampHue(held.drawHue);
    item->amount = held.amount;
    SetStatusFlags(item, held.statusFlags);
    bool placed = false;
    // Layer 0 counts as worn; only a negative layer means the item came from elsewhere. If the
    // wearer is gone, the container and the ground are not tried instead.
    if (held.sourceLayer >= 0) {
        if (CMobile* wearer = FindMobile(held.sourceMobile))
            Relisted(wearer, [&] { placed = CObj::EquipOn(item, wearer, held.sourceLayer); });
    } else if (held.sourceContainer) {
        if (CContainerObj* container = FindContainer(held.sourceContainer))
            placed = CObj::AddToContainer(item, container, held.x, held.y, held.z);
    } else {
        item->PlaceInWorld(held.x, held.y, held.z);
        placed = true;
    }
    // An item that found no parent is released here, as nothing else refers to it.
    if (!placed) {
        VTReport::warning("World: the lifted item 0x%08X has no place to return to.\n", held.serial);
        item->Release();
    }
}

} // namespace

void HandleOpenContainer(PacketReader& r)
{
    uint32_t serial = 0;
    uint16_t gumpId = 0;
    if (!r.GetLong(serial) || !r.GetShort(gumpId))
        return;
    WorldMessageServices& services = WorldMessages::Services();
    // This serial stands for no object, so the window is opened with a null object and the lookup
    // is skipped.
    if (serial == 0xFFFFFFFFu) {
        if (services.openGump(nullptr, serial, gumpId, false) && services.reopenQueueWaiting())
            services.desktopWindowOpened(serial);
        return;
    }
    CDynamicObj* obj = IsPlayerSerial(serial) ? worldmsg::Player() : CObjectManager::GetObjBySerial(serial);
    bool opened = false;
    switch (gumpId) {
    case 0xFFFF:
        if (!obj)
            return;
        services.openSpellbook(obj);
        if (services.reopenQueueWaiting())
            services.desktopWindowOpened(serial);
        return;
    // These windows open even when the serial matches no object; the default case insists on a
    // container.
    case 10:
    case 48:
    case 500:
    case 501:
        opened = services.openGump(obj, serial, gumpId, false);
        break;
    case 5010:
    case 5011:
        // The serial is the command here: 1 opens the radar, 0 closes it.
        if (serial == 1)
            opened = services.openGump(obj, serial, gumpId, false);
        else if (serial == 0)
            services.closeRadar();
        break;
    default:
        if (AsContainer(obj))
            opened = services.openGump(obj, serial, gumpId, true);
        break;
    }
    if (opened && services.reopenQueueWaiting())
        services.desktopWindowOpened(serial);
}

void HandleContainerItem(PacketReader& r)
{
    ContainerRecord c;
    if (!ReadContainerRecord(r, c))
        return;
    // Marks the item as a single arrival before it is placed, in contrast to the list below.
    WorldMessages::state().contentsBatch = false;
    PutIntoContainer(c);
}

void HandleContainerContents(PacketReader& r)
{
    uint16_t count = 0;
    if (!r.GetShort(count))
        return;
    // The announced count is capped by the bytes that are there: a count of 10 with 95 bytes left
    // gives 95 / 19 = 5 records, and those five are still used.
    const uint32_t n = std::min<uint32_t>(count, r.Remaining() / CONTAINER_RECORD_SIZE);
    if (n < count)
        VTReport::warning("World: container list of %u records holds only %u.\n", count, n);
    WorldMessages::State& s = WorldMessages::state();
    s.contentsBatch = true;
    ContainerRecord c;
    for (uint32_t i = 0; i < n && ReadContainerRecord(r, c); ++i) {
        // A full list replaces the contents: the container is emptied before its first record.
        if (i == 0) {
            // Only the first record's container is emptied. A later record that names another
            // container adds to what that one holds.
            if (CContainerObj* container = FindContainer(c.container)) {
                // If a mobile carries the container, its shop windows are closed before the
                // contents they may show are deleted.
                if (CMobile* vendor = AsMobile(container->container))
                    WorldMessages::Services().closeShopWindows(vendor->serial);
                container->DeleteContents();
            }
        }
        PutIntoContainer(c);
    }
    s.contentsBatch = false;
    // An empty list names no container, so nothing is emptied or announced.
    if (n == 0)
        return;
    // The record still holds the last item read, so its container is the one announced, after the
    // batch flag is off.
    if (CContainerObj* last = FindContainer(c.container))
        WorldMessages::Services().containerContentsChanged(last);
}

void HandlePickUpRejected(PacketReader& r)
{
    uint8_t reason = 0;
    if (!r.GetByte(reason))
        return;
    HeldObject& held = CObjectManager::state().held;
    // Reason 5 leaves the item unrestored and shows no text, but the drag window and the lifted
    // flag are still cleared.
    if (reason != 5)
        RestoreHeld(held);
    WorldMessages::Services().deleteDragGump();
    held.lifted = false;
    static const char* const TEXTS[] = {
        "You can not pick that up.", "That is too far away.", "That is out of sight.",
        "That item does not belong to you.  You'll have to steal it.", "You are already holding an item."};
    // The bound matches the five texts; a reason above 5 restores the item without a message.
    if (reason < 5)
        WorldMessages::Services().systemMessage(0, 3, TEXTS[reason]);
}

void HandleDropRejected(PacketReader& r)
{
    // The two values are not used, but a message too short to hold them is ignored and leaves the
    // item lifted.
    uint16_t a = 0, b = 0;
    if (!r.GetShort(a) || !r.GetShort(b))
        return;
    CObjectManager::state().held.lifted = false;
    // Event 14 carries the outcome of the drop: 0 here, 1 when it was accepted.
    Event(14, {0});
}

void HandleDropAccepted(PacketReader&)
{
    CObjectManager::state().held.lifted = false;
    Event(14, {1});
}

void HandleShopUpdate(PacketReader& r)
{
    uint32_t vendor = 0;
    uint8_t action = 0;
    if (!r.GetLong(vendor) || !r.GetByte(action))
        return;
    // A vendor that is not known is ignored, and so is an action other than 0 or 1.
    if (!CObjectManager::GetObjBySerial(vendor))
        return;
    if (action == 0)
        WorldMessages::Services().closeShopWindows(vendor);
    else if (action == 1)
        WorldMessages::Services().refreshShopWindows(vendor);
}
