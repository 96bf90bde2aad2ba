/*
 * Carries a caller over a TCP socket, either a copy of one this process already holds or a new
 * connection to a host and port. A single event reports arrivals, room to send and the far end
 * closing; takeEvents clears it and keeps the last two as flags, so the wait loops call it before
 * they wait again. Received bytes pass through the telnet filter, when there is one, into the
 * input queue that readChar takes from. Output is converted first, then sent by writeRaw, which
 * waits for a full socket only so long before it drops the line.
 */
#include "platform/windows/socket_line.h"

#include <algorithm>
#include <utility>

#include "common/errors.h"
#include "platform/caller_output.h"

namespace tarm::windows {
namespace {

constexpr std::size_t readChunk = 4096;
// Keys held unread beyond this are a flood, not typing; reading stops until the game
// catches up.
constexpr std::size_t mostKeysHeld = 65536;
// Reported when the line is gone or the size of the send buffer cannot be read.
constexpr std::size_t defaultRoom = 8192;
// A BBS that offers the caller on a port is on this machine or next to it.
constexpr double connectSeconds = 10;

// What a number that is no socket is, in the words the refusal uses.
std::string nonSocketKind(std::uintptr_t number) {
    // GetFileType gives the same unknown type for a bad handle and for a valid one of no known
    // kind. Only the last error tells them apart, so it is cleared before the call and saved
    // straight after.
    HANDLE h = reinterpret_cast<HANDLE>(number);
    ::SetLastError(NO_ERROR);
    DWORD type = ::GetFileType(h);
    DWORD error = ::GetLastError();
    DWORD mode = 0;
    switch (type) {
    case FILE_TYPE_DISK:
        return "a file";
    case FILE_TYPE_PIPE:
        return "a pipe";
    case FILE_TYPE_CHAR:
        return ::GetConsoleMode(h, &mode) ? "a console" : "a device that is not a socket";
    default:
        return error != NO_ERROR ? "not open" : "neither a socket nor a terminal";
    }
}

// Why a socket of our own cannot carry a caller, or nothing when it can.
std::optional<std::string> unusable(SOCKET s) {
    int type = 0, listening = 0;
    int len = sizeof type;
    if (::getsockopt(s, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &len) != 0) return "a socket";
    if (type != SOCK_STREAM) return "a datagram socket";
    len = sizeof listening;
    // A listening socket has no peer either, so it is tested before getpeername to be refused in
    // its own words. If this query fails, the peer check below decides.
    if (::getsockopt(s, SOL_SOCKET, SO_ACCEPTCONN, reinterpret_cast<char*>(&listening), &len) == 0 && listening)
        return "a listening socket";
    sockaddr_storage peer{};
    len = sizeof peer;
    if (::getpeername(s, reinterpret_cast<sockaddr*>(&peer), &len) != 0) return "a socket that is not connected";
    return std::nullopt;
}

[[noreturn]] void cannotConnect(const std::string& where, const std::string& why) {
    throw GameError{err::deviceUnavailable, "tcp:" + where + ": " + why};
}

// Waits for a connect already under way. Only index 0, the socket's own event, can mean success: a
// timeout or the end event leaves the result false. FD_CONNECT is reported for a failed attempt
// too, hence the look at its error code.
bool connectedInTime(SOCKET s, HANDLE endEvent) {
    WSAEVENT ev = ::WSACreateEvent();
    if (ev == WSA_INVALID_EVENT) return false;
    bool ok = false;
    if (::WSAEventSelect(s, ev, FD_CONNECT) == 0) {
        HANDLE handles[2] = {ev, endEvent};
        if (waitForAny(handles, endEvent ? 2 : 1, connectSeconds) == 0) {
            WSANETWORKEVENTS got{};
            ok = ::WSAEnumNetworkEvents(s, ev, &got) == 0 && (got.lNetworkEvents & FD_CONNECT) &&
                 got.iErrorCode[FD_CONNECT_BIT] == 0;
        }
        ::WSAEventSelect(s, nullptr, 0);
    }
    ::WSACloseEvent(ev);
    return ok;
}

}  // namespace

// The copy is a second descriptor for the same connection, so closing it leaves the handle passed
// in open. The caller of this function owns the result; when the socket is refused, the copy is
// closed here.
SOCKET ownCopyOfSocket(std::uintptr_t handle) {
    WSAPROTOCOL_INFOW info{};
    if (::WSADuplicateSocketW(static_cast<SOCKET>(handle), ::GetCurrentProcessId(), &info) != 0)
        throw LineRefused{nonSocketKind(handle)};
    SOCKET own = ::WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &info, 0, WSA_FLAG_OVERLAPPED);
    if (own == INVALID_SOCKET) throw LineRefused{"a socket this program cannot take over"};
    if (std::optional<std::string> why = unusable(own)) {
        ::closesocket(own);
        throw LineRefused{*why};
    }
    return own;
}

SOCKET connectTo(const std::string& hostPort, HANDLE endEvent) {
    // The last colon splits host from port, because an IPv6 address has colons of its own:
    // "[::1]:23" gives "[::1]" and "23", and the brackets are then taken off to leave "::1".
    std::size_t colon = hostPort.rfind(':');
    if (colon == std::string::npos) cannotConnect(hostPort, "no port");
    std::string host = hostPort.substr(0, colon), port = hostPort.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    addrinfoW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfoW* found = nullptr;
    if (int e = ::GetAddrInfoW(widened(host).c_str(), widened(port).c_str(), &hints, &found); e != 0)
        cannotConnect(hostPort, errorText(static_cast<unsigned long>(e)));
    SOCKET s = INVALID_SOCKET;
    // The addresses are tried in the order the lookup gave them until one connects. Each attempt
    // has its own time limit, so a name with three silent addresses can take about 30 seconds.
    for (addrinfoW* a = found; a && s == INVALID_SOCKET; a = a->ai_next) {
        s = ::WSASocketW(a->ai_family, a->ai_socktype, a->ai_protocol, nullptr, 0, WSA_FLAG_OVERLAPPED);
        if (s == INVALID_SOCKET) continue;
        // Without this, connect would block for as long as the system likes; non-blocking, it
        // returns WSAEWOULDBLOCK and connectedInTime sets the limit.
        u_long nonBlocking = 1;
        ::ioctlsocket(s, FIONBIO, &nonBlocking);
        bool ok = ::connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0 ||
                  (::WSAGetLastError() == WSAEWOULDBLOCK && connectedInTime(s, endEvent));
        if (!ok) {
            ::closesocket(s);
            s = INVALID_SOCKET;
        }
    }
    ::FreeAddrInfoW(found);
    if (s == INVALID_SOCKET) cannotConnect(hostPort, "no connection");
    return s;
}

// Takes ownership of the socket, even on failure: the destructor does not run when a constructor
// throws, so the socket and event are closed here first. The error code is read before those calls
// can overwrite it.
SocketLine::SocketLine(SOCKET socket, Options options, HANDLE endEvent, std::function<void()> onEnd)
    : socket_(socket), options_(options), endEvent_(endEvent), onEnd_(std::move(onEnd)) {
    event_ = ::WSACreateEvent();
    if (event_ == WSA_INVALID_EVENT || ::WSAEventSelect(socket_, event_, FD_READ | FD_WRITE | FD_CLOSE) != 0) {
        unsigned long error = static_cast<unsigned long>(::WSAGetLastError());
        if (event_ != WSA_INVALID_EVENT) ::WSACloseEvent(event_);
        ::closesocket(socket_);
        throw GameError{err::deviceUnavailable, "the caller's socket: " + errorText(error)};
    }
    // The game writes once per question or echo; none should wait for the caller's
    // acknowledgement of the one before.
    BOOL one = TRUE;
    ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    // Only full telnet sends a greeting here; quiet mode gets the filter but writes nothing at
    // this point.
    if (options_.telnet) {
        telnet_ = std::make_unique<TelnetFilter>();
        writeRaw(telnet_->greeting());
    } else if (options_.quietTelnet) {
        telnet_ = std::make_unique<TelnetFilter>(TelnetFilter::Mode::quiet);
    }
}

SocketLine::~SocketLine() { close(); }

void SocketLine::close() {
    if (closed_) return;
    closed_ = true;
    ::WSAEventSelect(socket_, nullptr, 0);
    ::WSACloseEvent(event_);
    // Our copy only: the BBS's own socket stays open, for it to greet the caller again.
    ::closesocket(socket_);
}

void SocketLine::takeEvents() {
    if (dropped_ || closed_) return;
    WSANETWORKEVENTS got{};
    if (::WSAEnumNetworkEvents(socket_, event_, &got) != 0) {
        drop();
        return;
    }
    if (got.lNetworkEvents & FD_WRITE) canWrite_ = true;
    // The close is only noted, since bytes sent before it may still be unread; readAvailable takes
    // those until recv returns 0.
    if (got.lNetworkEvents & FD_CLOSE) peerClosed_ = true;
}

// Reads until the socket has nothing more or enough is held. The limit is checked before each
// chunk, so the queue can end somewhat above it. What is left stays in the socket, where TCP in
// time holds the sender back.
void SocketLine::readAvailable() {
    char buf[readChunk];
    while (!dropped_ && !closed_ && input_.size() < mostKeysHeld) {
        int n = ::recv(socket_, buf, sizeof buf, 0);
        if (n < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK) return;
        if (n <= 0) {
            drop();
            return;
        }
        std::string_view got(buf, static_cast<std::size_t>(n));
        if (telnet_) {
            std::string keys, replies;
            telnet_->receive(got, keys, replies);
            input_.feed(keys, monotonicSeconds());
            // Replies go out at once and may wait for room. That wait does not read, so it cannot
            // come back into this loop.
            if (!replies.empty()) writeRaw(replies);
        } else {
            input_.feed(got, monotonicSeconds());
        }
    }
}

bool SocketLine::charWaiting() {
    if (input_.empty()) {
        takeEvents();
        readAvailable();
    }
    if (input_.empty()) input_.expire(monotonicSeconds());
    return !input_.empty();
}

char SocketLine::readChar() { return input_.take(); }

int SocketLine::sequenceWaitMs() const { return dropped_ || closed_ ? -1 : input_.waitMs(monotonicSeconds()); }

void SocketLine::write(std::string_view bytes) {
    if (dropped_ || closed_ || bytes.empty()) return;
    writeRaw(lineBytes(bytes, charset_, telnet_.get(), probeLeft_));
}

// A given set skips the probe. Otherwise telnet negotiation is let finish before the question is
// sent, and the two waits have separate deadlines, so a silent telnet caller can take twice
// `wait`. The probe's erase is kept for the next write.
void SocketLine::settleCharset(std::optional<Charset> given, double wait) {
    if (given) {
        charset_ = *given;
        input_.setCharset(charset_);
        return;
    }
    if (telnet_) readUntil([this] { return telnet_->greetingAnswered(); }, monotonicSeconds() + wait);
    input_.startMeasuring();
    writeRaw(probeQuestion);
    readUntil([this] { return input_.measured(); }, monotonicSeconds() + wait);
    charset_ = input_.finishMeasuring(monotonicSeconds());
    probeLeft_ = probeErase;
}

void SocketLine::readUntil(const std::function<bool()>& done, double deadline) {
    for (;;) {
        takeEvents();
        readAvailable();
        // Tested after reading and before the clock, so an answer that has already arrived counts
        // even at the deadline. With the queue at its limit readAvailable takes nothing more, and
        // waiting on could not help.
        if (done() || dropped_ || closed_ || input_.size() >= mostKeysHeld) return;
        double left = deadline - monotonicSeconds();
        if (left <= 0) return;
        HANDLE handles[2] = {event_, endEvent_};
        if (waitForAny(handles, endEvent_ ? 2 : 1, left) == 1 && onEnd_) onEnd_();
    }
}

void SocketLine::writeRaw(std::string_view bytes) {
    while (!bytes.empty() && !dropped_ && !closed_) {
        // One send may take only part of the bytes; the loop goes on with the rest. The cap of 1
        // MiB keeps the length within an int.
        int n = ::send(socket_, bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20)), 0);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK) {
            // Winsock reports FD_WRITE again only after a send has failed this way, so the flag
            // stays set until then and must be cleared before waiting. The stall time starts anew
            // with each wait: a slow caller who keeps taking bytes is not dropped.
            canWrite_ = false;
            if (!waitWritable(options_.stallSeconds)) drop();
        } else {
            drop();  // reset, aborted: nobody is there to read it
        }
    }
}

bool SocketLine::waitWritable(double seconds) {
    const double deadline = monotonicSeconds() + seconds;
    for (;;) {
        takeEvents();
        if (dropped_ || peerClosed_) return false;
        if (canWrite_) return true;
        double left = deadline - monotonicSeconds();
        if (left <= 0) return false;
        // Index 1 is the end event: the callback runs and the loop looks at the line again, still
        // under the same deadline.
        HANDLE handles[2] = {event_, endEvent_};
        if (waitForAny(handles, endEvent_ ? 2 : 1, left) == 1 && onEnd_) onEnd_();
    }
}

bool SocketLine::carrier() {
    takeEvents();
    // A peer that has closed its side is gone, however many of its keys wait unread.
    if (peerClosed_) drop();
    return !dropped_ && !closed_;
}

std::size_t SocketLine::freeOutputRoom() {
    // A dead line reports room, so that nobody waits for space that will not come; a live one that
    // last refused a send reports none. Otherwise the whole send buffer is given, not what is free
    // in it.
    if (dropped_ || closed_ || !canWrite_) return dropped_ || closed_ ? defaultRoom : 0;
    int size = 0;
    int len = sizeof size;
    if (::getsockopt(socket_, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<char*>(&size), &len) == 0 && size > 0)
        return static_cast<std::size_t>(size);
    return defaultRoom;
}

}  // namespace tarm::windows
