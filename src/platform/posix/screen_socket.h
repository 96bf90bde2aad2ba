#pragma once
#include <poll.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/view.h"

namespace tarm::posix {

// Removes the sockets in the current folder that `processOf` ties to a process that is
// no longer running and that nobody answers on: a game killed before it could remove
// its own. A process that is running (or one of another system sharing the folder, whose
// game answers) keeps its socket.
void removeOrphanSockets(const std::function<std::optional<int>(const std::string&)>& processOf);

// Only the user the door runs as, and root, may watch its screen.
bool peerMayWatch(uid_t peer, uid_t self);

// The uid at the other end of a Unix-domain connection (SO_PEERCRED); (uid_t)-1 when
// unknown.
uid_t socketPeerUid(int fd);

// A node's local screen offered on a Unix-domain socket in the door's folder. The
// socket is the owner's alone (mode 0600) and every connection is checked against its
// peer's credentials; a stranger is closed on before one byte is read or sent.
//
// A socket left by a node that died (nobody answers it) is replaced; one a live node
// answers on is left alone. The socket goes when this object does, and only if the
// name still is the one made here.
class ScreenSocket {
public:
    enum class Outcome { offered, taken, failed };

    explicit ScreenSocket(std::string path);
    ~ScreenSocket();
    ScreenSocket(const ScreenSocket&) = delete;
    ScreenSocket& operator=(const ScreenSocket&) = delete;

    Outcome outcome() const { return outcome_; }
    const std::string& path() const { return path_; }

    // The descriptors a wait should watch: the socket and the connections not yet
    // told apart.
    void addPollFds(std::vector<struct pollfd>& fds) const;
    // Accepts who knocked and reads their hellos without waiting. A status query is
    // answered with `status()` at once; watchers are handed back as views. Every
    // connection that says hello within the wait is served; one that does not, or one
    // that finds too many others still waiting, is told why and closed.
    std::vector<std::unique_ptr<View>> serve(const std::function<std::string()>& status);
    // Seconds until a connection whose hello is not complete is let go (a wait must
    // wake by then and serve), or -1 when none is waiting.
    double secondsToNextLetGo() const;
    // A connection is still to say hello: serve on every pass until it has.
    bool knocking() const { return !knocks_.empty(); }

    // The credential check, replaceable by tests.
    uid_t (*peerUid)(int fd) = socketPeerUid;

private:
    struct Knock {
        int fd;
        std::string hello;
        double since;
    };
    void acceptAll(std::vector<std::unique_ptr<View>>& watchers, const std::function<std::string()>& status);
    void readHellos(std::vector<std::unique_ptr<View>>& watchers, const std::function<std::string()>& status);
    bool bindFresh();

    std::string path_;
    int fd_ = -1;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    Outcome outcome_ = Outcome::failed;
    std::vector<Knock> knocks_;
};

}  // namespace tarm::posix
