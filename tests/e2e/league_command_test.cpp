// tarmade --league and --scores --league as a sysop types them: exit statuses and what
// they say when the league file or a folder is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pty_session.h"
#include "support/shell_command.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

// Runs the built program through a shell in a scratch folder and compares its exit status and
// printed text with a table of cases. A table row gives the contents of LEAGUE.CFG, whether the
// packet folders exist, the arguments, and the expected status and phrase. The parameterised test
// builds the folder from the row, runs the command there and checks the result. It also checks
// that the league secret stays out of the output and that a refused run leaves no new files.
CommandOutput inFolder(const fs::path& dir, const std::string& args, bool withErrors = true) {
    return runCommand("cd '" + dir.string() + "' && '" TARMADE_BINARY "' " + args + (withErrors ? " 2>&1" : " 2>/dev/null"));
}

void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

constexpr const char* goodConfig =
    "league = ROUTE66\nboard = 2\nname = Night Owl BBS\nhub = 1\nsecret = never-shown-league-secret\n"
    "inbound = in\nsend 1 = out\n";

struct CommandCase {
    const char* name;
    std::string config;  // empty: no LEAGUE.CFG
    bool folders;
    const char* args;
    int status;
    const char* said;
};

class LeagueCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(LeagueCommand, ExitsWithItsStatusAndReason) {
    const CommandCase& c = GetParam();
    ScratchDir scratch;
    if (!c.config.empty()) writeText(scratch.path() / "LEAGUE.CFG", c.config);
    if (c.folders) {
        fs::create_directory(scratch.path() / "in");
        fs::create_directory(scratch.path() / "out");
    }
    // Standard error is merged into the text, so the phrase and the secret are looked for in both
    // streams.
    const CommandOutput r = inFolder(scratch.path(), c.args);
    EXPECT_EQ(r.status, c.status) << r.text;
    EXPECT_NE(r.text.find(c.said), std::string::npos) << r.text;
    // Both secrets in the table begin with this text, so a message that quotes either one fails
    // here.
    EXPECT_EQ(r.text.find("never-shown"), std::string::npos) << r.text;
    if (c.status != 0) {
        // Nothing written: the folder holds what the test put there.
        for (const auto& e : fs::directory_iterator(scratch.path())) {
            const std::string n = e.path().filename().string();
            EXPECT_TRUE(n == "LEAGUE.CFG" || n == "in" || n == "out") << n;
        }
    }
}

const CommandCase commandCases[] = {
    {"Runs", goodConfig, true, "--league", 0, "League ROUTE66: 0 packets taken, 0 set aside, 1 sent."},
    {"PrintsTheLeague", goodConfig, true, "--scores --league", 0, "League ROUTE66: Top Ten Drivers\n 1.\n"},
    {"NoLeagueFile", "", true, "--league", 2, "tarmade: no LEAGUE.CFG in this folder"},
    {"NoLeagueFileForScores", "", true, "--scores --league", 2, "tarmade: no LEAGUE.CFG in this folder"},
    {"UnknownKey", std::string(goodConfig) + "speed = 88\n", true, "--league", 2, "tarmade: LEAGUE.CFG line 8: unknown key 'speed'"},
    {"ShortSecret", "league = ROUTE66\nboard = 2\nname = X\nhub = 1\nsecret = never-shown\ninbound = in\nsend 1 = out\n", true,
     "--league", 2, "tarmade: LEAGUE.CFG line 5: the secret must be at least 16 characters"},
    {"NoInbound", goodConfig, false, "--league", 2, "tarmade: the inbound in is not a folder this program can read"},
};

// The row's name becomes part of the test name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, LeagueCommand, testing::ValuesIn(commandCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(LeagueCommand, HelpNamesTheSwitches) {
    ScratchDir scratch;
    const CommandOutput help = inFolder(scratch.path(), "--help");
    EXPECT_NE(help.text.find("--league"), std::string::npos);
    EXPECT_NE(help.text.find("--scores --league"), std::string::npos);
    EXPECT_EQ(inFolder(scratch.path(), "--league --now").status, 2);
}

}  // namespace
}  // namespace tarm::test
