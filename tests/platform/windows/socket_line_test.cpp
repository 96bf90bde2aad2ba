// The caller's socket as Windows BBSes hand it over: an inheritable copy of the BBS's
// socket, whose number the door is given.
#include "platform/windows/socket_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace tarm::windows {
namespace {

// Winsock calls fail until WSAStartup has run, so a fixture holds one of these for as long as it
// uses sockets.
class Winsock {
public:
    Winsock() {
        WSADATA data{};
        ::WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~Winsock() { ::WSACleanup(); }
};

// A loopback connection: the BBS's end and the caller's.
struct Connection {
    // INVALID_SOCKET marks an end with nothing to close. A test that closes the caller early puts
    // it back, so the destructor does not close the same number twice.
    SOCKET bbs = INVALID_SOCKET, caller = INVALID_SOCKET;
    Connection() {
        SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // The zeroed address leaves the port at 0, so the system picks a free one; getsockname
        // then writes it back into a for the connect.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int len = sizeof a;
        ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener, 1);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        caller = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ::connect(caller, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // One thread can connect and then accept, because the listen queue completes the
        // connection before accept is called.
        bbs = ::accept(listener, nullptr, nullptr);
        ::closesocket(listener);
    }
    ~Connection() {
        if (bbs != INVALID_SOCKET) ::closesocket(bbs);
        if (caller != INVALID_SOCKET) ::closesocket(caller);
    }
    // What the BBS writes into DOOR32.SYS: an inheritable duplicate of its socket.
    std::uintptr_t handedOver() const {
        // Stays null if the duplication fails, which hands over 0, a number ownCopyOfSocket
        // refuses as not open.
        HANDLE copy = nullptr;
        ::DuplicateHandle(::GetCurrentProcess(), reinterpret_cast<HANDLE>(bbs), ::GetCurrentProcess(), &copy, 0, TRUE,
                          DUPLICATE_SAME_ACCESS);
        return reinterpret_cast<std::uintptr_t>(copy);
    }
    std::string callerReads(std::size_t count) const {
        std::string got;
        char buf[256];
        // TCP may deliver the bytes in pieces, so this reads until count have come or the
        // connection ends. It can return more than count if more had arrived.
        while (got.size() < count) {
            int n = ::recv(caller, buf, sizeof buf, 0);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    }
};

class SocketLineTest : public testing::Test {
protected:
    // Declared before the connection, so it starts first and is cleaned up after the sockets are
    // closed.
    Winsock winsock;
    Connection connection;

    std::unique_ptr<SocketLine> lineOnHandOver(double stallSeconds = 60) {
        SOCKET own = ownCopyOfSocket(connection.handedOver());
        auto line = std::make_unique<SocketLine>(own, SocketLine::Options{false, true, stallSeconds}, nullptr, nullptr);
        // Settled before any write, so that 0xDB reaches the caller as that same single byte.
        line->settleCharset(Charset::cp437);
        return line;
    }
    // Blocks in the line's one wait until it has something to say.
    static void waitOn(SocketLine& line) {
        // Fetched anew for each wait, as it becomes null once the caller has gone. Tests call this
        // in a loop and check their condition again after each wake.
        HANDLE h = line.waitHandle();
        ASSERT_NE(h, nullptr);
        waitForAny(&h, 1, 30);
    }
};

TEST_F(SocketLineTest, CarriesBytesBothWaysOnItsOwnCopy) {
    auto line = lineOnHandOver();
    line->write("Hello\xdb");
    EXPECT_EQ(connection.callerReads(6), "Hello\xdb");
    ::send(connection.caller, "q", 1, 0);
    while (!line->charWaiting()) waitOn(*line);
    EXPECT_EQ(line->readChar(), 'q');
    EXPECT_TRUE(line->carrier());
}

TEST_F(SocketLineTest, TheBbsSocketStillReachesTheCallerAfterTheDoorLetsGo) {
    // The line is a temporary, destroyed at the end of this statement, so the door's copy is
    // already closed when the BBS's socket is used below.
    lineOnHandOver()->write("door");
    EXPECT_EQ(connection.callerReads(4), "door");
    ASSERT_EQ(::send(connection.bbs, "bbs", 3, 0), 3);
    EXPECT_EQ(connection.callerReads(3), "bbs");
}

TEST_F(SocketLineTest, AHangUpDropsTheCarrierAndWakesTheWait) {
    auto line = lineOnHandOver();
    ::closesocket(std::exchange(connection.caller, INVALID_SOCKET));
    while (line->carrier()) waitOn(*line);
    EXPECT_FALSE(line->charWaiting());
    // With the caller gone there is nothing left to wait for.
    EXPECT_EQ(line->waitHandle(), nullptr);
}

// Output held by a caller who reads nothing ends with the hang-up, not the stall limit
// (set far beyond the test's own time limit here).
TEST_F(SocketLineTest, AHangUpEndsAWriteBlockedOnACallerWhoReadsNothing) {
    auto line = lineOnHandOver(3600);
    // The hang-up must come from another thread, since this one is stuck inside write by then.
    std::thread hangUp([this] {
        ::Sleep(500);
        // Unread bytes make the close a reset, as a caller's dropped line does.
        ::closesocket(std::exchange(connection.caller, INVALID_SOCKET));
    });
    const std::string screenful(64 * 1024, 'x');
    // Up to 1024 writes of 64 KiB make 64 MiB, meant to outgrow the socket buffers so that a write
    // blocks. The carrier check ends the loop after the hang-up.
    for (int i = 0; i < 1024 && line->carrier(); ++i) line->write(screenful);
    // Joined before the fixture is torn down, since the thread changes connection.caller and the
    // destructor reads it.
    hangUp.join();
    EXPECT_FALSE(line->carrier());
}

struct BadHandle {
    const char* name;
    std::string what;
};

class RefusedHandle : public testing::TestWithParam<BadHandle> {
protected:
    Winsock winsock;
};

// Each kind of number a BBS might hand over by mistake, and what the refusal calls it.
std::uintptr_t badHandle(const std::string& name, std::vector<SOCKET>& sockets, std::vector<HANDLE>& files) {
    // The first two numbers open nothing; whatever the other cases open goes into the vectors for
    // the test to close.
    if (name == "Zero") return 0;
    if (name == "NoSuchHandle") return 9999;
    if (name == "File") {
        HANDLE f = ::CreateFileW(L"refused-handle.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        files.push_back(f);
        return reinterpret_cast<std::uintptr_t>(f);
    }
    // Unconnected has no branch of its own: it is a stream socket left just as created.
    SOCKET s = ::socket(AF_INET, name == "Datagram" ? SOCK_DGRAM : SOCK_STREAM, 0);
    sockets.push_back(s);
    if (name == "Listening") {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(s, 1);
    }
    return static_cast<std::uintptr_t>(s);
}

TEST_P(RefusedHandle, IsRefusedBeforeAByteIsWritten) {
    std::vector<SOCKET> sockets;
    std::vector<HANDLE> files;
    const std::uintptr_t number = badHandle(GetParam().name, sockets, files);
    try {
        ownCopyOfSocket(number);
        // Reached only if ownCopyOfSocket returned instead of throwing.
        ADD_FAILURE() << "taken as a caller's socket";
    } catch (const LineRefused& e) {
        EXPECT_EQ(e.what, GetParam().what);
    }
    // CREATE_ALWAYS started the file empty, so any size above 0 means the check wrote to it. The
    // handle shares nothing, so it must be closed before the file can be removed.
    for (HANDLE f : files) {
        LARGE_INTEGER size{};
        ::GetFileSizeEx(f, &size);
        EXPECT_EQ(size.QuadPart, 0) << "written to";
        ::CloseHandle(f);
    }
    for (SOCKET s : sockets) ::closesocket(s);
    std::error_code ec;
    std::filesystem::remove("refused-handle.txt", ec);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedHandle,
                         testing::Values(BadHandle{"Zero", "not open"}, BadHandle{"NoSuchHandle", "not open"},
                                         BadHandle{"File", "a file"}, BadHandle{"Listening", "a listening socket"},
                                         BadHandle{"Unconnected", "a socket that is not connected"},
                                         BadHandle{"Datagram", "a datagram socket"}),
                         [](const testing::TestParamInfo<BadHandle>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tarm::windows
