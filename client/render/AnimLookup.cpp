#include "render/AnimLookup.h"

#include "datafiles/CDHDCache.h"

#include <array>
#include <memory>
#include <unordered_map>

namespace render {

namespace {

// Enough for every group a busy screen draws; past it the kept groups start afresh.
constexpr size_t MAX_KEPT_GROUPS = 8192;

namespace animlookup {

// A group looked up lately, in front of the map: every layer of every mobile looks its group up
// each time it is drawn, and a map look-up missed the cache more often than not.
struct Recent {
    bool used = false;
    uint32_t key = 0;
    const AnimGroup* group = nullptr;
};

constexpr size_t RECENT_SLOTS = 256;

struct State {
    // Keyed by set << 24 | group; a null entry remembers a missing record.
    std::unordered_map<uint32_t, std::unique_ptr<AnimGroup>> groups;
    // Slot by the key's low bits; emptied whenever the map drops groups.
    std::array<Recent, RECENT_SLOTS> recent;
};

void ForgetRecent(State& s)
{
    s.recent.fill(Recent{});
}

State& state()
{
    static State s;
    return s;
}

} // namespace animlookup

} // namespace

const AnimGroup* GetAnimGroup(int group)
{
    if (group < 0 || group >= (1 << 24))
        return nullptr;
    animlookup::State& s = animlookup::state();
    const int set = CDHDCache::GetAnimFileSet();
    const uint32_t key = static_cast<uint32_t>(set) << 24 | static_cast<uint32_t>(group);
    animlookup::Recent& slot = s.recent[key % animlookup::RECENT_SLOTS];
    if (slot.used && slot.key == key)
        return slot.group;
    const auto remember = [&slot, key](const AnimGroup* group) {
        slot = animlookup::Recent{true, key, group};
        return group;
    };
    auto it = s.groups.find(key);
    if (it != s.groups.end())
        return remember(it->second.get());
    if (s.groups.size() >= MAX_KEPT_GROUPS) {
        s.groups.clear();
        animlookup::ForgetRecent(s);
    }
    int32_t length = 0, extra = 0;
    const uint8_t* data = CDHDCache::GetCacheItem(ANIM_INDEX_FILE, ANIM_DATA_FILE, group, &length, &extra);
    std::unique_ptr<AnimGroup> kept;
    if (data && length > 0) {
        // A record without frames is kept: its frames are past its end, not missing.
        auto checked = std::make_unique<AnimGroup>();
        if (AnimGroup::Validate(data, static_cast<size_t>(length), *checked, group))
            kept = std::move(checked);
    }
    return remember(s.groups.emplace(key, std::move(kept)).first->second.get());
}

void ForgetAllAnimGroups()
{
    animlookup::State& s = animlookup::state();
    s.groups.clear();
    animlookup::ForgetRecent(s);
}

} // namespace render
