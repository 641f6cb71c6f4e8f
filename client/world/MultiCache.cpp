/*
 * Keeps the component records of customised houses in one list ordered by recent use, and rebuilds
 * a house from them. A lookup goes through the live world object of the serial, because an entry
 * matches only at the position where that object stands now. Find raises the usage and moves the
 * hit to the front; Evict reads both to pick what goes, and Trim repeats it until the list fits
 * the configured size. Apply and the two edit methods go through Find, so they count as uses too.
 * LoadText and SaveText keep the list order, which carries the recency across sessions.
 */
#include "world/MultiCache.h"

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/PathSafety.h"
#include "core/SafeFile.h"
#include "core/VTReport.h"
#include "world/Obj.h"
#include "world/ObjectManager.h"
#include "world/TextNumbers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

using EntryList = std::list<std::unique_ptr<MultiCacheEntry>>;

// " ver <n>": the format version line.
bool parseVersion(const std::string& line, long& version)
{
    size_t at = 0;
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])))
        ++at;
    // On a blank line the position equals the length, which compare accepts, so the result is
    // simply false.
    if (line.compare(at, 3, "ver") != 0)
        return false;
    return ParseNumbers(line.substr(at + 3), &version, 1) == 1;
}

int16_t toInt16(long v)
{
    // Going through unsigned keeps the low 16 bits whatever the size of the value: 65535 becomes
    // -1 and 65536 becomes 0.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long>(v)));
}

bool samePlace(const MultiCacheEntry& e, const CObj* obj)
{
    return e.x == obj->locX && e.y == obj->locY && e.z == obj->locZ;
}

EntryList::iterator findAt(EntryList& list, uint32_t serial, const CObj* obj)
{
    return std::find_if(list.begin(), list.end(),
                        [&](const auto& e) { return e->serial == serial && samePlace(*e, obj); });
}

} // namespace

// The record slots exist from the start, zero-filled, so that LoadText can fill them by index; a
// negative count gives none.
MultiCacheEntry::MultiCacheEntry(uint32_t serialIn, uint32_t revisionIn, int32_t componentCount, int xIn,
                                 int yIn, int zIn)
    : serial(serialIn), revision(revisionIn), x(static_cast<int16_t>(xIn)), y(static_cast<int16_t>(yIn)),
      z(static_cast<int16_t>(zIn)), components(static_cast<size_t>(std::max(componentCount, 0)))
{
}

MultiCache::State& MultiCache::state()
{
    static State s;
    return s;
}

const std::list<std::unique_ptr<MultiCacheEntry>>& MultiCache::Entries()
{
    return state().entries;
}

void MultiCache::Clear()
{
    state().entries.clear();
}

int32_t MultiCache::sizeLimit()
{
    // The reference writes the correction back into the options: a setting of 0 or less becomes 1
    // there as well.
    int32_t& limit = Options::state().HouseCacheSize;
    if (limit <= 0)
        limit = 1;
    return limit;
}

MultiCacheEntry* MultiCache::Find(uint32_t serial)
{
    CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
    if (!obj)
        return nullptr;
    EntryList& list = state().entries;
    auto it = findAt(list, serial, obj);
    if (it == list.end())
        return nullptr;
    MultiCacheEntry* entry = it->get();
    if (entry->usage < MAX_USAGE)
        ++entry->usage;
    // Splicing relinks the node without copying it, so the iterator and the entry's address stay
    // valid.
    if (it != list.begin())
        list.splice(list.begin(), list, it);
    return entry;
}

// Takes ownership; a null entry is ignored. An entry added at the front lies in the part that
// eviction spares while others remain, whereas one added at the back can itself be the one that
// goes. An existing entry of the same house is not looked for.
void MultiCache::Add(std::unique_ptr<MultiCacheEntry> entry, bool atFront)
{
    if (!entry)
        return;
    EntryList& list = state().entries;
    if (atFront)
        list.push_front(std::move(entry));
    else
        list.push_back(std::move(entry));
    Trim();
}

void MultiCache::Evict(uint32_t serial)
{
    EntryList& list = state().entries;
    if (list.empty())
        return;
    if (serial != EVICT_ANY) {
        CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
        // Without the object there is no position to compare, so the cache stays as it is.
        if (!obj)
            return;
        auto it = findAt(list, serial, obj);
        if (it != list.end())
            list.erase(it);
        return;
    }
    // The most recently used tenth stays; among the rest the least used goes, the later on a tie.
    int32_t kept = static_cast<int32_t>(sizeLimit() * 0.1);
    // A limit of 25 keeps 2; a limit below 10 gives 0 and is raised to 1, so the newest entry is
    // passed over.
    if (kept == 0)
        kept = 1;
    auto chosen = list.end();
    int32_t position = 0;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (++position <= kept)
            continue;
        // With one kept, usages 1, 4, 2, 2 from the front lose the last entry: the first is
        // skipped, 2 beats 4, and the equal 2 behind it takes its place.
        if (chosen == list.end() || (*it)->usage <= (*chosen)->usage)
            chosen = it;
    }
    if (chosen == list.end())
        chosen = std::prev(list.end());
    // The entry is destroyed here, so a pointer to it got from Find earlier must not be used
    // afterwards.
    list.erase(chosen);
}

void MultiCache::Trim()
{
    EntryList& list = state().entries;
    while (!list.empty() && list.size() > static_cast<size_t>(sizeLimit()))
        Evict(EVICT_ANY);
}

bool MultiCache::Apply(uint32_t serial)
{
    CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
    if (!obj)
        return false;
    MultiCacheEntry* entry = Find(serial);
    if (!entry)
        return false;
    return BuildMultiFromRecords(obj, entry->components.data(), entry->components.size());
}

void MultiCache::AddComponent(uint32_t serial, const MultiComponentRecord& record)
{
    MultiCacheEntry* entry = Find(serial);
    if (!entry)
        return;
    entry->components.push_back(record);
    ++entry->revision;
}

void MultiCache::RemoveComponent(uint32_t serial, const MultiComponentRecord& record)
{
    MultiCacheEntry* entry = Find(serial);
    if (!entry)
        return;
    // A match needs all five fields equal, and of several equal records only the first goes. The
    // revision rises only when one was removed.
    auto it = std::find(entry->components.begin(), entry->components.end(), record);
    if (it == entry->components.end())
        return;
    entry->components.erase(it);
    ++entry->revision;
}

std::string MultiCache::FilePath()
{
    const LoginConfig::State& login = LoginConfig::state();
    if (login.ShardName.empty() || login.CharacterName.empty())
        return {};
    return PerCharacterPath(login.AccountName, login.ShardName, login.CharacterName, FILE_NAME);
}

// Works in two states: while pending is null a line is a design's header, otherwise it is the next
// component of that design. Text without a version line is read as the current format.
void MultiCache::LoadText(std::string_view text)
{
    while (!state().entries.empty())
        Evict(EVICT_ANY);
    std::unique_ptr<MultiCacheEntry> pending;
    int32_t index = -1;
    size_t skipped = 0;
    bool stopped = false; // an older version's line ends the reading
    ForEachLine(text, MAX_HOUSE_FILE_LINE, [&](const std::string& line) {
        // The callback has no way to break off ForEachLine, so the lines after an old version are
        // passed over here.
        if (stopped || line.find_first_not_of(" \t\r") == std::string::npos)
            return;
        long version = 0;
        if (parseVersion(line, version)) {
            if (version < FILE_VERSION)
                stopped = true;
            return;
        }
        if (!pending) {
            long f[7] = {0, 0, 0, 0, 0, 0, 1};
            const int n = ParseNumbers(line, f, 7);
            // A count no design message can carry is as malformed as one below 1.
            if (n == 0 || f[2] <= 0 || f[2] > MAX_COMPONENTS) {
                ++skipped;
                return;
            }
            // The count is bounded before this point because the constructor allocates that many
            // records at once.
            pending = std::make_unique<MultiCacheEntry>(static_cast<uint32_t>(f[0]),
                                                        static_cast<uint32_t>(f[1]), ClampToInt32(f[2]),
                                                        toInt16(f[3]), toInt16(f[4]), toInt16(f[5]));
            pending->usage = n >= 7 ? ClampToInt32(f[6]) : 1;
            index = -1;
            return;
        }
        long f[5] = {0, 0, 0, 0, 0};
        if (ParseNumbers(line, f, 5) == 0) {
            ++skipped;
            return;
        }
        // The index stays in bounds because a design leaves pending with its last record: a count
        // of 3 fills slots 0, 1 and 2, and the next line is a header again.
        MultiComponentRecord& r = pending->components[static_cast<size_t>(++index)];
        r = {static_cast<uint16_t>(f[0]), static_cast<uint16_t>(f[1]), toInt16(f[2]), toInt16(f[3]),
             toInt16(f[4])};
        if (index == pending->ComponentCount() - 1) {
            state().entries.push_back(std::move(pending));
            Trim();
        }
    });
    if (pending || skipped)
        VTReport::warning("MultiCache::Load: %zu malformed line(s) skipped%s.\n", skipped,
                          pending ? ", the last design ends early and is dropped" : "");
}

void MultiCache::Load()
{
    Clear();
    const std::string path = FilePath();
    if (path.empty())
        return;
    std::string text;
    if (!ReadWholeFile(UserPath(path), text))
        return;
    LoadText(text);
}

std::string MultiCache::SaveText()
{
    std::string out = " ver 5\n";
    char line[160];
    for (const auto& e : state().entries) {
        // The usage drops in memory too, so a design not looked up between saves sinks towards
        // eviction. The check keeps the decrement from overflowing.
        if (e->usage > INT32_MIN)
            --e->usage;
        std::snprintf(line, sizeof line, "%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\n", static_cast<long>(e->serial),
                      static_cast<long>(e->revision), static_cast<long>(e->ComponentCount()),
                      static_cast<long>(e->x), static_cast<long>(e->y), static_cast<long>(e->z),
                      static_cast<long>(e->usage));
        out += line;
        for (const MultiComponentRecord& r : e->components) {
            std::snprintf(line, sizeof line, "%ld\t%ld\t%ld\t%ld\t%ld\n", static_cast<long>(r.graphic),
                          static_cast<long>(r.hue), static_cast<long>(r.x), static_cast<long>(r.y),
                          static_cast<long>(r.z));
            out += line;
        }
    }
    return out;
}

bool MultiCache::Save()
{
    const std::string path = FilePath();
    if (path.empty())
        return false;
    const std::string full = UserPath(path);
    const size_t slash = full.rfind('/');
    // Runs before SaveText, so a failure here leaves the usages unlowered.
    if (slash != std::string::npos && !MakeFolders(full.substr(0, slash)))
        return false;
    // The old file stays whole until the new one is complete.
    return WriteFileAtomic(full, SaveText());
}
