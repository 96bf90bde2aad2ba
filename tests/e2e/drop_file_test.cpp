// The real program started from each drop-file switch, with a configuration file and a
// drop file in the layout its BBS writes (tests/fixtures/drop_files).
#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "pty_session.h"

namespace tarm::test {
namespace {

const std::string titlePrompt = "(P)lay, (I)nstructions, (S)etups or (Q)uit?";

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TARMACADE_FIXTURES_DIR) + "/drop_files/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fixture with some lines (counting from 1) replaced; for PCBOARD.SYS, bytes at
// 1-based positions.
std::string changed(const std::string& name, const std::map<std::size_t, std::string>& change) {
    std::string bytes = fixture(name);
    if (name == "PCBOARD.SYS") {
        for (const auto& [position, text] : change) bytes.replace(position - 1, text.size(), text);
        return bytes;
    }
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    for (const auto& [n, text] : change) lines.at(n - 1) = text;
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// Answers the question on the screen; a key sent once the question is shown counts.
bool press(PtySession& s, const std::string& key, const std::string& text) {
    s.send(key);
    return s.waitForText(text);
}

class DropFileGame : public testing::Test {
protected:
    DropFileGame() { dir.seedFrom(TARMACADE_DATA_DIR); }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir.path() / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir.path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // TARMADE.CFG naming the drop file on line 4, and the drop file.
    PtySession& start(const std::string& commandLine, const std::string& dropName, const std::string& dropBytes) {
        write("TARMADE.CFG", "Starport Alpha\r\nSam\r\nSysop\r\n" + dropName + "\r\nN/A\r\nN/A\r\n");
        write(dropName, dropBytes);
        std::vector<std::string> args;
        for (std::size_t at = 0, end; at < commandLine.size(); at = end + 1) {
            end = commandLine.find(' ', at);
            if (end == std::string::npos) end = commandLine.size();
            args.push_back(commandLine.substr(at, end - at));
        }
        game = std::make_unique<PtySession>(TARMADE_BINARY, args, dir.path());
        return *game;
    }

    ScratchDir dir;
    std::unique_ptr<PtySession> game;
};

struct LocalCase {
    const char* commandLine;
    const char* fixture;
    std::map<std::size_t, std::string> change;  // what makes the caller local
    const char* name;
    const char* minutes;  // on the status line: after the start-up's reserve
    const char* bbsName = "Starport Alpha";  // configuration line 1, or RBBS-PC's own line 1
};
// Shown in test names and failures instead of raw bytes.
void PrintTo(const LocalCase& c, std::ostream* os) { *os << c.commandLine; }

class LocalCaller : public DropFileGame, public testing::WithParamInterface<LocalCase> {};

TEST_P(LocalCaller, ReachesTheTitleScreenWithTheCallerOnTheStatusLine) {
    const LocalCase& c = GetParam();
    PtySession& s = start(c.commandLine, c.fixture, changed(c.fixture, c.change));
    ASSERT_TRUE(s.waitForText(titlePrompt)) << s.screen().text();
    const std::string status = s.screen().rowText(25);
    EXPECT_NE(status.find(c.name), std::string::npos) << status;
    EXPECT_NE(status.find(" LOCAL "), std::string::npos) << status;
    EXPECT_NE(status.find(" " + std::string(c.minutes) + "   "), std::string::npos) << status;
    EXPECT_FALSE(s.screen().contains("Enter Name for game"));
    ASSERT_TRUE(press(s, "q", "Press key to continue...")) << s.screen().text();
    EXPECT_TRUE(press(s, " ", std::string("Please wait, returning to ") + c.bbsName)) << s.screen().text();
    EXPECT_EQ(s.waitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EverySwitch, LocalCaller,
    testing::Values(LocalCase{"/PCB", "PCBOARD.SYS", {{19, "Local"}}, "Harold Ostrander", "48"},
                    LocalCase{"/WWIV", "CHAIN.TXT", {{15, "0"}}, "Road Hog", "23"},
                    LocalCase{"/GAP", "DOOR.SYS", {{1, "COM0:"}}, "Harold Ostrander", "42"},
                    LocalCase{"/PHX", "PHOENIX.DAT", {{5, "TRUE"}}, "Road Hog", "51"},
                    LocalCase{"/GTP", "GTUSER.BBS", {{1, "1 HAROLD OSTRANDER 3 0 ANSI 7 35 9"}}, "HAROLD OSTRANDER", "34"},
                    LocalCase{"/WC", "CALLINFO.BBS", {{28, "LOCAL"}}, "Harold Ostrander", "46"},
                    LocalCase{"/WC3", "USERINFO.DAT", {{2, "0"}}, "Road Hog", "36"},
                    LocalCase{"/RBBS", "DORINFO1.DEF", {{4, "COM0"}}, "Harold Ostrander", "37", "STARPORT ALPHA"},
                    LocalCase{"/QBBS", "DORINFO1.DEF", {{4, "COM0"}}, "Harold Ostrander", "37", "STARPORT ALPHA"},
                    LocalCase{"/SPIT", "SFDOORS.DAT", {{5, "0"}}, "Road Hog", "34"}),
    [](const auto& p) {
        std::string sw = p.param.commandLine;
        return sw.substr(1, sw.find(' ') - 1);
    });

struct RemoteCase {
    const char* commandLine;
    const char* fixture;
};
// Shown in test names and failures instead of raw bytes.
void PrintTo(const RemoteCase& c, std::ostream* os) { *os << c.commandLine; }

class RemoteCaller : public DropFileGame, public testing::WithParamInterface<RemoteCase> {};

// A remote caller on a port left unmapped is on the door's standard input/output, here
// the terminal: the caller gets the title screen and plays (DOOR32.SYS's handle 7 is not
// open in the door, so it means standard input/output too).
TEST_P(RemoteCaller, PlaysOnStandardInputAndOutput) {
    const RemoteCase& c = GetParam();
    setenv("WCPORTID", "3", 1);
    PtySession& s = start(c.commandLine, c.fixture, fixture(c.fixture));
    unsetenv("WCPORTID");
    ASSERT_TRUE(s.waitForText(titlePrompt)) << s.screen().text();
    ASSERT_TRUE(press(s, "q", "Press key to continue...")) << s.screen().text();
    EXPECT_TRUE(press(s, " ", "Please wait, returning to")) << s.screen().text();
    EXPECT_EQ(s.waitExit(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "TARMADE.ERR"));
}

INSTANTIATE_TEST_SUITE_P(Some, RemoteCaller,
                         testing::Values(RemoteCase{"/PCB", "PCBOARD.SYS"}, RemoteCase{"/WC", "CALLINFO.BBS"},
                                         RemoteCase{"/WC3", "USERINFO.DAT"}, RemoteCase{"/DOOR32", "DOOR32.SYS"}),
                         [](const auto& p) { return std::string(p.param.commandLine).substr(1); });

TEST_F(DropFileGame, TooFewMinutesTurnsTheCallerAway) {
    PtySession& s = start("/GAP", "DOOR.SYS", changed("DOOR.SYS", {{1, "COM0:"}, {19, "8"}}));
    EXPECT_TRUE(s.waitForText("Sorry... not enough time to Play!")) << s.screen().text();
    ASSERT_TRUE(s.waitForText("Press key to continue...")) << s.screen().text();
    EXPECT_TRUE(press(s, " ", "Please wait, returning to Starport Alpha")) << s.screen().text();
    EXPECT_EQ(s.waitExit(), 0);
}

// A remote caller with too few minutes is told so on the caller's line, and the game
// ends in order, without a carrier check that reports the line lost.
TEST_F(DropFileGame, TooFewMinutesTellsARemoteCallerWhy) {
    PtySession& s = start("/GAP", "DOOR.SYS", changed("DOOR.SYS", {{19, "8"}}));
    EXPECT_TRUE(s.waitForText("Sorry... not enough time to Play!")) << s.screen().text();
    ASSERT_TRUE(s.waitForText("Press key to continue...")) << s.screen().text();
    EXPECT_TRUE(press(s, " ", "Please wait, returning to Starport Alpha")) << s.screen().text();
    EXPECT_EQ(s.waitExit(), 0);
    EXPECT_FALSE(s.screen().contains("Lost Carrier"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "TARMADE.ERR"));
}

TEST_F(DropFileGame, NaDropPathSaysWhichLineIsWrong) {
    write("TARMAD2.CFG", "Starport Alpha\r\nSam\r\nSysop\r\nN/A\r\n");
    game = std::make_unique<PtySession>(TARMADE_BINARY, std::vector<std::string>{"/WWIV", "NODE", "2"}, dir.path());
    const std::string message = "Line 4 of TARMAD2.CFG must name the drop file the BBS writes; it says N/A.";
    EXPECT_TRUE(game->waitForText(message)) << game->screen().text();
    EXPECT_EQ(game->waitExit(), 2);
    EXPECT_NE(read("TARMAD2.ERR").find(message), std::string::npos);
}

TEST_F(DropFileGame, MissingDropFileIsABadPath) {
    write("TARMADE.CFG", "Starport Alpha\r\nSam\r\nSysop\r\n/nowhere/CHAIN.TXT\r\n");
    game = std::make_unique<PtySession>(TARMADE_BINARY, std::vector<std::string>{"/WWIV"}, dir.path());
    EXPECT_TRUE(game->waitForText("/nowhere/CHAIN.TXT = bad path/filename!")) << game->screen().text();
    EXPECT_EQ(game->waitExit(), 2);
}

}  // namespace
}  // namespace tarm::test
