#include "platform/posix/descriptor_line.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

#include "platform/caller_output.h"
#include "platform/posix/monotonic.h"

namespace tarm::posix {
namespace {

// The transmit buffer the game paces screen files against on a terminal line; the
// driver's own queue is larger, and filling it would put seconds of backlog on a slow
// modem.
constexpr std::size_t terminalBuffer = 1024;
constexpr std::size_t readChunk = 4096;
// Keys held unread beyond this are a flood, not typing; reading stops until the game
// catches up.
constexpr std::size_t mostKeysHeld = 65536;
// A look that found the line still stands for a new one this briefly: long enough for
// the game's checks right after a key (one read per key), too short to delay a key
// whoever waits outside the platform's wait, which reports afresh each time.
constexpr double stillTrusted = 0.01;

bool isSocket(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

void makeRaw(struct termios& t) {
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
    t.c_cflag |= CS8 | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

}  // namespace

DescriptorLine::DescriptorLine(const LineEnds& ends, int wakeFd, std::function<void()> onWake)
    : ends_(ends), wakeFd_(wakeFd), onWake_(std::move(onWake)) {
    take(ends_.inFd, true);
    if (ends_.outFd != ends_.inFd) {
        // Standard output on the same terminal as standard input is already raw.
        struct stat in {}, out {};
        bool sameTerminal = ::isatty(ends_.inFd) && ::isatty(ends_.outFd) && ::fstat(ends_.inFd, &in) == 0 &&
                            ::fstat(ends_.outFd, &out) == 0 && in.st_rdev == out.st_rdev;
        take(ends_.outFd, !sameTerminal);
    }
    // Output on another file (two pipes) can hang up alone, which a wait on the input
    // never sees: every carrier check then looks at both.
    struct stat in {}, out {};
    outApart_ = ends_.outFd != ends_.inFd && (::fstat(ends_.inFd, &in) != 0 || ::fstat(ends_.outFd, &out) != 0 ||
                                              in.st_dev != out.st_dev || in.st_ino != out.st_ino);
    socket_ = isSocket(ends_.outFd);
    if (socket_) {
        // The game writes once per question or echo; none should wait for the caller's
        // acknowledgement of the one before (a no-op on sockets that are not TCP).
        int one = 1;
        ::setsockopt(ends_.outFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    int bits = 0;
    modemLines_ = ::isatty(ends_.inFd) && ::ioctl(ends_.inFd, TIOCMGET, &bits) == 0;
    if (ends_.telnet) {
        telnet_ = std::make_unique<TelnetFilter>();
        writeRaw(telnet_->greeting());
    } else if (ends_.quietTelnet) {
        telnet_ = std::make_unique<TelnetFilter>(TelnetFilter::Mode::quiet);
    }
}

DescriptorLine::~DescriptorLine() { close(); }

void DescriptorLine::take(int fd, bool raw) {
    SavedDescriptor& s = saved_[saved_[0].fd < 0 ? 0 : 1];
    s.fd = fd;
    s.flags = ::fcntl(fd, F_GETFL);
    if (s.flags >= 0) ::fcntl(fd, F_SETFL, s.flags | O_NONBLOCK);
    struct termios t {};
    if (raw && ::isatty(fd) && ::tcgetattr(fd, &t) == 0) {
        s.termios = std::make_unique<struct termios>(t);
        if (ends_.keepCall) s.termios->c_cflag &= ~static_cast<tcflag_t>(HUPCL);
        makeRaw(t);
        ::tcsetattr(fd, TCSANOW, &t);
    }
}

void DescriptorLine::giveBack() {
    for (int i = 1; i >= 0; --i) {
        SavedDescriptor& s = saved_[i];
        if (s.fd < 0) continue;
        // What a dropped caller can no longer receive would only hold up the close.
        if (dropped_ && ::isatty(s.fd)) ::tcflush(s.fd, TCOFLUSH);
        if (s.termios) ::tcsetattr(s.fd, TCSANOW, s.termios.get());
        if (s.flags >= 0) ::fcntl(s.fd, F_SETFL, s.flags);
        s.fd = -1;
    }
}

void DescriptorLine::close() {
    if (closed_) return;
    closed_ = true;
    giveBack();
    if (ends_.ownsFds) {
        ::close(ends_.inFd);
        if (ends_.outFd != ends_.inFd) ::close(ends_.outFd);
    }
}

void DescriptorLine::readAvailable(bool toTheEnd) {
    char buf[readChunk];
    stillSince_ = -1;
    while (!dropped_ && !closed_ && input_.size() < mostKeysHeld) {
        ssize_t n = ::read(ends_.inFd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return foundStill();
        if (n <= 0) {
            // End of file, or the terminal hung up (EIO): the caller is gone.
            drop();
            return;
        }
        std::string_view got(buf, static_cast<std::size_t>(n));
        if (telnet_) {
            std::string keys, replies;
            telnet_->receive(got, keys, replies);
            input_.feed(keys, monotonicSeconds());
            if (!replies.empty()) writeRaw(replies);
        } else {
            input_.feed(got, monotonicSeconds());
        }
        // Else a short read took all there was: an end of file behind the bytes shows at
        // the next carrier check, or in the wait.
        if (toTheEnd || static_cast<std::size_t>(n) == sizeof buf) continue;
        return foundStill();
    }
}

void DescriptorLine::foundStill() {
    stillSince_ = monotonicSeconds();
    // What the wait saw has been read: the next carrier check may take this look.
    if (waitSaw_ == LineSeen::bytes) waitSaw_ = LineSeen::nothing;
}

bool DescriptorLine::knownStill() const {
    return stillSince_ >= 0 && monotonicSeconds() - stillSince_ < stillTrusted;
}

void DescriptorLine::seenInWait(LineSeen seen) {
    waitSaw_ = seen;
    stillSince_ = seen == LineSeen::nothing ? monotonicSeconds() : -1;
}

bool DescriptorLine::charWaiting() {
    if (input_.empty() && !knownStill()) readAvailable(false);
    if (input_.empty()) input_.expire(monotonicSeconds());
    return !input_.empty();
}

char DescriptorLine::readChar() { return input_.take(); }

int DescriptorLine::sequenceWaitMs() const { return dropped_ || closed_ ? -1 : input_.waitMs(monotonicSeconds()); }

void DescriptorLine::write(std::string_view bytes) {
    if (dropped_ || closed_ || bytes.empty()) return;
    writeRaw(lineBytes(bytes, charset_, telnet_.get(), probeLeft_));
}

void DescriptorLine::settleCharset(std::optional<Charset> given, double wait) {
    if (given) {
        charset_ = *given;
        input_.setCharset(charset_);
        return;
    }
    if (telnet_) readUntil([this] { return telnet_->greetingAnswered(); }, monotonicSeconds() + wait);
    input_.startMeasuring();
    // Sent as it is: these bytes are the measurement, not CP437 text (and hold no
    // byte telnet would escape).
    writeRaw(probeQuestion);
    readUntil([this] { return input_.measured(); }, monotonicSeconds() + wait);
    answered_ = input_.measured();
    charset_ = input_.finishMeasuring(monotonicSeconds());
    probeLeft_ = probeErase;
}

void DescriptorLine::readUntil(const std::function<bool()>& done, double deadline) {
    for (;;) {
        readAvailable(true);
        // A flood that fills the keys held stops the reading, and so the wait.
        if (done() || dropped_ || closed_ || input_.size() >= mostKeysHeld) return;
        double left = deadline - monotonicSeconds();
        if (left <= 0) return;
        struct pollfd fds[2] = {{ends_.inFd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        nfds_t n = (wakeFd_ >= 0 && onWake_) ? 2 : 1;
        int r = ::poll(fds, n, static_cast<int>(std::ceil(left * 1000)));
        if (r < 0 && errno != EINTR) return;
        if (n == 2 && (fds[1].revents & POLLIN)) onWake_();
        // A hang-up with nothing to read shows as the end of file the next read finds.
    }
}

void DescriptorLine::writeRaw(std::string_view bytes) {
    while (!bytes.empty() && !dropped_ && !closed_) {
        ssize_t n = socket_ ? ::send(ends_.outFd, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                            : ::write(ends_.outFd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitWritable(ends_.stallSeconds)) drop();
        } else {
            // EPIPE, ECONNRESET, EIO: nobody is there to read it.
            drop();
        }
    }
}

bool DescriptorLine::waitWritable(double seconds) {
    const double deadline = monotonicSeconds() + seconds;
    for (;;) {
        double left = deadline - monotonicSeconds();
        if (left <= 0) return false;
        struct pollfd fds[2] = {{ends_.outFd, POLLOUT, 0}, {wakeFd_, POLLIN, 0}};
        nfds_t n = (wakeFd_ >= 0 && onWake_) ? 2 : 1;
        int r = ::poll(fds, n, static_cast<int>(std::ceil(left * 1000)));
        // Time went by unwatched for input.
        stillSince_ = -1;
        waitSaw_ = LineSeen::other;
        if (r < 0 && errno != EINTR) return false;
        if (n == 2 && (fds[1].revents & POLLIN)) onWake_();
        if (fds[0].revents & POLLOUT) return true;
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
    }
}

bool DescriptorLine::carrier() {
    if (closed_ || dropped_) return false;
    struct pollfd fds[2] = {{ends_.inFd, POLLIN | POLLRDHUP, 0}, {ends_.outFd, 0, 0}};
    nfds_t n = ends_.outFd != ends_.inFd ? 2 : 1;
    // The wait's look stands for one check: the first after it.
    const LineSeen seen = outApart_ ? LineSeen::other : std::exchange(waitSaw_, LineSeen::other);
    if (seen == LineSeen::bytes) {
        // Bytes and no hang-up: the read is the look.
        readAvailable(false);
    } else if (seen == LineSeen::nothing) {
        // Neither bytes nor a hang-up, a moment ago.
    } else if (::poll(fds, n, 0) > 0) {
        // Waiting bytes are read now, so an end of file behind them shows.
        if (fds[0].revents & POLLIN) readAvailable(true);
        else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) drop();
        // A peer that has closed its side is gone, however many of its keys wait unread.
        if (fds[0].revents & POLLRDHUP) drop();
        if (n == 2 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))) drop();
    }
    if (!dropped_ && modemLines_) {
        int bits = 0;
        if (::ioctl(ends_.inFd, TIOCMGET, &bits) != 0 || !(bits & TIOCM_CAR)) drop();
    }
    return !dropped_;
}

bool DescriptorLine::clearToSend() {
    if (!ends_.flowControl || !modemLines_ || dropped_ || closed_) return true;
    int bits = 0;
    return ::ioctl(ends_.outFd, TIOCMGET, &bits) == 0 && (bits & TIOCM_CTS);
}

std::size_t DescriptorLine::freeOutputRoom() {
    if (dropped_ || closed_) return terminalBuffer;
    int queued = 0;
    if (::ioctl(ends_.outFd, TIOCOUTQ, &queued) != 0) return terminalBuffer;
    std::size_t capacity = terminalBuffer;
    if (socket_) {
        int size = 0;
        socklen_t len = sizeof size;
        if (::getsockopt(ends_.outFd, SOL_SOCKET, SO_SNDBUF, &size, &len) == 0 && size > 0)
            capacity = static_cast<std::size_t>(size);
    }
    return capacity - std::min(capacity, static_cast<std::size_t>(std::max(queued, 0)));
}

}  // namespace tarm::posix
