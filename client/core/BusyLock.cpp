#include "core/BusyLock.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {

struct State {
    std::mutex mutex;
    bool busy = false;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

bool BusyLock::TryAcquire()
{
    State& s = state();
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

void BusyLock::Release()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.busy = false;
}

bool BusyLock::IsHeld()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.busy;
}
