// The real program with a caller on each kind of line a Linux BBS uses, driven by real
// clients where there are any (socat for a serial line, the telnet client).
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>

#include "caller_ends.h"
#include "pty_session.h"

namespace tarm::test {
namespace {

const std::string titlePrompt = "(P)lay, (I)nstructions, (S)etups or (Q)uit?";
const std::string namePrompt = "Enter name for game: ";

class CallerLine : public testing::Test {
protected:
    CallerLine() {
        dir.seedFrom(TARMACADE_DATA_DIR);
        write("TARMADE.CFG", "");
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir.path() / name, std::ios::binary) << bytes;
    }
    // No replace-by-rename was left half done.
    bool temporaryFilesLeft() const {
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().extension() == ".TMP") return true;
        return false;
    }
    void needs(const char* tool) {
        ASSERT_TRUE(onPath(tool)) << tool << " is missing; ./tools/run-tests installs it";
    }
    ScratchDir dir;
};

// A caller types a name, quits at the title menu and takes the exit screen.
void playToTheTitleAndOut(CallerEnd& caller) {
    ASSERT_TRUE(caller.waitForText(namePrompt)) << caller.screen().text();
    caller.send("JOHN SMITH\r");
    ASSERT_TRUE(caller.waitForText(titlePrompt)) << caller.screen().text();
    caller.send("q");
    ASSERT_TRUE(caller.waitForText("Press key to continue...")) << caller.screen().text();
    caller.send(" ");
    EXPECT_TRUE(caller.waitForText("Please wait, returning to DOS")) << caller.screen().text();
}

// socat's pseudo-terminal pair as a null-modem cable: the door opens A by its
// TARMADE_COM1 mapping, the test is the caller on B.
class SerialLine : public CallerLine {
protected:
    void SetUp() override {
        needs("socat");
        a = dir.path() / "A";
        b = dir.path() / "B";
        socat = std::make_unique<Spawned>(
            std::vector<std::string>{"socat", "pty,raw,echo=0,link=" + a.string(),
                                     "pty,raw,echo=0,wait-slave,link=" + b.string()},
            dir.path());
        ASSERT_TRUE(appears(a) && appears(b));
        int fd = ::open(b.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct termios t {};
        ::tcgetattr(fd, &t);
        cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
        caller = std::make_unique<CallerEnd>(fd);
        ScopedEnv port("TARMADE_COM1", a.string());
        game = std::make_unique<PtySession>(TARMADE_BINARY, std::vector<std::string>{"/GEN", "COM1", "3", "AN"},
                                            dir.path());
    }
    std::filesystem::path a, b;
    std::unique_ptr<Spawned> socat;
    std::unique_ptr<CallerEnd> caller;
    std::unique_ptr<PtySession> game;
};

TEST_F(SerialLine, ACallerPlaysToTheTitleMenuAndOut) {
    playToTheTitleAndOut(*caller);
    EXPECT_EQ(game->waitExit(), 0);
    // The sysop's terminal showed the game beside it, the caller on the status line.
    EXPECT_NE(game->transcript().find("John Smith"), std::string::npos);
}

TEST_F(SerialLine, AHangUpMidGameIsTheCarrierDrop) {
    ASSERT_TRUE(caller->waitForText(namePrompt)) << caller->screen().text();
    caller->send("JOHN SMITH\r");
    ASSERT_TRUE(caller->waitForText(titlePrompt)) << caller->screen().text();
    caller->send("p");
    caller->pump(500);
    socat->stop();  // the cable is pulled
    EXPECT_EQ(game->waitExit(20), 0);
    EXPECT_NE(game->transcript().find("...Lost Carrier on COM1:"), std::string::npos) << game->screen().text();
    EXPECT_FALSE(temporaryFilesLeft());
}

TEST_F(CallerLine, AMappingToADeviceThatIsNotThereIsThePortError) {
    ScopedEnv port("TARMADE_COM2", (dir.path() / "ttyS9").string());
    PtySession game(TARMADE_BINARY, {"/GEN", "COM2", "5"}, dir.path());
    EXPECT_EQ(game.waitExit(), 1);
    EXPECT_TRUE(game.waitForText("(COM2:9600) port cfg", 1)) << game.screen().text();
    std::ifstream log(dir.path() / "TARMADE.ERR");
    std::string line;
    std::getline(log, line);
    EXPECT_NE(line.find("Error# 68 in line 6655"), std::string::npos) << line;
}

// As a BBS runs a native door: the caller is the door's own standard input/output, on a
// pseudo-terminal the BBS holds.
TEST_F(CallerLine, StandardIoUnderAPseudoTerminal) {
    PtySession game(TARMADE_BINARY, {"/GEN", "COM1", "9"}, dir.path(), 25, 80);
    ASSERT_TRUE(game.waitForText(namePrompt)) << game.screen().text();
    game.send("JOHN SMITH\r");
    ASSERT_TRUE(game.waitForText(titlePrompt)) << game.screen().text();
    game.send("q");
    ASSERT_TRUE(game.waitForText("Press key to continue...")) << game.screen().text();
    game.send(" ");
    EXPECT_TRUE(game.waitForText("Please wait, returning to DOS")) << game.screen().text();
    EXPECT_EQ(game.waitExit(), 0);
    // The BBS's terminal is given back as it was found.
    struct termios now = game.termiosNow(), was = game.startTermios();
    EXPECT_EQ(now.c_lflag, was.c_lflag);
    EXPECT_EQ(now.c_iflag, was.c_iflag);
    EXPECT_EQ(now.c_oflag, was.c_oflag);
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The caller answers the moment the name prompt's last byte arrives, while the door is
// starved of the processor (stopped and continued over and over, so that it runs in
// short bursts and stops wherever it was): the purge before the question must never
// take that key.
TEST_F(CallerLine, AKeySentAsTheQuestionArrivesCountsUnderStarvation) {
    constexpr int games = 100;
    int counted = 0;
    for (int n = 0; n < games; ++n) {
        PtySession game(TARMADE_BINARY, {"/GEN", "COM1", "9"}, dir.path(), 25, 80);
        bool asked = false;
        for (int look = 0; look < 30000 && !asked && !game.exited(); ++look) {
            game.signal(SIGSTOP);
            game.pump(0);
            asked = endsWith(game.transcript(), namePrompt);
            if (asked) break;
            game.signal(SIGCONT);
            game.pump(1);
        }
        ASSERT_TRUE(asked) << game.screen().text();
        game.send("J");
        game.signal(SIGCONT);
        if (game.waitForText(namePrompt + "J")) ++counted;
    }
    EXPECT_EQ(counted, games);
}

TEST_F(CallerLine, StandardIoClosedByTheBbsEndsTheGame) {
    PtySession game(TARMADE_BINARY, {"/GEN", "COM1", "9"}, dir.path(), 25, 80);
    ASSERT_TRUE(game.waitForText(namePrompt)) << game.screen().text();
    game.hangUp();
    int status = game.waitExit(10);
    // The hang-up, or the SIGHUP that comes with it, ends it: the same ordinary ending.
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(temporaryFilesLeft());
}

// The caller's side of a telnet session, as a client answers: agree to what the door
// offers, and see the door's bytes with the commands taken out.
class TelnetCaller : public CallerEnd {
public:
    using CallerEnd::CallerEnd;
    std::string commands;  // every command the door sent, in order

protected:
    void onBytes(std::string_view bytes) override {
        std::string text;
        for (char ch : bytes) {
            auto b = static_cast<uint8_t>(ch);
            if (pending_.empty()) {
                if (b == 255) pending_ += ch;
                else text += ch;
                continue;
            }
            pending_ += ch;
            if (pending_.size() == 2 && b == 255) {
                text += ch;
                pending_.clear();
            } else if (pending_.size() == 3) {
                commands += pending_;
                pending_.clear();
            }
        }
        screen_.feed(text);
    }

private:
    std::string pending_;
};

// A door started on a connection (as inetd or socat does) and mapped to `telnet`: the
// test is the telnet client.
TEST_F(CallerLine, TelnetOnASocketAsStandardIo) {
    LoopbackPair tcp;
    ScopedEnv mapping("TARMADE_COM1", "telnet");
    Spawned game({TARMADE_BINARY, "/GEN", "COM1", "9", "AN"}, dir.path(), tcp.door);
    ::close(tcp.door);
    TelnetCaller caller(tcp.caller);
    ASSERT_TRUE(caller.waitForText(namePrompt)) << caller.screen().text();
    EXPECT_EQ(caller.commands.substr(0, 9), "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03");
    caller.send("\xff\xfd\x01\xff\xfd\x03\xff\xfb\x03");  // the client agrees: no answers due
    // 0xFF typed comes doubled and is echoed doubled; backspace takes it away again.
    caller.send("\xff\xff");
    ASSERT_TRUE(caller.waitForText("\xff\xff"));
    caller.send("\bROAD HOG");
    caller.send(std::string("\r\0", 2));
    ASSERT_TRUE(caller.waitForText(titlePrompt)) << caller.screen().text();
    EXPECT_NE(caller.received().find("\xff\xff\b \bROAD HOG"), std::string::npos);
    EXPECT_EQ(caller.commands.size(), 9u) << "answers to agreements";
    caller.send("q");
    ASSERT_TRUE(caller.waitForText("Press key to continue...")) << caller.screen().text();
    caller.send(" ");
    EXPECT_TRUE(caller.waitForText("Please wait, returning to DOS")) << caller.screen().text();
    EXPECT_EQ(game.waitExit(), 0);
}

TEST_F(CallerLine, ASocketCallerWhoHangsUpEndsTheGame) {
    LoopbackPair tcp;
    ScopedEnv mapping("TARMADE_COM1", "telnet");
    Spawned game({TARMADE_BINARY, "/GEN", "COM1", "9", "AN"}, dir.path(), tcp.door);
    ::close(tcp.door);
    TelnetCaller caller(tcp.caller);
    ASSERT_TRUE(caller.waitForText(namePrompt));
    caller.send("ROAD HOG\r\n");
    ASSERT_TRUE(caller.waitForText(titlePrompt)) << caller.screen().text();
    caller.close();
    EXPECT_EQ(game.waitExit(10), 0);
    EXPECT_FALSE(temporaryFilesLeft());
}

// The sysop's word telnet keeps the door's own negotiation on the socket a BBS hands over.
TEST_F(CallerLine, InheritedTelnetSocketFromDoor32) {
    LoopbackPair tcp;
    ScopedEnv mapping("TARMADE_COM1", "telnet");
    write("TARMADE.CFG", "Test BBS\r\nSam\r\nSysop\r\nDOOR32.SYS\r\nN/A\r\nN/A\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    write("DOOR32.SYS", "2\r\n" + std::to_string(tcp.door) +
                            "\r\n38400\r\nTest BBS 1.0\r\n7\r\nJohn Smith\r\nRoad Hog\r\n100\r\n45\r\n1\r\n1\r\n");
    PtySession game(TARMADE_BINARY, {"/DOOR32"}, dir.path());
    ::close(tcp.door);
    TelnetCaller caller(tcp.caller);
    for (double deadline = monotonicNow() + 30; !caller.screen().contains(titlePrompt) && monotonicNow() < deadline;) {
        caller.pump(50);
        game.pump(0);
        if (game.screen().contains("Bad command line")) GTEST_SKIP() << "this build has no /DOOR32 reader yet";
    }
    ASSERT_TRUE(caller.waitForText(titlePrompt, 1)) << caller.screen().text() << game.screen().text();
    EXPECT_EQ(caller.commands.substr(0, 9), "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03");
    // A request the door does not take is refused once.
    caller.send("\xff\xfd\x18\xff\xfd\x18");
    caller.pump(300);
    EXPECT_EQ(caller.commands.substr(9), "\xff\xfc\x18");
    caller.send("q");
    ASSERT_TRUE(caller.waitForText("Press key to continue...")) << caller.screen().text();
    caller.send(std::string("\r\0", 2));
    EXPECT_TRUE(caller.waitForText("Please wait, returning to Test BBS")) << caller.screen().text();
    EXPECT_EQ(game.waitExit(), 0);
}

// A BBS's socket mode with no terminal at all (standard input /dev/null, output and
// error to files, as Synchronet does): the game's last screen used to land on standard
// error, line by line in the BBS's log.
TEST_F(CallerLine, ASocketGameWithoutTerminalWritesNothingOnStandardError) {
    LoopbackPair tcp;
    constexpr int handle = 5;
    write("TARMADE.CFG", "Test BBS\r\nSam\r\nSysop\r\nDOOR32.SYS\r\nN/A\r\nN/A\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    write("DOOR32.SYS", "2\r\n" + std::to_string(handle) +
                            "\r\n38400\r\nTest BBS 1.0\r\n7\r\nJohn Smith\r\nRoad Hog\r\n100\r\n45\r\n1\r\n1\r\n");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::chdir(dir.path().c_str()) != 0) _exit(126);
        ::dup2(tcp.door, handle);
        int in = ::open("/dev/null", O_RDONLY), out = ::open("OUT", O_WRONLY | O_CREAT | O_TRUNC, 0600),
            err = ::open("ERR", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != handle) ::close(fd);
        ::setsid();
        ::execl(TARMADE_BINARY, TARMADE_BINARY, "/DOOR32", static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(tcp.door);
    TelnetCaller caller(tcp.caller);
    ASSERT_TRUE(caller.waitForText(titlePrompt)) << caller.screen().text();
    caller.send("q");
    ASSERT_TRUE(caller.waitForText("Press key to continue...")) << caller.screen().text();
    caller.send(std::string("\r\0", 2));
    EXPECT_TRUE(caller.waitForText("Please wait, returning to Test BBS")) << caller.screen().text();
    int status = -1;
    for (double deadline = monotonicNow() + 60; ::waitpid(pid, &status, WNOHANG) == 0;) {
        if (monotonicNow() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            FAIL() << "the game did not end";
        }
        caller.pump(50);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (const char* name : {"ERR", "OUT"}) {
        std::ifstream f(dir.path() / name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, "") << name;
    }
}

// A door mapped to `telnet`, started by socat for each connection the way inetd would,
// and the real telnet client calling it.
TEST_F(CallerLine, RealTelnetClientThroughSocat) {
    needs("socat");
    needs("telnet");
    const std::string port = std::to_string(freePort());
    ScopedEnv mapping("TARMADE_COM1", "telnet");
    Spawned listener({"socat", "TCP-LISTEN:" + port + ",bind=127.0.0.1,reuseaddr",
                      std::string("EXEC:") + TARMADE_BINARY + " /GEN COM1 9 AN"},
                     dir.path());
    PtySession client("/usr/bin/telnet", {"127.0.0.1", port}, dir.path(), 25, 80);
    // socat may still be getting ready to listen: the client is started again until it connects.
    std::unique_ptr<PtySession> retry;
    PtySession* s = &client;
    for (int attempt = 0; attempt < 20 && !s->waitForText(namePrompt, 1); ++attempt) {
        retry = std::make_unique<PtySession>("/usr/bin/telnet", std::vector<std::string>{"127.0.0.1", port},
                                             dir.path(), 25, 80);
        s = retry.get();
    }
    ASSERT_TRUE(s->screen().contains(namePrompt)) << s->screen().text();
    // The door echoes and the client does not: what is typed shows once.
    s->send("ROAD HOG\r");
    ASSERT_TRUE(s->waitForText(titlePrompt)) << s->screen().text();
    EXPECT_NE(s->transcript().find(namePrompt + "ROAD HOG"), std::string::npos) << s->transcript();
    EXPECT_EQ(s->transcript().find("RROO"), std::string::npos);
    s->send("q");
    ASSERT_TRUE(s->waitForText("Press key to continue...")) << s->screen().text();
    s->send(" ");
    EXPECT_TRUE(s->waitForText("Please wait, returning to DOS")) << s->screen().text();
    EXPECT_TRUE(s->waitForText("Connection closed by foreign host.", 10)) << s->screen().text();
}

}  // namespace
}  // namespace tarm::test
