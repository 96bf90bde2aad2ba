// What the door prints for a sysop fits an 80-column terminal, line by line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pty_session.h"
#include "support/shell_command.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

// The lines wider than 80 columns, each with its width; none is what every check wants.
std::string widerThan80(const std::string& text) {
    std::string wide;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line, '\n');) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 80) wide += std::to_string(line.size()) + ": " + line + "\n";
    }
    return wide;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

TEST(SysopLineWidth, HelpFitsEightyColumns) {
    const CommandOutput help = runCommand(quoted(TARMADE_BINARY) + " --help");
    ASSERT_EQ(help.status, 0);
    ASSERT_GT(help.text.size(), 2000u);  // the whole text, not a refusal
    EXPECT_EQ(widerThan80(help.text), "");
}

// A folder of nodes names the most files; once made, the second run keeps them all.
TEST(SysopLineWidth, InitFitsEightyColumnsMadeAndKept) {
    ScratchDir scratch;
    const fs::path door = scratch.path() / "door";
    for (const char* run : {"made", "kept"}) {
        const CommandOutput init = runCommand(quoted(TARMADE_BINARY) + " --init " + quoted(door) + " --nodes 9 2>&1");
        ASSERT_EQ(init.status, 0) << init.text;
        EXPECT_NE(init.text.find(std::string(run) == "made" ? "Made: " : "Kept as they were"), std::string::npos)
            << init.text;
        EXPECT_NE(init.text.find("TARMAD9.CFG"), std::string::npos) << init.text;
        EXPECT_EQ(widerThan80(init.text), "") << run;
    }
}

TEST(SysopLineWidth, ResetScoresQuestionFitsEightyColumns) {
    ScratchDir dir;
    std::ofstream(dir.path() / "TARMADE.DAT", std::ios::binary) << "";
    // A wider terminal than the question, so the terminal's own wrapping hides nothing.
    PtySession s(TARMADE_BINARY, {"--reset-scores"}, dir.path(), 30, 120);
    ASSERT_TRUE(s.waitForText("(y/N)", 10)) << s.transcript();
    EXPECT_NE(s.transcript().find("Start the board of this folder again?"), std::string::npos) << s.transcript();
    EXPECT_EQ(widerThan80(s.transcript()), "");
    s.send("n\r");
    EXPECT_EQ(s.waitExit(10), 1);
}

}  // namespace
}  // namespace tarm::test
