// The real program on a pseudo-terminal, played from the local keyboard.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "pty_session.h"

namespace tarm::test {
namespace {

// The tests look for its first 40 characters only, which end at "(Q)u".
const std::string titlePrompt = "(P)lay, (I)nstructions, (S)etups or (Q)uit? [P,I,S,Q]: ";
// The bytes ESC O P, which xterm-like terminals send for F1.
const std::string f1 = "\x1bOP";

class LocalGame : public testing::Test {
protected:
    // The empty TARMADE.CFG goes in after the seeding, so it replaces one that came with the data.
    // It has to be there, even empty: MissingConfigurationFile shows the game refusing to start
    // without it.
    LocalGame() {
        dir.seedFrom(TARMACADE_DATA_DIR);
        write("TARMADE.CFG", "");
    }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir.path() / name, std::ios::binary) << bytes;
    }
    // A file that is not there reads as an empty string, so a missing log fails the caller's check
    // on its text.
    std::string read(const std::string& name) const {
        std::ifstream in(dir.path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The reference is good until the next start, which replaces the session it points to.
    PtySession& start(std::vector<std::string> args) {
        game = std::make_unique<PtySession>(TARMADE_BINARY, args, dir.path());
        return *game;
    }

    // Started locally, a name typed, at the title menu's key wait.
    PtySession& atTitleMenu(const std::string& switches, const std::string& name) {
        PtySession& s = start({switches});
        // Typing waits until the prompt is on the screen. These are EXPECTs because ASSERT returns
        // without a value, which a function returning a reference cannot do.
        EXPECT_TRUE(s.waitForText("Enter Name for game: ")) << s.screen().text();
        s.send(name + "\r");
        EXPECT_TRUE(s.waitForText(titlePrompt.substr(0, 40))) << s.screen().text();
        return s;
    }

    // The program gave the terminal back: cooked again, off the alternate screen.
    void expectTerminalRestored() const {
        // Call this after waitExit, when the program has finished with the terminal. The ICANON
        // check stands beside the comparisons because equality alone would also pass on a terminal
        // that was not cooked to begin with.
        struct termios now = game->termiosNow(), was = game->startTermios();
        EXPECT_EQ(now.c_lflag, was.c_lflag);
        EXPECT_EQ(now.c_iflag, was.c_iflag);
        EXPECT_EQ(now.c_oflag, was.c_oflag);
        EXPECT_NE(now.c_lflag & ICANON, 0u);
        EXPECT_FALSE(game->screen().onAlternateScreen());
        EXPECT_TRUE(game->screen().cursorVisible());
    }

    // Declared before game so that it is destroyed after it: the session goes first, while its
    // folder is still there.
    ScratchDir dir;
    std::unique_ptr<PtySession> game;
};

// LocalGame is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LocalStart : public LocalGame, public testing::WithParamInterface<const char*> {};

TEST_P(LocalStart, NameTitleMenuAndQuit) {
    PtySession& s = atTitleMenu(GetParam(), "ROAD HOG");
    // The name is typed in capitals and shown on the bottom line as "Road Hog".
    EXPECT_NE(s.screen().rowText(25).find("Road Hog"), std::string::npos) << s.screen().rowText(25);
    s.send("q");
    ASSERT_TRUE(s.waitForText("Press key to continue...")) << s.screen().text();
    s.send(" ");
    EXPECT_TRUE(s.waitForText("Please wait, returning to Local")) << s.screen().text();
    EXPECT_EQ(s.waitExit(), 0);
    expectTerminalRestored();
}

// The names are given by index because the switches hold slashes, which a test name may not.
INSTANTIATE_TEST_SUITE_P(ColourAndPlain, LocalStart, testing::Values("/LOCAL/C", "/LOCAL"),
                         [](const auto& p) { return std::string(p.index == 0 ? "Colour" : "Plain"); });

TEST_F(LocalGame, EmptyNamePlaysAsLocalKeybd) {
    PtySession& s = atTitleMenu("/LOCAL", "");
    EXPECT_NE(s.screen().rowText(25).find("Local Keybd"), std::string::npos) << s.screen().rowText(25);
    s.send("Q");
    ASSERT_TRUE(s.waitForText("Press key to continue..."));
    s.send("\r");
    EXPECT_EQ(s.waitExit(), 0);
}

// Escape skips the usual way out: status 0, but no "Please wait, returning to" as after quitting
// from the menu.
TEST_F(LocalGame, SysopEscapeEndsTheGameAtAKeyWait) {
    PtySession& s = atTitleMenu("/LOCAL", "ROAD HOG");
    s.send("\x1b");
    EXPECT_TRUE(s.waitForText("Game Terminated...")) << s.screen().text();
    EXPECT_EQ(s.waitExit(), 0);
    EXPECT_TRUE(s.screen().contains("Game Terminated..."));
    EXPECT_FALSE(s.screen().contains("Please wait, returning to"));
    expectTerminalRestored();
}

TEST_F(LocalGame, F1TogglesTheBottomLine) {
    PtySession& s = atTitleMenu("/LOCAL", "ROAD HOG");
    // rfind from position 0 can match only at the start of the row, so 0 means the row begins with
    // this text.
    EXPECT_EQ(s.screen().rowText(25).rfind("Tarmacade! ", 0), 0u) << s.screen().rowText(25);
    s.send(f1);
    EXPECT_TRUE(s.waitFor([](const VtScreen& v) { return v.rowText(25).rfind(" F1 = Prompt line toggle", 0) == 0; }))
        << s.screen().rowText(25);
    s.send(f1);
    EXPECT_TRUE(s.waitFor([](const VtScreen& v) { return v.rowText(25).rfind("Tarmacade! ", 0) == 0; }))
        << s.screen().rowText(25);
    // The wait went on through both toggles: the menu still takes its key.
    s.send("q");
    EXPECT_TRUE(s.waitForText("Press key to continue..."));
}

TEST_F(LocalGame, F5ShellHandsTheTerminalOverAndBack) {
    PtySession& s = atTitleMenu("/LOCAL", "ROAD HOG");
    s.send("\x1b[15~");
    // Leaving the alternate screen is the sign that the shell is taking over; keys sent sooner
    // could still go to the game.
    ASSERT_TRUE(s.waitFor([](const VtScreen& v) { return !v.onAlternateScreen(); }));
    // The terminal echoes the line as typed, with the sum unworked, so SHELL-42 can come only from
    // a shell that ran it.
    s.send("echo SHELL-$((6*7))\r");
    EXPECT_TRUE(s.waitForText("SHELL-42")) << s.screen().text();
    s.send("exit\r");
    EXPECT_TRUE(s.waitFor([](const VtScreen& v) { return v.onAlternateScreen() && v.contains("Ok!"); }))
        << s.screen().text();
    EXPECT_TRUE(s.screen().contains(titlePrompt.substr(0, 40)));  // drawn again whole
    // With line input and echo off again, the menu gets the single q below without an Enter.
    EXPECT_EQ(s.termiosNow().c_lflag & (ICANON | ECHO), 0u);
    s.send("q");
    EXPECT_TRUE(s.waitForText("Press key to continue..."));
}

TEST_F(LocalGame, TheBbsEndsTheGameEvenDuringAShell) {
    PtySession& s = atTitleMenu("/LOCAL", "ROAD HOG");
    s.send("\x1b[15~");
    ASSERT_TRUE(s.waitFor([](const VtScreen& v) { return !v.onAlternateScreen(); }));
    // Seeing IN-42 proves the shell is running before the signal is sent.
    s.send("echo IN-$((6*7))\r");
    ASSERT_TRUE(s.waitForText("IN-42"));
    // Before, the game waited for the shell however long the sysop stayed in it.
    s.signal(SIGTERM);
    // For SIGTERM, 15, this is 143, the same status as without a shell.
    EXPECT_EQ(s.waitExit(10), 128 + SIGTERM);
    expectTerminalRestored();
}

TEST_F(LocalGame, ResizeDrawsEverythingAgain) {
    PtySession& s = atTitleMenu("/LOCAL", "ROAD HOG");
    // Counts the erase-display sequences sent since the start. ++at steps past the match just
    // found, or the search would find it again for ever.
    auto wholeDraws = [&] {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = s.transcript().find("\x1b[2J", at)) != std::string::npos; ++at) ++n;
        return n;
    };
    // Taken before the resize, so that only a draw made after it can raise the count.
    std::size_t before = wholeDraws();
    s.resize(31, 100);
    EXPECT_TRUE(s.waitFor([&](const VtScreen&) { return wholeDraws() > before; }));
    // The whole frame may reach the terminal in more than one write.
    EXPECT_TRUE(s.waitForText(titlePrompt.substr(0, 40)));
    EXPECT_TRUE(s.waitFor([](const VtScreen& vt) { return vt.rowText(25).rfind("Tarmacade! ", 0) == 0; }))
        << s.screen().rowText(25);
}

TEST_F(LocalGame, MissingConfigurationFile) {
    std::filesystem::remove(dir.path() / "TARMADE.CFG");
    // start is used directly, as atTitleMenu would wait for a name prompt that must not come.
    PtySession& s = start({"/LOCAL"});
    EXPECT_TRUE(s.waitForText("NO TARMADE.CFG found!")) << s.screen().text();
    EXPECT_TRUE(s.waitForText("Type tarmade --help")) << s.screen().text();
    ASSERT_TRUE(s.waitForText("Press key to continue..."));
    s.send(" ");
    EXPECT_TRUE(s.waitForText("Please wait, returning to DOS")) << s.screen().text();
    EXPECT_EQ(s.waitExit(), 2);  // a set-up refusal, not a game
    EXPECT_FALSE(s.screen().contains("Enter Name for game"));
}

TEST_F(LocalGame, LocalPlayWithoutATerminalIsRefusedNotHeld) {
    // Run as a service would run it, with no terminal anywhere: before, the name prompt
    // waited for ever for a keyboard that was not there.
    std::string command = "cd '" + dir.path().string() + "' && exec '" TARMADE_BINARY "' /LOCAL </dev/null >OUT 2>ERR";
    // The command changes to the scratch folder first, so OUT and ERR land where read looks for
    // them. system returns a wait status, which has to be taken apart before the exit code can be
    // compared.
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(read("ERR").find("/LOCAL needs a terminal"), std::string::npos) << read("ERR");
    EXPECT_EQ(read("OUT"), "");
}

TEST_F(LocalGame, BadCommandLine) {
    PtySession& s = start({"/NOSUCH", "SWITCH"});
    EXPECT_TRUE(s.waitForText("Bad command line, check game doc's!")) << s.screen().text();
    EXPECT_EQ(s.waitExit(), 2);
    expectTerminalRestored();
}

TEST_F(LocalGame, TrappedFailureWritesTheErrorLog) {
    // The title menu still comes up without this file; the failure strikes only after q. It ends
    // with status 1, where set-up refusals end with 2.
    std::filesystem::remove(dir.path() / "EXITTRUK.ASC");
    PtySession& s = atTitleMenu("/LOCAL", "ROAD HOG");
    s.send("q");
    EXPECT_EQ(s.waitExit(), 1);
    // The last screen stays on the terminal after the program.
    EXPECT_TRUE(s.screen().contains("EXITTRUK.ASC not found")) << s.screen().text();
    std::string log = read("TARMADE.ERR");
    EXPECT_NE(log.find("Error# 53"), std::string::npos) << log;
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
    expectTerminalRestored();
}

class EndSignal : public LocalGame, public testing::WithParamInterface<int> {};

TEST_P(EndSignal, EndsCleanlyAndRestoresTheTerminal) {
    PtySession& s = atTitleMenu("/LOCAL", "ROAD HOG");
    // Taken while the game runs, to show that it did change the terminal; otherwise the check for
    // restored settings would prove nothing.
    struct termios during = s.termiosNow();
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
    s.signal(GetParam());
    // SIGHUP is a hang-up, an ordinary ending; every other signal is told by its number.
    EXPECT_EQ(s.waitExit(), GetParam() == SIGHUP ? 0 : 128 + GetParam());
    expectTerminalRestored();
}

// sigabbrev_np gives the name without its SIG, so the SIGTERM case ends in /TERM.
INSTANTIATE_TEST_SUITE_P(EndingSignals, EndSignal, testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM),
                         [](const auto& p) { return std::string(sigabbrev_np(p.param)); });

TEST_F(LocalGame, ACrashStillGivesTheTerminalBack) {
    PtySession& s = atTitleMenu("/LOCAL", "ROAD HOG");
    s.signal(SIGABRT);
    // An exit status is at most 255, so 1000 + SIGABRT, 1006, cannot be mistaken for one: the
    // program has to die of the signal, not exit with a number.
    EXPECT_EQ(s.waitExit(), 1000 + SIGABRT);
    expectTerminalRestored();
}

TEST_F(LocalGame, CtrlCAtTheLocalKeyboardEndsTheGame) {
    PtySession& s = atTitleMenu("/LOCAL", "ROAD HOG");
    s.send("\x03");
    EXPECT_TRUE(s.waitForText("Game Terminated...")) << s.screen().text();
    // Ctrl-C ends the game as Escape does, with status 0 and not 128 + SIGINT.
    EXPECT_EQ(s.waitExit(), 0);
    expectTerminalRestored();
}

// FIFOs where the board and the title picture should be: the game takes both for
// missing files instead of waiting on them for ever.
TEST_F(LocalGame, FifosWhereDataFilesShouldBeCountAsMissing) {
    for (const char* name : {"TARMADE.DAT", "TARMADE.SCR"}) {
        // mkfifo fails if the name is taken, so the real file goes first.
        std::filesystem::remove(dir.path() / name);
        ASSERT_EQ(::mkfifo((dir.path() / name).c_str(), 0644), 0) << name;
    }
    PtySession& s = atTitleMenu("/LOCAL/C", "ROAD HOG");
    s.send("q");
    ASSERT_TRUE(s.waitForText("Press key to continue...")) << s.screen().text();
    s.send(" ");
    EXPECT_EQ(s.waitExit(), 0);
    // Still a FIFO after the run: the game did not put a new board file in its place.
    EXPECT_TRUE(std::filesystem::is_fifo(dir.path() / "TARMADE.DAT"));
}

TEST_F(LocalGame, ClosedTerminalEndsTheGame) {
    PtySession& s = atTitleMenu("/LOCAL", "ROAD HOG");
    s.hangUp();
    // Losing the terminal counts as an ordinary ending, like SIGHUP. The settings are not checked
    // here, as the terminal is gone.
    EXPECT_EQ(s.waitExit(), 0);
    EXPECT_NE(read("TARMADE.LOG").find(" | caller hung up | "), std::string::npos) << read("TARMADE.LOG");
}

}  // namespace
}  // namespace tarm::test
