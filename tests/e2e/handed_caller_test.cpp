// The real program handed its caller the ways real BBSes hand one over: a DOOR32.SYS of
// each comm type on the door's own standard I/O (a pseudo-terminal, a socket pair) or
// on an inherited handle, handles that are not what the file names, and drop files that
// are damaged or call a caller on the BBS's terminal local.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "caller_ends.h"
#include "pty_session.h"
#include "support/loopback.h"

namespace tarm::test {
namespace {

const std::string titlePrompt = "(P)lay, (I)nstructions, (S)etups or (Q)uit?";
const std::string f5 = "\x1b[15~", f9 = "\x1b[20~";

// A DOOR32.SYS in the layout BBSes write: comm type, handle, speed, BBS, user number,
// real name, alias, level, minutes, emulation, node.
std::string door32(int commType, int handle, const std::string& speed = "38400") {
    return std::to_string(commType) + "\r\n" + std::to_string(handle) + "\r\n" + speed +
           "\r\nTest BBS 1.0\r\n7\r\nJohn Smith\r\nRoad Hog\r\n100\r\n45\r\n1\r\n1\r\n";
}

class HandedCaller : public testing::Test {
protected:
    HandedCaller() { dir.seedFrom(TARMACADE_DATA_DIR); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir.path() / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir.path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void dropFile(const std::string& name, const std::string& bytes) const {
        write("TARMADE.CFG", "Test BBS\r\nSam\r\nSysop\r\n" + name + "\r\nN/A\r\nN/A\r\n");
        write(name, bytes);
    }
    // What `tarmade --nodes` lists in the door's folder.
    std::string nodes() const {
        PtySession list(TARMADE_BINARY, {"--nodes"}, dir.path(), 25, 120);
        list.waitExit(10);
        return list.transcript();
    }
    ScratchDir dir;
};

// Types key until text shows: a key landing before a question's purge of typed-ahead
// keys is dropped, as a caller's would be.
template <typename Caller>
bool pressUntil(Caller& c, const std::string& key, const std::string& text) {
    for (int tries = 0; tries < 15; ++tries) {
        c.send(key);
        if (c.waitForText(text, 2)) return true;
    }
    return false;
}

template <typename Caller>
void quitFromTheTitle(Caller& c) {
    ASSERT_TRUE(pressUntil(c, "q", "Press key to continue...")) << c.screen().text();
    EXPECT_TRUE(pressUntil(c, " ", "Please wait, returning to")) << c.screen().text();
}

// DOOR32.SYS comm type 0 on the pseudo-terminal a BBS holds: the caller plays as a
// remote caller, with no status line, no sysop keys, and the node listed.
TEST_F(HandedCaller, CommTypeZeroOnAPseudoTerminalIsARemoteCaller) {
    dropFile("DOOR32.SYS", door32(0, -1));
    ScopedEnv shell("TARMADE_SHELL", "/bin/sh");
    PtySession game(TARMADE_BINARY, {"/DOOR32"}, dir.path(), 25, 80);
    ASSERT_TRUE(game.waitForText(titlePrompt)) << game.screen().text();
    EXPECT_EQ(game.screen().rowText(25).find("Road Hog"), std::string::npos) << game.screen().rowText(25);
    // F9 and F5 are keys like any other for a caller: no chat, no shell.
    game.send(f9);
    game.send(f5);
    game.pump(500);
    EXPECT_FALSE(game.screen().contains("Chat Mode")) << game.screen().text();
    EXPECT_FALSE(game.screen().contains("Please wait...")) << game.screen().text();
    const std::string listed = nodes();
    EXPECT_NE(listed.find("Road Hog"), std::string::npos) << listed;
    quitFromTheTitle(game);
    EXPECT_EQ(game.waitExit(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "TARMADE.ERR"));
}

struct SocketPairCase {
    const char* name;
    const char* dropName;
    std::string dropBytes;
    const char* commandLine;
};
void PrintTo(const SocketPairCase& c, std::ostream* os) { *os << c.name; }

class OnASocketPair : public HandedCaller, public testing::WithParamInterface<SocketPairCase> {};

// A socket pair as standard I/O, which only a BBS hands a door: a caller the file calls
// local is played as a remote caller, at once, and listed.
TEST_P(OnASocketPair, IsPlayedAsARemoteCaller) {
    const SocketPairCase& c = GetParam();
    dropFile(c.dropName, c.dropBytes);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    Spawned game({TARMADE_BINARY, c.commandLine}, dir.path(), pair[1]);
    ::close(pair[1]);
    CallerEnd caller(pair[0]);
    ASSERT_TRUE(caller.waitForText(titlePrompt, 10)) << caller.screen().text();
    EXPECT_EQ(caller.received().find('\xff'), std::string::npos);  // no telnet from the door
    const std::string listed = nodes();
    EXPECT_NE(listed.find("Road Hog"), std::string::npos) << listed;
    quitFromTheTitle(caller);
    EXPECT_EQ(game.waitExit(), 0);
}

// DOOR.SYS with the player Road Hog on line 10, 40 minutes, local by COM0:.
std::string localDoorSys() {
    std::string bytes = "COM0:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nY\r\nN\r\nRoad Hog\r\n";
    for (int n = 11; n <= 18; ++n) bytes += "x\r\n";
    return bytes + "40\r\nGR\r\n";
}

INSTANTIATE_TEST_SUITE_P(Table, OnASocketPair,
                         testing::Values(SocketPairCase{"Door32CommTypeZero", "DOOR32.SYS", door32(0, -1, "0"), "/DOOR32"},
                                         SocketPairCase{"DoorSysLocal", "DOOR.SYS", localDoorSys(), "/GAP"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Node 3 of a BBS that numbers a node per connection, in a folder with no configuration
// file for it: the caller on standard I/O is told why, in a caller's line ends, and the
// folder's error log keeps it for the sysop.
TEST_F(HandedCaller, ANodeWithoutConfigurationTellsItsCallerAndTheFoldersLog) {
    write("TARMADE.DAT", "");
    std::string remote = localDoorSys();
    remote.replace(0, 5, "COM1:");
    write("NODE3.SYS", remote);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    Spawned game({TARMADE_BINARY, "/GAP", "NODE", "3", "--drop-file", "NODE3.SYS"}, dir.path(), pair[1]);
    ::close(pair[1]);
    CallerEnd caller(pair[0]);
    const std::string said = "NO TARMAD3.CFG found!";
    EXPECT_TRUE(caller.waitForText(said + "\r\nType tarmade --help for the switches and options.\r\n", 10))
        << caller.received();
    EXPECT_EQ(game.waitExit(), 2);
    EXPECT_NE(read("TARMADE.ERR").find("  " + said + "\r\n"), std::string::npos) << read("TARMADE.ERR");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "TARMAD3.ERR"));
}

// The caller's end of a telnet socket, told apart from the door's bytes.
TEST_F(HandedCaller, ACommTypeTwoSocketSeesNoIacFromTheDoor) {
    LoopbackPair tcp;
    dropFile("DOOR32.SYS", door32(2, tcp.door, "0"));
    // As a BBS in socket mode starts it: no terminal, standard I/O /dev/null.
    Spawned game({TARMADE_BINARY, "/DOOR32"}, dir.path(), -1, -1, tcp.door);
    ::close(tcp.door);
    CallerEnd caller(tcp.caller);
    ASSERT_TRUE(caller.waitForText(titlePrompt)) << caller.screen().text();
    // What the BBS's relay passes on: its client's commands, a doubled 0xFF.
    caller.send("\xff\xfd\x18\xff\xfb\x1f");
    caller.pump(300);
    quitFromTheTitle(caller);
    EXPECT_EQ(game.waitExit(), 0);
    EXPECT_EQ(caller.received().find('\xff'), std::string::npos);
}

// A BBS that runs the door on a terminal it relays to the caller, while its DOOR32.SYS
// names the caller's socket: the caller's terminal answers the measuring on both, and
// that terminal is no local screen (its keys are the caller's, never the sysop's). A
// terminal that stays silent is the sysop's own and shows the game.
class BesideASocket : public HandedCaller, public testing::WithParamInterface<bool> {};

TEST_P(BesideASocket, TheTerminalIsALocalScreenOnlyWhenTheCallersAnswerIsNotOnIt) {
    const bool relayed = GetParam();
    LoopbackPair tcp;
    dropFile("DOOR32.SYS", door32(2, tcp.door, "0"));
    ScopedEnv shell("TARMADE_SHELL", "/bin/sh");
    PtySession terminal(TARMADE_BINARY, {"/DOOR32"}, dir.path(), 25, 80);
    ::close(tcp.door);
    CallerEnd caller(tcp.caller);
    ASSERT_TRUE(caller.waitForNew("\x1b[6n", 10)) << caller.received();
    const std::string answer = "\x1b[1;3R";
    caller.send(answer);
    if (relayed) terminal.send(answer);
    ASSERT_TRUE(caller.waitForText(titlePrompt, 10)) << caller.screen().text();
    if (relayed) {
        terminal.pump(500);
        EXPECT_FALSE(terminal.screen().contains("(P)lay")) << terminal.screen().text();
        // ESC and F5 from there are nobody's sysop keys, and Ctrl-C no signal: the game
        // goes on, with no shell, and nothing typed there comes back to the caller.
        terminal.send("\x1b");
        terminal.send(f5);
        terminal.send("\x03zz");
        terminal.pump(1500);
        EXPECT_FALSE(caller.screen().contains("$")) << caller.screen().text();
        EXPECT_FALSE(terminal.screen().contains("$")) << terminal.screen().text();
        EXPECT_FALSE(terminal.screen().contains("zz")) << terminal.screen().text();
    } else {
        EXPECT_TRUE(terminal.waitForText(titlePrompt, 10)) << terminal.screen().text();
    }
    quitFromTheTitle(caller);
    EXPECT_EQ(terminal.waitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, BesideASocket, testing::Bool(),
                         [](const auto& p) { return p.param ? "Relayed" : "TheSysops"; });

struct HandleCase {
    const char* name;
    int commType;
    std::function<int(const std::filesystem::path&)> open;  // a descriptor the door inherits
    const char* what;
};
void PrintTo(const HandleCase& c, std::ostream* os) { *os << c.name; }


class WrongHandle : public HandedCaller, public testing::WithParamInterface<HandleCase> {};

// A handle that is not what the comm type names is refused, and nothing is written to it.
TEST_P(WrongHandle, IsRefusedAndLeftUntouched) {
    const HandleCase& c = GetParam();
    int pipeEnds[2] = {-1, -1};
    int fd = -1;
    if (std::string(c.name).find("Pipe") != std::string::npos) {
        ASSERT_EQ(::pipe(pipeEnds), 0);
        ::fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
        fd = pipeEnds[1];
    } else {
        fd = c.open(dir.path());
    }
    ASSERT_GE(fd, 0);
    dropFile("DOOR32.SYS", door32(c.commType, fd));
    PtySession game(TARMADE_BINARY, {"/DOOR32"}, dir.path(), 25, 100);
    ::close(fd);
    EXPECT_EQ(game.waitExit(), 2) << game.screen().text();
    const std::string message = "DOOR32.SYS handle " + std::to_string(fd) + " is " + c.what;
    EXPECT_TRUE(game.screen().contains(message)) << game.screen().text();
    EXPECT_NE(read("TARMADE.ERR").find(message), std::string::npos) << read("TARMADE.ERR");
    // Nothing reached the caller on the terminal either.
    EXPECT_FALSE(game.screen().contains("Lost Carrier"));
    if (pipeEnds[0] >= 0) {
        char b;
        EXPECT_EQ(::read(pipeEnds[0], &b, 1), 0);  // end of file, no byte
        ::close(pipeEnds[0]);
    }
    struct stat st {};
    if (::stat((dir.path() / "HANDLE").c_str(), &st) == 0) {
        EXPECT_EQ(st.st_size, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WrongHandle,
    testing::Values(
        HandleCase{"File", 2, [](const std::filesystem::path& d) { return ::open((d / "HANDLE").c_str(), O_RDWR | O_CREAT, 0600); }, "a file"},
        HandleCase{"Folder", 2, [](const std::filesystem::path& d) { return ::open(d.c_str(), O_RDONLY | O_DIRECTORY); }, "a folder"},
        HandleCase{"ListeningSocket", 2, [](const std::filesystem::path&) { return loopbackSocket(SOCK_STREAM, true); }, "a listening socket"},
        HandleCase{"UdpSocket", 2, [](const std::filesystem::path&) { return loopbackSocket(SOCK_DGRAM, false); }, "a datagram socket"},
        HandleCase{"Pipe", 2, nullptr, "a pipe"},
        HandleCase{"SerialPipe", 1, nullptr, "a pipe, not a terminal"},
        HandleCase{"SerialFile", 1, [](const std::filesystem::path& d) { return ::open((d / "HANDLE").c_str(), O_RDWR | O_CREAT, 0600); }, "a file, not a terminal"}),
    [](const auto& p) { return std::string(p.param.name); });

// A handle the BBS names but the door was not started with is no pipe or socket of the
// door's own, whatever number those took: the caller is on standard I/O, as for any
// handle the door does not have, and nothing is refused.
TEST_F(HandedCaller, AHandleThatIsNotOpenIsStandardIoWhateverItsNumber) {
    for (int handle : {3, 4}) {
        // Not handed on by this test either.
        if (::fcntl(handle, F_GETFD) != -1) ::fcntl(handle, F_SETFD, FD_CLOEXEC);
        dropFile("DOOR32.SYS", door32(2, handle, "0"));
        std::filesystem::remove(dir.path() / "TARMADE.ERR");
        PtySession game(TARMADE_BINARY, {"/DOOR32"}, dir.path(), 25, 80);
        ASSERT_TRUE(game.waitForText(titlePrompt)) << handle << game.screen().text();
        EXPECT_FALSE(game.screen().contains("a pipe")) << game.screen().text();
        quitFromTheTitle(game);
        EXPECT_EQ(game.waitExit(), 0);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "TARMADE.ERR")) << read("TARMADE.ERR");
    }
}

struct DamagedCase {
    const char* name;
    const char* commandLine;
    const char* dropName;
    std::string bytes;
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedDropFile : public HandedCaller, public testing::WithParamInterface<DamagedCase> {};

// On the terminal a BBS hands the door, a damaged drop file never starts a local game
// (which would give the caller the sysop's keys): it is refused as invalid.
TEST_P(DamagedDropFile, IsRefusedNotPlayedLocally) {
    const DamagedCase& c = GetParam();
    dropFile(c.dropName, c.bytes);
    PtySession game(TARMADE_BINARY, {c.commandLine}, dir.path(), 25, 80);
    EXPECT_EQ(game.waitExit(), 2) << game.screen().text();
    const std::string message = std::string("Invalid ") + c.dropName + " file!";
    EXPECT_TRUE(game.screen().contains(message)) << game.screen().text();
    EXPECT_NE(read("TARMADE.ERR").find(message), std::string::npos);
    EXPECT_FALSE(game.screen().contains(titlePrompt));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedDropFile,
    testing::Values(DamagedCase{"EmptyDoorSys", "/GAP", "DOOR.SYS", ""},
                    DamagedCase{"DoorSysCutShort", "/GAP", "DOOR.SYS", "COM1:\r\n38400\r\n8\r\n"},
                    DamagedCase{"DoorSysGarbage", "/GAP", "DOOR.SYS", std::string(300, '\x9c') + "\r\n\x01\x02\r\n"},
                    DamagedCase{"Door32WithoutCommType", "/DOOR32", "DOOR32.SYS", "\r\n" + door32(0, -1).substr(3)},
                    DamagedCase{"Door32CutShort", "/DOOR32", "DOOR32.SYS", "0\r\n-1\r\n38400\r\n"},
                    DamagedCase{"EmptyChainTxt", "/WWIV", "CHAIN.TXT", ""}),
    [](const auto& p) { return std::string(p.param.name); });

// A drop file's local caller on the BBS's terminal plays there, but F5 gives no shell:
// whoever sits at that terminal may be the caller.
TEST_F(HandedCaller, ALocalDropFileCallerGetsNoShell) {
    dropFile("DOOR.SYS", localDoorSys());
    ScopedEnv shell("TARMADE_SHELL", "/bin/sh");
    PtySession game(TARMADE_BINARY, {"/GAP"}, dir.path(), 25, 80);
    ASSERT_TRUE(game.waitForText(titlePrompt)) << game.screen().text();
    game.send(f5);
    EXPECT_TRUE(game.waitForText("No shell here", 10)) << game.screen().text();
    EXPECT_FALSE(game.screen().contains("Please wait..."));
    quitFromTheTitle(game);
    EXPECT_EQ(game.waitExit(), 0);
}

}  // namespace
}  // namespace tarm::test
