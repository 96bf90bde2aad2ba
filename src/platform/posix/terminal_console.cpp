#include "platform/posix/terminal_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>

#include "common/errors.h"
#include "platform/posix/cp437.h"
#include "platform/posix/signals.h"

namespace tarm::posix {
namespace {

// A sequence's next byte comes at once from a terminal; a person cannot type that fast.
constexpr double escapeWait = 0.05;
constexpr uint64_t mostBellsAtOnce = 8;

const char enterScreen[] = "\x1b[?1049h\x1b[?7l";
const char leaveScreen[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// The console whose terminal the backstops give back.
TerminalConsole* activeConsole = nullptr;
std::terminate_handler previousTerminate = nullptr;

double monotonicSeconds() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

TerminalConsole::TerminalConsole(int inFd, int outFd) : inFd_(inFd), outFd_(outFd) {
    if (!isatty(inFd_) || !isatty(outFd_) || tcgetattr(inFd_, &saved_) != 0) return;
    terminal_ = keyboard_ = true;
    measure();
    enterRaw();
    if (!activeConsole) {
        activeConsole = this;
        previousTerminate = std::set_terminate(terminateBackstop);
        static bool atExitSet = false;
        if (!atExitSet) std::atexit([] { if (activeConsole) activeConsole->restore(); });
        atExitSet = true;
    }
}

TerminalConsole::~TerminalConsole() {
    restore();
    if (activeConsole == this) {
        activeConsole = nullptr;
        std::set_terminate(previousTerminate);
    }
}

void TerminalConsole::terminateBackstop() {
    if (activeConsole) activeConsole->restore();
    if (previousTerminate) previousTerminate();
    std::abort();
}

void TerminalConsole::enterRaw() {
    struct termios raw = saved_;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    // No ISIG: ^C and ^Z arrive as keys, so the terminal is never left raw by a stop.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    // Reads return at once, with what has arrived or nothing.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(inFd_, TCSANOW, &raw);
    raw_ = true;
    writeAll(enterScreen);
    shownValid_ = false;
}

void TerminalConsole::leaveRaw() {
    if (!raw_) return;
    writeAll(leaveScreen);
    tcsetattr(inFd_, TCSANOW, &saved_);
    raw_ = false;
}

void TerminalConsole::measure() {
    struct winsize ws {};
    if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        size_.rows = ws.ws_row;
        size_.cols = ws.ws_col;
    } else {
        size_ = TerminalSize{};
    }
}

void TerminalConsole::writeAll(const std::string& bytes) {
    std::size_t done = 0;
    while (terminal_ && done < bytes.size()) {
        ssize_t n = ::write(outFd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            struct pollfd p {outFd_, POLLOUT, 0};
            ::poll(&p, 1, 1000);
        } else if (n < 0 && errno != EINTR) {
            lost();  // the local screen is gone; the game goes on without it
        }
    }
}

void TerminalConsole::present() {
    if (!terminal_ || !raw_) return;
    if (shownValid_ && model_.version() == shownVersion_ && model_.bells() == shownBells_) return;
    Frame next = Frame::of(model_);
    std::string out = renderFrame(shownValid_ ? &shown_ : nullptr, next, size_);
    uint64_t rung = model_.bells() - shownBells_;
    out.append(static_cast<std::size_t>(std::min(rung, mostBellsAtOnce)), '\a');
    shown_ = next;
    shownValid_ = true;
    shownVersion_ = model_.version();
    shownBells_ = model_.bells();
    writeAll(out);
}

void TerminalConsole::pump() {
    char buf[256];
    while (keyboard_) {
        ssize_t n = ::read(inFd_, buf, sizeof buf);
        if (n > 0) {
            decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
            lastByteAt_ = monotonicSeconds();
        } else if (n == 0 || errno == EAGAIN) {
            break;
        } else if (errno != EINTR) {
            lost();
        }
    }
    if (decoder_.pending() && monotonicSeconds() - lastByteAt_ >= escapeWait - 0.001) decoder_.timeout();
}

bool TerminalConsole::keyReady() {
    pump();
    return decoder_.hasKey();
}

std::string TerminalConsole::readKey() {
    pump();
    return decoder_.takeKey();
}

int TerminalConsole::escapeWaitMs() const {
    if (!decoder_.pending()) return -1;
    double left = escapeWait - (monotonicSeconds() - lastByteAt_);
    return std::max(0, static_cast<int>(left * 1000 + 0.999));
}

void TerminalConsole::lost() {
    keyboard_ = false;
    terminal_ = false;
    raw_ = false;
}

void TerminalConsole::resized() {
    measure();
    shownValid_ = false;
    present();
}

void TerminalConsole::continued() {
    if (!terminal_) return;
    raw_ = false;
    enterRaw();
    present();
}

std::string TerminalConsole::finalText() const {
    int last = 0;
    for (int r = 1; r <= ScreenModel::textRows; ++r)
        if (model_.rowText(r).find_first_not_of(' ') != std::string::npos) last = r;
    std::string out;
    for (int r = 1; r <= last; ++r) {
        std::string row = model_.rowText(r);
        row.erase(row.find_last_not_of(' ') + 1);
        for (char c : row) out += glyphUtf8(static_cast<uint8_t>(c));
        out += "\r\n";
    }
    return out;
}

void TerminalConsole::restore() {
    if (!terminal_) return;
    present();
    leaveRaw();
    writeAll(finalText());
    terminal_ = keyboard_ = false;
}

void TerminalConsole::runShell() {
    if (!terminal_) return;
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
        const char* shell = std::getenv("SHELL");
        if (shell && *shell) execl(shell, shell, static_cast<char*>(nullptr));
        execl("/bin/sh", "sh", static_cast<char*>(nullptr));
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
    present();
    if (pid < 0) throwErrno(forkErrno, "shell");
}

}  // namespace tarm::posix
