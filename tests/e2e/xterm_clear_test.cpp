// The real program's screens as an xterm-class terminal draws them: such terminals (every
// UTF-8 caller's, PuTTY's) do not home the cursor on a clear, so a screen that relies on
// it is drawn from wherever the last one left the cursor. pyte stands for them.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "caller_ends.h"
#include "support/shell_command.h"

namespace tarm::test {
namespace {

const char* const debianPython = "/usr/bin/python3";

// The rows (1 to 25) pyte shows after the bytes.
std::vector<std::string> xtermRows(const std::filesystem::path& dir, const std::string& bytes) {
    const std::filesystem::path file = dir / "caller-bytes";
    std::ofstream(file, std::ios::binary) << bytes;
    CommandOutput out = runCommand(std::string(debianPython) + " " + TARMACADE_E2E_DIR "/xterm_screen.py " +
                                   file.string() + " 2>&1");
    std::vector<std::string> rows{""};
    for (std::size_t at = 0; at < out.text.size();) {
        std::size_t end = out.text.find('\n', at);
        if (end == std::string::npos) end = out.text.size();
        rows.push_back(out.text.substr(at, end - at));
        at = end + 1;
    }
    EXPECT_EQ(out.status, 0) << out.text;
    return rows;
}

// The row that holds the text, 0 when none does.
int rowOf(const std::vector<std::string>& rows, const std::string& text) {
    for (std::size_t r = 1; r < rows.size(); ++r)
        if (rows[r].find(text) != std::string::npos) return static_cast<int>(r);
    return 0;
}

bool pyteThere() { return runCommand(std::string(debianPython) + " -c 'import pyte' 2>/dev/null").status == 0; }

TEST(XtermCaller, EveryClearedScreenStartsAtTheTop) {
    ASSERT_TRUE(pyteThere()) << "python3-pyte is missing; ./tools/run-tests installs it";
    ScratchDir dir;
    dir.seedFrom(TARMACADE_DATA_DIR);
    std::ofstream(dir.path() / "TARMADE.CFG").flush();
    LoopbackPair tcp;
    ScopedEnv mapping("TARMADE_COM1", "telnet");
    ::unsetenv("TARMADE_CHARSET");
    Spawned game({TARMADE_BINARY, "/GEN", "COM1", "9", "AN"}, dir.path(), tcp.door);
    ::close(tcp.door);
    TerminalCaller caller(tcp.caller, true);
    ASSERT_TRUE(caller.waitForText("Enter name for game: ")) << caller.screen().text();
    caller.send("ROAD HOG\r\n");
    ASSERT_TRUE(caller.waitForText("[P,I,S,Q]: ")) << caller.screen().text();
    // The title's question stands low on the screen: the next screen must not start there.
    for (int i = 0; i < 10 && !caller.waitForText("(1, 2, or 3)", 3); ++i) caller.send("p");
    ASSERT_TRUE(caller.screen().contains("(1, 2, or 3)")) << caller.screen().text();
    std::vector<std::string> rows = xtermRows(dir.path(), caller.text());
    EXPECT_EQ(rowOf(rows, "[ Welcome to Tarmacade! ]"), 2);
    caller.mark();
    caller.send("2");
    ASSERT_TRUE(caller.waitForText("How many pounds will you carry?")) << caller.screen().text();
    // A NUL a BBS left in the stream, and telnet's CR NUL, take no key with them.
    caller.send(std::string("\0" "30000\r\0", 8));
    ASSERT_TRUE(caller.waitForNew("They are loading your truck now!")) << caller.screen().text();
    rows = xtermRows(dir.path(), caller.text());
    EXPECT_EQ(rowOf(rows, "Please wait... They are loading your truck now!"), 4);
    caller.close();
    EXPECT_EQ(game.waitExit(20), 0);
}

}  // namespace
}  // namespace tarm::test
