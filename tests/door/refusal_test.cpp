#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "door/serial_port.h"
#include "door/start_up.h"
#include "support/drop_fixtures.h"
#include "support/harness.h"
#include "terminal/leave_game.h"

namespace tarm::test {
namespace {

struct RefusalCase {
    const char* name;
    const char* commandLine;
    std::map<std::string, std::string> files;
    const char* said;  // the one line on standard error and in the error log
    const char* hint;  // the line after it on standard error, or empty
};

const RefusalCase refusalCases[] = {
    {"BadCommandLine", "/NOSUCH", {{"TARMADE.CFG", ""}}, "Bad command line, check game doc's!",
     "Type tarmade --help for the switches and options."},
    {"BadGenSpeed", "/GEN COM1 1", {{"TARMADE.CFG", ""}}, "Bad command line, check game doc's!",
     "Type tarmade --help for the switches and options."},
    {"BadDropPath", "/GAP", {{"TARMADE.CFG", configNaming("NOSUCH.SYS")}}, "NOSUCH.SYS = bad path/filename!", ""},
    // Only a serial caller has a speed to refuse: a terminal the BBS left open (comm type 1).
    {"InvalidSpeed", "/DOOR32", {{"TARMADE.CFG", configNaming("DOOR32.SYS")},
                                 {"DOOR32.SYS", fixtureWith("DOOR32.SYS", {{1, "1"}, {3, "250"}})}},
     "250 = INVALID BAUD RATE", ""},
    {"NoPortId", "/WC3", {{"TARMADE.CFG", configNaming("USERINFO.DAT")}, {"USERINFO.DAT", fixtureBytes("USERINFO.DAT")}},
     "ERROR! No WCPORTID environment variable set!", ""},
};

class RefusalWithoutScreen : public testing::TestWithParam<RefusalCase> {};

// Started by a BBS with no terminal: the sysop reads why on standard error and in the
// error log, and the caller's unknown line gets no exit screen.
TEST_P(RefusalWithoutScreen, SaysWhyOnStandardErrorAndInTheLogAndNothingElse) {
    const RefusalCase& c = GetParam();
    Harness h(c.commandLine);
    for (const auto& [name, bytes] : c.files) h.writeFile(name, bytes);
    h.writeFile("EXITTRUK.ASC", "So long\r\n");
    h.platform.env = {"PATH=/usr/bin"};
    EXPECT_EQ(h.run([](Game& g) { startUp(g); }), exitSetUpRefused);
    std::string expected = std::string(c.said) + "\n";
    if (*c.hint) expected += std::string(c.hint) + "\n";
    EXPECT_EQ(h.platform.standardError, expected);
    const std::string log = h.readFile(h.g().door.errorLogName);
    ASSERT_GT(log.size(), 17u);
    EXPECT_EQ(log.substr(0, 9), "12-20-26 ") << log;
    EXPECT_EQ(log.substr(17), "  " + std::string(c.said) + "\r\n") << log;
    EXPECT_FALSE(contains(h.screenText(), "So long")) << h.screenText();
    EXPECT_FALSE(contains(h.screenText(), "Please wait, returning to")) << h.screenText();
    EXPECT_FALSE(h.platform.channelOpen);
    // Nobody reads a pause there: the BBS gets its node back at once.
    EXPECT_EQ(h.platform.fakeClock().slept, 0) << "seconds paused";
}

INSTANTIATE_TEST_SUITE_P(BeforeTheLineIsKnown, RefusalWithoutScreen, testing::ValuesIn(refusalCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The sysop's own game at a terminal shows it there, as it always has, exit screen and all.
TEST(RefusalAtTerminal, ShowsTheExitScreenAndWritesNothingOnStandardError) {
    Harness h("/LOCAL");
    h.writeFile("EXITTRUK.ASC", "So long\r\n");
    h.key(" ", 4);
    EXPECT_EQ(h.run([](Game& g) { startUp(g); }), exitSetUpRefused);
    EXPECT_EQ(h.platform.standardError, "");
    EXPECT_TRUE(contains(h.screenText(), "So long"));
    // No configuration, no door folder: nothing is written there.
    EXPECT_FALSE(std::filesystem::exists(h.dir.path() / "TARMADE.ERR"));
    EXPECT_FALSE(std::filesystem::exists(h.dir.path() / "TARMADE.LOG"));
}

// The sysop's own game in a folder with nothing of the door's: the line, no exit screen
// to fail on, and still nothing written.
TEST(RefusalAtTerminal, AnEmptyFolderGetsTheLineAndNoExitScreen) {
    Harness h("/LOCAL");
    EXPECT_EQ(h.run([](Game& g) { startUp(g); }), exitSetUpRefused);
    EXPECT_TRUE(contains(h.screenText(), "NO TARMADE.CFG found!\nType tarmade --help")) << h.screenText();
    for (const char* name : {"TARMADE.ERR", "TARMADE.LOG"})
        EXPECT_FALSE(std::filesystem::exists(h.dir.path() / name)) << name;
}

// A BBS node started in the wrong folder: the one line says why, and the folder is left
// as it was.
TEST(RefusalWithoutScreen, NoConfigurationSaysWhyAndWritesNothing) {
    Harness h("/GAP NODE 2");
    h.writeFile("DOOR.SYS", "x");
    EXPECT_EQ(h.run([](Game& g) { startUp(g); }), exitSetUpRefused);
    EXPECT_EQ(h.platform.standardError, "NO TARMAD2.CFG found!\nType tarmade --help for the switches and options.\n");
    for (const char* name : {"TARMAD2.ERR", "TARMADE.ERR", "TARMADE.LOG"})
        EXPECT_FALSE(std::filesystem::exists(h.dir.path() / name)) << name;
    EXPECT_FALSE(h.platform.channelOpen);
}

// The hint is for whoever reads the screen or standard error; the log printer and the
// error log keep the refusal's own words.
TEST(RefusalHint, IsShownAndToldButNeverLogged) {
    const char* const hint = "Type tarmade --help for the switches and options.";
    struct HintCase {
        const char* commandLine;
        bool config;
        const char* said;
    } cases[] = {
        {"/NOSUCH", true, "Bad command line, check game doc's!"},
        {"/GAP NODE 2", false, "NO TARMAD2.CFG found!"},
    };
    for (const HintCase& c : cases) {
        Harness h(c.commandLine);
        if (c.config) h.writeFile("TARMADE.CFG", "");
        EXPECT_EQ(h.run([](Game& g) { startUp(g); }), exitSetUpRefused) << c.commandLine;
        EXPECT_TRUE(contains(h.screenText(), std::string(c.said) + "\n" + hint)) << h.screenText();
        EXPECT_EQ(h.platform.standardError, std::string(c.said) + "\n" + hint + "\n");
        // What the log printer was handed.
        EXPECT_EQ(h.g().term.lineText, c.said);
        if (c.config) {
            EXPECT_TRUE(contains(h.readFile("TARMADE.ERR"), std::string(c.said) + "\r\n")) << h.readFile("TARMADE.ERR");
            EXPECT_FALSE(contains(h.readFile("TARMADE.ERR"), "--help")) << h.readFile("TARMADE.ERR");
        }
    }
}

// A word TARMADE_CHARSET does not know is the sysop's set-up, refused as the others are.
TEST(RefusalWithoutScreen, AnUnknownCharsetIsOneLineAndStatusTwo) {
    Harness h("/GEN COM1 9");
    h.writeFile("TARMADE.CFG", "");
    h.platform.env = {"PATH=/usr/bin", "TARMADE_CHARSET=latin1"};
    EXPECT_EQ(h.run([](Game& g) { startUp(g); }), exitSetUpRefused);
    EXPECT_EQ(h.platform.standardError, "TARMADE_CHARSET=latin1 is not cp437, utf-8 or auto\n");
    EXPECT_TRUE(contains(h.readFile("TARMADE.ERR"), "  TARMADE_CHARSET=latin1 is not cp437, utf-8 or auto\r\n"))
        << h.readFile("TARMADE.ERR");
    EXPECT_FALSE(h.platform.channelOpen);
}

// A folder that takes no error log still refuses with its own status.
TEST(RefusalWithoutScreen, AnUnwritableLogKeepsTheRefusalsStatus) {
    Harness h("/NOSUCH");
    h.writeFile("TARMADE.CFG", "");
    std::filesystem::create_directory(h.dir.path() / "TARMADE.ERR");
    EXPECT_EQ(h.run([](Game& g) { startUp(g); }), exitSetUpRefused);
    EXPECT_TRUE(contains(h.platform.standardError, "Bad command line"));
}

// A BBS that numbers a node per connection starts node 3 in a folder made for two: with
// its drop file on the command line, the folder's TARMADE.CFG serves it, and the node
// keeps its own error log and screen.
TEST(NodePastTheFolder, PlaysWithTheFoldersConfigurationWhenTheDropFileIsGiven) {
    Harness h("/GAP NODE 3");
    h.writeFile("TARMADE.CFG", configNaming("NOSUCH.SYS"));
    h.writeFile("TARMAD1.CFG", configNaming("NOSUCH.SYS", {{1, "Node One BBS"}}));
    h.writeFile("NODE3.SYS", fixtureWith("DOOR.SYS", {{1, "COM0:"}}));
    h.writeFile("EXITTRUK.ASC", "So long\r\n");
    h.writeFile("EXITTRUK.SCR", "So long\r\n");
    h.g().door.dropFileOption = "NODE3.SYS";
    h.key("Q", 1);
    EXPECT_EQ(h.run([](Game& g) { startUp(g); }), 0) << h.screenText();
    EXPECT_EQ(h.g().door.bbsName, "Starport Alpha");
    EXPECT_EQ(h.g().door.errorLogName, "TARMAD3.ERR");
    EXPECT_EQ(h.platform.offeredScreens, std::vector<std::string>{"TARMAD3.SOK"});
    EXPECT_EQ(h.platform.standardError, "");
}

struct MissingCase {
    const char* name;
    std::map<std::string, std::string> files;
    bool dropFileOption;
    bool standardInputPipe;
    const char* errorLog;  // where the refusal is written; empty: nowhere
    bool toCaller;         // the caller's line was opened and told
    double paused;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class NodeWithoutConfiguration : public testing::TestWithParam<MissingCase> {};

// Still refused: the sysop reads why in the folder's error log and on standard error,
// the caller on the line the drop file names, with the time to read it.
TEST_P(NodeWithoutConfiguration, IsRefusedWhereTheSysopAndTheCallerSeeIt) {
    const MissingCase& c = GetParam();
    Harness h("/GAP NODE 3");
    for (const auto& [name, bytes] : c.files) h.writeFile(name, bytes);
    h.writeFile("NODE3.SYS", fixtureBytes("DOOR.SYS"));
    if (c.dropFileOption) h.g().door.dropFileOption = "NODE3.SYS";
    h.platform.standardInputPipe = c.standardInputPipe;
    EXPECT_EQ(h.run([](Game& g) { startUp(g); }), exitSetUpRefused);
    const std::string said = "NO TARMAD3.CFG found!", hint = "Type tarmade --help for the switches and options.";
    EXPECT_EQ(h.platform.standardError, said + "\n" + hint + "\n");
    for (const char* log : {"TARMADE.ERR", "TARMAD3.ERR"}) {
        if (log == std::string(c.errorLog))
            EXPECT_TRUE(contains(h.readFile(log), "  " + said + "\r\n")) << log;
        else
            EXPECT_FALSE(std::filesystem::exists(h.dir.path() / log)) << log;
    }
    EXPECT_EQ(h.platform.channelOpen, c.toCaller);
    EXPECT_EQ(contains(h.callerText(), said + "\r\n" + hint + "\r\n"), c.toCaller) << h.callerText();
    EXPECT_TRUE(h.platform.offeredScreens.empty()) << "no screen for a refused node";
    EXPECT_EQ(h.platform.fakeClock().slept, c.paused);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NodeWithoutConfiguration,
    testing::Values(
        MissingCase{"NoDropFileGiven", {{"TARMADE.CFG", configNaming("NOSUCH.SYS")}}, false, false, "TARMADE.ERR", false, 0},
        MissingCase{"OnAPipeWithoutDropFile", {{"TARMADE.CFG", configNaming("NOSUCH.SYS")}}, false, true, "TARMADE.ERR", false, 3},
        MissingCase{"NoFolderConfiguration", {{"TARMADE.DAT", ""}}, true, false, "TARMADE.ERR", true, 3},
        MissingCase{"NoDoorFolder", {}, true, false, "", true, 3}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace tarm::test
