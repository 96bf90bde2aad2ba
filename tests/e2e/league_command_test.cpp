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

// The && keeps the program from running anywhere else if the cd fails. args goes in unquoted so
// the shell splits it into separate switches. With withErrors the text is stdout and stderr
// together; without it stderr is dropped and the text is stdout alone.
CommandOutput inFolder(const fs::path& dir, const std::string& args, bool withErrors = true) {
    return runCommand("cd '" + dir.string() + "' && '" TARMADE_BINARY "' " + args + (withErrors ? " 2>&1" : " 2>/dev/null"));
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the next line runs the program.
void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The hub's public key: any well-formed key will do for these runs.
const std::string goodConfig =
    "league = ROUTE66\nboard = 2\nname = Night Owl BBS\nhub = 1\nkey 1 = iojj3XQJ8ZX9UtstPLpdcspnCb8dlBIb83SIAbQPb1w\n"
    "inbound = in\nsend 1 = out\n";

enum class Key { none, made, othersMayRead };

struct CommandCase {
    const char* name;
    std::string config;  // empty: no LEAGUE.CFG
    bool folders;
    Key key;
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
    if (c.key != Key::none) {
        // The program makes the key itself, and in the NoLeagueFile case it does so with no
        // LEAGUE.CFG there. ASSERT stops the case on failure, since the run below would then be
        // refused for the wrong reason.
        ASSERT_EQ(inFolder(scratch.path(), "--league-key").status, 0);
    }
    // Added to the owner's read and write, this turns mode 0600 into 0640, one bit more than the
    // program accepts.
    if (c.key == Key::othersMayRead) fs::permissions(scratch.path() / "LEAGUE.KEY", fs::perms::group_read, fs::perm_options::add);
    const CommandOutput r = inFolder(scratch.path(), c.args);
    EXPECT_EQ(r.status, c.status) << r.text;
    EXPECT_NE(r.text.find(c.said), std::string::npos) << r.text;
    // The ASharedSecret case puts a value starting with these words in its file; the refusal must
    // name the line without repeating the value.
    EXPECT_EQ(r.text.find("never-shown"), std::string::npos) << r.text;
    // Only runs that end in a refusal are held to this, and only the top folder is listed, not
    // what is inside in or out.
    if (c.status != 0) {
        // Nothing written: the folder holds what the test put there.
        for (const auto& e : fs::directory_iterator(scratch.path())) {
            const std::string n = e.path().filename().string();
            EXPECT_TRUE(n == "LEAGUE.CFG" || n == "LEAGUE.KEY" || n == "in" || n == "out") << n;
        }
    }
}

const CommandCase commandCases[] = {
    {"Runs", goodConfig, true, Key::made, "--league", 0, "League ROUTE66: 0 packets taken, 0 set aside, 1 sent."},
    {"PrintsTheLeague", goodConfig, true, Key::made, "--scores --league", 0, "League ROUTE66: Top Ten Drivers\n 1.\n"},
    {"ListsTheBoards", goodConfig, true, Key::made, "--league-boards", 0,
     "Board  Name                  Key       Newest state    Came            Drivers\n"},
    {"NoLeagueFile", "", true, Key::made, "--league", 2, "tarmade: no LEAGUE.CFG in this folder"},
    {"NoLeagueFileForScores", "", true, Key::none, "--scores --league", 2, "tarmade: no LEAGUE.CFG in this folder"},
    {"UnknownKey", goodConfig + "speed = 88\n", true, Key::made, "--league", 2,
     "tarmade: LEAGUE.CFG line 8: unknown key (the keys are"},
    {"ASharedSecret", goodConfig + "secret = never-shown-league-secret\n", true, Key::made, "--league", 2,
     "tarmade: LEAGUE.CFG line 8: the league now uses a key pair for each board, not a shared secret: make this "
     "board's with tarmade --league-key"},
    {"NoKeyPair", goodConfig, true, Key::none, "--league", 2,
     "tarmade: no LEAGUE.KEY in this folder: make this board's key pair with tarmade --league-key"},
    {"AKeyOthersMayRead", goodConfig, true, Key::othersMayRead, "--league", 2,
     "tarmade: LEAGUE.KEY may be read or changed by other users (chmod 600 it)"},
    {"NoInbound", goodConfig, false, Key::made, "--league", 2, "tarmade: the inbound in is not a folder this program can read"},
};

// The name column ends the test's name, as in ExitsWithItsStatusAndReason/NoKeyPair, so it must be
// unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, LeagueCommand, testing::ValuesIn(commandCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(LeagueCommand, HelpNamesTheSwitches) {
    ScratchDir scratch;
    const CommandOutput help = inFolder(scratch.path(), "--help");
    EXPECT_NE(help.text.find("--league"), std::string::npos);
    EXPECT_NE(help.text.find("--scores --league"), std::string::npos);
    EXPECT_NE(help.text.find("--league-key [--show]"), std::string::npos);
    EXPECT_NE(help.text.find("--league-boards"), std::string::npos);
    EXPECT_NE(help.text.find("LEAGUE.KEY"), std::string::npos);
    EXPECT_EQ(inFolder(scratch.path(), "--league --now").status, 2);
}

TEST(LeagueCommand, AKeyPairIsMadeOnceForTheDoorsUserAlone) {
    ScratchDir scratch;
    // stderr is left out so that the size below counts the key line alone: 43 characters and the
    // newline.
    const CommandOutput made = inFolder(scratch.path(), "--league-key", false);
    ASSERT_EQ(made.status, 0) << made.text;
    EXPECT_EQ(made.text.size(), 44u) << made.text;  // the public key, one line
    const fs::path key = scratch.path() / "LEAGUE.KEY";
    // Equality rather than a test for two bits: one more bit for the group or others fails it.
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    std::ifstream in(key, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string seed = file.substr(file.find("seed ") + 5, 43);
    // The seed belongs in the key file alone, so what the run printed must not hold it.
    EXPECT_EQ(made.text.find(seed), std::string::npos);

    const CommandOutput again = inFolder(scratch.path(), "--league-key");
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.text.find("tarmade: LEAGUE.KEY is there already: a board keeps its key pair"), std::string::npos)
        << again.text;
    std::ifstream after(key, std::ios::binary);
    // The refused second run must leave the file byte for byte as it was.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), file);
    const CommandOutput shown = inFolder(scratch.path(), "--league-key --show");
    EXPECT_EQ(shown.status, 0);
    // This run had stderr merged in, so equality also means that --show wrote nothing there.
    EXPECT_EQ(shown.text, made.text);
    EXPECT_EQ(inFolder(scratch.path(), "--league-key --now").status, 2);
}

}  // namespace
}  // namespace tarm::test
