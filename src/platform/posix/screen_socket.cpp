#include "platform/posix/screen_socket.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/attach_protocol.h"
#include "platform/file_system.h"
#include "platform/posix/monotonic.h"

namespace tarm::posix {
namespace {

// A tool that connects and never says what it wants is let go.
constexpr double helloWait = 5.0;
// Connections whose hello has not come yet. A burst of watchers fits; one more than
// that is told so, and no waiting one is ever put out for it.
constexpr std::size_t mostKnocks = 64;
constexpr int listenBacklog = 64;

bool addressFor(const std::string& path, struct sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Somebody accepts connections on the socket at `path`.
bool answers(const struct sockaddr_un& addr) {
    int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    bool live = ::connect(probe, reinterpret_cast<const struct sockaddr*>(&addr), sizeof addr) == 0;
    ::close(probe);
    return live;
}

void sendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return;  // a status reader too slow for a few hundred bytes gets less
    }
}

void refuse(int fd, const std::string& why) {
    sendAll(fd, std::string(1, refusalMark) + why + "\n");
    ::close(fd);
}

}  // namespace

std::optional<std::string> namesHere(std::vector<std::string>& names) {
    const fsys::SystemError e = fsys::namesInFolder(".", names);
    if (!e) return std::nullopt;
    return "this folder cannot be listed (" + fsys::describe(e) + ")";
}

std::optional<std::string> removeOrphanSockets(const std::function<std::optional<int>(const std::string&)>& processOf) {
    std::vector<std::string> names;
    if (std::optional<std::string> why = namesHere(names)) return why;
    std::vector<std::string> orphans;
    for (const std::string& name : names) {
        std::optional<int> process = processOf(name);
        if (!process || *process <= 0 || ::kill(*process, 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        struct sockaddr_un addr;
        if (::lstat(name.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && addressFor(name, addr) && !answers(addr))
            orphans.push_back(name);
    }
    for (const std::string& name : orphans) ::unlink(name.c_str());
    return std::nullopt;
}

bool peerMayWatch(uid_t peer, uid_t self) { return peer == self || peer == 0; }

uid_t socketPeerUid(int fd) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return static_cast<uid_t>(-1);
    return cred.uid;
}

ScreenSocket::ScreenSocket(std::string path) : path_(std::move(path)) {
    struct sockaddr_un addr;
    if (!addressFor(path_, addr)) return;
    if (bindFresh()) return;
    if (errno != EADDRINUSE) return;
    // Something has the name: a live node keeps it, a dead node's socket is replaced,
    // and anything that is not a socket is none of ours to remove.
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return;
    if (answers(addr)) {
        outcome_ = Outcome::taken;
        return;
    }
    ::unlink(path_.c_str());
    bindFresh();
}

bool ScreenSocket::bindFresh() {
    struct sockaddr_un addr;
    addressFor(path_, addr);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // Created 0600 from the start: no moment when another user could connect.
    mode_t old = ::umask(0177);
    int bound = ::bind(fd, reinterpret_cast<const struct sockaddr*>(&addr), sizeof addr);
    int bindErrno = errno;
    ::umask(old);
    struct stat st {};
    if (bound != 0 || ::listen(fd, listenBacklog) != 0 || ::stat(path_.c_str(), &st) != 0) {
        if (bound == 0) ::unlink(path_.c_str());
        ::close(fd);
        errno = bindErrno;
        return false;
    }
    fd_ = fd;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    outcome_ = Outcome::offered;
    return true;
}

ScreenSocket::~ScreenSocket() {
    for (const Knock& k : knocks_) ::close(k.fd);
    if (fd_ < 0) return;
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) ::unlink(path_.c_str());
    ::close(fd_);
}

void ScreenSocket::addPollFds(std::vector<struct pollfd>& fds) const {
    if (fd_ < 0) return;
    fds.push_back({fd_, POLLIN, 0});
    for (const Knock& k : knocks_) fds.push_back({k.fd, POLLIN, 0});
}

double ScreenSocket::secondsToNextLetGo() const {
    if (knocks_.empty()) return -1;
    // The oldest connection is first: each one joins at the end.
    return std::max(0.0, knocks_.front().since + helloWait - monotonicSeconds());
}

void ScreenSocket::acceptAll(std::vector<std::unique_ptr<View>>& watchers, const std::function<std::string()>& status) {
    for (;;) {
        int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (c < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        if (!peerMayWatch(peerUid(c), ::geteuid())) {
            ::close(c);
            continue;
        }
        // A burst of watchers: most hellos are already here, and those connections
        // make room as soon as they are read.
        if (knocks_.size() >= mostKnocks) readHellos(watchers, status);
        if (knocks_.size() >= mostKnocks) {
            refuse(c, "tarmade: too many connections are waiting to say hello; try again in a moment");
            continue;
        }
        knocks_.push_back({c, {}, monotonicSeconds()});
    }
}

void ScreenSocket::readHellos(std::vector<std::unique_ptr<View>>& watchers, const std::function<std::string()>& status) {
    const double now = monotonicSeconds();
    for (auto it = knocks_.begin(); it != knocks_.end();) {
        Knock& k = *it;
        // Never more than the hello: what follows belongs to the view.
        std::size_t want = k.hello.empty() || k.hello[0] == attachHello ? attachHelloSize : 1;
        char buf[attachHelloSize];
        ssize_t n = ::read(k.fd, buf, want - k.hello.size());
        if (n > 0) k.hello.append(buf, static_cast<std::size_t>(n));
        bool gone = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        bool done = false;
        if (!gone && !k.hello.empty()) {
            if (k.hello[0] == queryHello) {
                sendAll(k.fd, status());
                gone = true;
            } else if (k.hello[0] != attachHello) {
                gone = true;
            } else if (k.hello.size() == attachHelloSize) {
                auto view = std::make_unique<View>(k.fd, k.fd, View::Kind::attached, true);
                AttachMessage size = decodeAttachHello(k.hello);
                if (size.rows > 0 && size.cols > 0) view->setSize(TerminalSize{size.rows, size.cols});
                watchers.push_back(std::move(view));
                done = true;
            }
        }
        if (!done && !gone && now - k.since >= helloWait) {
            refuse(k.fd, "tarmade: no hello within 5 seconds; closed");
            it = knocks_.erase(it);
            continue;
        }
        if (gone) ::close(k.fd);
        if (gone || done)
            it = knocks_.erase(it);
        else
            ++it;
    }
}

std::vector<std::unique_ptr<View>> ScreenSocket::serve(const std::function<std::string()>& status) {
    std::vector<std::unique_ptr<View>> watchers;
    if (fd_ < 0) return watchers;
    acceptAll(watchers, status);
    readHellos(watchers, status);
    return watchers;
}

}  // namespace tarm::posix
