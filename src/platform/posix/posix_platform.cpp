#include "platform/posix/posix_platform.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <limits>
#include <variant>
#include <vector>

#include "common/errors.h"
#include "platform/node_status.h"
#include "platform/posix/handle_kind.h"
#include "platform/posix/monotonic.h"
#include "platform/posix/open_line.h"

extern char** environ;

namespace tarm::posix {
namespace {
// Waits are bounded by their own deadlines; the cap only guards against a clock that
// jumps. The status line changes once a minute, so waking more often is waste.
constexpr double longestIdle = 60.0;
// How long after the caller's answer on the line its copy may still reach the terminal.
constexpr double relayedAnswerWait = 0.25;
}

bool PosixPlatform::standardInputIsPipeOrSocket() { return isPipeOrSocket(0); }

std::vector<std::string> PosixPlatform::environment() {
    std::vector<std::string> strings;
    for (char** e = environ; e && *e; ++e) strings.emplace_back(*e);
    return strings;
}

PosixPlatform::PosixPlatform(int inFd, int outFd)
    : console_(inFd, outFd, LocalScreen::undecided), startedAt_(monotonicSeconds()) {
    clock_.onWake = [this] { handleSignals(); };
    clock_.sleeper = [this](double seconds) { sleepWatching(seconds); };
    // An ending signal read here stays reported, so the next wait ends the game.
    console_.watchDuringShell(signals_.readFd(), [this] { return signals_.take().endSignal != 0; });
}

CallerChannel& PosixPlatform::openChannel(const LineRequest& request) {
    LineRequest line = request;
    auto* handle = std::get_if<LineRequest::InheritedHandle>(&line.line);
    // A number the door's own descriptors took since it started is no handle of the BBS's.
    if (handle && handle->fd > 1 && !inherited_.has(handle->fd)) handle->fd = -1;
    // A terminal beside a caller on a socket may be one the BBS relays to that caller:
    // the caller's terminal then answers the measuring there too.
    const bool onSocket = std::holds_alternative<LineRequest::TcpConnection>(line.line) || (handle && handle->fd > 1);
    const bool besideTerminal = onSocket && ::isatty(console_.inFd()) && ::isatty(console_.outFd());
    std::unique_ptr<RelayedConsole> watch;
    if (besideTerminal && !line.charset) watch = std::make_unique<RelayedConsole>(console_.inFd());
    channel_ = openLine(line, signals_.readFd(), [this] { handleSignals(); });
    const bool device = std::holds_alternative<LineRequest::SerialDevice>(line.line);
    owner_ = device ? ConsoleOwner::sysop : ConsoleOwner::unknown;
    if (watch) {
        const bool answered = channel_->terminalAnswered();
        // The copy of an answer comes about when the line's own did.
        if (watch->sawPositionReport(answered ? relayedAnswerWait : 0)) {
            owner_ = ConsoleOwner::caller;
            relayed_ = std::move(watch);
        } else if (answered) {
            owner_ = ConsoleOwner::sysop;
        }
    }
    return *channel_;
}

void PosixPlatform::handleSignals() {
    SignalEvents ev = signals_.take();
    if (ev.endSignal) {
        console_.restore();
        throw programEndFor(ev.endSignal);
    }
    if (ev.continued) console_.continued();
    if (ev.resized) console_.resized();
}

void PosixPlatform::idle(double maxSeconds) {
    handleSignals();
    endIfTerminalLost();
    console_.present();
    if (console_.keyReady()) return;

    std::vector<struct pollfd> fds;
    fds.push_back({signals_.readFd(), POLLIN, 0});
    for (const auto& v : console_.views()) {
        if (v->lost()) continue;
        short out = v->wantsWrite() ? POLLOUT : 0;
        if (v->inFd() == v->outFd()) {
            fds.push_back({v->inFd(), static_cast<short>(POLLIN | out), 0});
        } else {
            fds.push_back({v->inFd(), POLLIN, 0});
            if (out) fds.push_back({v->outFd(), out, 0});
        }
    }
    const std::size_t screenFrom = fds.size();
    if (screen_) screen_->addPollFds(fds);
    const std::size_t screenTo = fds.size();
    CallerChannel* caller = channel();
    int line = caller ? caller->pollFd() : -1;
    // POLLRDHUP too, so that bytes alone tell the line it need not look again.
    if (line >= 0) fds.push_back({line, POLLIN | POLLRDHUP, 0});

    double wait = std::clamp(std::isnan(maxSeconds) ? 0.0 : maxSeconds, 0.0, longestIdle);
    int timeoutMs = std::min(static_cast<int>(std::ceil(wait * 1000)), socketWaitMs());
    if (int esc = console_.escapeWaitMs(); esc >= 0) timeoutMs = std::min(timeoutMs, esc);
    if (int esc = caller ? caller->sequenceWaitMs() : -1; esc >= 0) timeoutMs = std::min(timeoutMs, esc);

    const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
    if (ready < 0 && errno != EINTR) throwErrno(errno, "poll");
    if (line >= 0) {
        const short seen = ready < 0 ? POLLERR : fds.back().revents;
        caller->seenInWait(seen == 0 ? LineSeen::nothing : seen == POLLIN ? LineSeen::bytes : LineSeen::other);
    }
    for (const auto& p : fds) {
        if (p.fd == line || p.fd == signals_.readFd() || !(p.revents & (POLLHUP | POLLERR | POLLNVAL))) continue;
        for (const auto& v : console_.views())
            if (v->inFd() == p.fd || v->outFd() == p.fd) v->markLost();
    }
    handleSignals();
    endIfTerminalLost();
    takeWatchersIfStirred(ready, fds, screenFrom, screenTo);
    console_.forgetLostViews();
    console_.present();
    console_.keyReady();
}

void PosixPlatform::sleepWatching(double seconds) {
    const double until = monotonicSeconds() + (seconds > 0 ? seconds : 0);
    // A caller who hangs up ends the pause, so the game's carrier check comes at once.
    // Only a hang-up: bytes typed meanwhile stay unread and must not wake it.
    CallerChannel* caller = channel();
    int line = caller ? caller->pollFd() : -1;
    for (;;) {
        handleSignals();
        endIfTerminalLost();
        console_.present();
        double left = until - monotonicSeconds();
        if (left <= 0) return;
        // Keys typed meanwhile stay unread, so only hang-ups (always reported) and room
        // to write wake this poll.
        std::vector<struct pollfd> fds;
        fds.push_back({signals_.readFd(), POLLIN, 0});
        for (const auto& v : console_.views())
            if (!v->lost()) fds.push_back({v->outFd(), static_cast<short>(v->wantsWrite() ? POLLOUT : 0), 0});
        // A sysop may come to watch during a pause too.
        const std::size_t screenFrom = fds.size();
        if (screen_) screen_->addPollFds(fds);
        const std::size_t screenTo = fds.size();
        if (line >= 0) fds.push_back({line, POLLRDHUP, 0});
        int timeoutMs = std::min(static_cast<int>(std::ceil(left * 1000)), socketWaitMs());
        const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
        if (ready < 0 && errno != EINTR) throwErrno(errno, "poll");
        // This wait does not look for bytes: the line looks for itself next time.
        if (caller) caller->seenInWait(LineSeen::other);
        for (const auto& p : fds) {
            if (p.fd == line && (p.revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP))) {
                if (!caller->carrier()) return;
                line = -1;  // still there after all: not looked at again in this pause
            }
            if (p.fd == signals_.readFd() || p.fd == line || !(p.revents & (POLLHUP | POLLERR | POLLNVAL))) continue;
            for (const auto& v : console_.views())
                if (v->outFd() == p.fd) v->markLost();
        }
        takeWatchersIfStirred(ready, fds, screenFrom, screenTo);
        console_.forgetLostViews();
    }
}

void PosixPlatform::takeWatchersIfStirred(int ready, const std::vector<struct pollfd>& fds, std::size_t from,
                                          std::size_t to) {
    if (!screen_) return;
    // Served when its descriptors stirred, or while a connection owes its hello (whose
    // time to be let go may have come): never an accept on every key.
    bool stirred = screen_->knocking();
    for (std::size_t i = from; ready != 0 && !stirred && i < to; ++i) stirred = fds[i].revents != 0;
    if (stirred) takeWatchers();
}

// With no deadline pending, INT_MAX leaves the callers' std::min at their own bound. The added
// millisecond puts the wake-up past the deadline: 1.2 ms left gives 3.
int PosixPlatform::socketWaitMs() const {
    double next = screen_ ? screen_->secondsToNextLetGo() : -1;
    if (next < 0) return std::numeric_limits<int>::max();
    return static_cast<int>(std::ceil(next * 1000)) + 1;
}

void PosixPlatform::endIfTerminalLost() {
    // The terminal hung up: the same as being told so.
    if (console_.primaryLost()) {
        console_.restore();
        throw ProgramEnd{.reason = ProgramEnd::Reason::hungUp};
    }
}

}  // namespace tarm::posix

namespace tarm::posix {

// A socket already offered is kept, whatever name is passed now. Only a name held by a live node
// answers false; a socket that failed for another reason still answers true.
bool PosixPlatform::offerLocalScreen(const std::string& name) {
    if (screen_ && screen_->outcome() == ScreenSocket::Outcome::offered) return true;
    screen_ = std::make_unique<ScreenSocket>(name);
    return screen_->outcome() != ScreenSocket::Outcome::taken;
}

int PosixPlatform::processId() { return static_cast<int>(::getpid()); }
// A BBS may pass standard error on to its caller: the line ends as a caller's line does.
void PosixPlatform::tellWithoutScreen(const std::string& line) { writeQuietly(2, line + "\r\n"); }

void PosixPlatform::publishNodeStatus(const std::vector<std::pair<std::string, std::string>>& fields) {
    status_ = fields;
}

std::string PosixPlatform::nodeStatusText() const {
    std::size_t watching = 0;
    for (const auto& v : console_.views())
        if (v->kind() == View::Kind::attached && !v->lost()) ++watching;
    return tarm::nodeStatusText(status_, monotonicSeconds() - startedAt_, watching > 0);
}

void PosixPlatform::takeWatchers() {
    if (!screen_) return;
    // The callback builds the text only when a connection asks for the status; connections that
    // attach come back as views and are moved into the console.
    for (auto& view : screen_->serve([this] { return nodeStatusText(); })) console_.addView(std::move(view));
}

}  // namespace tarm::posix
