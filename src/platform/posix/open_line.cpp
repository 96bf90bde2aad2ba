#include "platform/posix/open_line.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "common/errors.h"
#include "platform/posix/descriptor_line.h"
#include "platform/posix/handle_kind.h"
#include "platform/posix/serial_line.h"

namespace tarm::posix {
namespace {

// A BBS that offers the caller on a port is on this machine or next to it.
constexpr int connectTimeoutMs = 10000;

[[noreturn]] void cannotConnect(const std::string& where, const std::string& why) {
    throw GameError{err::deviceUnavailable, "tcp:" + where + ": " + why};
}

// Waits for a connection in progress; false when it failed or took too long.
bool connected(int fd, int wakeFd, const std::function<void()>& onWake) {
    for (int left = connectTimeoutMs; left > 0;) {
        struct pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
        nfds_t n = (wakeFd >= 0 && onWake) ? 2 : 1;
        int r = ::poll(fds, n, left);
        if (r == 0) return false;
        if (r < 0 && errno != EINTR) return false;
        if (n == 2 && (fds[1].revents & POLLIN)) onWake();
        if (fds[0].revents) {
            int error = 0;
            socklen_t len = sizeof error;
            return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
        }
        left -= 100;  // a signal that did not end the program: wait on, not forever
    }
    return false;
}

int connectTo(const std::string& hostPort, int wakeFd, const std::function<void()>& onWake) {
    std::size_t colon = hostPort.rfind(':');
    if (colon == std::string::npos) cannotConnect(hostPort, "no port");
    std::string host = hostPort.substr(0, colon), port = hostPort.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);

    struct addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* found = nullptr;
    if (int e = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); e != 0)
        cannotConnect(hostPort, ::gai_strerror(e));
    int fd = -1;
    for (struct addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 &&
            !(errno == EINPROGRESS && connected(fd, wakeFd, onWake))) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd < 0) cannotConnect(hostPort, "no connection");
    return fd;
}

// How the request's telnet applies to a descriptor: the door's own telnet wherever it is
// asked for; the quiet kind only on a socket, as a terminal carries no telnet.
LineEnds endsFor(const LineRequest& r, int in, int out, bool owns) {
    LineEnds ends;
    ends.inFd = in;
    ends.outFd = out;
    ends.ownsFds = owns;
    ends.telnet = r.telnet;
    ends.quietTelnet = !r.telnet && r.quietTelnet && !handleMismatch(in, LineRequest::Handle::connectedSocket);
    return ends;
}

std::unique_ptr<DescriptorLine> onDescriptors(const LineEnds& ends, int wakeFd, std::function<void()> onWake) {
    return std::make_unique<DescriptorLine>(ends, wakeFd, std::move(onWake));
}

// One opener for each kind of line.
struct Opener {
    const LineRequest& r;
    int wakeFd;
    std::function<void()>& onWake;

    std::unique_ptr<DescriptorLine> operator()(const LineRequest::NoLine&) const {
        throw GameError{err::deviceUnavailable, "no line for " + r.portName};
    }
    std::unique_ptr<DescriptorLine> operator()(const LineRequest::StandardIo&) const {
        return onDescriptors(endsFor(r, 0, 1, false), wakeFd, std::move(onWake));
    }
    std::unique_ptr<DescriptorLine> operator()(const LineRequest::InheritedHandle& h) const {
        // Some BBSes name a handle the door does not have when it runs on standard I/O;
        // 0 and 1 are standard I/O as they are.
        if (h.fd <= 1 || ::fcntl(h.fd, F_GETFD) == -1)
            return onDescriptors(endsFor(r, 0, 1, false), wakeFd, std::move(onWake));
        // Checked before anything is written to it or its flags are touched.
        if (std::optional<std::string> what = handleMismatch(h.fd, h.expected)) throw LineRefused{*what};
        LineEnds ends = endsFor(r, h.fd, h.fd, true);
        ends.flowControl = r.flowControl;
        return onDescriptors(ends, wakeFd, std::move(onWake));
    }
    std::unique_ptr<DescriptorLine> operator()(const LineRequest::SerialDevice& s) const {
        return std::make_unique<SerialLine>(s.path, r.baudRate, r.flowControl, wakeFd, std::move(onWake));
    }
    std::unique_ptr<DescriptorLine> operator()(const LineRequest::TcpConnection& t) const {
        int fd = connectTo(t.hostPort, wakeFd, onWake);
        return onDescriptors(endsFor(r, fd, fd, true), wakeFd, std::move(onWake));
    }
};

std::unique_ptr<DescriptorLine> openKind(const LineRequest& r, int wakeFd, std::function<void()> onWake) {
    return std::visit(Opener{r, wakeFd, onWake}, r.line);
}

}  // namespace

std::unique_ptr<CallerChannel> openLine(const LineRequest& r, int wakeFd, std::function<void()> onWake) {
    std::unique_ptr<DescriptorLine> line = openKind(r, wakeFd, std::move(onWake));
    line->settleCharset(r.charset);
    return line;
}

}  // namespace tarm::posix
