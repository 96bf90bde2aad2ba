#include "platform/posix/view.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/monotonic.h"
#include "platform/posix/signals.h"

namespace tarm::posix {
namespace {

// What each step of giving a terminal back (the last frame, then the way out of raw
// mode and the final text) may wait for it to take its bytes: enough for any terminal
// that reads, and no ending held up by one that has stopped.
constexpr double restoreWait = 0.25;

const char enterScreen[] = "\x1b[?1049h\x1b[?7l";
const char leaveScreen[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

int setNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    return flags;
}

void putFlags(int fd, int flags) {
    if (flags >= 0) fcntl(fd, F_SETFL, flags);
}

}  // namespace

View::View(int inFd, int outFd, Kind kind, bool ownsFds)
    : inFd_(inFd), outFd_(outFd), kind_(kind), ownsFds_(ownsFds), presenter_(kind != Kind::terminal) {
    if (kind_ == Kind::terminal) {
        if (tcgetattr(inFd_, &saved_) != 0) {
            lost_ = true;
            return;
        }
        measure();
        enterRaw();
    } else {
        savedInFlags_ = setNonBlocking(inFd_);
        if (outFd_ != inFd_) savedOutFlags_ = setNonBlocking(outFd_);
    }
}

View::~View() {
    if (raw_) restore("");
    if (kind_ == Kind::stream && !ownsFds_) {
        if (outFd_ != inFd_) putFlags(outFd_, savedOutFlags_);
        putFlags(inFd_, savedInFlags_);
    }
    if (ownsFds_) {
        ::close(inFd_);
        if (outFd_ != inFd_) ::close(outFd_);
    }
}

void View::enterRaw() {
    struct termios raw = saved_;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    // No ISIG: ^C and ^Z arrive as keys, so the terminal is never left raw by a stop.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(inFd_, TCSANOW, &raw);
    // A terminal that stops reading must never hold the game in write().
    savedInFlags_ = setNonBlocking(inFd_);
    if (outFd_ != inFd_) savedOutFlags_ = setNonBlocking(outFd_);
    raw_ = true;
    setCrashRestore(inFd_, &saved_);
    pending_ += enterScreen;
    presenter_.redrawAll();
    flush();
}

void View::leaveRaw(double eachWait, const std::string& after) {
    if (!raw_) return;
    drainUntil(monotonicSeconds() + eachWait);  // the frame being drawn, in raw mode as it was made
    // The settings first: whoever sees the normal screen come back may type at once.
    tcsetattr(inFd_, TCSANOW, &saved_);
    setCrashRestore(-1, nullptr);
    pending_ = leaveScreen;
    pending_ += after;
    // Still non-blocking here, so a terminal that takes nothing cannot hold the ending.
    drainUntil(monotonicSeconds() + eachWait);
    pending_.clear();
    // In reverse: the two descriptors often share one open file, whose flags the
    // output's were read from after the input had already made it non-blocking.
    if (outFd_ != inFd_) putFlags(outFd_, savedOutFlags_);
    putFlags(inFd_, savedInFlags_);
    raw_ = false;
}

void View::measure() {
    struct winsize ws {};
    if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        size_ = TerminalSize{ws.ws_row, ws.ws_col};
    else
        size_ = TerminalSize{};
}

void View::flush() {
    while (!lost_ && !pending_.empty()) {
        ssize_t n = ::write(outFd_, pending_.data(), pending_.size());
        if (n > 0) {
            pending_.erase(0, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            markLost();
        }
    }
}

void View::drainUntil(double until) {
    flush();
    while (wantsWrite()) {
        double left = until - monotonicSeconds();
        if (left <= 0) return;
        struct pollfd p {outFd_, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(left * 1000) + 1) < 0 && errno != EINTR) return;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) markLost();
        flush();
    }
}

void View::present(const ScreenModel& model) {
    if (lost_ || (kind_ == Kind::terminal && !raw_)) return;
    flush();
    if (!pending_.empty()) return;  // the frame after this one is drawn once these go out
    pending_ = presenter_.next(model, size_);
    flush();
}

bool View::keyReady() {
    char buf[256];
    while (!lost_) {
        ssize_t n = ::read(inFd_, buf, sizeof buf);
        if (n > 0) {
            std::string_view got(buf, static_cast<std::size_t>(n));
            if (kind_ == Kind::attached)
                takeFramed(got);
            else
                decoder_.feedAt(got, monotonicSeconds());
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A raw tty with nothing typed reads 0; a stream reads 0 only when it has closed.
        if (n == 0 && kind_ != Kind::terminal) markLost();
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) markLost();
        break;
    }
    decoder_.expire(monotonicSeconds());
    return decoder_.hasKey();
}

void View::takeFramed(std::string_view bytes) {
    framing_.feed(bytes);
    while (auto m = framing_.next()) {
        if (m->kind == AttachMessage::Kind::keys)
            decoder_.feedAt(m->keys, monotonicSeconds());
        else if (m->rows > 0 && m->cols > 0)
            setSize(TerminalSize{m->rows, m->cols});
    }
    // A tool that speaks something else is not one of ours: nothing more for it.
    if (framing_.broken()) markLost();
}

std::string View::takeKey() {
    keyReady();
    return decoder_.takeKey();
}

int View::escapeWaitMs() const { return decoder_.waitMs(monotonicSeconds()); }

void View::markLost() {
    lost_ = true;
    raw_ = false;
    pending_.clear();
}

void View::resized() {
    if (kind_ == Kind::terminal) measure();
    presenter_.redrawAll();
    pending_.clear();
}

void View::setSize(TerminalSize size) {
    size_ = size;
    presenter_.redrawAll();
}

void View::continued() {
    if (lost_ || kind_ != Kind::terminal) return;
    raw_ = false;
    enterRaw();
}

void View::restore(const std::string& finalText) {
    if (lost_ || !raw_) return;
    leaveRaw(restoreWait, finalText);
}

}  // namespace tarm::posix
