/*
 * Checks row 25 in its two forms, the sysop's function keys, the time limit and the log. Tests put
 * a key in term.localKey and call handleSysopKey, which uses the key up and leaves localKey empty.
 * Time is driven by moving the fake clock, counted in seconds, between calls. What is drawn on row
 * 25 is for the sysop, so several tests also check that the cursor has not moved or that the
 * caller received nothing.
 */
#include <gtest/gtest.h>

#include "support/harness.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/status_line.h"

namespace tarm {
namespace {

using test::contains;
using test::Harness;

TEST(StatusLine, ShowsTheCall) {
    Harness h;
    h.connectCaller();
    Game& g = h.g();
    g.door.multiNode = -1;
    g.door.nodeText = "2";
    g.door.playerName = "ROAD HOG";
    g.door.comPortName = "COM2:";
    g.door.baudText = "2400";
    g.term.minutesRemaining = 41;
    // The time is built as 21:37:05 in seconds, 77,825, and the row shows 21:37 without the
    // seconds.
    h.platform.fakeClock().now = 21 * 3600 + 37 * 60 + 5;
    drawStatusLine(g);
    EXPECT_EQ(h.screenRow(25), "Tarmacade! N2 \xb3 ROAD HOG             \xb3 COM2:2400 \xb3 21:37 \xb3 41   \xb3  LOG=OFF");
    // The last column stays blank, though in the row's own colours the text starts at column 1.
    EXPECT_EQ(g.screen().cell(25, 80).ch, ' ');
    EXPECT_EQ(g.screen().cell(25, 1).fg, 14);
    EXPECT_EQ(g.screen().cell(25, 1).bg, 9);
}

TEST(StatusLine, LocalGameLockedSpeedLongNameAndLog) {
    Harness h;
    Game& g = h.g();
    // The name field is 20 wide: 30 letters are cut to 20, and a short name such as ROAD HOG above
    // is padded to the same width, so the columns after it do not shift.
    g.door.playerName = std::string(30, 'N');
    drawStatusLine(g);
    // Without multiNode the node number is left out and a blank stands in its place.
    EXPECT_EQ(h.screenRow(25).substr(0, 13), "Tarmacade!  \xb3");
    EXPECT_TRUE(contains(h.screenRow(25), std::string(20, 'N') + " \xb3 LOCAL \xb3"));
    h.connectCaller();
    // A locked speed is shown instead of baudText.
    g.door.lockedBaud = 19200;
    g.door.logFlag = -1;
    g.door.logDevice = "LPT1";
    drawStatusLine(g);
    EXPECT_TRUE(contains(h.screenRow(25), "COM1: 19200 \xb3"));
    EXPECT_TRUE(contains(h.screenRow(25), " LOG=LPT1"));
}

TEST(BottomLine, F1TwiceGivesTheStatusLineBackAndTheCursorStays) {
    Harness h;
    Game& g = h.g();
    // This leaves the cursor on row 1 at column 4, where it must be again after row 25 is redrawn.
    text(g, "abc");
    g.term.localKey = test::f1();
    handleSysopKey(g);
    EXPECT_TRUE(contains(h.screenRow(25), " F1 = Prompt line toggle   F5 = Shell off   F9 = Chat Toggle  Mins left:0"));
    EXPECT_EQ(g.term.localKey, "");
    EXPECT_EQ(g.screen().row(), 1);
    EXPECT_EQ(g.screen().col(), 4);
    g.term.localKey = test::f1();
    handleSysopKey(g);
    EXPECT_TRUE(contains(h.screenRow(25), "Tarmacade! "));
    text(g, "d");
    EXPECT_EQ(h.screenRow(1), "abcd");
    // Colour 11 shows that the text colour came back too, since the status line is drawn in 14 on
    // 9.
    EXPECT_EQ(g.screen().cell(1, 4).fg, 11);
}

// Row 25's help says what F5 does on this system: a shell, only when the sysop named one.
TEST(BottomLine, KeyHelpTellsWhetherF5HasAShell) {
    const struct {
        bool allowed;  // this start-up gives the sysop a shell at all
        const char* env;
        const char* help;
    } cases[] = {{true, "", "F5 = Shell off   F9"},
                 {true, "TARMADE_SHELL=", "F5 = Shell off   F9"},
                 {true, "TARMADE_SHELL=/bin/sh", "F5 = Shell       F9"},
                 {false, "TARMADE_SHELL=/bin/sh", "F5 = Shell off   F9"}};
    for (const auto& c : cases) {
        Harness h;
        h.g().door.sysopShell = c.allowed;
        // An empty env leaves the variable unset, which is a different case from TARMADE_SHELL=
        // with no value. Both must read as no shell.
        if (*c.env) h.platform.env = {c.env};
        h.g().term.bottomLineMode = 1;
        drawBottomLine(h.g());
        EXPECT_TRUE(contains(h.screenRow(25), c.help)) << c.env << ": " << h.screenRow(25);
        EXPECT_FALSE(contains(h.screenRow(25), "DOS")) << c.env;
        // 79 characters at most keeps column 80 free, as on the status line.
        EXPECT_LE(h.screenRow(25).size(), 79u);
    }
}

TEST(TimeLimit, WarningsOncePerValueAndTheEnd) {
    Harness h;
    Game& g = h.g();
    g.term.startTimer = static_cast<float>(h.platform.fakeClock().now);
    g.door.minutesLeft = 10;
    checkTimeLeft(g);
    EXPECT_EQ(g.term.minutesRemaining, 10);
    EXPECT_EQ(h.screenRow(1), "");
    // Six of the ten minutes pass, leaving 4. The first check warns and the second stays silent
    // because the value has not changed; row 2 is still empty. Three more minutes leave 1, a new
    // value and so a new warning.
    h.platform.fakeClock().now += 6 * 60;
    checkTimeLeft(g);
    checkTimeLeft(g);
    EXPECT_EQ(h.screenRow(1), "You have only 4 min's left this game.");
    EXPECT_EQ(h.screenRow(2), "");
    h.platform.fakeClock().now += 3 * 60;
    checkTimeLeft(g);
    EXPECT_EQ(h.screenRow(2), "You have only 1 min's left this game.");
    // The last minute brings the count to 0, and the check then goes through the normal goodbye.
    // That needs the exit screen, or the run would end with 1 for a missing file.
    h.writeFile("EXITTRUK.ASC", "So long, driver!\r\n");
    h.platform.fakeClock().now += 60;
    EXPECT_EQ(h.run([](Game& game) { checkTimeLeft(game); }), 0);
    EXPECT_TRUE(contains(h.screenText(), "Please wait, returning to DOS"));
}

TEST(TimeLimit, MidnightStartsTheCountAgain) {
    Harness h;
    Game& g = h.g();
    g.term.startTimer = 86000;
    // The clock is 100 seconds past midnight, below the start of 86000. The 400 seconds before
    // midnight are not counted: 100 seconds give 1 whole minute, and startTimer moves to 100.
    h.platform.fakeClock().now = 86400 + 100;
    measureElapsed(g);
    EXPECT_EQ(g.term.elapsedMinutes, 1);
    EXPECT_EQ(g.term.startTimer, 100);
}

TEST(LogLine, ReachesTheDeviceOnlyWhenConfigured) {
    Harness h;
    // logLine takes its text from lineText. With logFlag still 0 nothing is written; the second
    // call has both the flag and a device.
    h.g().term.lineText = "x";
    logLine(h.g());
    EXPECT_TRUE(h.platform.fakeLog().lines.empty());
    h.g().door.logFlag = -1;
    h.g().door.logDevice = "LPT1";
    logLine(h.g());
    ASSERT_EQ(h.platform.fakeLog().lines.size(), 1u);
    EXPECT_EQ(h.platform.fakeLog().lines[0], "LPT1|x");
}

TEST(SysopShell, RunsOnlyTheShellTheSysopNamed) {
    Harness on;
    on.connectCaller();
    on.platform.env = {"TARMADE_SHELL=/bin/bash"};
    on.g().door.sysopShell = true;
    on.g().term.localKey = test::f5();
    handleSysopKey(on.g());
    EXPECT_EQ(on.platform.fakeConsole().shellRuns, 1);
    EXPECT_EQ(on.platform.fakeConsole().lastShell, "/bin/bash");
    // The caller is told to wait while the sysop is in the shell and gets the Ok! once it is over.
    EXPECT_EQ(on.callerText(), " \r\nPlease wait...Ok!\r\n");
    // Like a chat, the shell took the screen: the wait asks its question again.
    EXPECT_EQ(on.g().term.localKey, "");
    EXPECT_EQ(on.g().term.chatHappened, -1);

    // An unset variable and an empty one are both refused, even though sysopShell allows a shell.
    for (const char* unset : {"", "TARMADE_SHELL="}) {
        Harness off;
        off.connectCaller();
        off.g().door.sysopShell = true;
        if (*unset) off.platform.env = {unset};
        text(off.g(), "abc");
        off.g().term.localKey = test::f5();
        handleSysopKey(off.g());
        EXPECT_EQ(off.platform.fakeConsole().shellRuns, 0) << unset;
        EXPECT_TRUE(contains(off.screenRow(25), "Shell not enabled: start the door with TARMADE_SHELL=/bin/bash"));
        // Nothing reaches the caller, and the game goes on where it was.
        EXPECT_EQ(off.callerText(), "abc");
        EXPECT_EQ(off.g().term.localKey, "");
        EXPECT_EQ(off.g().screen().col(), 4);
    }
}

// A watcher's F5 is refused where the watcher sees it; the caller is told nothing.
TEST(SysopShell, AWatchersF5TellsTheCallerNothing) {
    Harness h;
    h.connectCaller();
    h.platform.env = {"TARMADE_SHELL=/bin/bash"};
    h.g().door.sysopShell = true;
    // The shell is named and allowed here, so the seat is the only reason left to refuse it.
    h.platform.fakeConsole().shellSeat = false;
    text(h.g(), "abc");
    h.g().term.localKey = test::f5();
    handleSysopKey(h.g());
    EXPECT_EQ(h.platform.fakeConsole().shellRuns, 0);
    EXPECT_EQ(h.callerText(), "abc");
    EXPECT_TRUE(contains(h.screenRow(25), "No shell from a watching view"));
    // No shell took the screen, so the flag that makes a wait repeat its question stays 0.
    EXPECT_EQ(h.g().term.chatHappened, 0);
}

TEST(SysopShell, TheCallersLineNeverReachesIt) {
    Harness h;
    h.connectCaller();
    h.platform.env = {"TARMADE_SHELL=/bin/bash"};
    // What a terminal sends for F5, typed by the caller.
    h.callerBytes("\x1b[15~\r");
    // Sysop keys are read from localKey, while the caller's bytes come in as typed text, so the
    // same F5 sequence ends up in inputText.
    inputLine(h.g());
    EXPECT_EQ(h.platform.fakeConsole().shellRuns, 0);
    // The line editor drops the control character; the rest is ordinary text.
    EXPECT_EQ(h.g().term.inputText, "[15~");
}

}  // namespace
}  // namespace tarm
