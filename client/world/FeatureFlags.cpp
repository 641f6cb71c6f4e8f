/*
 * Holds what the server's messages switched on and answers feature questions from it. The
 * character list sets five separate switches, the feature message a mask, and neither touches the
 * other.
 */
#include "world/FeatureFlags.h"

#include "config/ConfigOptions.h"
#include "datafiles/CDHDCache.h"

#include <algorithm>
#include <iterator>

ClientFeatureFlags::State& ClientFeatureFlags::state()
{
    static State s;
    return s;
}

void ClientFeatureFlags::SetFromCharList(uint32_t flags)
{
    State& s = state();
    // All five switches are rewritten on each call, so a bit missing from the new word turns its
    // feature off.
    s.charListBit0 = (flags & 0x01) ? 1 : 0;
    s.notorietyQueries = (flags & 0x04) ? 1 : 0;
    s.contextMenus = (flags & 0x08) ? 1 : 0;
    s.singleCharacter = (flags & 0x10) ? 1 : 0;
    s.itemProperties = (flags & 0x20) ? 1 : 0;
}

bool ClientFeatureFlags::ItemPropertiesOn()
{
    const auto& address = Options::state().EditServerAddress;
    return state().itemProperties ||
           std::any_of(std::begin(address), std::end(address), [](uint8_t b) { return b != 0; });
}

void ClientFeatureFlags::SetMask(uint32_t mask)
{
    state().mask = mask;
}

uint32_t ClientFeatureFlags::MaskFromMessage(uint16_t value)
{
    // With the top bit set, the low 15 bits are the mask itself: 0x8018 gives 0x18. Otherwise two
    // bits are translated: 3 gives 2 + 8 = 10.
    if (value & 0x8000)
        return value & 0x7FFFu;
    return ((value & 0x01) ? 2u : 0u) + ((value & 0x02) ? 8u : 0u);
}

uint32_t ClientFeatureFlags::GetMask()
{
    return state().mask;
}

bool ClientFeatureFlags::Test(uint32_t bits)
{
    // One matching bit is enough; not all of them need be set.
    return (state().mask & bits) != 0;
}

bool ClientFeatureFlags::HasAnimSet(int kind)
{
    switch (kind) {
    case 1:
        return CDHDCache::IsFound(32) && CDHDCache::IsFound(33) && Test(0x08);
    case 2:
        return CDHDCache::IsFound(34) && CDHDCache::IsFound(35) && Test(0x10);
    default:
        return false;
    }
}

void ClientFeatureFlags::Reset()
{
    SetFromCharList(0);
    state().mask = 0;
}
