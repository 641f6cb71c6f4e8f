#include "core/BusyLock.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {
std::mutex g_busyMutex;
bool g_busy = false;
} // namespace

bool BusyLock::TryAcquire()
{
    std::lock_guard<std::mutex> lock(g_busyMutex);
    if (g_busy)
        return false;
    g_busy = true;
    return true;
}

void BusyLock::Acquire()
{
    while (!TryAcquire())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void BusyLock::Release()
{
    std::lock_guard<std::mutex> lock(g_busyMutex);
    g_busy = false;
}

bool BusyLock::IsHeld()
{
    std::lock_guard<std::mutex> lock(g_busyMutex);
    return g_busy;
}
