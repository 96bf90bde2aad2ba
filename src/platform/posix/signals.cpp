#include "platform/posix/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "common/errors.h"

namespace tarm::posix {
namespace {

int pipeWriteFd = -1;
constexpr int watched[] = {SIGWINCH, SIGCONT, SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[sizeof watched / sizeof watched[0]];
struct sigaction previousPipe;

extern "C" void onSignal(int signo) {
    int saved = errno;
    unsigned char b = static_cast<unsigned char>(signo);
    if (pipeWriteFd >= 0) (void)!::write(pipeWriteFd, &b, 1);
    errno = saved;
}

}  // namespace

SignalPipe::SignalPipe() {
    if (::pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) throwErrno(errno, "signal pipe");
    pipeWriteFd = fds_[1];
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // Restarted system calls keep file I/O free of EINTR; poll and nanosleep still wake.
    sa.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(watched); ++i) sigaction(watched[i], &sa, &previous[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previousPipe);
}

SignalPipe::~SignalPipe() {
    for (std::size_t i = 0; i < std::size(watched); ++i) sigaction(watched[i], &previous[i], nullptr);
    sigaction(SIGPIPE, &previousPipe, nullptr);
    pipeWriteFd = -1;
    ::close(fds_[0]);
    ::close(fds_[1]);
}

SignalEvents SignalPipe::take() {
    SignalEvents ev;
    unsigned char buf[64];
    for (;;) {
        ssize_t n = ::read(fds_[0], buf, sizeof buf);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            int s = buf[i];
            if (s == SIGWINCH) ev.resized = true;
            else if (s == SIGCONT) ev.continued = true;
            else if (!endSignal_) endSignal_ = s;
        }
    }
    ev.endSignal = endSignal_;
    return ev;
}

void resetSignalsForChild() {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int s : watched) sigaction(s, &dfl, nullptr);
    for (int s : {SIGPIPE, SIGQUIT, SIGTSTP, SIGTTOU, SIGTTIN}) sigaction(s, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace tarm::posix
