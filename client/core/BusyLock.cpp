/*
 * Keeps one process-wide busy flag that is read and changed under a mutex. The mutex is held only
 * for that moment, while the flag stays set from a successful TryAcquire until Release; Acquire
 * polls TryAcquire.
 */
#include "core/BusyLock.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {

namespace busylock {

struct State {
    std::mutex mutex;
    bool busy = false;
};

State& state()
{
    static State s;
    return s;
}

} // namespace busylock

} // namespace

bool BusyLock::TryAcquire()
{
    busylock::State& s = busylock::state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.busy)
        return false;
    s.busy = true;
    return true;
}

void BusyLock::Acquire()
{
    while (!TryAcquire())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Clears the flag whoever set it: no owner is recorded, so only the holder may call this.
void BusyLock::Release()
{
    busylock::State& s = busylock::state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.busy = false;
}

bool BusyLock::IsHeld()
{
    busylock::State& s = busylock::state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.busy;
}
