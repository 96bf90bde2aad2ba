/*
 * Checks the output routines by comparing the bytes sent to the caller with what the local screen
 * model shows. The tests set flags in term and door, where -1 means on, then call a routine and
 * read both sides. Without connectCaller the game is in local play. Where a routine may end the
 * game it goes through h.run, whose status tells the endings apart. Caller text piles up over
 * calls, so some tests forget it before the next comparison.
 */
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/harness.h"
#include "terminal/output.h"

namespace tarm {
namespace {

using test::contains;
using test::Harness;

TEST(Output, BlankLineSendsASpaceAndOneLineEnd) {
    Harness h;
    h.connectCaller();
    // The caller gets a space before the line end, yet row 1 reads back empty because screenRow
    // leaves out trailing blanks.
    sendBlankLine(h.g());
    line(h.g(), "Hello");
    text(h.g(), "there");
    EXPECT_EQ(h.callerText(), " \r\nHello\r\nthere");
    EXPECT_EQ(h.screenRow(1), "");
    EXPECT_EQ(h.screenRow(2), "Hello");
    EXPECT_EQ(h.screenRow(3), "there");
}

TEST(Output, NothingReachesThePortInLocalPlay) {
    Harness h;
    h.platform.channelOpen = true;  // even with a line open, local play keeps off it
    h.g().term.colourMode = -1;
    line(h.g(), "x");
    setColour(h.g(), 12);
    clearScreen(h.g());
    EXPECT_EQ(h.callerText(), "");
}

TEST(Output, ColoursOnlyInColourPlay) {
    Harness h;
    h.connectCaller();
    // Colour 3 is a marker: with colour off, setColour must leave the local screen alone as well
    // as send nothing.
    h.g().screen().setColour(3, 0);
    setColour(h.g(), 12);
    EXPECT_EQ(h.g().screen().fg(), 3);
    EXPECT_EQ(h.callerText(), "");
    h.g().term.colourMode = -1;
    struct Case {
        int n;
        const char* seq;
        // The local number adds 16 for blinking. Colour 16 sends bold red with blink, so it is 12
        // + 16 = 28 locally; 17 is bright yellow, 14 + 16 = 30. Colour 18 names no foreground, so
        // the reset's white made bold gives 15 + 16 = 31.
        int local;
    } cases[] = {{7, "\x1b[0;2;37;40m", 7}, {8, "\x1b[0;0;37;40m", 8}, {14, "\x1b[0;1;33;40m", 14},
                 {16, "\x1b[0;1;5;31m", 28}, {17, "\x1b[0;1;5;33m", 30}, {18, "\x1b[0;1;5;40m", 31}};
    for (const Case& c : cases) {
        h.forgetCallerText();
        setColour(h.g(), c.n);
        EXPECT_EQ(h.callerText(), c.seq);
        EXPECT_EQ(h.g().screen().fg(), c.local);
        EXPECT_EQ(h.g().screen().bg(), 0);
    }
}

// Every colour of the table, written out byte for byte.
struct ColourCase {
    int n;
    const char* sequence;
    int local;
};

// Both TEST_P bodies below run for every row of the table, so a new colour needs only a new row to
// be checked with colour on and off.
class SetColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(SetColour, SendsItsSequenceInColourMode) {
    const ColourCase& c = GetParam();
    Harness h;
    h.connectCaller();
    h.g().term.colourMode = -1;
    setColour(h.g(), c.n);
    EXPECT_EQ(h.callerText(), c.sequence);
    EXPECT_EQ(h.g().screen().fg(), c.local);
    EXPECT_EQ(h.g().screen().bg(), 0);
    EXPECT_EQ(h.platform.fakeConsole().consoleBytes, "");
    // DOS-console mode writes the same bytes to the console.
    h.g().term.ansiLocal = -1;
    // The same sequence is expected again, so the first copy has to go or the comparison would see
    // two.
    h.forgetCallerText();
    setColour(h.g(), c.n);
    EXPECT_EQ(h.callerText(), c.sequence);
    EXPECT_EQ(h.platform.fakeConsole().consoleBytes, c.sequence);
}

TEST_P(SetColour, SendsNothingWithoutColour) {
    const ColourCase& c = GetParam();
    // The DOS-console flag alone must not turn colour on. A fresh Harness for both values keeps
    // one pass from affecting the next.
    for (const int16_t ansiLocal : {int16_t{0}, int16_t{-1}}) {
        Harness h;
        h.connectCaller();
        h.g().term.ansiLocal = ansiLocal;
        // 3 on 5 matches no row of the table, so a change to either colour would show.
        h.g().screen().setColour(3, 5);
        setColour(h.g(), c.n);
        EXPECT_EQ(h.callerText(), "") << ansiLocal;
        EXPECT_EQ(h.platform.fakeConsole().consoleBytes, "") << ansiLocal;
        EXPECT_EQ(h.g().screen().fg(), 3) << ansiLocal;
        EXPECT_EQ(h.g().screen().bg(), 5) << ansiLocal;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetColour,
    ::testing::Values(ColourCase{7, "\x1b[0;2;37;40m", 7}, ColourCase{8, "\x1b[0;0;37;40m", 8},
                      ColourCase{9, "\x1b[0;1;34;40m", 9}, ColourCase{10, "\x1b[0;1;32;40m", 10},
                      ColourCase{11, "\x1b[0;1;36;40m", 11}, ColourCase{12, "\x1b[0;1;31;40m", 12},
                      ColourCase{13, "\x1b[0;1;35;40m", 13}, ColourCase{14, "\x1b[0;1;33;40m", 14},
                      ColourCase{15, "\x1b[0;1;37;40m", 15}, ColourCase{16, "\x1b[0;1;5;31m", 28},
                      ColourCase{17, "\x1b[0;1;5;33m", 30}, ColourCase{18, "\x1b[0;1;5;40m", 31}),
    [](const auto& tested) { return test::caseName(tested.index, "colour", tested.param.n); });

TEST(Output, RulesUseTheDoubleLineOnlyInColour) {
    Harness h;
    h.connectCaller();
    // A width other than the screen's shows that the rule's length comes from ruleWidth.
    h.g().term.ruleWidth = 5;
    drawRule(h.g());
    EXPECT_EQ(h.callerText(), "=====");
    h.g().term.colourMode = -1;
    drawRule(h.g());
    // The first rule is still in the caller text, so both are expected: five equals signs, then
    // five double-line characters.
    EXPECT_EQ(h.callerText(), "=====" + std::string(5, '\xcd'));
}

TEST(Output, ClearScreenKeepsRowTwentyFiveAndTellsTheCaller) {
    Harness h;
    h.connectCaller();
    h.g().door.playerName = "ROAD HOG";
    line(h.g(), "old text");
    h.g().term.chatHappened = -1;
    clearScreen(h.g());
    EXPECT_EQ(h.screenRow(1), "");
    EXPECT_TRUE(contains(h.screenRow(25), "ROAD HOG"));
    EXPECT_EQ(h.g().term.chatHappened, 0);
    EXPECT_EQ(h.g().term.localRow, 1);
    EXPECT_EQ(h.g().screen().fg(), 11);
    // Only the tail is compared, because the old text went out before it. Without colour the clear
    // is a form feed and two line ends; in colour, below, it is escape sequences and one line end.
    EXPECT_EQ(h.callerText().substr(h.callerText().size() - 5), "\f\r\n\r\n");
    h.g().term.colourMode = -1;
    h.forgetCallerText();
    clearScreen(h.g());
    // Homed as well: xterm-class terminals do not home on the clear itself.
    EXPECT_EQ(h.callerText(), "\x1b[2J\x1b[H\r\n");
}

TEST(Output, DosConsoleModePagesAfterTwentyThreeLines) {
    Harness h;
    h.connectCaller();
    h.g().term.ansiLocal = -1;
    clearScreen(h.g());
    // The clear leaves localRow at 1, so 23 lines bring it to 24. The next line is the one that
    // turns the page.
    for (int i = 1; i <= 23; ++i) line(h.g(), "line " + std::to_string(i));
    EXPECT_EQ(h.g().term.localRow, 24);
    h.forgetCallerText();
    line(h.g(), "next");
    // The caller gets the line, then the clear; locally it stands on row 1.
    EXPECT_EQ(h.callerText().substr(0, 6), "next\r\n");
    // Character 12 is the form feed: colourMode is still 0 here, so the caller gets the plain
    // clear even though the local side is in DOS-console mode.
    EXPECT_TRUE(contains(h.callerText(), std::string(1, 12)));
    EXPECT_EQ(h.screenRow(1), "next");
    EXPECT_EQ(h.g().term.localRow, 2);
    EXPECT_EQ(h.g().term.lineText, "next\r\n");
}

TEST(Output, TextFilesGoLineByLineUpToByte26) {
    Harness h;
    h.connectCaller();
    // The literal is split after \x1a because the a and f of "after" are hex digits and would be
    // read into the escape. The file mixes CR LF with a bare LF, and the caller must get CR LF for
    // both.
    h.writeFile("HELP.ASC", "one\r\ntwo\nthree\x1a" "after\r\n");
    h.g().door.fileName = "help.asc";  // names ignore case, as on DOS
    typeFile(h.g());
    EXPECT_EQ(h.callerText(), "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(h.screenRow(3), "three");
}

TEST(Output, MissingFileIsFileNotFound) {
    Harness h;
    h.g().door.fileName = "NOPE.ASC";
    EXPECT_EQ(h.run([](Game& g) { typeFile(g); }), 1);
    EXPECT_TRUE(contains(h.screenText(), "NOPE.ASC not found"));
}

TEST(Output, ScreenFilesGoUnchangedInFewWritesAndRenderLocally) {
    Harness h;
    h.connectCaller();
    std::string art = "\x1b[0;1;33m";
    while (art.size() < 4000) art += "Tarmacade \xdb\xdb\r\n";
    h.writeFile("PIC.SCR", art + "\x1a" + "hidden");
    h.g().door.fileName = "PIC.SCR";
    showScreenFile(h.g());
    EXPECT_EQ(h.callerText(), art);
    // The picture is 9 + 286 * 14 = 4013 bytes, so 16 writes means about 250 bytes a write.
    // Sending it byte by byte or line by line would fail here.
    EXPECT_LE(h.platform.fakeChannel().writeSizes.size(), 16u);
    // The picture is much longer than the screen, but its lines are all alike, so row 1 reads the
    // same however far it has scrolled.
    EXPECT_EQ(h.screenRow(1), "Tarmacade \xdb\xdb");
    EXPECT_EQ(h.g().screen().cell(1, 1).fg, 14);
}

TEST(Output, ScreenFileEndsTheGameWhenTheCarrierGoesWhileTheLineIsFull) {
    Harness h;
    h.connectCaller();
    h.writeFile("PIC.SCR", "abc");
    h.g().door.fileName = "PIC.SCR";
    test::FakeChannel& ch = h.platform.fakeChannel();
    ch.room = 100;               // never more than 128 free: the bytes wait
    ch.carrierDropsAfter = 3;    // the first look (checkCarrier) sees it, a later one not
    // A lost carrier is an orderly ending with status 0, unlike the 1 of a trapped error.
    EXPECT_EQ(h.run([](Game& g) { showScreenFile(g); }), 0);
    EXPECT_EQ(h.callerText(), "");
    // The local screen must not run ahead of the line: what could not be sent is not drawn either.
    EXPECT_EQ(h.screenRow(1), "");
    EXPECT_TRUE(contains(h.screenText(), "...Lost Carrier on")) << h.screenText();
}

// A long picture looks for the endings while it is drawn, as every wait does: a hang-up
// or an ending signal stops it part way, with or without a caller.
TEST(Output, LongScreenFileNoticesEndingsWhileItIsDrawn) {
    const struct {
        const char* what;
        bool caller;
        int carrierLooks;     // the carrier goes at that look (0: it stays)
        long signalAtIdle;    // an ending signal is pending from that idle call (0: none)
        // An ending signal gives 128 plus its number, here 15 for SIGTERM, so 143. A lost carrier
        // gives 0.
        int status;
    } cases[] = {
        {"ending signal, caller on the line", true, 0, 1, 128 + 15},
        {"ending signal, local play", false, 0, 1, 128 + 15},
        {"carrier lost", true, 3, 0, 0},
    };
    std::string art;
    while (art.size() < 60000) art += "\x1b[0;1;33mTarmacade \xdb\xdb\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        if (c.caller) h.connectCaller();
        h.platform.fakeChannel().room = 4096;
        h.platform.fakeChannel().carrierDropsAfter = c.carrierLooks;
        h.platform.endSignalAtIdleCall = c.signalAtIdle;
        h.writeFile("BIG.SCR", art);
        h.g().door.fileName = "BIG.SCR";
        EXPECT_EQ(h.run([](Game& g) { showScreenFile(g); }), c.status);
        // The picture comes to 60,007 bytes, so fewer than 15,001 may have gone out when the
        // ending is noticed.
        EXPECT_LT(h.callerText().size(), art.size() / 4);
        if (c.carrierLooks) {
            EXPECT_TRUE(contains(h.screenText(), "...Lost Carrier on")) << h.screenText();
        }
    }
}

// A picture is a screen or a few: a bigger file (or an endless line) is shown cut short
// and the sysop is told; nothing past the limit is read into memory.
TEST(Output, OversizedPicturesAreShownCutShort) {
    const std::string longLine(10'000'000, 'L');
    const struct {
        const char* name;
        std::string bytes;
        // A .SCR file is cut at 65,536 bytes. A .ASC file stops after 100 lines, here 100 * 8 =
        // 800 bytes, and an overlong line shrinks to 257 bytes, room for 255 characters and a line
        // end. WIDE.ASC goes on to its last line, giving 5 + 257 + 8 = 270, while HUGE.ASC ends
        // inside the long line with 5 + 257 = 262.
        std::size_t sent;  // bytes the caller gets
        bool told;
    } cases[] = {
        {"BIG.SCR", std::string(200'000, 'x'), 64 * 1024, true},
        {"FIT.SCR", std::string(60'000, 'x'), 60'000, false},
        {"LONG.ASC", [] { std::string b; for (int k = 0; k < 300; ++k) b += "a line\r\n"; return b; }(), 100 * 8, true},
        {"WIDE.ASC", "top\r\n" + std::string(1000, 'W') + "\r\nbottom\r\n", 5 + 257 + 8, true},
        {"HUGE.ASC", "top\r\n" + longLine + "\r\nbottom\r\n", 5 + 257, true},  // reading stops within it
        {"FIT.ASC", "one\r\ntwo\r\n", 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.connectCaller();
        // Over a million bytes of room is more than any case sends, so a full line cannot be what
        // shortens the output.
        h.platform.fakeChannel().room = 1 << 20;
        h.writeFile(c.name, c.bytes);
        h.g().door.fileName = c.name;
        const bool screen = std::string(c.name).ends_with(".SCR");
        // The status is -2 here, not the 0, 1 or 143 of the ended games above: cutting a picture
        // short does not end the game.
        EXPECT_EQ(h.run([screen](Game& g) { screen ? showScreenFile(g) : typeFile(g); }), -2);
        EXPECT_EQ(h.callerText().size(), c.sent);
        // Comparing with told checks both directions, so a file within the limits must not raise
        // the message.
        EXPECT_EQ(contains(h.screenText(), std::string(c.name) + " is over its size limit and was shown cut short"), c.told)
            << h.screenText();
    }
}

TEST(Output, MoneyTextThroughTheBuffer) {
    Harness h;
    h.g().term.moneyText = " 1234.5";
    // formatMoney takes its input from moneyText and leaves the result there. The leading blank
    // stays behind the dollar sign, and 1234.5 gains its comma and second decimal.
    formatMoney(h.g());
    EXPECT_EQ(h.g().term.moneyText, "$ 1,234.50");
}

}  // namespace
}  // namespace tarm
