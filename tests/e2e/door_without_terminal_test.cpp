// The real program as a BBS and a sysop meet it outside a game: refusals with no
// terminal, --help, the play log and the board tools.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pty_session.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

class DoorWithoutTerminal : public testing::Test {
protected:
    DoorWithoutTerminal() { dir.seedFrom(TARMACADE_DATA_DIR); }
    std::string read(const std::string& name) const {
        std::ifstream f(dir.path() / name, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // The door with standard input, output and error as a pipe-only BBS gives them.
    int runWithoutTerminal(const std::string& arguments) const {
        const std::string command = "cd '" + dir.path().string() + "' && '" TARMADE_BINARY "' " + arguments +
                                    " </dev/null >OUT 2>ERR";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ScratchDir dir;
};

TEST_F(DoorWithoutTerminal, MissingConfigurationUnderAPipeOnlyStartSaysWhyOnceAndNothingElse) {
    EXPECT_EQ(runWithoutTerminal("/DOOR32 NODE 3"), 2);
    // A BBS may pass it on to its caller: a caller's line ends.
    EXPECT_EQ(read("ERR"), "NO TARMAD3.CFG found!\r\nType tarmade --help for the switches and options.\r\n");
    EXPECT_EQ(read("OUT"), "");  // the caller's line: no goodbye picture, nothing at all
    // No door folder: no error log, no play log.
    EXPECT_FALSE(fs::exists(dir.path() / "TARMAD3.ERR"));
    EXPECT_FALSE(fs::exists(dir.path() / "TARMADE.LOG"));
}

TEST_F(DoorWithoutTerminal, BadCommandLineNamesTheHelp) {
    std::ofstream(dir.path() / "TARMADE.CFG") << "";
    EXPECT_EQ(runWithoutTerminal("/NOSUCH"), 2);
    EXPECT_EQ(read("ERR"), "Bad command line, check game doc's!\r\nType tarmade --help for the switches and options.\r\n");
    EXPECT_EQ(read("OUT"), "");
}

TEST_F(DoorWithoutTerminal, HelpNamesEverySwitchOptionAndVariable) {
    EXPECT_EQ(runWithoutTerminal("--help"), 0);
    const std::string help = read("OUT");
    for (const char* word :
         {"/LOCAL", "/LOCAL/C", "/WC3", "/WC ", "/RBBS", "/QBBS", "/GTP", "/2, /3 or /4", "/GAP", "/PHX", "/PCB",
          "/WWIV", "/SPIT", "/DOOR32", "/GEN COMn d [AN]", "NODE n", "--drop-file PATH", "--init DIR", "--nodes N",
          "--scores", "--reset-scores", "--nodes", "--attach [N]", "--help", "--version", "TARMADE_COM1 .. TARMADE_COM4",
          "TARMADE_CHARSET", "TARMADE_SHELL", "WCPORTID", "TARMADE.LOG"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    EXPECT_EQ(read("ERR"), "");
}

// A folder without a board is not the door's: said so, not ten empty places.
TEST_F(DoorWithoutTerminal, ScoresWithoutABoardSaySo) {
    EXPECT_EQ(runWithoutTerminal("--scores"), 1);
    EXPECT_EQ(read("OUT"), "");
    EXPECT_EQ(read("ERR"), "tarmade: no scoreboard in " + fs::canonical(dir.path()).string() +
                               " (no TARMADE.DAT): run it in the door's folder, or name it with -C DIR\n");
}

TEST_F(DoorWithoutTerminal, ScoresAndResetScores) {
    std::ofstream(dir.path() / "TARMADE.DAT", std::ios::binary)
        << "ACE                 \xba  01-02-25  $1000.00\r\nCAT                 \xba  01-03-25  $ 300.50\r\n";
    EXPECT_EQ(runWithoutTerminal("--scores"), 0);
    EXPECT_NE(read("OUT").find(" 1. ACE                 \u2551  01-02-25  $1000.00\n 2. CAT"), std::string::npos)
        << read("OUT");
    EXPECT_EQ(runWithoutTerminal("--reset-scores"), 0);
    EXPECT_NE(read("OUT").find("The old board is kept as TARMADE-"), std::string::npos) << read("OUT");
    EXPECT_EQ(read("TARMADE.DAT"), "");
    int copies = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("TARMADE-")) {
            ++copies;
            std::ifstream f(e.path(), std::ios::binary);
            std::stringstream ss;
            ss << f.rdbuf();
            EXPECT_NE(ss.str().find("ACE"), std::string::npos);
        }
    EXPECT_EQ(copies, 1);
    EXPECT_NE(read("SCORBORD.HTM").find("Ten Drivers Log"), std::string::npos);
}

}  // namespace
}  // namespace tarm::test
