#include <gtest/gtest.h>

#include <filesystem>
#include <map>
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

}  // namespace
}  // namespace tarm::test
