#include "world/FeatureFlags.h"

#include "datafiles/CDHDCache.h"

namespace {

uint32_t g_mask = 0;

} // namespace

void ClientFeatureFlags::SetFromCharList(uint32_t flags)
{
    charListBit0 = (flags & 0x01) ? 1 : 0;
    notorietyQueries = (flags & 0x04) ? 1 : 0;
    contextMenus = (flags & 0x08) ? 1 : 0;
    singleCharacter = (flags & 0x10) ? 1 : 0;
    itemProperties = (flags & 0x20) ? 1 : 0;
}

void ClientFeatureFlags::SetMask(uint32_t mask)
{
    g_mask = mask;
}

uint32_t ClientFeatureFlags::MaskFromMessage(uint16_t value)
{
    if (value & 0x8000)
        return value & 0x7FFFu;
    return ((value & 0x01) ? 2u : 0u) + ((value & 0x02) ? 8u : 0u);
}

uint32_t ClientFeatureFlags::GetMask()
{
    return g_mask;
}

bool ClientFeatureFlags::Test(uint32_t bits)
{
    return (g_mask & bits) != 0;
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
    g_mask = 0;
}
