/*
 * Gives the windows row-checked access to party data that lives in the world-message state, so
 * nothing is stored here; a row outside 0 to SIZE - 1 reads as 0 or an empty string, and Remove
 * ignores it.
 */
#include "windows/PartyRoster.h"

#include "net/WorldHandlerUtil.h"
#include "net/WorldMessages.h"

namespace PartyRoster {

bool IsMember(uint32_t serial)
{
    return WorldMessages::PartyIndexOf(serial) >= 0;
}

uint32_t Serial(int row)
{
    return row >= 0 && row < SIZE ? WorldMessages::state().party[row].serial : 0;
}

std::string Name(int row)
{
    return row >= 0 && row < SIZE ? WorldMessages::state().party[row].name : std::string();
}

void Remove(int row)
{
    if (row >= 0 && row < SIZE)
        WorldMessages::state().party[row] = WorldMessages::PartyMember{};
}

void Clear()
{
    WorldMessages::ClearParty();
}

bool PlayerLeads()
{
    return WorldMessages::state().playerLeads;
}

uint8_t LootPermission()
{
    return WorldMessages::state().lootPermission;
}

void SetLootPermission(uint8_t permission)
{
    WorldMessages::state().lootPermission = permission;
}

bool PlayerInParty()
{
    // Remove leaves its gap open, so a row with serial 0 is skipped and does not end the search.
    for (int i = 0; i < SIZE; ++i)
        if (const uint32_t s = Serial(i); s != 0 && worldmsg::IsPlayerSerial(s))
            return true;
    return false;
}

} // namespace PartyRoster
