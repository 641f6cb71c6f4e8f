// The busy lock shared by the cursor timer and the sound code: a flag under a mutex. The sound
// side waits for it with 1 ms back-off; the cursor timer only tries it and skips its tick when
// the flag is held, so it never stalls behind a long sound refill.
#pragma once

class BusyLock {
public:
    // Waits (1 ms sleeps) until the flag is free, then holds it.
    static void Acquire();
    // Holds the flag when it is free; false at once otherwise.
    static bool TryAcquire();
    static void Release();
    static bool IsHeld();
};

// Holds the busy flag for a scope when it could be taken.
class BusyLockTry {
public:
    BusyLockTry() : m_held(BusyLock::TryAcquire()) {}
    ~BusyLockTry()
    {
        if (m_held)
            BusyLock::Release();
    }
    BusyLockTry(const BusyLockTry&) = delete;
    BusyLockTry& operator=(const BusyLockTry&) = delete;
    bool held() const { return m_held; }

private:
    bool m_held;
};
