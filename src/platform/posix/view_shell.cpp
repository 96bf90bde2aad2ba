#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "common/errors.h"
#include "platform/posix/monotonic.h"
#include "platform/posix/signals.h"
#include "platform/posix/view.h"

namespace tarm::posix {
namespace {

bool reaped(pid_t pid) {
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    return r == pid || (r < 0 && errno == ECHILD);
}

// Waits until the shell ends. A hang-up or an ending signal meanwhile (the BBS taking
// the node back) ends the shell too, so it cannot hold the node.
void waitForShell(pid_t pid, int wakeFd, const std::function<bool()>& endRequested) {
    int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    bool ending = false;
    double killAt = 0;
    while (!reaped(pid)) {
        struct pollfd fds[2] = {{pidFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        // Without a pidfd (an old kernel) the wait looks again each second.
        int timeout = pidFd >= 0 ? -1 : 1000;
        if (ending) timeout = 200;
        ::poll(fds, ending ? 1 : 2, timeout);
        if (!ending && (fds[1].revents & POLLIN) && endRequested && endRequested()) {
            ending = true;
            killAt = monotonicSeconds() + 2;
            ::kill(pid, SIGHUP);
            ::kill(pid, SIGCONT);
        }
        if (ending && monotonicSeconds() > killAt) ::kill(pid, SIGKILL);
    }
    if (pidFd >= 0) ::close(pidFd);
}

}  // namespace

void View::runShell(const std::string& shellPath, int wakeFd, const std::function<bool()>& endRequested) {
    if (lost_ || kind_ != Kind::terminal || shellPath.empty()) return;
    // Not an ending: the terminal may take its time with the last frame.
    leaveRaw(1.0);
    // As system() does: the sysop's ^C belongs to the shell, not to us.
    struct sigaction ignore {}, oldInt {}, oldQuit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    pid_t pid = fork();
    if (pid == 0) {
        resetSignalsForChild();
        execl(shellPath.c_str(), shellPath.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int forkErrno = errno;
    if (pid > 0) waitForShell(pid, wakeFd, endRequested);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    // A job-control shell may have kept the terminal's foreground for itself.
    struct sigaction oldTtou {};
    sigaction(SIGTTOU, &ignore, &oldTtou);
    tcsetpgrp(inFd_, getpgrp());
    sigaction(SIGTTOU, &oldTtou, nullptr);
    measure();
    enterRaw();
    if (pid < 0) throwErrno(forkErrno, "shell");
}

}  // namespace tarm::posix
