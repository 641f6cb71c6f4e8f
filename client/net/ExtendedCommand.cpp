// The extended command 0xBF: walk keys, the facet, window closing, difference-list counts, mobile
// state and stat locks, item properties, house design notices, and the party; sub-commands that
// belong to a window (popup menus, context help, spellbook content, damage numbers) go to it with
// the read position after the sub-command.
#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/MessageBuilders.h"
#include "net/WindowMessages.h"
#include "net/WorldHandlerUtil.h"
#include "net/WorldHandlers.h"
#include "world/FeatureFlags.h"
#include "world/HouseDesigner.h"
#include "world/MapManager.h"
#include "world/MultiCache.h"

#include <algorithm>
#include <cstring>

using namespace worldmsg;

namespace {

// The serviced connection is the current one, or there is no connection record at all (a
// message handled outside the pump).
bool OnCurrentConnection(ConnectionRecord* record)
{
    return !record || record->socket == GetCurrentGameSocket();
}

// Replaces the whole set of five walk keys. All are read before any is stored, so a short message
// changes nothing.
void WalkKeys(PacketReader& r)
{
    uint32_t keys[5] = {};
    for (uint32_t& key : keys)
        if (!r.GetLong(key))
            return;
    ConnectionRecord* record = GetServicedRecord();
    if (OnCurrentConnection(record)) {
        if (CPlayerMobile* player = Player())
            for (int i = 0; i < 5; ++i)
                player->SetWalkKey(keys[i], i);
    } else {
        // The record cannot be null here, since OnCurrentConnection answers true for a null one.
        std::copy(std::begin(keys), std::end(keys), record->walkKeys);
    }
}

// Adds a single walk key. Unlike the full set, a key for a connection that is not the current one
// is dropped.
void WalkKey(PacketReader& r)
{
    uint32_t key = 0;
    if (!r.GetLong(key))
        return;
    ConnectionRecord* record = GetServicedRecord();
    if (!OnCurrentConnection(record))
        return;
    if (CPlayerMobile* player = Player()) {
        player->PushWalkKey(key);
    } else if (record) {
        // Before the player exists the key waits in the record. Zero marks a free slot, so keys
        // {5, 0, 0, 0, 0} take the new one at index 1, and a full record drops it.
        uint32_t* free = std::find(std::begin(record->walkKeys), std::end(record->walkKeys), 0u);
        if (free != std::end(record->walkKeys))
            *free = key;
    }
}

// Text of a fixed-width field: it ends at the first zero byte or at the width, so a field filled
// to its last byte needs no terminator.
std::string MailField(const uint8_t* bytes, size_t width)
{
    return std::string(reinterpret_cast<const char*>(bytes),
                       strnlen(reinterpret_cast<const char*>(bytes), width));
}

// The four fields take 32 + 32 + 32 + 128 = 224 bytes; with fewer, nothing is passed on.
void HelpMail(PacketReader& r)
{
    const uint8_t *address = nullptr, *name = nullptr, *subject = nullptr, *body = nullptr;
    if (!r.GetBytes(address, 32) || !r.GetBytes(name, 32) || !r.GetBytes(subject, 32) ||
        !r.GetBytes(body, 128))
        return;
    WorldMessages::Services().helpMail(MailField(address, 32), MailField(name, 32), MailField(subject, 32),
                                       MailField(body, 128));
}

void FacetChange(PacketReader& r)
{
    uint8_t facet = 0;
    if (!r.GetByte(facet))
        return;
    ConnectionRecord* record = GetServicedRecord();
    if (record)
        record->facet = facet;
    // Another connection's facet waits in its record until that connection becomes the current.
    if (OnCurrentConnection(record))
        MapManager::SetFacet(facet);
}

// The same message has two forms, and the feature flag alone decides which one is read. The second
// number is a revision in the first form and is handed on with the label in the other.
void ItemProperties(PacketReader& r)
{
    uint32_t serial = 0, second = 0;
    if (!r.GetLong(serial) || !r.GetLong(second))
        return;
    WorldMessageServices& services = WorldMessages::Services();
    // Servers that announced item properties (or an edit server) send revisions, older ones labels.
    if (ClientFeatureFlags::ItemPropertiesOn()) {
        services.itemPropertyRevision(serial, second);
        return;
    }
    // The label form: entries until the end marker; a truncated list stops at its first failed read.
    std::vector<ItemPropertyEntry> entries;
    bool brackets = true;
    for (;;) {
        uint32_t key = 0;
        if (!r.GetLong(key) || key == 0xFFFFFFFFu)
            break;
        // This marker also ends the list, but turns the brackets off; the other marker and a
        // failed read leave them on.
        if (key == 0xFFFFFFFCu) {
            brackets = false;
            break;
        }
        ItemPropertyEntry e;
        // A text block carries its own text, a 16-bit length and that many bytes; any other key is
        // a text id followed by a 16-bit argument.
        if (key == ItemPropertyEntry::TEXT_BLOCK) {
            e.textId = key;
            uint16_t length = 0;
            const uint8_t* text = nullptr;
            if (!r.GetShort(length) || !r.GetBytes(text, length))
                break;
            e.text.assign(reinterpret_cast<const char*>(text), length);
        } else {
            e.textId = key;
            if (!r.GetShort(e.argument))
                break;
        }
        // Reached only by an entry read in full, so a truncated one is left out while those before
        // it are kept.
        entries.push_back(std::move(e));
    }
    if (CDynamicObj* obj = CObjectManager::GetObjBySerial(serial))
        services.itemPropertyLabel(obj, second, entries, brackets);
}

// The fixed form: both statics counts come first, then both map counts. Facets 2 and 3 keep the
// counts they had, and the lists are loaded only after all four values are stored.
void DiffCounts(PacketReader& r)
{
    uint32_t v[4] = {};
    for (uint32_t& x : v)
        if (!r.GetLong(x))
            return;
    WorldMessages::State& s = WorldMessages::state();
    s.staticsDiffs[0] = v[0];
    s.staticsDiffs[1] = v[1];
    s.mapDiffs[0] = v[2];
    s.mapDiffs[1] = v[3];
    WorldMessages::Services().loadDiffLists();
}

void DiffCountList(PacketReader& r)
{
    uint32_t count = 0;
    if (!r.GetLong(count))
        return;
    // The announced count is cut to the whole 8-byte pairs present: a count of 1000 with 20 bytes
    // left becomes 2.
    count = std::min<uint32_t>(count, r.Remaining() / 8);
    WorldMessages::State& s = WorldMessages::state();
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t statics = 0, map = 0;
        if (!r.GetLong(statics) || !r.GetLong(map))
            return;
        // The state is filled for four facets; further pairs are read and dropped, which keeps the
        // index inside the arrays.
        if (i < 4) {
            s.staticsDiffs[i] = statics;
            s.mapDiffs[i] = map;
        }
    }
    WorldMessages::Services().loadDiffLists();
}

void CloseWindows(PacketReader& r)
{
    uint32_t kind = 0, serial = 0;
    if (!r.GetLong(kind) || !r.GetLong(serial))
        return;
    // The range is checked before the cast, so zero and numbers past Container never become a
    // WindowKind.
    if (kind >= 1 && kind <= static_cast<uint32_t>(WindowKind::Container))
        WorldMessages::Services().closeWindows(static_cast<WindowKind>(kind), serial);
}

void MobileState(PacketReader& r)
{
    uint8_t type = 0, flag = 0;
    uint32_t serial = 0;
    if (!r.GetByte(type) || !r.GetLong(serial) || !r.GetByte(flag))
        return;
    // An unknown mobile does not end the reading; each use below tests the pointer instead.
    CMobile* mobile = FindMobile(serial);
    if (mobile)
        mobile->SetStateFlag(flag != 0);
    // Types 0 and 1 end with the flag. From 2 on a lock byte follows, and if it is missing the
    // flag set above still stands.
    if (type < 2)
        return;
    uint8_t locks = 0;
    if (!r.GetByte(locks))
        return;
    // Two bits for each stat, the top two bits unused: 0x18 gives strength 1, dexterity 2,
    // intelligence 0.
    const int str = (locks >> 4) & 3, dex = (locks >> 2) & 3, intel = locks & 3;
    // 3 is no lock state; a byte holding one names none.
    if (mobile && str != 3 && dex != 3 && intel != 3)
        WorldMessages::Services().statLocksChanged(mobile, str, dex, intel);
}

void HouseRevision(PacketReader& r)
{
    uint32_t house = 0, revision = 0;
    if (!r.GetLong(house) || !r.GetLong(revision))
        return;
    // A cached design of this revision is put up at once; any other is dropped and asked for.
    if (MultiCacheEntry* entry = MultiCache::Find(house); entry && entry->revision == revision) {
        MultiCache::Apply(house);
    } else {
        // The stale design goes before the request is sent, so it cannot be found again while the
        // answer is on its way.
        MultiCache::Evict(house);
        PacketBuffer buffer(16);
        BuildHouseDesignRequest(buffer, house);
        SendPacket(buffer);
    }
    HouseDesigner& designer = HouseDesigner::Get();
    // Runs after either branch, but only when the house being designed is the one named; other
    // houses leave the design window alone.
    if (designer.HouseSerial() == house && designer.InDesignMode()) {
        designer.RefreshLevels();
        designer.UpdatePlaceholderVisibility();
        HouseDesigner::Services().redrawDesignWindow();
    }
}

// One step of house editing. The fields are read in full for every action, so even a start or an
// end, which use no component, needs the whole message.
void HouseDesign(PacketReader& r)
{
    uint32_t house = 0;
    uint8_t action = 0, z = 0;
    uint16_t graphic = 0, x = 0, y = 0;
    if (!r.GetLong(house) || !r.GetByte(action) || !r.GetShort(graphic) || !r.GetShort(x) || !r.GetShort(y) ||
        !r.GetByte(z))
        return;
    // The offsets are signed and travel as unsigned fields: an x of 0xFFFF means -1, and a z byte
    // of 0xFE means -2.
    const MultiComponentRecord record{graphic, 0, static_cast<int16_t>(x), static_cast<int16_t>(y),
                                      static_cast<int8_t>(z)};
    HouseDesigner& designer = HouseDesigner::Get();
    switch (action) {
    case 1:
        designer.AddComponent(house, record);
        break;
    case 2:
        designer.RemoveComponent(house, record);
        break;
    case 3:
        // Works on the house object itself rather than through the designer. The position alone
        // selects what is removed, the graphic being ignored, and the components are placed again
        // afterwards from the house's unchanged location.
        if (CDynamicObj* obj = CObjectManager::GetObjBySerial(house); obj && obj->multiComponents) {
            obj->multiComponents->RemoveAt(record.x, record.y, record.z);
            obj->MoveTo(obj->locX, obj->locY, obj->locZ);
            obj->PlaceMultiComponents(obj->locX, obj->locY, obj->locZ);
        }
        break;
    case 4:
        designer.StartDesign(house);
        break;
    case 5:
        designer.EndDesign();
        break;
    default:
        break;
    }
}

} // namespace

// Reads the 16-bit sub-command and leaves the reader just behind it, where each helper goes on. A
// sub-command without a case is ignored with its data unread.
void HandleExtendedCommand(PacketReader& r)
{
    uint16_t sub = 0;
    if (!r.GetShort(sub))
        return;
    WorldMessageServices& services = WorldMessages::Services();
    switch (sub) {
    case 0x01:
        WalkKeys(r);
        break;
    case 0x02:
        WalkKey(r);
        break;
    case 0x03:
        HelpMail(r);
        break;
    case 0x04: {
        uint32_t gump = 0, button = 0;
        if (r.GetLong(gump) && r.GetLong(button))
            services.closeGenericGump(gump, button);
        break;
    }
    case 0x06:
        HandlePartyCommand(r);
        break;
    case 0x08:
        FacetChange(r);
        break;
    case 0x10:
        ItemProperties(r);
        break;
    case 0x11:
        DiffCounts(r);
        break;
    case 0x1B:
        HandleSpellbookContent(r);
        break;
    case 0x14:
    case 0x17:
    case 0x22:
        // The window gets the message bytes and an offset; the header size is added because the
        // cursor does not count the header.
        services.extendedMessage(sub, r.Data(), r.Length(), r.HeaderSize() + r.Cursor());
        break;
    case 0x16:
        CloseWindows(r);
        break;
    case 0x18:
        DiffCountList(r);
        break;
    case 0x19:
        MobileState(r);
        break;
    case 0x1D:
        HouseRevision(r);
        break;
    case 0x20:
        HouseDesign(r);
        break;
    case 0x21:
        services.clearActiveAbility();
        break;
    default:
        break;
    }
}
