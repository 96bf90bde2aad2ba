#include "platform/posix/signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "common/errors.h"

namespace tarm::posix {
namespace {

int pipeWriteFd = -1;
// Set after each byte goes into the pipe, so a look with nothing to take reads nothing:
// the waits run this look on every pass.
std::atomic<bool> pipeWritten{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// Every signal whose default would end the program ends it through the game's own
// ending instead, so the terminal is always given back.
constexpr int watched[] = {SIGWINCH, SIGCONT, SIGINT,    SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                           SIGALRM,  SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR};
struct sigaction previous[sizeof watched / sizeof watched[0]];
struct sigaction previousPipe;

// A crash cannot unwind: its handler puts the terminal back itself (only calls that are
// safe in a handler) and lets the signal do what it would have done.
constexpr int crashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
struct sigaction previousCrash[sizeof crashes / sizeof crashes[0]];
volatile sig_atomic_t rawFd = -1;
struct termios rawSaved;

extern "C" void onCrash(int signo) {
    int fd = rawFd;
    if (fd >= 0) {
        static const char leave[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
        (void)!::write(fd, leave, sizeof leave - 1);
        tcsetattr(fd, TCSANOW, &rawSaved);
    }
    signal(signo, SIG_DFL);
    raise(signo);
}

extern "C" void onSignal(int signo) {
    int saved = errno;
    unsigned char b = static_cast<unsigned char>(signo);
    if (pipeWriteFd >= 0) (void)!::write(pipeWriteFd, &b, 1);
    pipeWritten.store(true);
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
    struct sigaction crash {};
    crash.sa_handler = onCrash;
    sigemptyset(&crash.sa_mask);
    crash.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(crashes); ++i) sigaction(crashes[i], &crash, &previousCrash[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previousPipe);
}

SignalPipe::~SignalPipe() {
    for (std::size_t i = 0; i < std::size(watched); ++i) sigaction(watched[i], &previous[i], nullptr);
    for (std::size_t i = 0; i < std::size(crashes); ++i) sigaction(crashes[i], &previousCrash[i], nullptr);
    sigaction(SIGPIPE, &previousPipe, nullptr);
    pipeWriteFd = -1;
    ::close(fds_[0]);
    ::close(fds_[1]);
}

SignalEvents SignalPipe::take() {
    SignalEvents ev;
    ev.endSignal = endSignal_;
    // Cleared before the read: a signal from now on leaves the flag set again.
    if (!pipeWritten.exchange(false)) return ev;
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

void setCrashRestore(int fd, const struct termios* saved) {
    rawFd = -1;
    if (fd >= 0 && saved) {
        rawSaved = *saved;
        rawFd = fd;
    }
}

void resetSignalsForChild() {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int s : watched) sigaction(s, &dfl, nullptr);
    for (int s : crashes) sigaction(s, &dfl, nullptr);
    for (int s : {SIGPIPE, SIGQUIT, SIGTSTP, SIGTTOU, SIGTTIN}) sigaction(s, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

static_assert(SIGHUP == hangUpSignal, "the hang-up's number");

}  // namespace tarm::posix
