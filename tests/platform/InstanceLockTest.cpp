/*
 * Checks how lock files in a folder give clients numbered slots and let one process see a lock
 * that another holds. Each test gets its own temporary folder from TempDirTest and passes it to
 * acquire(), which picks a slot, or to hold() and isHeld(), which work on a lock by name. Locks
 * end through release(), by closing the descriptor or with the process, and the tests go through
 * each of these ways.
 */
#include "TempDir.h"

#include "platform/InstanceLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

class InstanceLockTest : public TempDirTest {};

TEST_F(InstanceLockTest, OneSlotThenRefusalAndReleaseOnClose)
{
    InstanceLock first, second;
    ASSERT_TRUE(first.acquire(dir.string()));
    EXPECT_EQ(first.index(), 0);
    EXPECT_FALSE(second.acquire(dir.string()));
    EXPECT_EQ(second.index(), -1);
    // slotsFull() separates "all slots taken" from a folder that can't be used, where acquire()
    // also fails with index -1.
    EXPECT_TRUE(second.slotsFull());

    // The slot frees up: the next client gets index 0 again.
    first.release();
    ASSERT_TRUE(second.acquire(dir.string()));
    EXPECT_EQ(second.index(), 0);
    {
        InstanceLock scoped;
        EXPECT_FALSE(scoped.acquire(dir.string()));
    }
}

TEST_F(InstanceLockTest, AHeldNamedLockIsSeenUntilReleased)
{
    InstanceLock window, other;
    EXPECT_FALSE(InstanceLock::isHeld(dir.string(), WINDOW_LOCK_NAME));
    ASSERT_TRUE(window.hold(dir.string(), WINDOW_LOCK_NAME));
    EXPECT_TRUE(InstanceLock::isHeld(dir.string(), WINDOW_LOCK_NAME));
    EXPECT_FALSE(other.hold(dir.string(), WINDOW_LOCK_NAME));
    window.release();
    EXPECT_FALSE(InstanceLock::isHeld(dir.string(), WINDOW_LOCK_NAME));
    EXPECT_TRUE(other.hold(dir.string(), WINDOW_LOCK_NAME));
}

TEST_F(InstanceLockTest, LockOfAnEndedProcessIsFree)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock held;
        // _exit() runs no destructors, so the lock is still held when the child ends and only the
        // kernel can free it. Status 0 means that the child really had slot 0.
        _exit(held.acquire(dir.string()) && held.index() == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    InstanceLock lock;
    ASSERT_TRUE(lock.acquire(dir.string()));
    EXPECT_EQ(lock.index(), 0);
}

TEST_F(InstanceLockTest, UnwritableFolderIsAnErrorNotASlot)
{
    InstanceLock lock;
    EXPECT_FALSE(lock.acquire(path("no/such/folder")));
    EXPECT_EQ(lock.index(), -1);
    EXPECT_FALSE(lock.slotsFull());
    EXPECT_NE(lock.lastError().find("No such file"), std::string::npos);
}

TEST_F(InstanceLockTest, PatcherLockIsSeenWhileHeld)
{
    EXPECT_FALSE(InstanceLock::isHeld(dir.string(), PATCHER_LOCK_NAME));
    const std::string file = path(std::string(PATCHER_LOCK_NAME) + ".lock");
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(InstanceLock::isHeld(dir.string(), PATCHER_LOCK_NAME)) << "a file alone is no lock";
    // The lock goes with the open descriptor: after the close below the file still exists, yet
    // isHeld() must say no.
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(InstanceLock::isHeld(dir.string(), PATCHER_LOCK_NAME));
    ::close(fd);
    EXPECT_FALSE(InstanceLock::isHeld(dir.string(), PATCHER_LOCK_NAME));
}

} // namespace
