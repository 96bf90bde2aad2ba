#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "common/errors.h"
#include "platform/posix/descriptor_line.h"
#include "platform/posix/handle_kind.h"
#include "platform/posix/open_line.h"
#include "platform/posix/serial_line.h"
#include "platform/posix/signals.h"
#include "support/loopback.h"

namespace tarm::posix {
namespace {

// What the other end has received so far, without waiting long.
std::string drain(int fd, int waitMs = 200) {
    std::string got;
    char buf[65536];
    struct pollfd p {fd, POLLIN, 0};
    while (::poll(&p, 1, waitMs) > 0 && (p.revents & POLLIN)) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
        waitMs = 20;
    }
    return got;
}

void put(int fd, std::string_view bytes) { ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

// The line's keys that arrive within a short wait.
std::string keysOf(CallerChannel& line, std::size_t want) {
    std::string keys;
    for (int i = 0; i < 200 && keys.size() < want; ++i) {
        while (line.charWaiting()) keys += line.readChar();
        if (keys.size() < want) ::usleep(5000);
    }
    return keys;
}

struct SocketPair {
    SocketPair() { ::socketpair(AF_UNIX, SOCK_STREAM, 0, fd); }
    ~SocketPair() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
    int fd[2] = {-1, -1};
};

// The line on one end of a socket pair, the test on the other (the line closes its own end).
struct SocketLine {
    explicit SocketLine(bool telnet, double stall = 60) {
        LineEnds e;
        e.inFd = e.outFd = pair.fd[0];
        e.ownsFds = true;
        e.telnet = telnet;
        e.stallSeconds = stall;
        pair.fd[0] = -1;
        line = std::make_unique<DescriptorLine>(e, signals.readFd(), [this] {
            if (int s = signals.take().endSignal) throw programEndFor(s);
        });
    }
    int peer() const { return pair.fd[1]; }
    SignalPipe signals;
    SocketPair pair;
    std::unique_ptr<DescriptorLine> line;
};

TEST(DescriptorLine, BytesBothWaysUnchangedWithoutTelnet) {
    SocketLine s(false);
    EXPECT_FALSE(s.line->charWaiting());
    put(s.peer(), "Q\xff\r\n");
    EXPECT_EQ(keysOf(*s.line, 4), "Q\xff\r\n");
    s.line->write("Hello\xff\r\n");
    EXPECT_EQ(drain(s.peer()), "Hello\xff\r\n");
    EXPECT_TRUE(s.line->carrier());
    EXPECT_TRUE(s.line->clearToSend());
    EXPECT_GT(s.line->freeOutputRoom(), 1000u);
}

TEST(DescriptorLine, TelnetGreetsFiltersAndDoubles) {
    SocketLine s(true);
    EXPECT_EQ(drain(s.peer()), "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03");
    put(s.peer(), std::string("\xff\xfd\x18" "a\r\0b\xff\xff", 9));
    EXPECT_EQ(keysOf(*s.line, 4), std::string("a\rb\xff"));
    // The refusal went out while the keys were read.
    EXPECT_EQ(drain(s.peer()), "\xff\xfc\x18");
    s.line->write("x\xffy");
    EXPECT_EQ(drain(s.peer()), "x\xff\xffy");
}

TEST(DescriptorLine, PeerGoneIsTheCarrierDropAndWritesAreDropped) {
    SocketLine s(false);
    put(s.peer(), "k");
    ::close(s.pair.fd[1]);
    s.pair.fd[1] = -1;
    EXPECT_FALSE(s.line->carrier());
    EXPECT_EQ(s.line->pollFd(), -1);
    s.line->write(std::string(100000, 'x'));  // must neither block nor raise SIGPIPE
    EXPECT_FALSE(s.line->carrier());
}

TEST(DescriptorLine, ALineThatTakesNothingIsDroppedAfterTheStall) {
    SocketLine s(false, 0.2);
    // Far more than the socket buffers hold; the peer never reads.
    s.line->write(std::string(8 << 20, 'x'));
    EXPECT_FALSE(s.line->carrier());
}

TEST(DescriptorLine, AnEndSignalEndsABlockedWrite) {
    SocketLine s(false);
    std::thread later([] {
        ::usleep(100000);
        ::kill(::getpid(), SIGTERM);
    });
    try {
        s.line->write(std::string(8 << 20, 'x'));
        ADD_FAILURE() << "the write went on after SIGTERM";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status(), 128 + SIGTERM);
    }
    later.join();
}

TEST(DescriptorLine, AHangUpEndsABlockedWrite) {
    SocketLine s(false);
    std::thread later([&] {
        ::usleep(100000);
        ::close(s.pair.fd[1]);
        s.pair.fd[1] = -1;
    });
    s.line->write(std::string(8 << 20, 'x'));
    later.join();
    EXPECT_FALSE(s.line->carrier());
}

TEST(DescriptorLine, PipesClosedByTheReaderEndTheLineWithoutSigpipe) {
    SignalPipe signals;  // SIGPIPE ignored, as in the program
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    LineEnds e;
    e.inFd = in[0];
    e.outFd = out[1];
    e.ownsFds = true;
    DescriptorLine line(e, signals.readFd(), [] {});
    line.write("hi");
    EXPECT_EQ(drain(out[0]), "hi");
    ::close(out[0]);
    line.write("gone");
    EXPECT_FALSE(line.carrier());
    ::close(in[1]);
}

TEST(DescriptorLine, FlagsAreGivenBackOnClose) {
    SocketPair p;
    int before = ::fcntl(p.fd[0], F_GETFL);
    {
        LineEnds e;
        e.inFd = e.outFd = p.fd[0];
        DescriptorLine line(e, -1, nullptr);
        EXPECT_NE(::fcntl(p.fd[0], F_GETFL) & O_NONBLOCK, 0);
    }
    EXPECT_EQ(::fcntl(p.fd[0], F_GETFL), before);  // and not closed: the line did not own it
}

// Read calls this process has made so far (the kernel's own count, no tracer needed),
// less the one that reads the count.
long readCalls() {
    char buf[512];
    const int fd = ::open("/proc/self/io", O_RDONLY);
    const ssize_t n = fd >= 0 ? ::read(fd, buf, sizeof buf - 1) : -1;
    if (fd >= 0) ::close(fd);
    if (n <= 0) return -1;
    buf[n] = '\0';
    const char* at = std::strstr(buf, "syscr: ");
    return at ? std::atol(at + 7) : -1;
}
long readCallsSince(long before) { return readCalls() - before - 1; }

// A key the wait saw arrive is read once: the checks right after it (the carrier, the
// next key) take the wait's look and that read for their own.
TEST(DescriptorLine, AKeyTheWaitSawCostsOneRead) {
    SocketLine s(false);
    if (readCalls() < 0) GTEST_SKIP() << "this kernel keeps no count of read calls";
    put(s.peer(), "7");
    s.line->seenInWait(LineSeen::bytes);
    const long before = readCalls();
    EXPECT_TRUE(s.line->carrier());
    ASSERT_TRUE(s.line->charWaiting());
    EXPECT_EQ(s.line->readChar(), '7');
    EXPECT_TRUE(s.line->carrier());
    EXPECT_FALSE(s.line->charWaiting());
    EXPECT_EQ(readCallsSince(before), 1);
}

// What the wait did not see is looked for: bytes after a wait that saw none, a hang-up
// the wait reported, and everything after a wait that did not look.
TEST(DescriptorLine, TheLineLooksAgainWhenTheWaitCannotAnswer) {
    SocketLine s(false);
    s.line->seenInWait(LineSeen::nothing);
    put(s.peer(), "a");
    ::usleep(20000);  // longer than a look stands for
    EXPECT_TRUE(s.line->charWaiting());
    EXPECT_EQ(s.line->readChar(), 'a');
    put(s.peer(), "b");
    s.line->seenInWait(LineSeen::other);
    EXPECT_TRUE(s.line->charWaiting());
    EXPECT_EQ(s.line->readChar(), 'b');
    ::close(s.pair.fd[1]);
    s.pair.fd[1] = -1;
    s.line->seenInWait(LineSeen::other);
    EXPECT_FALSE(s.line->carrier());
}

// A signal look with nothing to take reads nothing; a signal is still taken.
TEST(SignalPipe, ALookWithNothingToTakeReadsNothing) {
    SignalPipe signals;
    signals.take();
    if (readCalls() < 0) GTEST_SKIP() << "this kernel keeps no count of read calls";
    const long before = readCalls();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(signals.take().endSignal, 0);
    EXPECT_EQ(readCallsSince(before), 0);
    ::raise(SIGWINCH);
    EXPECT_TRUE(signals.take().resized);
    EXPECT_FALSE(signals.take().resized);
}

// An inherited TCP socket (as a DOOR32 BBS hands the door) sends each write at once:
// small writes are not held back waiting for the caller's acknowledgement.
TEST(DescriptorLine, AnInheritedTcpSocketSendsWithoutDelay) {
    struct sockaddr_in a {};
    int listener = test::loopbackSocket(SOCK_STREAM, true, &a);
    ASSERT_NE(a.sin_port, 0);
    int caller = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(caller, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    int door = ::accept(listener, nullptr, nullptr);
    auto noDelay = [&] {
        int on = 0;
        socklen_t size = sizeof on;
        ::getsockopt(door, IPPROTO_TCP, TCP_NODELAY, &on, &size);
        return on != 0;
    };
    ASSERT_FALSE(noDelay());
    {
        LineEnds e;
        e.inFd = e.outFd = door;
        DescriptorLine line(e, -1, nullptr);
        EXPECT_TRUE(noDelay());
    }
    for (int fd : {door, caller, listener}) ::close(fd);
}

// A pseudo-terminal pair standing in for a serial line; the line opens the slave by name.
struct PtyPair {
    PtyPair() {
        char name[128];
        ::openpty(&master, &slave, name, nullptr, nullptr);
        path = name;
        struct termios t {};
        ::tcgetattr(slave, &t);
        // As a BBS may leave its port: hanging up on the last close.
        t.c_cflag |= HUPCL;
        ::tcsetattr(slave, TCSANOW, &t);
        found = t;
    }
    ~PtyPair() {
        if (master >= 0) ::close(master);
        ::close(slave);
    }
    struct termios now() const {
        struct termios t {};
        ::tcgetattr(slave, &t);
        return t;
    }
    int master = -1, slave = -1;
    std::string path;
    struct termios found {};
};

struct SerialCase {
    int32_t baud;
    speed_t code;
    bool flowControl;
};

class SerialSettings : public testing::TestWithParam<SerialCase> {};

TEST_P(SerialSettings, RawEightNoneOneAtTheSpeedAndGivenBack) {
    PtyPair pty;
    {
        SerialLine line(pty.path, GetParam().baud, GetParam().flowControl, -1, nullptr);
        struct termios t = pty.now();
        EXPECT_EQ(cfgetospeed(&t), GetParam().code);
        EXPECT_EQ(cfgetispeed(&t), GetParam().code);
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | HUPCL), 0u);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, GetParam().flowControl);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(t.c_iflag & (ICRNL | IXON), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        // A pseudo-terminal has no modem lines: carrier and clear-to-send stay on.
        EXPECT_TRUE(line.carrier());
        EXPECT_TRUE(line.clearToSend());
        EXPECT_LE(line.freeOutputRoom(), 1024u);
        put(pty.master, "y\r");
        EXPECT_EQ(keysOf(line, 2), "y\r");
        line.write("line\r\n");
        EXPECT_EQ(drain(pty.master), "line\r\n");
    }
    struct termios t = pty.now();
    // As found, except that the device's last close no longer drops DTR on the BBS's call.
    EXPECT_EQ(t.c_cflag & HUPCL, 0u);
    EXPECT_EQ(t.c_cflag, pty.found.c_cflag & ~static_cast<tcflag_t>(HUPCL));
    EXPECT_EQ(t.c_lflag, pty.found.c_lflag);
    EXPECT_EQ(t.c_iflag, pty.found.c_iflag);
    EXPECT_EQ(t.c_oflag, pty.found.c_oflag);
    EXPECT_EQ(cfgetospeed(&t), cfgetospeed(&pty.found));
}

INSTANTIATE_TEST_SUITE_P(Table, SerialSettings,
                         testing::Values(SerialCase{2400, B2400, false}, SerialCase{19200, B19200, true},
                                         SerialCase{115200, B115200, false}, SerialCase{300, B300, true}));

TEST(SerialLine, AClosedPseudoTerminalIsTheCarrierDrop) {
    PtyPair pty;
    SerialLine line(pty.path, 2400, false, -1, nullptr);
    EXPECT_TRUE(line.carrier());
    ::close(pty.master);
    pty.master = -1;
    EXPECT_FALSE(line.carrier());
    line.write("nobody there");
    EXPECT_FALSE(line.charWaiting());
}

TEST(SerialLine, DevicesThatCannotServeAreRefused) {
    for (const char* path : {"/dev/tarmade-no-such-tty", "/dev/null", "/"}) {
        try {
            SerialLine line(path, 2400, false, -1, nullptr);
            ADD_FAILURE() << path << " opened";
        } catch (const GameError& e) {
            EXPECT_TRUE(e.number == err::deviceUnavailable || e.number == err::permissionDenied) << path;
        }
    }
}

template <typename Line>
LineRequest requestOn(Line line) {
    LineRequest r;
    r.line = std::move(line);
    r.portName = "COM1:";
    // These are about the kinds of line; the measuring of the terminal has its own tests.
    r.charset = Charset::cp437;
    return r;
}

TEST(OpenLine, AHandleThatIsNotOpenMeansStandardIo) {
    for (int fd : {-1, 0, 1, 987}) {
        const LineRequest r = requestOn(LineRequest::InheritedHandle{.fd = fd});
        EXPECT_TRUE(openLine(r, -1, nullptr)->onStandardIo()) << fd;
    }
}

TEST(OpenLine, AnOpenHandleIsTheLine) {
    SocketPair p;
    const int fd = ::dup(p.fd[0]);
    LineRequest r = requestOn(LineRequest::InheritedHandle{.fd = fd});
    r.telnet = true;
    auto line = openLine(r, -1, nullptr);
    EXPECT_FALSE(line->onStandardIo());
    EXPECT_EQ(drain(p.fd[1]).substr(0, 3), "\xff\xfb\x01");
    line->close();
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);  // the line's copy is closed with it
}

TEST(OpenLine, TcpConnectsToTheGivenPort) {
    struct sockaddr_in a {};
    int listener = test::loopbackSocket(SOCK_STREAM, true, &a);
    ASSERT_NE(a.sin_port, 0);
    const std::string port = std::to_string(ntohs(a.sin_port));

    LineRequest r = requestOn(LineRequest::TcpConnection{.hostPort = "127.0.0.1:" + port});
    auto line = openLine(r, -1, nullptr);
    int peer = ::accept(listener, nullptr, nullptr);
    line->write("raw\xff");
    EXPECT_EQ(drain(peer), "raw\xff");  // no telnet on a plain connection
    put(peer, "k");
    EXPECT_EQ(keysOf(*line, 1), "k");
    ::close(peer);
    EXPECT_FALSE(line->carrier());
    ::close(listener);

    // Nobody listens there now.
    try {
        openLine(r, -1, nullptr);
        ADD_FAILURE() << "connected to a closed port";
    } catch (const GameError& e) {
        EXPECT_EQ(e.number, err::deviceUnavailable);
    }
}


// Every kind of descriptor a BBS might leave the door, each opened fresh.
struct HandleCase {
    const char* name;
    std::function<int()> open;
    const char* kind;
};


// The slave of a fresh pseudo-terminal; the master is kept open beside it.
int ptySlave() {
    static int master = -1, slave = -1;
    if (master < 0) ::openpty(&master, &slave, nullptr, nullptr, nullptr);
    return ::dup(slave);
}

const HandleCase handleCases[] = {
    {"file", [] { return ::open("/proc/self/exe", O_RDONLY); }, "a file"},
    {"folder", [] { return ::open("/", O_RDONLY | O_DIRECTORY); }, "a folder"},
    {"pipe", [] { int p[2]; if (::pipe(p) != 0) return -1; ::close(p[0]); return p[1]; }, "a pipe"},
    {"listening_socket", [] { return test::loopbackSocket(SOCK_STREAM, true); }, "a listening socket"},
    {"udp_socket", [] { return test::loopbackSocket(SOCK_DGRAM, false); }, "a datagram socket"},
    {"unconnected_socket", [] { return test::loopbackSocket(SOCK_STREAM, false); }, "a socket that is not connected"},
    {"socket_pair", [] { int p[2]; ::socketpair(AF_UNIX, SOCK_STREAM, 0, p); ::close(p[1]); return p[0]; }, "a connected socket"},
    {"pseudo_terminal", ptySlave, "a terminal"},
    {"null_device", [] { return ::open("/dev/null", O_RDWR); }, "a device that is not a terminal"},
};

class HandleKinds : public testing::TestWithParam<HandleCase> {};

TEST_P(HandleKinds, AreNamedAndMatchedToWhatALineNeeds) {
    const HandleCase& c = GetParam();
    const int fd = c.open();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(handleKind(fd), c.kind);
    const bool socket = std::string(c.kind) == "a connected socket", terminal = std::string(c.kind) == "a terminal";
    EXPECT_EQ(handleMismatch(fd, LineRequest::Handle::connectedSocket).has_value(), !socket);
    EXPECT_EQ(handleMismatch(fd, LineRequest::Handle::terminal).has_value(), !terminal);
    EXPECT_FALSE(handleMismatch(fd, LineRequest::Handle::any).has_value());
    if (!socket) {
        EXPECT_EQ(handleMismatch(fd, LineRequest::Handle::connectedSocket).value_or(""), c.kind);
    }
    ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Table, HandleKinds, testing::ValuesIn(handleCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A handle refused is left as found: nothing written to it, its flags untouched.
TEST(OpenLine, AHandleThatIsNotTheLineIsRefusedUntouched) {
    char name[] = "/tmp/tarmade-handle-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::unlink(name);
    const int flags = ::fcntl(fd, F_GETFL);
    for (LineRequest::Handle expected : {LineRequest::Handle::connectedSocket, LineRequest::Handle::terminal}) {
        LineRequest r = requestOn(LineRequest::InheritedHandle{.fd = fd, .expected = expected});
        r.telnet = expected == LineRequest::Handle::connectedSocket;
        try {
            openLine(r, -1, nullptr);
            ADD_FAILURE() << "a file was taken for the line";
        } catch (const LineRefused& e) {
            EXPECT_EQ(e.what, "a file");
        }
    }
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL), flags);
    EXPECT_NE(::fcntl(fd, F_GETFD), -1);  // still open: it is the BBS's
    ::close(fd);
}

// The BBS's own socket: no negotiation, commands taken out, 0xFF sent as a blank.
TEST(OpenLine, AQuietTelnetSocketNeverSendsAnIac) {
    SocketPair p;
    LineRequest r =
        requestOn(LineRequest::InheritedHandle{.fd = ::dup(p.fd[0]), .expected = LineRequest::Handle::connectedSocket});
    r.quietTelnet = true;
    auto line = openLine(r, -1, nullptr);
    EXPECT_EQ(drain(p.fd[1], 50), "");
    put(p.fd[1], std::string("\xff\xfd\x18" "a\xff\xff" "b\xff\xfb\x01", 10));
    EXPECT_EQ(keysOf(*line, 3), "a\xff" "b");
    line->write("x\xffy");
    EXPECT_EQ(drain(p.fd[1]), "x y");
}

// On a terminal the quiet kind does nothing: a terminal carries no telnet.
TEST(OpenLine, QuietTelnetLeavesATerminalAlone) {
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    LineRequest r = requestOn(LineRequest::InheritedHandle{.fd = slave});
    r.quietTelnet = true;
    auto line = openLine(r, -1, nullptr);
    line->write("x\xffy");
    EXPECT_EQ(drain(master), "x\xffy");
    line->close();
    ::close(master);
}

}  // namespace
}  // namespace tarm::posix
