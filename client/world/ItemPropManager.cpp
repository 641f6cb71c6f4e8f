/*
 * Caches the property lists of objects by serial and turns them into HTML for names and property
 * windows. An announced revision newer than the cached one either queues a request or leaves a
 * stale placeholder, depending on the display mode and on where the object lies. Pump sends what
 * is queued, and the answer comes back through Forget, StoreProperties and RequestDone, which
 * refill the cache and end the request. The cache, the pending requests and the installed services
 * share one static State.
 */
#include "world/ItemPropManager.h"

#include "config/ConfigOptions.h"
#include "core/DebugTrace.h"
#include "core/UnicodeString.h"
#include "core/VTReport.h"
#include "platform/Clock.h"
#include "world/Mobile.h"
#include "world/Obj.h"
#include "world/ObjectManager.h"

#include <climits>
#include <cstdio>

namespace {

using Record = CItemPropManager::PropertyRecord;
using Cache = std::map<int32_t, std::unique_ptr<Record>>;

// The display mode whose revisions only mark placeholders ("Single Click").
constexpr int SINGLE_CLICK_MODE = 3;
// Where the pump's trace says it comes from; developers grep their traces for it.
constexpr int PUMP_TRACE_LINE = 389;

// The maps use signed keys, so serials from 0x80000000 up turn negative and come first when the
// maps are walked; casting back restores the serial.
int32_t key(uint32_t serial)
{
    return static_cast<int32_t>(serial);
}

// Looks up without inserting. Null stands both for an unknown serial and for an entry that holds
// no record.
Record* recordOf(uint32_t serial)
{
    const Cache& cache = CItemPropManager::state().cache;
    auto it = cache.find(key(serial));
    return it == cache.end() ? nullptr : it->second.get();
}

// A serial about to get its first entry makes room first when the cache is full.
void makeRoomFor(uint32_t serial)
{
    const Cache& cache = CItemPropManager::state().cache;
    // The test is "more than", so the map can reach 20001 entries; the next new serial then brings
    // it down to 18001 before its own is added. A serial already in the map does not make it grow
    // and evicts nothing.
    if (cache.size() > CItemPropManager::MAX_ENTRIES && !cache.count(key(serial)))
        CItemPropManager::Evict(CItemPropManager::EVICT_BATCH);
}

// The decimal number a requirement argument starts with (0 when none; clamped, never overflows).
long leadingNumber(const std::u16string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long value = 0;
    // The limit is tested before multiplying. Once clamped, the value stays at LONG_MAX through
    // further digits, and its negation still fits.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value > (LONG_MAX - 9) / 10 ? LONG_MAX : value * 10 + (text[i] - u'0');
    return negative ? -value : value;
}

// One line's text: the localized text with its arguments, each word capitalised.
void formatLine(UnicodeString& out, uint32_t id, const char16_t* arguments)
{
    ItemPropServices& services = CItemPropManager::Services();
    // Emptied first, because a getString that writes nothing, as in the null services, would leave
    // the caller's old text standing.
    out = u"";
    services.getString(out, id);
    if (arguments && *arguments)
        services.formatWithArguments(out, arguments, id);
    out.CapitalizeWords();
}

// Without a player the strength is -1, so even a requirement of 0 counts as too high.
int playerStrength()
{
    const CPlayerMobile* player = CObjectManager::state().lists.player;
    return player ? player->strength : -1;
}

// Entries the eviction may remove in each of its passes.
bool evictableInPass(int pass, int32_t serial)
{
    // Reached only when the first two passes fell short; what they left are the lists of objects
    // inside containers.
    if (pass == 2)
        return true;
    const CDynamicObj* obj = CObjectManager::GetObjBySerial(static_cast<uint32_t>(serial));
    return pass == 0 ? obj == nullptr : obj != nullptr && obj->GetContainer() == nullptr;
}

} // namespace

CItemPropManager::State& CItemPropManager::state()
{
    static State s;
    return s;
}

void CItemPropManager::SetServices(ItemPropServices* services)
{
    state().services.install(services);
}

ItemPropServices& CItemPropManager::Services()
{
    return state().services.get();
}

bool CItemPropManager::NeedsUpdate(uint32_t serial, uint32_t revision)
{
    const Record* record = recordOf(serial);
    // A placeholder has revision 0, so any higher revision finds it outdated. With 7 cached, 7
    // asks for nothing and 8 does.
    return !record || record->revision < revision;
}

void CItemPropManager::HandleRevision(uint32_t serial, uint32_t revision)
{
    if (!NeedsUpdate(serial, revision))
        return;
    if (ItemPropsModeOf(Options::state().ItemPropsMode) == SINGLE_CLICK_MODE)
        RequestProperties(serial);
    else
        QueueRequest(serial);
}

void CItemPropManager::RequestProperties(uint32_t serial)
{
    const CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
    // Nothing is sent from here. An unknown serial is queued as well, and Pump drops it unless the
    // object has appeared or a shop holds it by then.
    if (obj && !obj->GetContainer())
        MarkStale(serial);
    else
        QueueRequest(serial);
}

void CItemPropManager::QueueRequest(uint32_t serial)
{
    // A serial already pending keeps its entry, so a request in flight is neither repeated nor
    // given a new send time.
    state().pending.try_emplace(key(serial));
}

void CItemPropManager::MarkStale(uint32_t serial)
{
    makeRoomFor(serial);
    auto record = std::make_unique<Record>();
    record->stale = STALE;
    // Replaces the whole record: lines cached earlier are gone and the property count falls to 0.
    state().cache[key(serial)] = std::move(record);
}

void CItemPropManager::Forget(uint32_t serial)
{
    // Without this, a list resent under the same revision would be merged into the old one,
    // keeping lines the server has since dropped.
    state().cache.erase(key(serial));
}

void CItemPropManager::StoreProperties(uint32_t serial, uint32_t revision, uint32_t id, const char16_t* text)
{
    // Comes before the reference is taken, since an eviction after it could erase this very entry
    // and leave the reference dangling.
    makeRoomFor(serial);
    std::unique_ptr<Record>& record = state().cache[key(serial)];
    // The first line of a new revision starts an empty record, and the following lines of that
    // revision add to it.
    if (!record || record->revision != revision) {
        record = std::make_unique<Record>();
        record->revision = revision;
    }
    record->stale = 0;
    // An id occurs once per record, and a repeated one moves to the end: 10, 20, 10 is kept as 20,
    // 10.
    std::erase_if(record->lines, [id](const PropertyLine& line) { return line.id == id; });
    PropertyLine line;
    line.id = id;
    line.hasText = text != nullptr;
    if (text)
        line.text = text;
    record->lines.push_back(std::move(line));
}

void CItemPropManager::RequestDone(uint32_t serial)
{
    // Erased before the windows are told, so a request they queue for the same serial in response
    // is not lost.
    state().pending.erase(key(serial));
    Services().propertiesArrived(serial);
}

void CItemPropManager::Pump()
{
    State& s = state();
    ItemPropServices& services = Services();
    if (services.rightButtonHeld() || !services.worldEntered())
        return;
    const uint32_t now = GetTime();
    int outstanding = 0;
    for (auto it = s.pending.begin(); it != s.pending.end();) {
        // An expired request is forgotten, not sent again; the serial has to be queued anew.
        if (it->second.sent && TickDiff(now, it->second.sentAt) > REQUEST_TIMEOUT_MS) {
            it = s.pending.erase(it);
            continue;
        }
        outstanding += it->second.sent ? 1 : 0;
        ++it;
    }
    // With 12 requests in flight and 10 waiting, three go out and seven stay for a later call.
    // They leave in key order, not in the order they were queued.
    for (auto it = s.pending.begin(); it != s.pending.end() && outstanding < MAX_OUTSTANDING;) {
        const uint32_t serial = static_cast<uint32_t>(it->first);
        if (!CObjectManager::GetObjBySerial(serial) && !services.shopHolds(serial)) {
            it = s.pending.erase(it);
            continue;
        }
        if (!it->second.sent) {
            it->second.sent = true;
            it->second.sentAt = now;
            ++outstanding;
            services.sendRequest(serial);
        }
        ++it;
    }
    if (outstanding > 0 || !s.pending.empty()) {
        char line[64];
        // The first number counts requests sent and unanswered, the second everything in the map,
        // sent or waiting.
        std::snprintf(line, sizeof line, "ItemProp Todo: %d pending, %d in list", outstanding,
                      static_cast<int>(s.pending.size()));
        DebugTrace("CItemPropManager", PUMP_TRACE_LINE, line);
    }
}

void CItemPropManager::Evict(size_t n)
{
    Cache& cache = state().cache;
    const uint32_t held = CObjectManager::state().held.serial;
    size_t removed = 0;
    // Each pass walks the cache from the start in key order, with no regard to an entry's age or
    // use.
    for (int pass = 0; pass < 3 && removed < n; ++pass) {
        for (auto it = cache.begin(); it != cache.end() && removed < n;) {
            if ((held != 0 && it->first == key(held)) || !evictableInPass(pass, it->first)) {
                ++it;
                continue;
            }
            it = cache.erase(it);
            ++removed;
        }
    }
}

void CItemPropManager::Clear()
{
    state().pending.clear();
    // Evict is used instead of clearing the map because it spares the held object's entry.
    Evict(state().cache.size());
}

void CItemPropManager::StaleAllPending()
{
    State& s = state();
    // Marking may evict, which never touches the pending requests; take them first all the same.
    const auto pending = std::move(s.pending);
    // A moved-from map is valid but not guaranteed to be empty.
    s.pending.clear();
    for (const auto& [serial, request] : pending)
        MarkStale(static_cast<uint32_t>(serial));
}

void CItemPropManager::RequestAllStale()
{
    State& s = state();
    // The placeholders stay stale in the cache until their lists arrive.
    for (const auto& [serial, record] : s.cache)
        if (record && record->stale == STALE)
            s.pending.try_emplace(serial);
}

bool CItemPropManager::IsStale(uint32_t serial)
{
    const Record* record = recordOf(serial);
    return record && record->stale == STALE;
}

int CItemPropManager::GetPropertyCount(uint32_t serial)
{
    const Record* record = recordOf(serial);
    // The name line is counted, so 1 means a name without further properties; a placeholder gives
    // 0.
    return record ? static_cast<int>(record->lines.size()) : 0;
}

void CItemPropManager::GetNameText(UnicodeString& out, uint32_t serial, bool centred, bool keepAmount)
{
    out = u"";
    // Indexing leaves an entry without a record under an unknown serial, which is why readers of
    // the cache test the record too.
    const Record* record = state().cache[key(serial)].get();
    if (centred)
        out += u"<CENTER>";
    if (record && !record->lines.empty()) {
        const PropertyLine& first = record->lines.front();
        const char16_t* arguments = first.hasText ? first.text.c_str() : nullptr;
        // Starting at the tab leaves the first argument empty and the name still second: "60\tgold
        // coin" becomes "\tgold coin", which formats to " Gold Coin", and the space in front is
        // then skipped.
        const bool dropAmount = first.id == AMOUNT_NAME_ID && !keepAmount;
        if (dropAmount && arguments) {
            // The amount is the first argument: start at the tab before the name.
            const size_t tab = first.text.find(u'\t');
            if (tab != std::u16string::npos)
                arguments += tab;
        }
        UnicodeString line;
        formatLine(line, first.id, arguments);
        const char16_t* text = line.GetBuffer() ? line.GetBuffer() : u"";
        if (dropAmount && *text == u' ')
            ++text;
        out += text;
    }
    if (centred)
        out += u"</CENTER>";
}

void CItemPropManager::GetPropertiesText(UnicodeString& out, uint32_t serial, bool centred, bool quiet)
{
    out = u"";
    const Record* record = state().cache[key(serial)].get();
    // A lone name line counts as having no properties. When quiet, the text stays wholly empty,
    // without even the centring tags.
    if (!record || record->lines.size() < 2) {
        if (quiet)
            return;
        if (centred)
            out += u"<CENTER>";
        out += u"No significant properties...";
        if (centred)
            out += u"</CENTER>";
        return;
    }
    if (centred)
        out += u"<CENTER>";
    const int strength = playerStrength();
    for (size_t i = 1; i < record->lines.size(); ++i) {
        const PropertyLine& entry = record->lines[i];
        UnicodeString line;
        formatLine(line, entry.id, entry.hasText ? entry.text.c_str() : nullptr);
        // A requirement of 80 is red at strength 79 but not at 80.
        const bool tooWeak = entry.id == STRENGTH_REQUIREMENT_ID && leadingNumber(entry.text) > strength;
        if (i > 1)
            out += u"<BR>";
        if (tooWeak)
            out += u"<BASEFONT COLOR=#FF0000>";
        out += line;
        // The colour is set back to white, or the lines that follow would stay red.
        if (tooWeak)
            out += u"<BASEFONT COLOR=#FFFFFF>";
    }
    if (centred)
        out += u"</CENTER>";
}

bool CItemPropManager::WantsProperties(const CObj* object)
{
    if (!object)
        return false;
    if (object->IsDynamic() && object->IsContainer())
        return true;
    // These graphics qualify whether or not the object is dynamic or a container. Both ends of a
    // range belong to it: 3086 matches, 3087 does not.
    static constexpr struct {
        int first, last;
    } GRAPHICS[] = {{2979, 3086}, {3796, 3806}, {4453, 4484}, {4759, 4766}, {7976, 7977}, {15946, 15957}};
    for (const auto& range : GRAPHICS)
        if (object->graphic >= range.first && object->graphic <= range.last)
            return true;
    return false;
}
