// One screen, several views: the line chosen before the console touches a terminal,
// sysops' views that come and go, terminals that stop reading or hang up.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>

#include "common/errors.h"
#include "platform/posix/posix_platform.h"

namespace tarm::posix {
namespace {

struct Pty {
    Pty() {
        struct winsize ws {};
        ws.ws_row = 25;
        ws.ws_col = 80;
        if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) ADD_FAILURE() << "openpty";
        tcgetattr(slave, &cooked);
    }
    ~Pty() {
        if (master >= 0) ::close(master);
        ::close(slave);
    }
    std::string drain(int waitMs = 100) const {
        std::string out;
        char buf[4096];
        struct pollfd p {master, POLLIN, 0};
        while (::poll(&p, 1, waitMs) > 0) {
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }
    bool sameSettings() const {
        struct termios t {};
        tcgetattr(slave, &t);
        return t.c_lflag == cooked.c_lflag && t.c_iflag == cooked.c_iflag && t.c_oflag == cooked.c_oflag &&
               t.c_cflag == cooked.c_cflag;
    }
    int master = -1, slave = -1;
    struct termios cooked {};
};

std::string readAvailable(int fd, int waitMs = 200) {
    std::string out;
    char buf[8192];
    struct pollfd p {fd, POLLIN, 0};
    while (::poll(&p, 1, waitMs) > 0) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        waitMs = 50;
    }
    return out;
}

std::string keyWithin(PosixPlatform& p, int passes = 100) {
    for (int i = 0; i < passes; ++i) {
        std::string k = p.console().readKey();
        if (!k.empty()) return k;
        p.idle(0.05);
    }
    return {};
}

TEST(LocalScreen, CallerOnStandardIoNeverSeesTheLocalScreen) {
    // Until start-up knows the line, and after it chose headless, the descriptors that
    // may carry the caller keep their settings and receive nothing.
    for (bool decided : {true, false}) {
        Pty pty;
        pty.cooked.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);  // the byte stays readable, unechoed
        tcsetattr(pty.slave, TCSANOW, &pty.cooked);
        ASSERT_EQ(::write(pty.master, "x", 1), 1);
        {
            PosixPlatform p(pty.slave, pty.slave);
            p.console().screen().print("SYSOP ONLY");
            p.idle(0.01);
            if (decided) {
                p.chooseLocalScreen(LocalScreen::headless);
                p.chooseLocalScreen(LocalScreen::terminal);  // too late once headless
            }
            p.console().screen().print(" still the sysop's");
            p.idle(0.01);
            EXPECT_EQ(p.console().readKey(), "");
            EXPECT_TRUE(pty.sameSettings());
            EXPECT_TRUE(p.terminalConsole().headless());
        }
        EXPECT_TRUE(pty.sameSettings());
        EXPECT_EQ(pty.drain(), "");
        char typed = 0;  // the caller's byte was left for the line to read
        EXPECT_EQ(::read(pty.slave, &typed, 1), 1);
    }
}

TEST(LocalScreen, TheTerminalIsTakenOnlyWhenChosen) {
    Pty pty;
    PosixPlatform p(pty.slave, pty.slave);
    EXPECT_TRUE(pty.sameSettings());
    p.chooseLocalScreen(LocalScreen::terminal);
    EXPECT_FALSE(pty.sameSettings());
    p.console().screen().print("Enter Name for game: ");
    p.idle(0.01);
    EXPECT_NE(pty.drain().find("Enter Name for game: "), std::string::npos);
}

TEST(LocalScreen, TheTerminalIsLeftBlockingAsItWas) {
    // Standard input and output are two descriptors of one open terminal: both were
    // made non-blocking for the game, and both must be blocking again for the shell.
    Pty pty;
    int out = ::dup(pty.slave);
    {
        PosixPlatform p(pty.slave, out);
        p.chooseLocalScreen(LocalScreen::terminal);
        EXPECT_NE(fcntl(out, F_GETFL) & O_NONBLOCK, 0);
        p.idle(0.01);
    }
    EXPECT_EQ(fcntl(pty.slave, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(fcntl(out, F_GETFL) & O_NONBLOCK, 0);
    ::close(out);
}

TEST(Views, ASysopViewAttachesWatchesTypesAndLeaves) {
    Pty pty;
    PosixPlatform p(pty.slave, pty.slave);
    p.chooseLocalScreen(LocalScreen::headless);
    p.console().screen().print("TITLE MENU");

    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    p.terminalConsole().addView(std::make_unique<View>(pair[0], pair[0], View::Kind::stream, true));
    p.idle(0.01);
    EXPECT_NE(readAvailable(pair[1]).find("TITLE MENU"), std::string::npos);

    // Keys typed at the view reach the game as the local keyboard's.
    ASSERT_EQ(::write(pair[1], "\x1bOP", 3), 3);
    EXPECT_EQ(keyWithin(p), std::string("\0\x3b", 2));
    // A watcher's Ctrl-C is not the node keyboard's stop key.
    ASSERT_EQ(::write(pair[1], "\x03", 1), 1);
    EXPECT_EQ(keyWithin(p), "\x03");

    // Changes are drawn as they happen, only what changed.
    p.console().screen().print(" GO");
    p.idle(0.01);
    std::string diff = readAvailable(pair[1]);
    EXPECT_NE(diff.find("GO"), std::string::npos);
    EXPECT_EQ(diff.find("TITLE"), std::string::npos);

    // The sysop leaves: the game goes on without the view.
    ::close(pair[1]);
    EXPECT_NO_THROW(p.idle(0.05));
    EXPECT_NO_THROW(p.idle(0.01));
    EXPECT_TRUE(p.terminalConsole().views().empty());
    p.console().screen().print(" on");
    EXPECT_NO_THROW(p.idle(0.01));
    EXPECT_TRUE(pty.sameSettings());
}

// A view that joins after the caller heard bells rings only the bells that come after.
TEST(Views, ANewViewRingsOnlyTheBellsAfterItJoined) {
    Pty pty;
    PosixPlatform p(pty.slave, pty.slave);
    p.chooseLocalScreen(LocalScreen::headless);
    p.console().screen().print("\a\a\aTITLE");
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    p.terminalConsole().addView(std::make_unique<View>(pair[0], pair[0], View::Kind::stream, true));
    p.idle(0.01);
    std::string first = readAvailable(pair[1]);
    EXPECT_NE(first.find("TITLE"), std::string::npos);
    EXPECT_EQ(first.find('\a'), std::string::npos);
    p.console().screen().print("\a");
    p.idle(0.01);
    EXPECT_EQ(readAvailable(pair[1]), "\a");
    ::close(pair[1]);
}

TEST(Views, AViewThatStopsReadingNeverHoldsTheGame) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    int small = 4096;
    setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    PosixPlatform p(-1, -1);
    p.chooseLocalScreen(LocalScreen::headless);
    p.terminalConsole().addView(std::make_unique<View>(pair[0], pair[0], View::Kind::stream, true));
    // Thousands of screen changes while nobody reads: every idle returns.
    for (int i = 0; i < 2000; ++i) {
        p.console().screen().print(std::string(79, static_cast<char>('A' + i % 26)) + "\r\n");
        p.idle(0);
    }
    // When the view reads again it catches up with the current screen, not a backlog.
    std::string caughtUp;
    for (int i = 0; i < 50 && caughtUp.find(std::string(79, 'X')) == std::string::npos; ++i) {
        caughtUp += readAvailable(pair[1], 20);
        p.idle(0.01);
    }
    EXPECT_NE(caughtUp.find(std::string(79, 'X')), std::string::npos);
    EXPECT_LT(caughtUp.size(), 2000u * 80u);
    ::close(pair[1]);
}

// The game on a terminal whose window has just been closed.
struct ClosedTerminal {
    ClosedTerminal() {
        p.chooseLocalScreen(LocalScreen::terminal);
        p.idle(0.01);
        pty.drain();
        ::close(pty.master);
        pty.master = -1;
    }
    Pty pty;
    PosixPlatform p{pty.slave, pty.slave};
};

TEST(Views, ALostTerminalIsAHangUpWhoeverNoticesIt) {
    ClosedTerminal t;
    PosixPlatform& p = t.p;
    try {
        for (int i = 0; i < 20; ++i) p.idle(0.05);
        FAIL() << "the game went on without its terminal";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.reason, ProgramEnd::Reason::hungUp);
        EXPECT_EQ(end.status(), 0);
    }
}

TEST(Views, APauseEndsWhenTheTerminalGoes) {
    ClosedTerminal t;
    PosixPlatform& p = t.p;
    // Before, a pause slept its whole time and returned as if nothing had happened.
    EXPECT_THROW(p.clock().sleep(30), ProgramEnd);
}

TEST(Views, SysopKeys) {
    Pty pty;
    PosixPlatform p(pty.slave, pty.slave);
    p.chooseLocalScreen(LocalScreen::terminal);
    // Ctrl-C at the sysop's keyboard is the stop key.
    ASSERT_EQ(::write(pty.master, "\x03", 1), 1);
    EXPECT_EQ(keyWithin(p), "\x1b");
    // A function key whose bytes arrive apart, as over a slow link, is still that key.
    ASSERT_EQ(::write(pty.master, "\x1b", 1), 1);
    p.idle(0.02);
    usleep(120 * 1000);
    ASSERT_EQ(::write(pty.master, "OP", 2), 2);
    EXPECT_EQ(keyWithin(p), std::string("\0\x3b", 2));
}

}  // namespace
}  // namespace tarm::posix
