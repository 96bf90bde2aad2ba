#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace tarm::test {

// A socket of this type on a free loopback port, listening when asked; its address
// goes to *at when given.
inline int loopbackSocket(int type, bool listening, sockaddr_in* at = nullptr) {
    int fd = ::socket(AF_INET, type, 0);
    struct sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (listening) ::listen(fd, 1);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    if (at) *at = a;
    return fd;
}

}  // namespace tarm::test
