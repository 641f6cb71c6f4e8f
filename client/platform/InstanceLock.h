// Single-instance slots: lock files in the user folder held with flock for the life of the
// process. The first free of the slots gives the instance index (it numbers the log and cache
// files); when every slot is taken, another start is refused. A running client also holds a lock
// for as long as its main window exists, which tells a later start that a copy is up and showing.
// The kernel drops a lock when its holder ends, so a crashed client never blocks the next start.
#pragma once

#include <string>

namespace platform {

constexpr const char* CLIENT_LOCK_NAME = "VtClientApp";
constexpr const char* PATCHER_LOCK_NAME = "VtPatchApp";
constexpr const char* WINDOW_LOCK_NAME = "VtClientWindow";

class InstanceLock {
public:
    // One client runs at a time; a start refused beside it logs under the next index.
    static constexpr int SLOT_COUNT = 1;

    InstanceLock() = default;
    ~InstanceLock() { release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the first free slot "<name><slot>.lock" in the folder. False when all are held or
    // a lock file cannot be opened (the reason is in lastError).
    bool acquire(const std::string& folder, const std::string& name = CLIENT_LOCK_NAME);
    // Takes the one lock file "<name>.lock" in the folder, the one isHeld asks about. False when
    // another holder has it or the file cannot be opened.
    bool hold(const std::string& folder, const std::string& name);
    void release();

    // The slot held, -1 when none.
    int index() const { return m_index; }
    // After a failed acquire: true when every slot was held by others (rather than an error).
    bool slotsFull() const { return m_slotsFull; }
    const std::string& lastError() const { return m_error; }

    // Whether another holder has the lock file "<name>.lock" in the folder (the patcher's).
    static bool isHeld(const std::string& folder, const std::string& name);

private:
    int m_fd = -1;
    int m_index = -1;
    bool m_slotsFull = false;
    std::string m_error;
};

} // namespace platform
