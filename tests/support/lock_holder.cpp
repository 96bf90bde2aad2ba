/*
 * Holds a lock file with flock so that a program under test meets a lock that is taken. An flock
 * lock belongs to one open of the file, so a separate open conflicts even within the same process.
 * LockHolderProcess takes the lock in a forked child and uses two pipes: one tells the parent that
 * the lock is held, the other tells the child to end.
 */
#include "support/lock_holder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace tarm::test {

namespace {

int openLockFile(const std::string& lockName) { return ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644); }

}  // namespace

LockHolder::LockHolder(const std::string& lockName) : fd_(openLockFile(lockName)) {
    // A lock that is already taken closes the descriptor at once, so holding() is false.
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) letGo();
}

LockHolder::~LockHolder() { letGo(); }

void LockHolder::letGo() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

LockHolderProcess::LockHolderProcess(const std::string& lockName, double safetySeconds) {
    int ready[2], release[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(release) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        const int fd = openLockFile(lockName);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
        const char c = 'L';
        if (::write(ready[1], &c, 1) != 1) ::_exit(1);
        // Nothing is ever written to this pipe: closing its other end wakes the poll. The kernel
        // drops the lock when the child exits.
        struct pollfd p {release[0], POLLIN, 0};
        while (::poll(&p, 1, static_cast<int>(safetySeconds * 1000)) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char c = 0;
    ssize_t n;
    // Waits for the child's byte. If the child exits without writing, the read returns 0, because
    // the parent has closed its own copy of the write end.
    while ((n = ::read(ready[0], &c, 1)) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    pid_ = pid;
    if (pid < 0 || n != 1) letGo();
}

LockHolderProcess::~LockHolderProcess() { letGo(); }

void LockHolderProcess::letGo() {
    // The pipe is closed before waitpid; the other way round, the wait would last until the
    // child's time limit.
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (pid_ > 0)
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    pid_ = -1;
}

bool lockIsFree(const std::string& lockName) {
    const int fd = openLockFile(lockName);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

}  // namespace tarm::test
