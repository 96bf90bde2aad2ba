// The console on a real pseudo-terminal inside the test: raw mode in and out, keys read
// without waiting, frames drawn, the terminal given back.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "e2e/vt_screen.h"
#include "platform/posix/terminal_console.h"

namespace tarm::posix {
namespace {

class Pty {
public:
    Pty() {
        struct winsize ws {};
        ws.ws_row = 30;
        ws.ws_col = 100;
        if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) ADD_FAILURE() << "openpty";
        tcgetattr(slave, &cooked);
    }
    ~Pty() {
        ::close(master);
        ::close(slave);
    }
    void type(const std::string& s) const { ASSERT_EQ(::write(master, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
    // What the console wrote, until it has been quiet for a moment.
    std::string drain() const {
        std::string out;
        char buf[4096];
        struct pollfd p {master, POLLIN, 0};
        while (::poll(&p, 1, 200) > 0) {
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }
    struct termios now() const {
        struct termios t {};
        tcgetattr(slave, &t);
        return t;
    }

    int master = -1, slave = -1;
    struct termios cooked {};
};

// Reads keys until one comes or the (generous) deadline for a hung test passes.
std::string nextKey(TerminalConsole& c) {
    for (int i = 0; i < 500; ++i) {
        std::string k = c.readKey();
        if (!k.empty()) return k;
        struct pollfd p {c.keyboardFd(), POLLIN, 0};
        int wait = c.escapeWaitMs();
        ::poll(&p, 1, wait >= 0 ? wait : 10);
    }
    return {};
}

TEST(TerminalConsole, RawWhileAliveCookedAfter) {
    Pty pty;
    {
        TerminalConsole c(pty.slave, pty.slave);
        ASSERT_FALSE(c.headless());
        struct termios raw = pty.now();
        EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(c.readKey(), "");  // nothing typed: returns at once
    }
    struct termios after = pty.now();
    EXPECT_EQ(after.c_lflag, pty.cooked.c_lflag);
    EXPECT_EQ(after.c_iflag, pty.cooked.c_iflag);
    EXPECT_EQ(after.c_oflag, pty.cooked.c_oflag);
}

TEST(TerminalConsole, KeysAndTheLoneEscape) {
    Pty pty;
    TerminalConsole c(pty.slave, pty.slave);
    pty.type("a\x1bOP\r");
    EXPECT_EQ(nextKey(c), "a");
    EXPECT_EQ(nextKey(c), std::string("\0\x3b", 2));
    EXPECT_EQ(nextKey(c), "\r");
    pty.type("\x1b");
    EXPECT_EQ(nextKey(c), "\x1b");
    pty.type("\x1b[20~");
    EXPECT_EQ(nextKey(c), std::string("\0\x43", 2));
}

TEST(TerminalConsole, DrawsTheModelAndGivesTheScreenBack) {
    Pty pty;
    test::VtScreen vt(30, 100);
    {
        TerminalConsole c(pty.slave, pty.slave);
        c.screen().print("Enter Name for game: ");
        c.screen().print("\a");
        c.present();
        vt.feed(pty.drain());
        EXPECT_TRUE(vt.onAlternateScreen());
        EXPECT_EQ(vt.rowText(1), "Enter Name for game:");
        EXPECT_EQ(vt.cursorCol(), 22);
        EXPECT_EQ(vt.bells(), 1);

        c.present();
        EXPECT_EQ(pty.drain(), "");  // nothing new, nothing sent

        c.screen().print("JO");
        c.present();
        std::string diff = pty.drain();
        EXPECT_EQ(diff.find("Enter"), std::string::npos);
        vt.feed(diff);
        EXPECT_EQ(vt.rowText(1), "Enter Name for game: JO");

        c.resized();
        vt.feed(pty.drain());
        EXPECT_EQ(vt.rowText(1), "Enter Name for game: JO");
    }
    vt.feed(pty.drain());
    EXPECT_FALSE(vt.onAlternateScreen());
    EXPECT_TRUE(vt.cursorVisible());
    // The last screen stays readable after the program, as it did on the PC.
    EXPECT_TRUE(vt.contains("Enter Name for game: JO"));
}

TEST(TerminalConsole, HeadlessWithoutATerminal) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        TerminalConsole c(fds[0], fds[1]);
        EXPECT_TRUE(c.headless());
        EXPECT_EQ(c.keyboardFd(), -1);
        c.screen().print("nobody sees this");
        c.present();
        EXPECT_EQ(c.readKey(), "");
        EXPECT_EQ(c.screen().rowText(1).substr(0, 16), "nobody sees this");
    }
    struct pollfd p {fds[0], POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0);  // nothing was written
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace
}  // namespace tarm::posix
