#include "platform/posix/posix_platform.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>

#include "common/errors.h"

extern char** environ;

namespace tarm::posix {
namespace {
constexpr double longestIdle = 1.0;
}

std::vector<std::string> PosixPlatform::environment() {
    std::vector<std::string> strings;
    for (char** e = environ; e && *e; ++e) strings.emplace_back(*e);
    return strings;
}

PosixPlatform::PosixPlatform(int inFd, int outFd) : console_(inFd, outFd) {
    clock_.onWake = [this] { handleSignals(); };
}

CallerChannel& PosixPlatform::openChannel(const LineRequest& request) {
    throw GameError{err::deviceUnavailable, "no line driver for " + request.portName};
}

void PosixPlatform::handleSignals() {
    SignalEvents ev = signals_.take();
    if (ev.endSignal) {
        console_.restore();
        throw ProgramEnd{128 + ev.endSignal};
    }
    if (ev.continued) console_.continued();
    if (ev.resized) console_.resized();
}

void PosixPlatform::idle(double maxSeconds) {
    handleSignals();
    console_.present();
    if (console_.keyReady()) return;

    struct pollfd fds[3];
    nfds_t n = 0;
    fds[n++] = {signals_.readFd(), POLLIN, 0};
    int keyboard = console_.keyboardFd();
    if (keyboard >= 0) fds[n++] = {keyboard, POLLIN, 0};
    int line = channel_ ? channel_->pollFd() : -1;
    if (line >= 0) fds[n++] = {line, POLLIN, 0};

    double wait = std::clamp(std::isnan(maxSeconds) ? 0.0 : maxSeconds, 0.0, longestIdle);
    int timeoutMs = static_cast<int>(std::ceil(wait * 1000));
    if (int esc = console_.escapeWaitMs(); esc >= 0) timeoutMs = std::min(timeoutMs, esc);

    if (::poll(fds, n, timeoutMs) < 0 && errno != EINTR) throwErrno(errno, "poll");
    for (nfds_t i = 1; i < n; ++i)
        if (fds[i].fd == keyboard && (fds[i].revents & (POLLHUP | POLLERR | POLLNVAL))) console_.lost();
    handleSignals();
    if (keyboard >= 0 && console_.keyboardFd() < 0) {
        // The terminal hung up: the same as being told so.
        throw ProgramEnd{128 + SIGHUP};
    }
    console_.keyReady();
}

}  // namespace tarm::posix
