/*
 * Keeps the serials in one function-local static table where 0 marks a free slot, so serial 0 is
 * never stored or found. Take tries free or matching slots before it pushes another serial out.
 * Nothing is sent from here: callers read the returned slot and `reused`, then tell the server and
 * close windows themselves.
 */
#include "windows/StatusBarSlots.h"

namespace StatusBarSlots {

State& state()
{
    static State s;
    return s;
}

int Find(uint32_t serial)
{
    if (serial == 0)
        return -1;
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (state().serials[i] == serial)
            return i;
    return -1;
}

bool Contains(uint32_t serial)
{
    return Find(serial) >= 0;
}

int Take(uint32_t serial, bool party, ReusableTest reusable, uint32_t& reused)
{
    reused = 0;
    if (serial == 0)
        return -1;
    uint32_t* serials = state().serials;
    const int first = party ? 0 : PARTY_SLOTS;
    const int end = first + PARTY_SLOTS;
    for (int i = first; i < end; ++i) {
        if (serials[i] == 0 || serials[i] == serial) {
            serials[i] = serial;
            return i;
        }
    }
    for (int i = first; i < end; ++i) {
        if (reusable && reusable(serials[i])) {
            reused = serials[i];
            serials[i] = serial;
            return i;
        }
    }
    return -1;
}

bool MoveToPartySlot(uint32_t serial)
{
    uint32_t* serials = state().serials;
    const int at = Find(serial);
    // Find's -1 passes this test too, so an absent serial and one already in 0-9 both answer
    // false.
    if (at < PARTY_SLOTS)
        return false;
    for (int i = 0; i < PARTY_SLOTS; ++i) {
        if (serials[i] == 0) {
            serials[i] = serial;
            serials[at] = 0;
            return true;
        }
    }
    return false;
}

void Free(uint32_t serial)
{
    if (serial == 0)
        return;
    for (uint32_t& s : state().serials)
        if (s == serial)
            s = 0;
}

void Clear()
{
    state() = State{};
}

} // namespace StatusBarSlots
