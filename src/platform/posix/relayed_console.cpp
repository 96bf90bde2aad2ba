/*
 * Switches a terminal to unechoed, unbuffered input and searches what arrives there for a cursor
 * position report. The constructor saves the settings first, and changed_ records whether the
 * switch took; without it neither the search nor the destructor touches the terminal. The search
 * drains input first and sleeps in poll only when a read brings nothing.
 */
#include "platform/posix/relayed_console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <string>

#include "platform/charset_probe.h"
#include "platform/posix/monotonic.h"

namespace tarm::posix {

RelayedConsole::RelayedConsole(int fd) : fd_(fd) {
    if (::tcgetattr(fd_, &saved_) != 0) return;
    struct termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG);
    // With both at 0 a read returns at once even when nothing was typed; poll does the waiting.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    changed_ = ::tcsetattr(fd_, TCSANOW, &raw) == 0;
}

RelayedConsole::~RelayedConsole() {
    // What came meanwhile stays out of the sysop's shell when the game is over.
    if (changed_) ::tcsetattr(fd_, TCSAFLUSH, &saved_);
}

bool RelayedConsole::sawPositionReport(double seconds) {
    if (!changed_) return false;
    PositionReport report;
    std::string typed;
    const double deadline = monotonicSeconds() + seconds;
    for (;;) {
        char bytes[256];
        ssize_t n = ::read(fd_, bytes, sizeof bytes);
        if (n > 0) {
            report.feed(std::string_view(bytes, static_cast<std::size_t>(n)), typed);
            typed.clear();
            if (report.answer()) return true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const double left = deadline - monotonicSeconds();
        if (left <= 0) return false;
        struct pollfd p = {fd_, POLLIN, 0};
        // Rounded up: 0.4 ms left waits 1 ms instead of spinning on a zero timeout.
        if (::poll(&p, 1, static_cast<int>(std::ceil(left * 1000))) < 0 && errno != EINTR) return false;
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
    }
}

}  // namespace tarm::posix
