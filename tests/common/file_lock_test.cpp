/*
 * Checks that a FileLock taken with tryLock shuts out other holders, in this process or another,
 * and is let go when its owner is destroyed. Each test works on one relative lock name inside its
 * own temporary folder, so runs do not meet each other's locks.
 */
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "common/files.h"
#include "support/harness.h"
#include "support/lock_holder.h"

namespace tarm {
namespace {

constexpr const char* lockName = "TARMADE.LCK";

bool freeForOthers() { return test::lockIsFree(lockName); }

TEST(FileLock, TryLockTakesAFreeLockAndRefusesAHeldOneAtOnce) {
    test::TempDir dir;
    {
        test::LockHolder other(lockName);
        ASSERT_TRUE(other.holding());
        EXPECT_FALSE(FileLock::tryLock(lockName).has_value());
        other.letGo();
        std::optional<FileLock> mine = FileLock::tryLock(lockName);
        ASSERT_TRUE(mine.has_value());
        EXPECT_FALSE(freeForOthers());
        // A second try is refused even in the process that already holds the lock, so a caller
        // must keep the first object.
        EXPECT_FALSE(FileLock::tryLock(lockName).has_value());
    }
    EXPECT_TRUE(freeForOthers());
}

TEST(FileLock, AMovedLockIsHeldOnceAndLetGoOnce) {
    test::TempDir dir;
    std::optional<FileLock> first = FileLock::tryLock(lockName);
    ASSERT_TRUE(first.has_value());
    {
        FileLock moved(std::move(*first));
        // Only `moved` owns the lock now, and it lets go at the end of this block.
        first.reset();  // the emptied object must not let go of the lock
        EXPECT_FALSE(freeForOthers());
    }
    EXPECT_TRUE(freeForOthers());
}

TEST(FileLock, TryLockRefusesALockHeldByAnotherProcess) {
    test::TempDir dir;
    test::LockHolderProcess other(lockName);
    ASSERT_TRUE(other.holding());
    EXPECT_FALSE(FileLock::tryLock(lockName).has_value());
    other.letGo();
    EXPECT_TRUE(FileLock::tryLock(lockName).has_value());
}

}  // namespace
}  // namespace tarm
