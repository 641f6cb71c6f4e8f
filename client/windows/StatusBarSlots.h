// StatusBarSlots: the twenty serials whose status the client follows. Slots 0-9 serve the player's
// party, 10-19 every other mobile; a serial stays while a status window or a target bar of it is
// open, and the server is told to stop sending its status when both are gone. The table decides
// only which slot a serial takes; the windows act on what it answers.
#pragma once

#include <cstdint>

namespace StatusBarSlots {

constexpr int SLOT_COUNT = 20;
constexpr int PARTY_SLOTS = 10;

struct State {
    uint32_t serials[SLOT_COUNT] = {};
};
State& state();

// Whether a serial in the table may be pushed out for another (it has no target bar).
using ReusableTest = bool (*)(uint32_t serial);

// The slot of a serial, -1 when it holds none.
int Find(uint32_t serial);
bool Contains(uint32_t serial);

// Takes a slot for a serial in its range (0-9 for party members, 10-19 for the rest): the first
// that is free or already holds it; else the first of the range whose serial passes `reusable`,
// whose old serial is handed back in `reused` (0 when nothing was pushed out). -1 when no slot
// could be had.
int Take(uint32_t serial, bool party, ReusableTest reusable, uint32_t& reused);
// A party member that sits in 10-19 moves to the first free slot 0-9; false when it is not there
// or 0-9 are full.
bool MoveToPartySlot(uint32_t serial);
// Frees every slot that holds the serial.
void Free(uint32_t serial);
void Clear();

} // namespace StatusBarSlots
