// The Windows door under Wine, handed its callers the way Windows BBSes hand them over:
// our stand-in BBS (tests/e2e/windows/standin_bbs.cpp, built with the Windows door)
// accepts a loopback caller, writes DOOR32.SYS with an inheritable copy of the caller's
// socket and starts tarmade.exe directly. ./tools/run-tests makes that build and names
// its folder in TARMACADE_WINDOWS_BUILD; without it these tests are skipped. Whole trips
// under Wine take minutes: they run in the full Windows form (TARMACADE_WINDOWS=all).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "caller_ends.h"
#include "pty_session.h"
#include "trip_answers.h"
#include "support/wine_paths.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

const std::string titlePrompt = "(P)lay, (I)nstructions, (S)etups or (Q)uit?";
const std::string backAtTheBbs = "Back at the Stand-in BBS.";
// Wine takes a few seconds to start a program, more on a busy machine.
constexpr double wineStart = 60;

int connectLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class WindowsDoor : public testing::Test {
protected:
    void SetUp() override {
        const char* dir = std::getenv("TARMACADE_WINDOWS_BUILD");
        if (!dir || !*dir) GTEST_SKIP() << "no Windows build named in TARMACADE_WINDOWS_BUILD (./tools/run-tests makes one)";
        const fs::path build = dir;
        door = commandWords(build / "door-command");
        bbs = commandWords(build / "standin-bbs-command");
        holder = commandWords(build / "board-holder-command");
        ASSERT_GE(door.size(), 2u) << "no emulator and door in " << build / "door-command";
        ASSERT_GE(bbs.size(), 2u) << "no emulator and stand-in BBS in " << build / "standin-bbs-command";
        folder = scratch.path() / "door";
        report = scratch.path() / "bbs-report.txt";
    }

    // The Windows door with these arguments, its console on a pseudo-terminal.
    std::unique_ptr<PtySession> runDoor(std::vector<std::string> args, int cols = 100) const {
        std::vector<std::string> words(door.begin() + 1, door.end());
        words.insert(words.end(), args.begin(), args.end());
        return std::make_unique<PtySession>(door.front(), words, scratch.path(), 25, cols);
    }
    // The door's folder, made by the Windows door itself.
    void initFolder(int nodes) const {
        auto init = runDoor({"--init", windowsPath(folder), "--nodes", std::to_string(nodes)});
        ASSERT_EQ(init->waitExit(wineStart), 0) << init->transcript();
        ASSERT_TRUE(fs::exists(folder / "TARMAD1.CFG")) << init->transcript();
    }
    // The stand-in BBS, its doors' local screens on its console; the port it listens on.
    int startBbs(const std::vector<std::string>& extra = {}) {
        launchBbs(extra);
        const std::string mark = "listening on 127.0.0.1:";
        if (!waitForReport(mark)) return -1;
        const std::string text = wholeFile(report);
        return std::atoi(text.c_str() + text.find(mark) + mark.size());
    }
    void launchBbs(const std::vector<std::string>& extra) {
        std::vector<std::string> words(bbs.begin() + 1, bbs.end());
        for (const std::string& w : std::vector<std::string>{"--door", windowsPath(door.back()), "--folder", windowsPath(folder),
                                                             "--nodes-dir", windowsPath(scratch.path() / "nodes"), "--report",
                                                             windowsPath(report)})
            words.push_back(w);
        words.insert(words.end(), extra.begin(), extra.end());
        bbsConsole = std::make_unique<PtySession>(bbs.front(), words, scratch.path(), 25, 80);
    }
    bool waitForReport(const std::string& text, double seconds = wineStart) const {
        const double deadline = monotonicNow() + seconds;
        while (wholeFile(report).find(text) == std::string::npos) {
            if (monotonicNow() > deadline) return false;
            drainBbsConsole(50);
        }
        return true;
    }
    // The doors' local screens, as Wine's console draws them, are read and dropped: they
    // are not what is tested here, and that console's output is no terminal's.
    void drainBbsConsole(int ms) const {
        struct pollfd p {bbsConsole->masterFd(), POLLIN, 0};
        char buf[8192];
        if (::poll(&p, 1, ms) > 0) (void)!::read(p.fd, buf, sizeof buf);
    }
    // Text reaches a caller while the BBS's console is kept drained.
    template <typename Caller>
    bool waitFor(Caller& caller, const std::string& text, double seconds = wineStart) const {
        const double deadline = monotonicNow() + seconds;
        while (!caller.waitForText(text, 0.2)) {
            if (monotonicNow() > deadline) return false;
            drainBbsConsole(0);
        }
        return true;
    }
    // A raw socket caller whose terminal shows CP437.
    std::unique_ptr<TerminalCaller> cp437Caller(int port) const {
        int fd = connectLoopback(port);
        return fd < 0 ? nullptr : std::make_unique<TerminalCaller>(fd, false);
    }

    ScratchDir scratch;
    std::vector<std::string> door, bbs, holder;
    fs::path folder, report;
    std::unique_ptr<PtySession> bbsConsole;
};

TEST_F(WindowsDoor, TelnetCallerReachesTheTitleAndQuits) {
    ASSERT_TRUE(onPath("telnet")) << "./tools/run-tests installs telnet";
    initFolder(1);
    const int port = startBbs();
    ASSERT_GT(port, 0) << wholeFile(report);
    PtySession caller("/usr/bin/telnet", {"127.0.0.1", std::to_string(port)}, scratch.path(), 25, 80);
    ASSERT_TRUE(waitFor(caller, titlePrompt)) << caller.screen().text() << wholeFile(report);
    EXPECT_NE(caller.transcript().find("\x1b["), std::string::npos) << "no colour";
    caller.send("q");
    ASSERT_TRUE(waitFor(caller, "Press key to continue...")) << caller.screen().text();
    caller.send(" ");
    // The BBS's own socket still reaches the caller once the door has let go of its copy.
    EXPECT_TRUE(waitFor(caller, backAtTheBbs)) << caller.screen().text();
    EXPECT_TRUE(waitFor(caller, "Connection closed by foreign host.")) << caller.screen().text();
    EXPECT_TRUE(waitForReport("node 1: door ended, exit status 0")) << wholeFile(report);
}

// A caller on a CP437 terminal plays into the cargo questions and hangs up there: the
// door ends as for a hang-up, soon.
TEST_F(WindowsDoor, Cp437CallerHangsUpAtTheCargoQuestions) {
    initFolder(1);
    const int port = startBbs();
    ASSERT_GT(port, 0) << wholeFile(report);
    auto caller = cp437Caller(port);
    ASSERT_TRUE(caller);
    ASSERT_TRUE(waitFor(*caller, titlePrompt)) << caller->screen().text() << wholeFile(report);
    caller->send("p");
    ASSERT_TRUE(waitFor(*caller, "Which cargo do you want to haul today?")) << caller->screen().text();
    caller->send("2");
    ASSERT_TRUE(waitFor(*caller, "How many pounds will you carry?")) << caller->screen().text();
    // No byte above 127 came as UTF-8: the box and block characters are CP437's own.
    EXPECT_EQ(caller->received().find("\xe2\x95"), std::string::npos);
    const double hungUp = monotonicNow();
    caller->close();
    ASSERT_TRUE(waitForReport("node 1: door ended, exit status 0", 30)) << wholeFile(report);
    const double seconds = monotonicNow() - hungUp;
    std::printf("[ figures  ] hang-up at a question to the door's end under Wine (as the BBS saw it): %.2f s\n", seconds);
    EXPECT_LT(seconds, 15) << "the door outlived its caller";
    EXPECT_NE(wholeFile(folder / "TARMADE.LOG").find(" | caller hung up | "), std::string::npos)
        << wholeFile(folder / "TARMADE.LOG");
}

struct BadHandle {
    const char* name;
    const char* option;
};

class WindowsBadHandle : public WindowsDoor, public testing::WithParamInterface<BadHandle> {};

// A DOOR32.SYS handle that is not the caller's socket is refused before a byte goes
// anywhere, with the error log line and the exit status of a refused start.
TEST_P(WindowsBadHandle, IsRefusedAndNothingIsWritten) {
    initFolder(1);
    const int port = startBbs({"--handle", GetParam().option});
    ASSERT_GT(port, 0) << wholeFile(report);
    auto caller = cp437Caller(port);
    ASSERT_TRUE(caller);
    EXPECT_TRUE(waitForReport("node 1: door ended, exit status 2")) << wholeFile(report);
    ASSERT_TRUE(waitFor(*caller, backAtTheBbs)) << caller->received();
    // The BBS's telnet aside, nothing came before its own greeting.
    EXPECT_EQ(caller->text().find(backAtTheBbs), 2u) << "the door wrote to its caller: " << caller->text();
    EXPECT_NE(wholeFile(folder / "TARMAD1.ERR").find("DOOR32.SYS handle "), std::string::npos)
        << wholeFile(folder / "TARMAD1.ERR");
    const fs::path handleFile = scratch.path() / "nodes" / "node1" / "HANDLE";
    if (fs::exists(handleFile)) {
        EXPECT_EQ(fs::file_size(handleFile), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WindowsBadHandle,
                         testing::Values(BadHandle{"Zero", "zero"}, BadHandle{"NoSuchHandle", "9999"},
                                         BadHandle{"File", "file"}),
                         [](const testing::TestParamInfo<BadHandle>& i) { return std::string(i.param.name); });

// The sysop lists the playing node and watches it through its pipe from a second Wine
// program; leaving the screen leaves the game playing.
TEST_F(WindowsDoor, SysopListsAndWatchesTheNodeThroughItsPipe) {
    initFolder(1);
    const int port = startBbs();
    ASSERT_GT(port, 0) << wholeFile(report);
    auto caller = cp437Caller(port);
    ASSERT_TRUE(caller);
    ASSERT_TRUE(waitFor(*caller, titlePrompt)) << caller->screen().text() << wholeFile(report);

    // Wine's console draws what the tools print: the screen, not the bytes, is read.
    auto list = runDoor({"-C", windowsPath(folder), "--nodes"}, 120);
    EXPECT_EQ(list->waitExit(wineStart), 0);
    for (const char* shown : {"Node", "Player", "Road Hog", "title menu"})
        EXPECT_TRUE(list->screen().contains(shown)) << shown << "\n" << list->screen().text();

    // Through a pipe to the terminal: Wine's console draws virtual-terminal output
    // poorly, and the pipe shows the bytes the node sent as they are (keys still come
    // from the console).
    std::vector<std::string> attach(door.begin(), door.end());
    for (const std::string& w : {std::string("-C"), windowsPath(folder), std::string("--attach"), std::string("1")})
        attach.push_back("'" + w + "'");
    std::string line;
    for (const std::string& w : attach) line += w + " ";
    auto sysop = std::make_unique<PtySession>("/bin/sh", std::vector<std::string>{"-c", line + "| cat"}, scratch.path(), 25, 80);
    ASSERT_TRUE(waitFor(*sysop, titlePrompt)) << sysop->screen().text();
    caller->send("p");
    ASSERT_TRUE(waitFor(*caller, "Which cargo do you want to haul today?")) << caller->screen().text();
    EXPECT_TRUE(waitFor(*sysop, "Which cargo do you want to haul today?")) << sysop->screen().text();
    sysop->send("\x1d");
    EXPECT_EQ(sysop->waitExit(wineStart), 0) << sysop->screen().text();
    EXPECT_TRUE(sysop->screen().contains("the game goes on")) << sysop->screen().text();

    caller->send("2");
    EXPECT_TRUE(waitFor(*caller, "How many pounds will you carry?")) << caller->screen().text();
    caller->close();
    EXPECT_TRUE(waitForReport("node 1: door ended, exit status 0", 30)) << wholeFile(report);
    EXPECT_FALSE(fs::exists(folder / "TARMAD1.SOK")) << "the game left its marker";
}

// Two callers at once, each on a node of its own, in the same folder.
TEST_F(WindowsDoor, TwoCallersPlayOnTwoNodesAtOnce) {
    initFolder(2);
    const int port = startBbs({"--callers", "2"});
    ASSERT_GT(port, 0) << wholeFile(report);
    auto first = cp437Caller(port);
    ASSERT_TRUE(first);
    ASSERT_TRUE(waitFor(*first, titlePrompt)) << first->screen().text() << wholeFile(report);
    auto second = cp437Caller(port);
    ASSERT_TRUE(second);
    ASSERT_TRUE(waitFor(*second, titlePrompt)) << second->screen().text() << wholeFile(report);

    auto list = runDoor({"-C", windowsPath(folder), "--nodes"}, 120);
    EXPECT_EQ(list->waitExit(wineStart), 0);
    const std::string table = "\n" + list->screen().text();
    EXPECT_NE(table.find("\n1 "), std::string::npos) << table;
    EXPECT_NE(table.find("\n2 "), std::string::npos) << table;

    for (TerminalCaller* c : {first.get(), second.get()}) {
        c->send("q");
        ASSERT_TRUE(waitFor(*c, "Press key to continue...")) << c->screen().text();
        c->send(" ");
        EXPECT_TRUE(waitFor(*c, backAtTheBbs)) << c->received();
    }
    EXPECT_TRUE(waitForReport("node 1: door ended, exit status 0")) << wholeFile(report);
    EXPECT_TRUE(waitForReport("node 2: door ended, exit status 0")) << wholeFile(report);
}

// The Wine prefix the Windows build's programs run in: the door command's own, else
// Wine's default.
fs::path winePrefix(const std::vector<std::string>& command) {
    for (std::size_t i = 0; i + 1 < command.size(); ++i)
        if (command[i] == "--prefix") return command[i + 1];
    const char* env = std::getenv("WINEPREFIX");
    return env && *env ? fs::path(env) : fs::path(std::getenv("HOME")) / ".wine";
}

// A dial-up caller: socat's pseudo-terminal pair as the cable, one end mapped as a COM
// port in the Wine prefix, which the stand-in BBS opens and hands over in DOOR32.SYS
// comm type 1; the test is the caller on the other end. Each test has a port of its
// own, as tests run at once.
class WindowsComPort : public WindowsDoor {
protected:
    explicit WindowsComPort(int number) : portNumber(number) {}
    // The port as the BBS names it.
    std::string device() const { return "\\\\.\\COM" + std::to_string(portNumber); }
    void SetUp() override {
        WindowsDoor::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(onPath("socat")) << "./tools/run-tests installs socat";
        const fs::path doorEnd = scratch.path() / "door-tty", callerEnd = scratch.path() / "caller-tty";
        cable = std::make_unique<Spawned>(
            std::vector<std::string>{"socat", "pty,raw,echo=0,link=" + doorEnd.string(),
                                     "pty,raw,echo=0,wait-slave,link=" + callerEnd.string()},
            scratch.path());
        ASSERT_TRUE(appears(doorEnd) && appears(callerEnd));
        mapped = winePrefix(door) / "dosdevices" / ("com" + std::to_string(portNumber));
        fs::remove(mapped);
        fs::create_symlink(doorEnd, mapped);
        int fd = ::open(callerEnd.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct termios t {};
        ::tcgetattr(fd, &t);
        cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
        caller = std::make_unique<TerminalCaller>(fd, false);
    }
    void TearDown() override {
        if (!mapped.empty()) fs::remove(mapped);
    }
    const int portNumber;
    std::unique_ptr<Spawned> cable;
    std::unique_ptr<TerminalCaller> caller;
    fs::path mapped;
};

class WindowsComPortOpened : public WindowsComPort, public testing::WithParamInterface<const char*> {
protected:
    WindowsComPortOpened() : WindowsComPort(std::string(GetParam()) == "blocking" ? 8 : 7) {}
};

class WindowsComPortHandle : public WindowsComPort {
protected:
    WindowsComPortHandle() : WindowsComPort(9) {}
};

// The BBS holds its port open, for overlapped or for blocking I/O; the door drives the
// handle it is given, and the BBS's handle still reaches the caller after.
TEST_P(WindowsComPortOpened, TheBbsPortHandedOverCarriesTheCallerAndComesBack) {
    initFolder(1);
    launchBbs({"--com", device(), "--com-io", GetParam()});
    ASSERT_TRUE(waitForReport("door started")) << wholeFile(report);
    ASSERT_TRUE(waitFor(*caller, titlePrompt)) << caller->screen().text() << wholeFile(report);
    caller->send("q");
    ASSERT_TRUE(waitFor(*caller, "Press key to continue...")) << caller->screen().text();
    caller->send(" ");
    EXPECT_TRUE(waitForReport("node 1: door ended, exit status 0")) << wholeFile(report);
    EXPECT_TRUE(waitFor(*caller, backAtTheBbs)) << caller->received();
}

INSTANTIATE_TEST_SUITE_P(Io, WindowsComPortOpened, testing::Values("overlapped", "blocking"));

// A handle that is no COM port (a file) is refused before a byte is written, as a bad
// socket handle is.
TEST_F(WindowsComPortHandle, AFileHandleIsRefused) {
    initFolder(1);
    launchBbs({"--com", device(), "--handle", "file"});
    EXPECT_TRUE(waitForReport("node 1: door ended, exit status 2")) << wholeFile(report);
    EXPECT_NE(wholeFile(folder / "TARMAD1.ERR").find("DOOR32.SYS handle "), std::string::npos)
        << wholeFile(folder / "TARMAD1.ERR");
}

// One caller playing a whole trip to a profit, its questions answered as they come, and
// its hourly speed questions kept in step with another caller's while the two are in
// step. A trip that ends on the way (a crash, jail) is played again by a new call.
struct TripPlayer {
    std::unique_ptr<TerminalCaller> caller;
    int node = 0;
    std::string alias;
    SpeedDriver driver;
    ProfitableStops stops;
    std::string answered;  // a question is answered once, until the screen moves on
    std::size_t had = 0;
    double quietSince = 0, sentAt = -1, heldSince = -1;
    std::size_t sentWith = 0;
    int speedAnswers = 0;
    double arrivedAt = -1;  // the settlement's praise came: the record step is next
    bool ended = false;     // the record step told the player how it went
    bool gone = false;      // the line closed

    bool has(const std::string& text) const { return caller->text().find(text) != std::string::npos; }

    // Reads what came; answers the question on screen once the door has gone quiet on
    // it. A speed question waits (a minute at most, within its time-out) until `other`,
    // one answer behind, has caught up.
    void step(const TripPlayer& other) {
        if (!caller->pump(20)) gone = true;
        const double now = monotonicNow();
        if (caller->received().size() != had) {
            had = caller->received().size();
            quietSince = now;
        }
        driver.watch(caller->screen());
        if (arrivedAt < 0 && has("G O O D   W O R K")) arrivedAt = now;
        if (!ended && arrivedAt >= 0)
            for (const char* told : {"Recording new score...", "Scoreboard busy", "Could not save the scoreboard",
                                     "didn't make the TOP TEN", "didn't beat your old score"})
                ended = ended || has(told);
        const std::string left = leftOfCursor(caller->screen());
        if (left == answered) {
            // A key that got no output at all was not taken: the question is answered again.
            if (sentAt >= 0 && had == sentWith && now - sentAt > 5) answered.clear();
            return;
        }
        answered.clear();
        // Wine draws at its own pace: a question is taken as asked once its line is still.
        if (now - quietSince < 0.4) return;
        const bool speedQuestion = isSpeedQuestion(left);
        const bool otherBehind = speedAnswers == other.speedAnswers + 1 && other.arrivedAt < 0 && !other.gone;
        if (speedQuestion && otherBehind) {
            if (heldSince < 0) heldSince = now;
            if (now - heldSince < 60) return;
        }
        heldSince = -1;
        const char* keys = nullptr;
        if (ended && endsWithText(left, "[P,I,S,Q]:")) keys = "Q";
        if (!keys) keys = stops.keysFor(left);
        if (!keys) keys = tripKeysFor(left, driver);
        if (!keys) return;
        if (speedQuestion) ++speedAnswers;
        caller->send(keys);
        answered = left;
        sentAt = now;
        sentWith = had;
    }
};

// Two callers on two nodes drive whole profitable trips at once and meet at the record
// step, while a third process keeps the board open as a reader does (Wine refuses a
// replace of an open file): both scores are on the board at the end.
TEST_F(WindowsDoor, TwoNodesRecordScoresAtOnceAndNoneIsLost) {
    const char* form = std::getenv("TARMACADE_WINDOWS");
    if (!form || std::string(form) != "all")
        GTEST_SKIP() << "two whole trips under Wine take about 4 minutes: TARMACADE_WINDOWS=all runs them";
    // Each call gets the next node and its own name; a trip that goes wrong is called again.
    const std::vector<std::string> aliases = {"Road Hog", "Night Owl", "Gear Jammer", "Big Rig", "Long Hauler", "Ice Road"};
    initFolder(static_cast<int>(aliases.size()));
    {
        std::ofstream seed(folder / "TARMADE.DAT", std::ios::binary);
        seed << "OLD TIMER           |  01-02-25  $   1.00\r\n";
    }
    const fs::path stop = scratch.path() / "holder-stop", release = scratch.path() / "holder-release",
                   holderReport = scratch.path() / "holder-report.txt";
    std::vector<std::string> words(holder.begin(), holder.end());
    for (const std::string& w :
         {std::string("--read"), windowsPath(folder / "TARMADE.DAT"), std::string("--lock"), windowsPath(folder / "TARMADE.LCK"),
          std::string("--release"), windowsPath(release), std::string("--stop"), windowsPath(stop), std::string("--report"),
          windowsPath(holderReport)})
        words.push_back(w);
    Spawned holding(words, scratch.path());
    // Under Wine the program outlives a signal to its starter: told to stop, it stops
    // itself, however the test ends.
    struct StopFile {
        fs::path path;
        ~StopFile() { std::ofstream(path) << "done\n"; }
    } stopHolder{stop};
    const double started = monotonicNow();
    while (wholeFile(holderReport).find("lock held") == std::string::npos) {
        ASSERT_LT(monotonicNow() - started, wineStart) << "the board's lock was not taken: " << wholeFile(holderReport);
        ::usleep(50000);
    }

    std::string names;
    for (const std::string& a : aliases) names += (names.empty() ? "" : ",") + a;
    const int port = startBbs({"--callers", std::to_string(aliases.size()), "--aliases", names});
    ASSERT_GT(port, 0) << wholeFile(report);
    int calls = 0;
    auto call = [&](TripPlayer& p) {
        p = TripPlayer{};
        p.caller = cp437Caller(port);
        p.node = ++calls;
        p.alias = aliases[static_cast<std::size_t>(p.node - 1)];
        return p.caller && waitFor(*p.caller, titlePrompt);
    };
    TripPlayer a, b;
    ASSERT_TRUE(call(a)) << wholeFile(report);
    ASSERT_TRUE(call(b)) << wholeFile(report);

    const double start = monotonicNow();
    bool released = false;
    while (!(a.ended && b.ended)) {
        ASSERT_LT(monotonicNow() - start, 800) << "trips not done\n" << a.caller->screen().text() << b.caller->screen().text();
        for (TripPlayer* p : {&a, &b}) {
            if (!p->gone || p->arrivedAt >= 0) continue;
            std::printf("[ note     ] the trip on node %d ended on the way; called again\n", p->node);
            ASSERT_LT(calls, static_cast<int>(aliases.size())) << "every trip went wrong:\n" << wholeFile(folder / "TARMADE.LOG");
            ASSERT_TRUE(call(*p)) << wholeFile(report);
        }
        ASSERT_FALSE((a.gone && !a.ended) || (b.gone && !b.ended))
            << "a door ended at its record step\n" << wholeFile(folder / "TARMADE.LOG");
        a.step(b);
        b.step(a);
        drainBbsConsole(0);
        // Both wait at the lock, or the first one has waited long enough (it gives up
        // after 30 seconds).
        const double never = 1e18;
        const double firstArrived = std::min(a.arrivedAt < 0 ? never : a.arrivedAt, b.arrivedAt < 0 ? never : b.arrivedAt);
        if (!released && ((a.arrivedAt >= 0 && b.arrivedAt >= 0) || monotonicNow() - firstArrived > 20)) {
            std::printf("[ figures  ] trips under Wine: %.0f s; the second caller reached the record step %.1f s after the first\n",
                        monotonicNow() - start,
                        a.arrivedAt >= 0 && b.arrivedAt >= 0 ? std::abs(a.arrivedAt - b.arrivedAt) : -1.0);
            std::ofstream(release) << "go\n";
            released = true;
        }
    }
    for (TripPlayer* p : {&a, &b}) {
        EXPECT_TRUE(p->has("Recording new score...")) << p->caller->screen().text();
        EXPECT_FALSE(p->has("Could not save the scoreboard")) << p->caller->screen().text();
    }
    // Out of the door, back at the BBS.
    const double outBy = monotonicNow() + wineStart;
    while (monotonicNow() < outBy && !(a.has(backAtTheBbs) && b.has(backAtTheBbs)) && !(a.gone && b.gone)) {
        a.step(b);
        b.step(a);
        drainBbsConsole(0);
    }
    for (TripPlayer* p : {&a, &b})
        EXPECT_TRUE(waitForReport("node " + std::to_string(p->node) + ": door ended, exit status 0")) << wholeFile(report);
    std::ofstream(stop) << "done\n";
    EXPECT_EQ(holding.waitExit(wineStart), 0);
    EXPECT_NE(wholeFile(holderReport).find("lock released"), std::string::npos) << wholeFile(holderReport);

    const std::string board = wholeFile(folder / "TARMADE.DAT");
    for (const std::string& name : {a.alias, b.alias, std::string("OLD TIMER")})
        EXPECT_NE(board.find(name), std::string::npos) << name << " is not on the board:\n" << board;
    auto scores = runDoor({"-C", windowsPath(folder), "--scores"}, 120);
    EXPECT_EQ(scores->waitExit(wineStart), 0);
    for (const std::string& name : {a.alias, b.alias})
        EXPECT_TRUE(scores->screen().contains(name)) << name << "\n" << scores->screen().text();
    for (TripPlayer* p : {&a, &b})
        EXPECT_EQ(wholeFile(folder / ("TARMAD" + std::to_string(p->node) + ".ERR")), "");
}

}  // namespace
}  // namespace tarm::test
