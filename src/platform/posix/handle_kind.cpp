/*
 * Describes what an open descriptor refers to and checks it against the kind a line request
 * expects. The file type from fstat decides first; sockets are then questioned further for type,
 * listening state and peer.
 */
#include "platform/posix/handle_kind.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tarm::posix {
namespace {

// handleMismatch compares these two texts with handleKind's result, so both sides must use the
// same constants.
constexpr const char* connectedSocket = "a connected socket";
constexpr const char* terminal = "a terminal";

std::string socketKind(int fd) {
    int type = 0, listening = 0;
    socklen_t len = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0) return "a socket";
    if (type != SOCK_STREAM) return "a datagram socket";
    // getsockopt writes the length it used back into len, so it is set anew before each call.
    len = sizeof listening;
    // Tested before the peer, since a listening socket has none and would otherwise be reported as
    // not connected.
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) == 0 && listening) return "a listening socket";
    struct sockaddr_storage peer {};
    len = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<struct sockaddr*>(&peer), &len) != 0)
        return "a socket that is not connected";
    return connectedSocket;
}

}  // namespace

std::string handleKind(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return "not open";
    if (S_ISSOCK(st.st_mode)) return socketKind(fd);
    if (S_ISREG(st.st_mode)) return "a file";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a pipe";
    // A terminal is a character device too, so this test must precede the S_ISCHR one.
    if (::isatty(fd)) return terminal;
    if (S_ISCHR(st.st_mode)) return "a device that is not a terminal";
    return "neither a socket nor a terminal";
}

std::optional<std::string> handleMismatch(int fd, LineRequest::Handle expected) {
    if (expected == LineRequest::Handle::any) return std::nullopt;
    std::string kind = handleKind(fd);
    const char* wanted = expected == LineRequest::Handle::connectedSocket ? connectedSocket : terminal;
    if (kind == wanted) return std::nullopt;
    return kind;
}

// A descriptor that fstat rejects, such as a closed one, gives false.
bool isPipeOrSocket(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && (S_ISSOCK(st.st_mode) || S_ISFIFO(st.st_mode));
}

}  // namespace tarm::posix
