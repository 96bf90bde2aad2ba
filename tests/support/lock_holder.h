#pragma once
#include <sys/types.h>

#include <string>

namespace tarm::test {

// Another node holding a lock file: through a descriptor of its own in this process.
class LockHolder {
public:
    explicit LockHolder(const std::string& lockName);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool holding() const { return fd_ >= 0; }
    void letGo();

private:
    int fd_ = -1;
};

// Another node holding a lock file from a process of its own, until it is let go or at
// most `safetySeconds` have passed (so a program that waits for it blocks, not hangs).
class LockHolderProcess {
public:
    explicit LockHolderProcess(const std::string& lockName, double safetySeconds = 10);
    ~LockHolderProcess();
    LockHolderProcess(const LockHolderProcess&) = delete;
    LockHolderProcess& operator=(const LockHolderProcess&) = delete;
    bool holding() const { return pid_ > 0; }
    void letGo();

private:
    pid_t pid_ = -1;
    int release_ = -1;
};

// Could another node take the lock just now?
bool lockIsFree(const std::string& lockName);

}  // namespace tarm::test
