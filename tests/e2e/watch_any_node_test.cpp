// Every game can be watched, however the BBS hands it its caller: several games without
// a node number in one folder, each listed and watched by the label the list shows, and
// a socket game with no terminal at all whose drop file is named on the command line.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "caller_ends.h"
#include "pty_session.h"

namespace tarm::test {
namespace {

const std::string titlePrompt = "(P)lay, (I)nstructions, (S)etups or (Q)uit?";
const std::string namePrompt = "Enter name for game: ";

class WatchAnyNode : public testing::Test {
protected:
    WatchAnyNode() { dir.seedFrom(TARMACADE_DATA_DIR); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir.path() / name, std::ios::binary) << bytes;
    }
    // What `tarmade ARGS` says, and its exit status.
    std::pair<int, std::string> tool(const std::vector<std::string>& args) const {
        PtySession s(TARMADE_BINARY, args, dir.path(), 25, 160);
        int status = s.waitExit(20);
        return {status, s.transcript()};
    }
    // A sysop watches the game the label names and sees its caller on the status line.
    void watch(const std::string& label, const std::string& player) const {
        PtySession sysop(TARMADE_BINARY, {"--attach", label}, dir.path(), 25, 80);
        ASSERT_TRUE(sysop.waitForText(titlePrompt)) << label << "\n" << sysop.screen().text();
        EXPECT_TRUE(sysop.waitFor([&](const VtScreen& s) { return s.rowText(25).find(player) != std::string::npos; }))
            << label << ": " << sysop.screen().rowText(25);
        sysop.send("\x1d");
        EXPECT_EQ(sysop.waitExit(10), 0);
    }
    // The caller quits at the title menu and takes the exit screen.
    static void quit(CallerEnd& caller) {
        caller.send("q");
        ASSERT_TRUE(caller.waitForText("Press key to continue...")) << caller.screen().text();
        caller.send(" ");
        EXPECT_TRUE(caller.waitForText("Please wait, returning to")) << caller.screen().text();
    }
    ScratchDir dir;
};

// Two doors started one per connection (as socat, inetd or a bare telnet door does), in
// one folder and without node numbers: both listed, each watched by its own label.
TEST_F(WatchAnyNode, TwoGamesWithoutANodeNumberAreListedAndEachWatched) {
    write("TARMADE.CFG", "");
    ScopedEnv mapping("TARMADE_COM1", "telnet");
    LoopbackPair tcp1, tcp2;
    Spawned game1({TARMADE_BINARY, "/GEN", "COM1", "9", "AN"}, dir.path(), tcp1.door);
    Spawned game2({TARMADE_BINARY, "/GEN", "COM1", "9", "AN"}, dir.path(), tcp2.door);
    ::close(tcp1.door);
    ::close(tcp2.door);
    CallerEnd caller1(tcp1.caller), caller2(tcp2.caller);
    for (auto [caller, name] : {std::pair{&caller1, "ROAD HOG\r"}, std::pair{&caller2, "LEAD FOOT\r"}}) {
        ASSERT_TRUE(caller->waitForText(namePrompt)) << caller->screen().text();
        caller->send(name);
        ASSERT_TRUE(caller->waitForText(titlePrompt)) << caller->screen().text();
    }
    const std::string label1 = "0-" + std::to_string(game1.pid()), label2 = "0-" + std::to_string(game2.pid());

    auto [listed, list] = tool({"--nodes"});
    EXPECT_EQ(listed, 0);
    // Each row starts with the label that names its game.
    for (const std::string& shown : {"\n" + label1, "\n" + label2, std::string("Road Hog"), std::string("Lead Foot")})
        EXPECT_NE(list.find(shown), std::string::npos) << shown << "\n" << list;

    watch(label1, "Road Hog");
    watch(label2, "Lead Foot");
    // "0" names the game without a node number, but two are playing: the sysop is shown both.
    auto [which, asked] = tool({"--attach", "0"});
    EXPECT_EQ(which, 2);
    for (const std::string& shown : {label1, label2})
        EXPECT_NE(asked.find(shown), std::string::npos) << shown << "\n" << asked;

    quit(caller1);
    EXPECT_EQ(game1.waitExit(20), 0);
    // With one left, "0" is that one.
    watch("0", "Lead Foot");
    quit(caller2);
    EXPECT_EQ(game2.waitExit(20), 0);
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(e.path().extension(), ".SOK") << e.path();
}

// A BBS that lost a hang-up leaves a game playing on node 2 and starts the next caller's
// game with the same NODE: the second says so in the node's error log, and the sysop
// lists and watches both.
TEST_F(WatchAnyNode, ASecondGameOnABusyNodeIsListedBesideTheGhost) {
    write("TARMAD2.CFG", "");
    ScopedEnv mapping("TARMADE_COM1", "telnet");
    LoopbackPair tcp1, tcp2;
    Spawned ghost({TARMADE_BINARY, "/GEN", "COM1", "9", "AN", "NODE", "2"}, dir.path(), tcp1.door);
    ::close(tcp1.door);
    CallerEnd caller1(tcp1.caller);
    ASSERT_TRUE(caller1.waitForText(namePrompt)) << caller1.screen().text();
    caller1.send("ROAD HOG\r");
    ASSERT_TRUE(caller1.waitForText(titlePrompt)) << caller1.screen().text();
    Spawned game({TARMADE_BINARY, "/GEN", "COM1", "9", "AN", "NODE", "2"}, dir.path(), tcp2.door);
    ::close(tcp2.door);
    CallerEnd caller2(tcp2.caller);
    ASSERT_TRUE(caller2.waitForText(namePrompt)) << caller2.screen().text();
    caller2.send("LEAD FOOT\r");
    ASSERT_TRUE(caller2.waitForText(titlePrompt)) << caller2.screen().text();
    const std::string own = "2-" + std::to_string(game.pid());

    std::ifstream logFile(dir.path() / "TARMAD2.ERR");
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("TARMAD2.SOK is held by another game still playing on node 2"), std::string::npos) << log;
    EXPECT_NE(log.find("node " + own + " in --nodes"), std::string::npos) << log;

    auto [listed, list] = tool({"--nodes"});
    EXPECT_EQ(listed, 0);
    for (const std::string& shown : {std::string("\n2 "), "\n" + own, std::string("Road Hog"), std::string("Lead Foot")})
        EXPECT_NE(list.find(shown), std::string::npos) << shown << "\n" << list;
    watch("2", "Road Hog");
    watch(own, "Lead Foot");

    quit(caller2);
    EXPECT_EQ(game.waitExit(20), 0);
    quit(caller1);
    EXPECT_EQ(ghost.waitExit(20), 0);
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(e.path().extension(), ".SOK") << e.path();
}

// A game killed outright cannot remove its socket; the next game without a node number
// clears it, so they do not pile up.
TEST_F(WatchAnyNode, SocketOfAKilledGameIsClearedByTheNext) {
    write("TARMADE.CFG", "");
    ScopedEnv mapping("TARMADE_COM1", "telnet");
    LoopbackPair tcp1, tcp2;
    Spawned killed({TARMADE_BINARY, "/GEN", "COM1", "9"}, dir.path(), tcp1.door);
    ::close(tcp1.door);
    CallerEnd caller1(tcp1.caller);
    ASSERT_TRUE(caller1.waitForText(namePrompt)) << caller1.received();
    const std::filesystem::path left = dir.path() / ("TARMADE-" + std::to_string(killed.pid()) + ".SOK");
    ASSERT_TRUE(appears(left));
    ::kill(killed.pid(), SIGKILL);
    EXPECT_EQ(killed.waitExit(10), 1000 + SIGKILL);
    EXPECT_TRUE(std::filesystem::is_socket(left));

    Spawned next({TARMADE_BINARY, "/GEN", "COM1", "9"}, dir.path(), tcp2.door);
    ::close(tcp2.door);
    CallerEnd caller2(tcp2.caller);
    ASSERT_TRUE(caller2.waitForText(namePrompt)) << caller2.received();
    ASSERT_TRUE(appears(dir.path() / ("TARMADE-" + std::to_string(next.pid()) + ".SOK")));
    EXPECT_FALSE(std::filesystem::exists(left));
}

// A BBS's socket mode: the caller on a socket named in DOOR32.SYS, standard input
// /dev/null and standard output a file, the drop file's path on the command line
// (holding a switch's letters, which pick no reader).
TEST_F(WatchAnyNode, SocketGameWithNoTerminalIsWatchedAndItsDropFileNamedOnTheCommandLine) {
    write("TARMAD3.CFG", "Test BBS\r\nSam\r\nSysop\r\nN/A\r\nN/A\r\nN/A\r\n");
    std::filesystem::create_directories(dir.path() / "drop" / "GAP" / "PCB");
    LoopbackPair tcp;
    write("drop/GAP/PCB/door32.sys", "2\r\n" + std::to_string(tcp.door) +
                                          "\r\n38400\r\nTest BBS 1.0\r\n7\r\nJohn Smith\r\nRoad Hog\r\n100\r\n45\r\n1\r\n3\r\n");
    const std::filesystem::path out = dir.path() / "stdout.txt";
    int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(outFd, 0);
    Spawned game({TARMADE_BINARY, "/DOOR32", "--drop-file", (dir.path() / "drop/GAP/PCB/DOOR32.SYS").string(), "NODE",
                  "3"},
                 dir.path(), -1, outFd, tcp.door);
    ::close(outFd);
    ::close(tcp.door);
    CallerEnd caller(tcp.caller);
    ASSERT_TRUE(caller.waitForText(titlePrompt)) << caller.received();

    auto [listed, list] = tool({"--nodes"});
    EXPECT_EQ(listed, 0);
    for (const char* shown : {"Node", "\n3 ", "Road Hog", "title menu"})
        EXPECT_NE(list.find(shown), std::string::npos) << shown << "\n" << list;
    watch("3", "Road Hog");
    // The only game playing is the one watched without a label.
    {
        PtySession sysop(TARMADE_BINARY, {"--attach"}, dir.path(), 25, 80);
        ASSERT_TRUE(sysop.waitForText(titlePrompt)) << sysop.screen().text();
        sysop.send("\x03");
        EXPECT_EQ(sysop.waitExit(10), 0);
    }
    quit(caller);
    EXPECT_EQ(game.waitExit(20), 0);
    EXPECT_EQ(std::filesystem::file_size(out), 0u) << "nothing is drawn where there is no terminal";
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "TARMAD3.SOK"));
}

// The sysop's own game at a terminal can be watched from another one too.
TEST_F(WatchAnyNode, LocalGameAtATerminalIsWatched) {
    write("TARMADE.CFG", "");
    PtySession game(TARMADE_BINARY, {"/LOCAL"}, dir.path(), 25, 80);
    ASSERT_TRUE(game.waitForText("Enter Name for game: ")) << game.screen().text();
    game.send("ROAD HOG\r");
    ASSERT_TRUE(game.waitForText(titlePrompt)) << game.screen().text();
    watch("0", "Road Hog");
    game.send("q");
    ASSERT_TRUE(game.waitForText("Press key to continue...")) << game.screen().text();
    game.send(" ");
    EXPECT_EQ(game.waitExit(20), 0);
}

}  // namespace
}  // namespace tarm::test
