// PartyRoster: the up to ten members of the player's party (entry 0 the leader), the pending
// inviter, the loot permission and whether the player leads. The party messages keep it in the
// world-message state; the windows read and change it only through here.
#pragma once

#include <cstdint>
#include <string>

namespace PartyRoster {

constexpr int SIZE = 10;

bool IsMember(uint32_t serial);
// The entry of a row (0-9), 0 and empty for a row out of range.
uint32_t Serial(int row);
std::string Name(int row);
// Empties one row.
void Remove(int row);
// Every entry empty (a new party list, logout, the main menu).
void Clear();
bool PlayerLeads();
uint8_t LootPermission();
void SetLootPermission(uint8_t permission);
// Whether the player's own serial is one of the entries.
bool PlayerInParty();

} // namespace PartyRoster
