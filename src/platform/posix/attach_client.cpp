/*
 * The sysop's side of a game's screen socket: watching one game, listing the user's own games and
 * finding sockets where a game answers. Each task connects through connectTo and learns from the
 * connection which user is at the other end; watching and status queries go no further unless that
 * is the asking user. attachToScreen then sends its hello, makes the terminal raw and leaves the
 * traffic to watch, whose Ending it turns into a message and an exit status. The two listing
 * functions take their candidates from socketsHere, and liveNodes sorts the answers by the kind of
 * Reply.
 */
#include "platform/posix/attach_client.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "common/control_chars.h"
#include "platform/attach_protocol.h"
#include "common/cp437_utf8.h"
#include "platform/node_status.h"
#include "platform/posix/screen_socket.h"
#include "platform/posix/signals.h"

namespace tarm::posix {
namespace {

// The alternate screen keeps what the terminal showed before, so leaveScreen can bring it back.
const char enterScreen[] = "\x1b[?1049h\x1b[H\x1b[2J";
// What a status answer may hold: a few hundred bytes are usual.
constexpr std::size_t mostStatusBytes = 64 * 1024;

std::string userName(uid_t uid) {
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buf[4096];
    const std::string number = "uid " + std::to_string(uid);
    // A user without an entry is no error to getpwuid_r: it returns 0 and leaves `found` null, so
    // both are tested.
    if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) != 0 || !found) return number;
    return stripControls(found->pw_name) + " (" + number + ")";
}

// The name a sysop types for the user (sudo -u NAME); "#uid" when it has none.
std::string loginName(uid_t uid) {
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buf[4096];
    if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) != 0 || !found) return "#" + std::to_string(uid);
    return stripControls(found->pw_name);
}

std::string notYours(uid_t owner, uid_t self) {
    return "its game runs as " + userName(owner) + ", not as " + userName(self) +
           " (only a game of your own is listed or watched; run tarmade as that user)";
}

// The line a node sends when it will not serve a connection, without its mark.
std::string refusalText(std::string_view bytes) {
    // Needs at least one byte; both callers have already found the mark there. Without a newline
    // the whole rest is the text.
    bytes.remove_prefix(1);
    return stripControls(bytes.substr(0, bytes.find('\n')));
}
// Colours, line wrap and the cursor are put right first, because the game's output may have left
// them changed.
const char leaveScreen[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

int connectTo(const std::string& path) {
    struct sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // A path as long as the field is refused too, since the closing zero must also fit.
    if (path.size() >= sizeof addr.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // Without waiting: a stopped game's queue of connections fills, and a connect to
    // it would then wait for as long as the game is stopped (EAGAIN says so instead).
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const struct sockaddr*>(&addr), sizeof addr) != 0) {
        int e = errno;
        ::close(fd);
        // close may change errno, and callers tell a stopped game (EAGAIN) from an absent one by
        // it.
        errno = e;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The descriptor is blocking again from here; only the connect had to return at once.
    return fd;
}

// Goes on until every byte is taken, since one send may accept just a part. False means the other
// end is gone or failed.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a closed peer an error return here instead of a SIGPIPE that would
        // end the program. The terminal is no socket, so it gets a plain write.
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            struct pollfd p {fd, POLLOUT, 0};
            ::poll(&p, 1, 1000);
        } else if (!(n < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

std::pair<int, int> sizeOf(int fd) {
    struct winsize ws {};
    // A terminal may report 0 by 0 when it doesn't know its size; that gets the 25 by 80 default
    // too.
    if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) return {ws.ws_row, ws.ws_col};
    return {25, 80};
}

// The sysop's terminal, raw while the node's screen is shown, as it was afterwards.
class RawTerminal {
public:
    RawTerminal(int inFd, int outFd) : in_(inFd), out_(outFd) {
        // When input is no terminal raw_ stays false, and enter and leave then do nothing, not
        // even write their escape sequences.
        if (!isatty(in_) || tcgetattr(in_, &saved_) != 0) return;
        raw_ = true;
        enter();
    }
    ~RawTerminal() { leave(); }
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

    void enter() {
        if (!raw_) return;
        // Built from saved_ each time, so calling enter again after a stop never takes raw
        // settings for the ones to restore.
        struct termios raw = saved_;
        cfmakeraw(&raw);
        tcsetattr(in_, TCSANOW, &raw);
        setCrashRestore(in_, &saved_);
        writeAll(out_, enterScreen);
    }
    void leave() {
        if (!raw_) return;
        writeAll(out_, leaveScreen);
        tcsetattr(in_, TCSANOW, &saved_);
        // The crash restore holds a pointer into this object, so it must be cleared before the
        // object goes.
        setCrashRestore(-1, nullptr);
        raw_ = false;
    }

private:
    int in_, out_;
    bool raw_ = false;
    struct termios saved_ {};
};

enum class Ending { detached, nodeEnded, refused, signalled };

// A game shows its screen at its next wait, within a second or so; one that has not by
// then is stopped or stuck, and the sysop is told while the watch goes on.
constexpr int firstFrameMs = 1500;

std::string silentNodeText(const std::string& path) {
    return "the game on " + path + " does not answer (stopped or stuck).";
}

// Carries screen bytes one way and keys and sizes the other until one side ends. `shown` turns
// true with the first screen bytes and decides how a closed socket is read; `told` keeps the
// notice about a silent game to one.
Ending watch(int sock, int inFd, int outFd, SignalPipe& signals, RawTerminal& term, std::string& refusal,
             const std::string& path) {
    bool shown = false, told = false;
    char buf[16384];
    for (;;) {
        struct pollfd fds[3] = {{signals.readFd(), POLLIN, 0}, {sock, POLLIN, 0}, {inFd, POLLIN, 0}};
        // The time limit holds only until the first frame or the notice; after that poll waits
        // without end.
        const int r = ::poll(fds, 3, shown || told ? -1 : firstFrameMs);
        if (r < 0 && errno != EINTR) return Ending::nodeEnded;
        if (r == 0) {
            told = true;
            writeAll(outFd, "tarmade: " + silentNodeText(path) + "\r\nWaiting for it; Ctrl-] or Ctrl-C leaves.\r\n");
            continue;
        }
        SignalEvents ev = signals.take();
        if (ev.endSignal) return Ending::signalled;
        // While the program was stopped the shell may have changed the terminal's settings, so raw
        // mode is set again. The size is sent as well, as it may have changed meanwhile.
        if (ev.continued) term.enter();
        if (ev.resized || ev.continued) {
            auto [rows, cols] = sizeOf(outFd);
            if (!writeAll(sock, encodeSize(rows, cols))) return Ending::nodeEnded;
        }
        if (fds[1].revents) {
            ssize_t n = ::read(sock, buf, sizeof buf);
            // A connection closed before it showed anything counts as a refusal, later as the
            // game's end.
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return shown ? Ending::nodeEnded : Ending::refused;
            // The mark has its meaning only at the very start; once a frame is shown the same byte
            // is screen data.
            if (n > 0 && !shown && buf[0] == refusalMark) {
                refusal = refusalText(std::string_view(buf, static_cast<std::size_t>(n)));
                return Ending::refused;
            }
            if (n > 0) {
                shown = true;
                // Losing the sysop's own terminal ends the watching, not the game.
                if (!writeAll(outFd, std::string_view(buf, static_cast<std::size_t>(n)))) return Ending::detached;
            }
        }
        if (fds[2].revents) {
            ssize_t n = ::read(inFd, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return Ending::detached;
            if (n > 0) {
                std::string_view keys(buf, static_cast<std::size_t>(n));
                // Ctrl-C leaves too: a watcher who stops the watching program the usual
                // way must not end the caller's game.
                std::size_t leave = keys.find_first_of(std::string_view(leaveKeys, 2));
                // Keys typed ahead of the leave key still reach the game: "x" and Ctrl-C in one
                // read send "x", then detach. Without a leave key, substr takes the whole read.
                if (!writeAll(sock, encodeKeys(keys.substr(0, leave)))) return Ending::nodeEnded;
                if (leave != std::string_view::npos) return Ending::detached;
            }
        }
    }
}

void say(const std::string& text) { std::fprintf(stderr, "tarmade: %s\n", text.c_str()); }

struct Reply {
    // `nobody` covers a failed connection and one closed without an answer; `silent` is a game
    // that is there but doesn't respond.
    enum class Kind { nobody, status, foreign, refused, silent } kind = Kind::nobody;
    std::string text;
    uid_t peer = static_cast<uid_t>(-1);
};

// The node's answer to a status query. A socket of another user is asked nothing.
Reply queryStatus(const std::string& path, uid_t self) {
    Reply reply;
    int fd = connectTo(path);
    if (fd < 0 && errno == EAGAIN) reply.kind = Reply::Kind::silent;
    if (fd < 0) return reply;
    reply.peer = socketPeerUid(fd);
    // The file's owner was compared earlier, but only the connection shows who really answers.
    if (reply.peer != self) {
        ::close(fd);
        reply.kind = Reply::Kind::foreign;
        return reply;
    }
    std::string text;
    bool timedOut = false;
    if (writeAll(fd, std::string(1, queryHello))) {
        char buf[4096];
        struct pollfd p {fd, POLLIN, 0};
        // A node answers at its next wait, within a second or so.
        while (text.size() < mostStatusBytes && !(timedOut = ::poll(&p, 1, 3000) == 0)) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            // The 3 seconds run anew for each read. The answer ends when the node closes, falls
            // quiet or reaches the size limit.
            if (n <= 0) break;
            // Cuts the last piece to the limit: with 65000 bytes held, a read of 4096 adds only
            // 536.
            text.append(buf, static_cast<std::size_t>(std::min<std::size_t>(static_cast<std::size_t>(n), mostStatusBytes - text.size())));
        }
    }
    ::close(fd);
    // Taken but not answered: the game is there, stopped or stuck.
    if (text.empty() && timedOut) reply.kind = Reply::Kind::silent;
    // Whatever came before a time-out is still used as the answer.
    if (text.empty()) return reply;
    reply.kind = text[0] == refusalMark ? Reply::Kind::refused : Reply::Kind::status;
    reply.text = reply.kind == Reply::Kind::refused ? refusalText(text) : text;
    return reply;
}

// The socket names in the current folder that `ours` takes, in name order, each with
// its file's owner.
std::vector<std::pair<std::string, uid_t>> socketsHere(const std::function<bool(const std::string&)>& ours) {
    std::vector<std::pair<std::string, uid_t>> names;
    if (DIR* dir = ::opendir(".")) {
        while (struct dirent* e = ::readdir(dir)) {
            std::string name = e->d_name;
            if (!ours(name)) continue;
            struct stat st {};
            // lstat doesn't follow links, so a symbolic link to a socket is passed over.
            if (::lstat(name.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) names.emplace_back(name, st.st_uid);
        }
        ::closedir(dir);
    }
    // readdir gives no useful order; pairs sort by name first.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

int attachToScreen(const std::string& socketPath, int inFd, int outFd, uid_t self) {
    int sock = connectTo(socketPath);
    // errno is still connectTo's here; any call in between could change it.
    if (sock < 0 && errno == EAGAIN) {
        say(silentNodeText(socketPath));
        return 1;
    }
    if (sock < 0) {
        // ENOENT means there is no such file, ECONNREFUSED a socket file left behind with nobody
        // listening.
        say(errno == ENOENT || errno == ECONNREFUSED ? "no node is playing on " + socketPath
                                                     : socketPath + ": " + std::strerror(errno));
        return 1;
    }
    // Checked on the connection itself, before one byte goes either way.
    if (const uid_t peer = socketPeerUid(sock); peer != self) {
        ::close(sock);
        say("not attached to " + socketPath + ": " + notYours(peer, self));
        return 1;
    }
    Ending ending;
    std::string refusal;
    {
        SignalPipe signals;
        auto [rows, cols] = sizeOf(outFd);
        // Sent before the terminal turns raw, so a failure is reported on an untouched screen.
        if (!writeAll(sock, encodeAttachHello(rows, cols))) {
            ::close(sock);
            say("the node on " + socketPath + " did not take the connection");
            return 1;
        }
        // Made after `signals` and so destroyed before it. The block ends before the messages
        // below, which would otherwise vanish with the alternate screen.
        RawTerminal term(inFd, outFd);
        ending = watch(sock, inFd, outFd, signals, term, refusal, socketPath);
    }
    ::close(sock);
    switch (ending) {
        case Ending::detached: say("detached from " + socketPath + "; the game goes on."); return 0;
        case Ending::nodeEnded: say("the game on " + socketPath + " has ended."); return 0;
        case Ending::signalled: say("detached from " + socketPath + "; the game goes on."); return 0;
        case Ending::refused: break;
    }
    if (!refusal.empty()) {
        say("the node on " + socketPath + " did not take the connection: " + refusal);
        return 1;
    }
    say("the node on " + socketPath + " showed nothing: it lets only its own user (and root) watch, or it has ended.");
    return 1;
}

NodeList liveNodes(const std::function<bool(const std::string&)>& ours, uid_t self) {
    NodeList list;
    for (const auto& [name, owner] : socketsHere(ours)) {
        // Another user's socket is reported from its file's owner alone, without connecting to it.
        if (owner != self) {
            list.skipped.push_back({name, notYours(owner, self), loginName(owner)});
            continue;
        }
        Reply reply = queryStatus(name, self);
        switch (reply.kind) {
            // A leftover socket appears in neither list.
            case Reply::Kind::nobody: break;
            case Reply::Kind::status: list.nodes.push_back({name, parseNodeStatus(reply.text)}); break;
            case Reply::Kind::foreign:
                list.skipped.push_back({name, notYours(reply.peer, self), loginName(reply.peer)});
                break;
            case Reply::Kind::refused: list.skipped.push_back({name, "the node did not answer: " + reply.text}); break;
            // Still listed as a node, because a stopped game holds its place.
            case Reply::Kind::silent: list.nodes.push_back({name, {{"Player", std::string(notAnswering)}}}); break;
        }
    }
    return list;
}

// Connects and closes again without sending a byte. Unlike liveNodes it also tries other users'
// sockets, and names the user from the connection, not from the file.
std::vector<SkippedNode> answeringSockets(const std::function<bool(const std::string&)>& ours, uid_t self) {
    std::vector<SkippedNode> playing;
    for (const auto& [name, owner] : socketsHere(ours)) {
        int fd = connectTo(name);
        if (fd < 0) continue;
        const uid_t peer = socketPeerUid(fd);
        ::close(fd);
        playing.push_back({name, "a game is playing there, run by " + userName(peer), peer == self ? "" : loginName(peer)});
    }
    return playing;
}

}  // namespace tarm::posix
