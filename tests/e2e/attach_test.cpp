// A headless node (its caller on a pseudo-terminal as standard input/output) watched
// from a sysop's shell: attach, chat, detach, attach again, end the game; watchers
// that die, stall or come and go; the sysop's options.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <signal.h>
#include <poll.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

#include "pty_session.h"
#include "support/unix_socket.h"

namespace tarm::test {
namespace {

const std::string titlePrompt = "(P)lay, (I)nstructions, (S)etups or (Q)uit?";
const std::string f9 = "\x1b[20~";
const std::string detach = "\x1d";

// The node program: the door's test node (a plain descriptor line), or the real program
// once its line driver takes a caller on standard input/output.
class HeadlessNode : public testing::TestWithParam<const char*> {
protected:
    HeadlessNode() {
        dir.seedFrom(TARMACADE_DATA_DIR);
        std::ofstream(dir.path() / "TARMADE.CFG") << "";
    }

    // A game without a node number offers its screen on a socket named after its process.
    std::filesystem::path socketPath() const {
        return dir.path() / ("TARMADE-" + std::to_string(caller ? caller->pid() : 0) + ".SOK");
    }

    // The caller has given a name and sees the title menu; the node offers its screen.
    PtySession& callerAtTitle() {
        caller = std::make_unique<PtySession>(GetParam(), std::vector<std::string>{"/GEN", "COM1", "5"}, dir.path(),
                                              25, 80);
        struct termios raw = caller->termiosNow();
        cfmakeraw(&raw);
        tcsetattr(caller->masterFd(), TCSANOW, &raw);
        if (!caller->waitForText("Enter name for game: ", 10)) {
            int status = caller->waitExit(5);
            if (status == 1 && std::string(GetParam()) == TARMADE_BINARY)
                skipReason = "the program has no line for a caller on standard input/output yet";
            else
                ADD_FAILURE() << "no name prompt, status " << status << ": " << caller->transcript();
            return *caller;
        }
        // The name question purges what was typed before it: answer after that.
        caller->pump(300);
        caller->send("ROAD HOG\r");
        EXPECT_TRUE(caller->waitForText(titlePrompt)) << caller->screen().text();
        // The menu purges what was typed before its question: keys come after that.
        caller->pump(500);
        for (int i = 0; i < 100 && !std::filesystem::exists(socketPath()); ++i) caller->pump(20);
        EXPECT_TRUE(std::filesystem::is_socket(socketPath()));
        return *caller;
    }

    std::unique_ptr<PtySession> attach(std::vector<std::string> args = {"--attach"}) {
        return std::make_unique<PtySession>(TARMADE_BINARY, args, dir.path(), 25, 80);
    }

    // At the setup menu's question the caller's keys come back at once: a digit is
    // echoed, a backspace takes it away again.
    void expectEchoes() {
        const std::string typed = "(1-6): 9";
        double t0 = monotonicNow();
        caller->send("9");
        EXPECT_TRUE(caller->waitForText(typed, 20)) << caller->screen().text();
        double echoed = monotonicNow();
        caller->send("\b");
        EXPECT_TRUE(caller->waitFor([&](const VtScreen& s) { return !s.contains(typed); }, 20))
            << caller->screen().text();
        std::printf("  caller's key to echo: %.2f ms\n", (echoed - t0) * 1000);
    }

    ScratchDir dir;
    std::unique_ptr<PtySession> caller;
    std::string skipReason;
};

#define SKIP_IF_NO_LINE()                                   \
    if (!skipReason.empty()) GTEST_SKIP() << skipReason; \
    if (HasFailure()) return

TEST_P(HeadlessNode, SysopWatchesChatsLeavesComesBackAndEndsTheGame) {
    callerAtTitle();
    SKIP_IF_NO_LINE();
    // The socket is the door user's alone.
    struct stat st {};
    ASSERT_EQ(::stat(socketPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    auto sysop = attach();
    ASSERT_TRUE(sysop->waitForText(titlePrompt)) << sysop->screen().text();
    EXPECT_NE(sysop->screen().rowText(25).find("Road Hog"), std::string::npos) << sysop->screen().rowText(25);

    // The list of nodes tells who plays, where, and that a sysop watches.
    {
        PtySession list(TARMADE_BINARY, {"--nodes"}, dir.path(), 25, 120);
        EXPECT_EQ(list.waitExit(10), 0);
        for (const char* shown : {"Player", "Road Hog", "title menu", "9600", "attached", "Charset", "cp437"})
            EXPECT_NE(list.transcript().find(shown), std::string::npos) << shown << "\n" << list.transcript();
    }

    sysop->send(f9);
    EXPECT_TRUE(caller->waitForText("now on line!")) << caller->screen().text();
    EXPECT_TRUE(sysop->waitForText("Sysop Chat Mode now on!")) << sysop->screen().text();
    sysop->send("hello driver\r");
    EXPECT_TRUE(caller->waitForText("hello driver")) << caller->screen().text();
    EXPECT_TRUE(sysop->waitForText("hello driver")) << sysop->screen().text();
    caller->send("hi");
    EXPECT_TRUE(sysop->waitForText("hi")) << sysop->screen().text();
    sysop->send(f9);
    EXPECT_TRUE(caller->waitForText("Chat Mode Now Terminated!")) << caller->screen().text();
    EXPECT_TRUE(sysop->waitForText("Chat Mode Now Terminated!")) << sysop->screen().text();

    sysop->send(detach);
    EXPECT_EQ(sysop->waitExit(10), 0);
    EXPECT_NE(sysop->transcript().find("the game goes on"), std::string::npos);

    // A chat is no answer: the title menu asks again and the caller's own key starts
    // the trip. The caller plays on, and the next watcher sees the screen as it is now.
    ASSERT_TRUE(caller->waitFor([&](const VtScreen&) {
        const std::string& t = caller->transcript();
        const std::size_t end = t.find("Chat Mode Now Terminated!");
        return end != std::string::npos && t.find("[P,I,S,Q]", end) != std::string::npos;
    })) << caller->screen().text();
    EXPECT_FALSE(caller->screen().contains("Which cargo do you want to haul today?"));
    caller->send("p");
    ASSERT_TRUE(caller->waitForText("Which cargo do you want to haul today?")) << caller->screen().text();
    caller->send("2");
    ASSERT_TRUE(caller->waitForText("How many pounds will you carry?")) << caller->screen().text();
    auto again = attach({"--attach", "0"});
    ASSERT_TRUE(again->waitForText("How many pounds will you carry?")) << again->screen().text();
    // The first frame may reach the watcher in more than one piece.
    EXPECT_TRUE(again->waitFor([](const VtScreen& s) { return s.rowText(25).find("Road Hog") != std::string::npos; }, 10))
        << again->screen().rowText(25);

    // Ctrl-C stops the watching, not the caller's game.
    again->send("\x03");
    EXPECT_EQ(again->waitExit(10), 0);
    EXPECT_NE(again->transcript().find("the game goes on"), std::string::npos);
    auto last = attach();
    ASSERT_TRUE(last->waitForText("How many pounds will you carry?")) << last->screen().text();

    // ESC from the watcher ends the game as at the node's own keyboard.
    last->send("\x1b");
    EXPECT_EQ(caller->waitExit(20), 0) << caller->screen().text();
    EXPECT_EQ(last->waitExit(10), 0);
    EXPECT_NE(last->transcript().find("has ended"), std::string::npos) << last->transcript();
    EXPECT_FALSE(std::filesystem::exists(socketPath()));
}

TEST_P(HeadlessNode, WatchersThatDieStallOrComeAndGoNeverHoldTheCaller) {
    callerAtTitle();
    SKIP_IF_NO_LINE();
    caller->send("S");
    ASSERT_TRUE(caller->waitForText("Enter Choice (1-6): ")) << caller->screen().text();
    expectEchoes();
    // Killed in the middle of watching.
    auto killed = attach();
    ASSERT_TRUE(killed->waitForText("Enter Choice (1-6): ")) << killed->screen().text();
    killed->signal(SIGKILL);
    EXPECT_EQ(killed->waitExit(10), 1000 + SIGKILL);
    expectEchoes();

    // One that says hello and never reads again, with the smallest buffer it can have.
    int stuck = connectUnix(socketPath());
    ASSERT_GE(stuck, 0);
    int small = 1;
    setsockopt(stuck, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    const char hello[] = {'A', 0, 25, 0, 80};
    ASSERT_EQ(::write(stuck, hello, sizeof hello), 5);

    // Twenty who come, look and go, while the caller types on.
    for (int i = 0; i < 20; ++i) {
        int fd = connectUnix(socketPath());
        ASSERT_GE(fd, 0) << i;
        ASSERT_EQ(::write(fd, hello, sizeof hello), 5);
        char buf[512];
        struct pollfd p {fd, POLLIN, 0};
        EXPECT_EQ(::poll(&p, 1, 15000), 1) << i;
        EXPECT_GT(::read(fd, buf, sizeof buf), 0) << i;
        ::close(fd);
        // The question takes 19 keys, backspaces counted: an echo every fifth visit.
        if (i % 5 == 4) expectEchoes();
    }
    // The stuck one is still there, costing the caller nothing.
    expectEchoes();
    ::close(stuck);
    expectEchoes();
}

// Sixteen connections of the door's own user that send half a hello and wait: a real
// watcher still gets in, and every one of them is closed once the hello wait is over,
// though the caller's game waits at its menu far longer.
TEST_P(HeadlessNode, HalfHellosNeitherLockOutAWatcherNorStayOpen) {
    callerAtTitle();
    SKIP_IF_NO_LINE();
    const char hello[] = {'A', 0, 25, 0, 80};
    std::vector<int> stalled;
    for (int i = 0; i < 16; ++i) {
        int fd = connectUnix(socketPath());
        ASSERT_GE(fd, 0) << i;
        ASSERT_EQ(::write(fd, hello, 2), 2);
        stalled.push_back(fd);
    }
    auto sysop = attach();
    EXPECT_TRUE(sysop->waitForText(titlePrompt)) << sysop->screen().text();
    for (std::size_t i = 0; i < stalled.size(); ++i) {
        struct pollfd p {stalled[i], POLLIN, 0};
        char buf[256];
        std::string told;
        // Well past the 5-second hello wait; the menu's own wait is 90 seconds. The node
        // says why it closes (the refusal byte and a line), then closes.
        for (ssize_t n = 1; n > 0;) {
            ASSERT_EQ(::poll(&p, 1, 30000), 1) << "connection " << i << " still open";
            n = ::read(stalled[i], buf, sizeof buf);
            if (n > 0) told.append(buf, static_cast<std::size_t>(n));
        }
        EXPECT_EQ(told, "\x15tarmade: no hello within 5 seconds; closed\n") << i;
        ::close(stalled[i]);
    }
    sysop->send(detach);
    EXPECT_EQ(sysop->waitExit(10), 0);
}

// A stopped game (kill -STOP) takes no connection and answers nothing: --nodes lists it
// as not answering, and --attach says so at once, waits for it, and still leaves.
TEST_P(HeadlessNode, AStoppedGameIsListedAndTheWatcherIsToldSo) {
    callerAtTitle();
    SKIP_IF_NO_LINE();
    ASSERT_EQ(::kill(caller->pid(), SIGSTOP), 0);
    {
        PtySession list(TARMADE_BINARY, {"--nodes"}, dir.path(), 25, 120);
        EXPECT_EQ(list.waitExit(20), 0);
        EXPECT_NE(list.transcript().find("not answering"), std::string::npos) << list.transcript();
        EXPECT_EQ(list.transcript().find("No node is playing"), std::string::npos) << list.transcript();
    }
    auto sysop = attach();
    EXPECT_TRUE(sysop->waitForText("does not answer", 10)) << sysop->transcript();
    sysop->send(detach);
    EXPECT_EQ(sysop->waitExit(10), 0);
    ASSERT_EQ(::kill(caller->pid(), SIGCONT), 0);
    // Going on, it shows its screen to the next watcher.
    auto again = attach();
    EXPECT_TRUE(again->waitForText(titlePrompt)) << again->screen().text();
    again->send("\x1b");
    EXPECT_EQ(caller->waitExit(20), 0) << caller->screen().text();
}

INSTANTIATE_TEST_SUITE_P(Nodes, HeadlessNode, testing::Values(TARMADE_TEST_NODE, TARMADE_BINARY),
                         [](const auto& p) { return std::string(p.index == 0 ? "TestNode" : "Program"); });

TEST(SysopOptions, HelpAndVersionTouchNoFile) {
    struct Case {
        const char* option;
        const char* shows;
    } cases[] = {{"--help", "--attach [N]"}, {"--version", "tarmade "}};
    for (const Case& c : cases) {
        ScratchDir dir;
        PtySession s(TARMADE_BINARY, {c.option}, dir.path());
        EXPECT_EQ(s.waitExit(10), 0) << c.option;
        EXPECT_NE(s.transcript().find(c.shows), std::string::npos) << s.transcript();
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.option;
    }
}

TEST(SysopOptions, NoNodeToWatchAndOptionsThatDoNotMixWithTheGame) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"--attach"}, 1, "no node is playing"},
        {{"--attach", "3"}, 1, "no node is playing on TARMAD3.SOK"},
        {{"--attach", "x"}, 2, "not a node number"},
        {{"--attach", "0"}, 1, "no game without a node number is playing"},
        {{"--attach", "0-4711"}, 1, "no node is playing on TARMADE-4711.SOK"},
        {{"--drop-file"}, 2, "--drop-file needs the drop file's path"},
        {{"/GAP", "--drop-file", "a", "--drop-file", "b"}, 2, "--drop-file given twice"},
        {{"--nodes", "--drop-file", "DOOR.SYS"}, 2, "goes with a game's switches"},
        {{"--nodes"}, 0, "No node is playing"},
        {{"--nodes", "/LOCAL"}, 2, "takes no arguments"},
        {{"--bogus"}, 2, "unknown option"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        PtySession s(TARMADE_BINARY, c.args, dir.path());
        EXPECT_EQ(s.waitExit(10), c.status) << c.args[0];
        EXPECT_NE(s.transcript().find(c.says), std::string::npos) << s.transcript();
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

// A listening socket at `name` in `dir`, as a playing game has; gone with the object.
struct ListeningSocket {
    ListeningSocket(const std::filesystem::path& dir, const std::string& name, bool listening = true) {
        struct sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, (dir / name).c_str(), sizeof addr.sun_path - 1);
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::bind(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) != 0) ADD_FAILURE() << "bind";
        if (listening) ::listen(fd, 4);
        else ::close(fd), fd = -1;  // as a killed game leaves it
    }
    ~ListeningSocket() {
        if (fd >= 0) ::close(fd);
    }
    int fd = -1;
};

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> keptBoards(const std::filesystem::path& dir) {
    std::vector<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("TARMADE-") && name.ends_with(".DAT")) kept.push_back(name);
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

// At a terminal the sysop is asked first; --yes does not ask; two resets in one second
// keep two copies; while a game's socket answers in the folder nothing is reset, but a
// killed game's socket does not count.
TEST(SysopOptions, ResetScoresAsksKeepsEveryCopyAndWaitsForTheGames) {
    ScratchDir dir;
    const std::string board = "ACE                 \xba  01-02-25  $1000.00\r\n";
    auto writeBoard = [&] { std::ofstream(dir.path() / "TARMADE.DAT", std::ios::binary) << board; };
    writeBoard();
    {
        PtySession s(TARMADE_BINARY, {"--reset-scores"}, dir.path());
        ASSERT_TRUE(s.waitForText("(y/N)", 10)) << s.transcript();
        s.send("n\r");
        EXPECT_EQ(s.waitExit(10), 1);
        EXPECT_NE(s.transcript().find("the board is left as it is"), std::string::npos) << s.transcript();
        EXPECT_EQ(fileText(dir.path() / "TARMADE.DAT"), board);
        EXPECT_TRUE(keptBoards(dir.path()).empty());
    }
    {
        PtySession s(TARMADE_BINARY, {"--reset-scores"}, dir.path());
        ASSERT_TRUE(s.waitForText("(y/N)", 10)) << s.transcript();
        s.send("y\r");
        EXPECT_EQ(s.waitExit(10), 0) << s.transcript();
        EXPECT_EQ(fileText(dir.path() / "TARMADE.DAT"), "");
    }
    for (int i = 0; i < 2; ++i) {
        writeBoard();
        PtySession s(TARMADE_BINARY, {"--reset-scores", "--yes"}, dir.path());
        EXPECT_EQ(s.waitExit(10), 0) << s.transcript();
        EXPECT_EQ(s.transcript().find("(y/N)"), std::string::npos) << s.transcript();
    }
    const std::vector<std::string> kept = keptBoards(dir.path());
    ASSERT_EQ(kept.size(), 3u);
    for (const std::string& name : kept) EXPECT_EQ(fileText(dir.path() / name), board) << name;

    writeBoard();
    {
        ListeningSocket game(dir.path(), "TARMAD2.SOK");
        PtySession s(TARMADE_BINARY, {"--reset-scores", "--yes"}, dir.path());
        EXPECT_EQ(s.waitExit(10), 1);
        EXPECT_NE(s.transcript().find("TARMAD2.SOK: a game is playing there"), std::string::npos) << s.transcript();
        EXPECT_EQ(fileText(dir.path() / "TARMADE.DAT"), board);
    }
    {
        ListeningSocket killed(dir.path(), "TARMADE-4711.SOK", false);
        PtySession s(TARMADE_BINARY, {"--reset-scores", "--yes"}, dir.path());
        EXPECT_EQ(s.waitExit(10), 0) << s.transcript();
        EXPECT_EQ(fileText(dir.path() / "TARMADE.DAT"), "");
    }
}

// A socket planted in a shared door folder by another user, which sends a clear, a
// window title, a clipboard write and bells: --nodes names it as skipped and shows none
// of it; --attach shows nothing of it and sends it no key.
TEST(SysopOptions, AnotherUsersSocketIsNamedAndNeverTrusted) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant a socket as another user";
    ScratchDir dir;
    ::chmod(dir.path().c_str(), 0777);
    int heard[2], ready[2];
    ASSERT_EQ(::pipe(heard), 0);
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t planter = ::fork();
    if (planter == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
        struct sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, (dir.path() / "TARMAD3.SOK").c_str(), sizeof addr.sun_path - 1);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::umask(0);
        if (::bind(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) _exit(3);
        (void)!::write(ready[1], "r", 1);
        const std::string says = "Player\t\x1b[2J\x1b]0;OWNED\x07\x1b]52;c;ZWNobyBoaQ==\x07\x07\n";
        for (;;) {
            int c = ::accept(fd, nullptr, nullptr);
            if (c < 0) continue;
            (void)!::send(c, says.data(), says.size(), MSG_NOSIGNAL);
            char buf[256];
            struct pollfd p {c, POLLIN, 0};
            while (::poll(&p, 1, 500) > 0) {
                ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                (void)!::write(heard[1], buf, static_cast<std::size_t>(n));
            }
            ::close(c);
        }
    }
    ::close(heard[1]);
    ::close(ready[1]);
    char r;
    ASSERT_EQ(::read(ready[0], &r, 1), 1);
    {
        PtySession list(TARMADE_BINARY, {"--nodes"}, dir.path());
        EXPECT_EQ(list.waitExit(10), 0);
        EXPECT_NE(list.transcript().find("skipped TARMAD3.SOK: its game runs as"), std::string::npos) << list.transcript();
        EXPECT_NE(list.transcript().find("No node is playing"), std::string::npos) << list.transcript();
        EXPECT_EQ(list.transcript().find("OWNED"), std::string::npos) << list.transcript();
    }
    {
        PtySession sysop(TARMADE_BINARY, {"--attach", "3"}, dir.path());
        sysop.send("secret\r");
        EXPECT_EQ(sysop.waitExit(10), 1);
        EXPECT_NE(sysop.transcript().find("not attached to TARMAD3.SOK"), std::string::npos) << sysop.transcript();
        EXPECT_EQ(sysop.transcript().find("OWNED"), std::string::npos) << sysop.transcript();
    }
    ::kill(planter, SIGKILL);
    ::waitpid(planter, nullptr, 0);
    std::string got;
    char buf[256];
    for (ssize_t n; (n = ::read(heard[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    ::close(heard[0]);
    EXPECT_EQ(got, "") << "the planted socket was sent something";
}

}  // namespace
}  // namespace tarm::test
