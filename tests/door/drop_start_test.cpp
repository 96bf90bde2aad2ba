// The start-up from each drop-file switch: configuration file, drop file, time check,
// port set-up, and what bad files do.
#include <gtest/gtest.h>

#include <ostream>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <random>

#include "door/start_up.h"
#include "support/drop_fixtures.h"
#include "support/harness.h"
#include "terminal/leave_game.h"

namespace tarm::test {
namespace {

struct DropStart {
    DropStart(const std::string& commandLine, const std::string& dropName, const std::string& dropBytes,
              const std::map<std::size_t, std::string>& configLines = {})
        : h(commandLine) {
        h.writeFile("TARMADE.CFG", configNaming(dropName, configLines));
        h.writeFile(dropName, dropBytes);
        h.writeFile("EXITTRUK.ASC", "So long\r\n");
        h.writeFile("EXITTRUK.SCR", "So long\r\n");
        h.platform.env = {"PATH=/usr/bin", "WCPORTID=2"};
        // Whoever is listening at the title menu quits.
        h.key("Q", 1);
        h.callerBytes("Q", 1);
    }
    int run() {
        return h.run([](Game& g) { startUp(g); });
    }
    // The scoreboard load, which follows the time check, ran: the caller got to play.
    bool played() { return !h.g().board.scoreDate.empty(); }
    std::string name() {
        std::string n = h.g().door.playerName;
        while (!n.empty() && n.back() == ' ') n.pop_back();
        return n;
    }
    Harness h;
};

std::string pcbRecord(std::size_t position, const std::string& bytes) {
    std::string record = fixtureBytes("PCBOARD.SYS");
    return record.replace(position - 1, bytes.size(), bytes);
}

struct SwitchCase {
    const char* commandLine;
    const char* fixture;
    std::string name;
    const char* port;  // empty: a local caller
    const char* baud;
    int16_t minutes;  // after the start-up's reserve
    std::map<std::size_t, std::string> change = {};
};
// Shown in test names and failures instead of raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.commandLine; }

class EverySwitch : public testing::TestWithParam<SwitchCase> {};

TEST_P(EverySwitch, FromTheDropFileToTheTitleMenu) {
    const SwitchCase& c = GetParam();
    const bool pcb = std::string(c.fixture) == "PCBOARD.SYS";
    std::string bytes = pcb ? fixtureBytes(c.fixture) : fixtureWith(c.fixture, c.change);
    for (const auto& [position, text] : c.change)
        if (pcb) bytes.replace(position - 1, text.size(), text);
    DropStart s(c.commandLine, c.fixture, bytes);
    EXPECT_EQ(s.run(), 0) << s.h.screenText();
    Game& g = s.h.g();
    EXPECT_TRUE(s.played());
    EXPECT_EQ(s.name(), c.name);
    EXPECT_EQ(g.door.minutesLeft, c.minutes);
    EXPECT_EQ(g.door.sysopName, "Sam Sysop");
    EXPECT_EQ(g.door.bbsName, std::string(c.commandLine).find("BBS") != std::string::npos ? "STARPORT ALPHA" : "Starport Alpha");
    const bool remote = *c.port != 0;
    EXPECT_EQ(s.h.platform.lastRequest.portName, c.port);
    EXPECT_EQ(g.term.remoteMode != 0, remote);
    if (remote) {
        EXPECT_EQ(g.door.comPortName, c.port);
        EXPECT_EQ(s.h.platform.lastRequest.baudText, c.baud);
        EXPECT_TRUE(contains(s.h.callerText(), "Please wait, returning to"));
    } else {
        EXPECT_EQ(g.door.baudText, c.baud);
        EXPECT_TRUE(s.h.callerText().empty());
    }
    EXPECT_FALSE(s.h.exists("TARMADE.ERR"));
    // Local or remote, every game can be watched; without a node number, on a socket of
    // its own.
    EXPECT_EQ(s.h.platform.offeredScreens, std::vector<std::string>{"TARMADE-4711.SOK"});
}

INSTANTIATE_TEST_SUITE_P(
    Remote, EverySwitch,
    testing::Values(SwitchCase{"/PCB", "PCBOARD.SYS", "Harold Ostrander", "COM2:", "38400", 48},
                    SwitchCase{"/WWIV", "CHAIN.TXT", "Road Hog", "COM2:", "9600", 23},
                    SwitchCase{"/GAP", "DOOR.SYS", "Harold Ostrander", "COM2:", "19200", 42},
                    SwitchCase{"/PHX", "PHOENIX.DAT", "Road Hog", "COM2:", "2400", 51},
                    SwitchCase{"/GTP /3", "GTUSER.BBS", "HAROLD OSTRANDER", "COM3:", "2400 ", 34},
                    SwitchCase{"/WC", "CALLINFO.BBS", "Harold Ostrander", "COM2:", "9600", 46},
                    SwitchCase{"/WC3", "USERINFO.DAT", "Road Hog", "COM2:", "2400", 36},
                    SwitchCase{"/RBBS", "DORINFO1.DEF", "Harold Ostrander", "COM2:", "2400 B", 37},
                    SwitchCase{"/QBBS", "DORINFO1.DEF", "Harold Ostrander", "COM2:", "2400 B", 37},
                    SwitchCase{"/SPIT", "SFDOORS.DAT", "Road Hog", "COM2:", "2400", 34},
                    SwitchCase{"/DOOR32", "DOOR32.SYS", "Road Hog", "COM1:", "38400", 43}),
    [](const auto& p) { return std::string(p.param.commandLine).substr(1, std::string(p.param.commandLine).find_first_of(" ") - 1); });

INSTANTIATE_TEST_SUITE_P(
    Local, EverySwitch,
    testing::Values(SwitchCase{"/PCB", "PCBOARD.SYS", "Harold Ostrander", "", "LOCAL", 48, {{19, "LOCAL"}}},
                    SwitchCase{"/WWIV", "CHAIN.TXT", "Road Hog", "", "0", 23, {{15, "0"}}},
                    SwitchCase{"/GAP", "DOOR.SYS", "Harold Ostrander", "", "19200", 42, {{1, "COM0:"}}},
                    SwitchCase{"/PHX", "PHOENIX.DAT", "Road Hog", "", "2400", 51, {{5, "TRUE"}}},
                    SwitchCase{"/GTP", "GTUSER.BBS", "HAROLD OSTRANDER", "", "0 ", 34, {{1, "1 HAROLD OSTRANDER 3 0 ANSI 7 35 9"}}},
                    SwitchCase{"/WC", "CALLINFO.BBS", "Harold Ostrander", "", "LOCAL", 46, {{28, "LOCAL"}}},
                    SwitchCase{"/WC3", "USERINFO.DAT", "Road Hog", "", "LOCAL", 36, {{2, "0"}}},
                    SwitchCase{"/RBBS", "DORINFO1.DEF", "Harold Ostrander", "", "LOCAL", 37, {{4, "COM0"}}},
                    SwitchCase{"/QBBS", "DORINFO1.DEF", "Harold Ostrander", "", "LOCAL", 37, {{4, "COM0"}}},
                    SwitchCase{"/SPIT", "SFDOORS.DAT", "Road Hog", "", "LOCAL", 34, {{5, "0"}}}),
    [](const auto& p) { return std::string(p.param.commandLine).substr(1, std::string(p.param.commandLine).find_first_of(" ") - 1); });

// LOCAL where the speed stands, in any case, beside a port the file names.
INSTANTIATE_TEST_SUITE_P(
    LocalSpeed, EverySwitch,
    testing::Values(
        SwitchCase{"/RBBS", "DORINFO1.DEF", "Harold Ostrander", "", "LOCAL", 37, {{4, "COM1"}, {5, "LOCAL"}}},
        SwitchCase{"/QBBS", "DORINFO1.DEF", "Harold Ostrander", "", "Local", 37, {{5, "Local"}}},
        SwitchCase{"/WC", "CALLINFO.BBS", "Harold Ostrander", "", "LOCAL", 46, {{31, "local"}}},
        SwitchCase{"/WC3", "USERINFO.DAT", "Road Hog", "", "LOCAL", 36, {{2, "local"}}},
        SwitchCase{"/GAP", "DOOR.SYS", "Harold Ostrander", "", "Local", 42, {{5, "Local"}}},
        SwitchCase{"/PHX", "PHOENIX.DAT", "Road Hog", "", "local", 51, {{2, "local"}}},
        SwitchCase{"/GTP", "GTUSER.BBS", "HAROLD OSTRANDER", "", "Local ", 34, {{1, "1 HAROLD OSTRANDER 3 Local ANSI 7 35 9"}}},
        SwitchCase{"/WWIV", "CHAIN.TXT", "Road Hog", "", "LOCAL", 23, {{20, "LOCAL"}}},
        SwitchCase{"/SPIT", "SFDOORS.DAT", "Road Hog", "", "LOCAL", 34, {{5, "Local"}}}),
    [](const auto& p) { return std::string(p.param.commandLine).substr(1); });

// Where the caller plays and who holds the shell: a drop file's local caller may be the
// caller at the terminal a BBS hands the door, and one on a pipe or a socket surely is.
struct PlaceCase {
    const char* name;
    const char* commandLine;
    const char* fixture;
    std::map<std::size_t, std::string> change;
    std::vector<std::string> env;
    bool standardInputPipe;
    LocalScreen screen;
    bool line;  // a line was opened for the caller
    bool shell;
    ConsoleOwner owner = ConsoleOwner::sysop;
    std::map<std::size_t, std::string> config = {};
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class CallerPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(CallerPlace, DecidesTheScreenTheLineAndTheShell) {
    const PlaceCase& c = GetParam();
    DropStart s(c.commandLine, c.fixture, fixtureWith(c.fixture, c.change), c.config);
    for (const std::string& e : c.env) s.h.platform.env.push_back(e);
    s.h.platform.standardInputPipe = c.standardInputPipe;
    s.h.platform.owner = c.owner;
    EXPECT_EQ(s.run(), 0) << s.h.screenText();
    EXPECT_TRUE(s.played());
    EXPECT_EQ(s.h.platform.localScreen, c.screen);
    EXPECT_EQ(lineText(s.h.platform.lastRequest) != "none", c.line);
    EXPECT_EQ(s.h.g().door.sysopShell, c.shell);
    // With no screen for other reasons, the caller is on standard I/O.
    if (c.screen == LocalScreen::headless && c.owner == ConsoleOwner::sysop && c.config.empty()) {
        EXPECT_EQ(lineText(s.h.platform.lastRequest), "stdio");
        EXPECT_FALSE(s.h.platform.lastRequest.telnet);
        EXPECT_TRUE(contains(s.h.callerText(), "Please wait, returning to"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CallerPlace,
    testing::Values(
        PlaceCase{"local_at_the_terminal", "/GAP", "DOOR.SYS", {{1, "COM0:"}}, {}, false, LocalScreen::terminal, false, false},
        PlaceCase{"local_on_a_pipe", "/GAP", "DOOR.SYS", {{1, "COM0:"}}, {}, true, LocalScreen::headless, true, false},
        PlaceCase{"local_speed_on_a_socket", "/SPIT", "SFDOORS.DAT", {{5, "0"}}, {}, true, LocalScreen::headless, true, false},
        PlaceCase{"door32_comm_type_0", "/DOOR32", "DOOR32.SYS", {{1, "0"}}, {}, false, LocalScreen::headless, true, false},
        PlaceCase{"door32_comm_type_0_pipe", "/DOOR32", "DOOR32.SYS", {{1, "0"}, {3, "0"}}, {}, true, LocalScreen::headless, true, false},
        PlaceCase{"remote_on_standard_io", "/GAP", "DOOR.SYS", {}, {}, false, LocalScreen::headless, true, false},
        PlaceCase{"remote_on_a_device", "/GAP", "DOOR.SYS", {}, {"TARMADE_COM2=/dev/ttyS1"}, false, LocalScreen::terminal, true, true},
        PlaceCase{"remote_on_a_socket", "/DOOR32", "DOOR32.SYS", {}, {}, false, LocalScreen::terminal, true, true},
        // The terminal the BBS relays to the caller, or one nothing showed to be the sysop's.
        PlaceCase{"socket_beside_the_callers_terminal", "/DOOR32", "DOOR32.SYS", {}, {}, false, LocalScreen::headless, true, false, ConsoleOwner::caller},
        PlaceCase{"socket_beside_an_unknown_terminal", "/DOOR32", "DOOR32.SYS", {}, {}, false, LocalScreen::terminal, true, false, ConsoleOwner::unknown},
        // Configuration line 9 NONE: no local screen beside any remote caller.
        PlaceCase{"no_local_screen_by_the_sysops_word", "/DOOR32", "DOOR32.SYS", {}, {}, false, LocalScreen::headless, true, false, ConsoleOwner::sysop, {{9, "none"}}},
        PlaceCase{"no_local_screen_beside_a_device", "/GAP", "DOOR.SYS", {}, {"TARMADE_COM2=/dev/ttyS1"}, false, LocalScreen::headless, true, false, ConsoleOwner::sysop, {{9, "NONE"}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DropStart, Door32RecordsTheInheritedLine) {
    DropStart s("/DOOR32", "DOOR32.SYS", fixtureBytes("DOOR32.SYS"));
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.h.g().door.door32CommType, 2);
    EXPECT_EQ(s.h.g().door.door32Handle, 7);
}

// The time check after each reader: 8 minutes left after the reserve play, 7 do not.
struct TimeCase {
    const char* commandLine;
    const char* fixture;
    std::size_t line;  // PCBOARD.SYS: byte position
    std::string sevenLeft, eightLeft;
};
// Shown in test names and failures instead of raw bytes.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.commandLine; }

class TimeCheckAfterReader : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeCheckAfterReader, TurnsAwayWithSevenMinutesLeft) {
    const TimeCase& c = GetParam();
    for (const std::string& minutes : {c.sevenLeft, c.eightLeft}) {
        const bool pcb = std::string(c.fixture) == "PCBOARD.SYS";
        DropStart s(c.commandLine, c.fixture, pcb ? pcbRecord(c.line, minutes) : fixtureWith(c.fixture, {{c.line, minutes}}));
        EXPECT_EQ(s.run(), 0);
        const bool away = minutes == c.sevenLeft;
        EXPECT_EQ(s.h.g().door.minutesLeft, away ? 7 : 8);
        EXPECT_EQ(s.played(), !away);
        // The caller's line is opened first, so a caller turned away is told why there.
        EXPECT_TRUE(s.h.platform.channelOpen);
        EXPECT_EQ(contains(s.h.callerText(), " \r\nSorry... not enough time to Play!\r\n"), away) << s.h.callerText();
        EXPECT_TRUE(contains(s.h.callerText(), "Please wait, returning to"));
        EXPECT_FALSE(contains(s.h.screenText(), "Lost Carrier")) << s.h.screenText();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimeCheckAfterReader,
    testing::Values(TimeCase{"/PCB", "PCBOARD.SYS", 110, std::string("\x08\x00", 2), std::string("\x09\x00", 2)},
                    TimeCase{"/WWIV", "CHAIN.TXT", 16, "540", "600"}, TimeCase{"/GAP", "DOOR.SYS", 19, "8", "9"},
                    TimeCase{"/PHX", "PHOENIX.DAT", 8, "8", "9"},
                    TimeCase{"/GTP", "GTUSER.BBS", 1, "1 HAROLD OSTRANDER 3 2400 ANSI 7 8 9", "1 HAROLD OSTRANDER 3 2400 ANSI 7 9 9"},
                    TimeCase{"/WC", "CALLINFO.BBS", 5, "8", "9"}, TimeCase{"/WC3", "USERINFO.DAT", 8, "9", "10"},
                    TimeCase{"/RBBS", "DORINFO1.DEF", 12, "9", "10"}, TimeCase{"/SPIT", "SFDOORS.DAT", 7, "9", "10"},
                    TimeCase{"/DOOR32", "DOOR32.SYS", 9, "8", "9"}),
    [](const auto& p) { return std::string(p.param.commandLine).substr(1); });

TEST(DropStart, Wildcat3WithoutPortIdRefusesWithBellAndPause) {
    DropStart s("/WC3", "USERINFO.DAT", fixtureBytes("USERINFO.DAT"));
    s.h.platform.env = {"PATH=/usr/bin"};
    s.h.platform.localScreen = LocalScreen::terminal;  // the pause is for a sysop at the screen
    EXPECT_EQ(s.run(), exitSetUpRefused);
    EXPECT_TRUE(contains(s.h.screenText(), "ERROR! No WCPORTID environment variable set!"));
    EXPECT_TRUE(contains(s.h.readFile("TARMADE.ERR"), "  ERROR! No WCPORTID environment variable set!\r\n"));
    EXPECT_EQ(s.h.g().screen().bells(), 1u);
    EXPECT_GE(s.h.platform.fakeClock().slept, 5);  // 3 seconds, then endProgram's 2
    EXPECT_FALSE(s.h.platform.channelOpen);
}

TEST(DropStart, NaDropPathIsNotReadAsADropFile) {
    DropStart s("/WWIV NODE 2", "CHAIN.TXT", fixtureBytes("CHAIN.TXT"));
    s.h.writeFile("TARMAD2.CFG", configNaming("N/A"));
    EXPECT_EQ(s.run(), exitSetUpRefused);
    EXPECT_TRUE(contains(s.h.screenText(), "Line 4 of TARMAD2.CFG must name the drop file"));
    EXPECT_TRUE(contains(s.h.readFile("TARMAD2.ERR"), "Line 4 of TARMAD2.CFG must name the drop file"));
    EXPECT_FALSE(s.played());
}

TEST(DropStart, NumberBeyondSixteenBitsIsTrappedWithTheReadersHint) {
    DropStart s("/GAP", "DOOR.SYS", fixtureWith("DOOR.SYS", {{19, "40000"}}));
    EXPECT_EQ(s.run(), exitTrapped);
    EXPECT_TRUE(contains(s.h.screenText(), "Error# 6 in line 6901  (GAP cfg)")) << s.h.screenText();
    EXPECT_TRUE(contains(s.h.readFile("TARMADE.ERR"), "Error# 6 in line 6901  (GAP cfg)"));
}

// Bad files in place of every drop file: each ends with a message (and an error-log line
// where it is a failure), or plays with the values the rules give; none crashes or hangs.
enum class Outcome { turnedAway, refused, invalid, trapped, refusedOrTrapped, plays, any };
enum class Bad { empty, hugeLine, garbage, nulBytes, longLines, beyond16Bits, folder, fifo };

struct BadCase {
    const char* commandLine;
    Bad bad;
    Outcome outcome;
};
// Shown in test names and failures instead of raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.commandLine << " " << static_cast<int>(c.bad); }

std::string badBytes(Bad b) {
    switch (b) {
    case Bad::empty: return "";
    case Bad::hugeLine: return std::string(2 << 20, 'A');
    case Bad::garbage: {
        std::mt19937 random(8);
        std::string bytes(4096, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        return bytes;
    }
    case Bad::nulBytes: return std::string(4096, '\0');
    case Bad::longLines: {
        std::string bytes;
        for (int i = 0; i < 20; ++i) bytes += std::string(100000, 'x') + "\r\n";
        return bytes;
    }
    case Bad::beyond16Bits: {
        std::string bytes;
        for (int i = 0; i < 50; ++i) bytes += "4000000000 4000000000 4000000000 4000000000 4000000000 4000000000 4000000000 4000000000 4000000000\r\n";
        return bytes;
    }
    default: return "";
    }
}

class BadDropFile : public testing::TestWithParam<BadCase> {};

TEST_P(BadDropFile, EndsInOrder) {
    const BadCase& c = GetParam();
    DropStart s(c.commandLine, "DROP.SYS", badBytes(c.bad));
    if (c.bad == Bad::folder || c.bad == Bad::fifo) {
        std::filesystem::remove("DROP.SYS");
        if (c.bad == Bad::folder) std::filesystem::create_directory("DROP.SYS");
        else ASSERT_EQ(::mkfifo("DROP.SYS", 0600), 0);
    }
    const int status = s.run();
    const std::string screen = s.h.screenText(), log = s.h.exists("TARMADE.ERR") ? s.h.readFile("TARMADE.ERR") : "";
    const bool played = s.played(), away = !played && s.h.g().door.minutesLeft < 8 && log.empty();
    switch (c.outcome) {
    case Outcome::turnedAway:
        EXPECT_EQ(status, exitGameOver);
        EXPECT_TRUE(away) << screen;
        break;
    case Outcome::refused:
        EXPECT_EQ(status, exitSetUpRefused);
        EXPECT_FALSE(away || played) << screen;
        EXPECT_FALSE(log.empty());
        EXPECT_TRUE(contains(screen, log.substr(19, log.size() - 21))) << screen;  // the message, without date and time
        break;
    case Outcome::invalid:
        EXPECT_EQ(status, exitSetUpRefused);
        EXPECT_FALSE(played);
        EXPECT_TRUE(contains(screen, "Invalid DROP.SYS file!")) << screen;
        EXPECT_TRUE(contains(log, "Invalid DROP.SYS file!")) << log;
        EXPECT_FALSE(s.h.platform.channelOpen);
        break;
    case Outcome::trapped:
        EXPECT_EQ(status, exitTrapped);
        EXPECT_TRUE(contains(log, "Error#")) << log;
        EXPECT_TRUE(contains(screen, "Error#") || contains(screen, " not found")) << screen;
        break;
    case Outcome::refusedOrTrapped:
        EXPECT_FALSE(played);
        EXPECT_TRUE(status == exitTrapped ? contains(log, "Error#") : status == exitSetUpRefused && !log.empty())
            << status << " " << log;
        break;
    case Outcome::plays:
        EXPECT_EQ(status, exitGameOver);
        EXPECT_TRUE(played) << screen;
        EXPECT_EQ(log, "");
        break;
    case Outcome::any:
        EXPECT_TRUE(status == exitGameOver || status == exitTrapped || status == exitSetUpRefused) << status;
        if (status == exitTrapped) {
            EXPECT_TRUE(contains(log, "Error#"));
        }
        if (status == exitSetUpRefused) {
            EXPECT_FALSE(log.empty());
        }
        break;
    }
}

const char* const badNames[] = {"Empty", "HugeLine", "Garbage", "NulBytes", "LongLines", "Beyond16Bits", "Folder", "Fifo"};

std::vector<BadCase> badCases() {
    const char* switches[] = {"/PCB", "/WWIV", "/GAP", "/PHX", "/GTP", "/WC", "/WC3", "/RBBS", "/QBBS", "/SPIT", "/DOOR32"};
    std::vector<BadCase> cases;
    for (const char* sw : switches) {
        // A file no BBS wrote is refused as invalid, never taken for a local caller: empty,
        // cut short, or with garbage where the port, comm type or speed should be.
        for (Bad bad : {Bad::empty, Bad::hugeLine, Bad::garbage, Bad::nulBytes, Bad::longLines})
            cases.push_back({sw, bad, Outcome::invalid});
        // Numbers beyond 16 bits are refused where they decide the line, trapped where
        // they are minutes; PCBoard's are a 5-byte speed and a binary word: nothing to
        // overflow, and its port digit says local.
        cases.push_back({sw, Bad::beyond16Bits, std::string(sw) == "/PCB" ? Outcome::plays : Outcome::refusedOrTrapped});
        cases.push_back({sw, Bad::folder, Outcome::refused});
        // The existence test passes a FIFO and the bounded read refuses it (error 75); an
        // existence test that refuses it too makes it a bad path. Either way, no wait.
        cases.push_back({sw, Bad::fifo, Outcome::refusedOrTrapped});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, BadDropFile, testing::ValuesIn(badCases()), [](const auto& p) {
    return std::string(p.param.commandLine).substr(1) + badNames[static_cast<int>(p.param.bad)];
});

}  // namespace
}  // namespace tarm::test
