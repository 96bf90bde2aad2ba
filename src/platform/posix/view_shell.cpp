#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "common/errors.h"
#include "platform/posix/signals.h"
#include "platform/posix/view.h"

namespace tarm::posix {

void View::runShell(const std::string& shellPath) {
    if (lost_ || kind_ != Kind::terminal || shellPath.empty()) return;
    leaveRaw();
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
    if (pid > 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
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
