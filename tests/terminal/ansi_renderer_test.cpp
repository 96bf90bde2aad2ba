/*
 * Feeds escape sequences to AnsiRenderer one byte at a time and reads back the cursor, colours and
 * cells of the ScreenModel it draws on. The renderer keeps its state between calls, so one Render
 * can be fed in several pieces. Rows and columns count from 1, on 25 rows by 80 columns.
 */
#include <gtest/gtest.h>

#include "terminal/ansi_renderer.h"

namespace tarm {
namespace {

// Feeds a script of bytes to a fresh renderer on a fresh screen.
struct Render {
    ScreenModel screen;
    AnsiRenderer renderer;
    Render& operator()(const std::string& bytes) {
        for (char c : bytes) renderer.renderAnsiLocal(screen, static_cast<uint8_t>(c));
        return *this;
    }
};

// A position off the screen or with its row left empty is ignored whole: 30;1 leaves 3,3. A
// relative move stops at the edge instead: up 10 from row 3 gives row 1.
TEST(AnsiRenderer, CursorMovesStayOnTheScreen) {
    struct Case {
        int startRow, startCol;
        const char* seq;
        int row, col;
    } cases[] = {
        {1, 1, "\x1b[5;25H", 5, 25},  {3, 3, "\x1b[;25H", 3, 3},   {3, 3, "\x1b[30;1H", 3, 3},
        {3, 3, "\x1b[H", 1, 1},       {3, 3, "\x1b[7H", 7, 1},     {3, 5, "\x1b[10A", 1, 5},
        {3, 70, "\x1b[99C", 3, 80},   {3, 5, "\x1b[B", 4, 5},      {20, 5, "\x1b[40B", 25, 5},
        {3, 5, "\x1b[9D", 3, 1},      {3, 5, "\x1b[2f", 3, 5},     {3, 5, "\x1b[99999999C", 3, 80},
    };
    for (const Case& c : cases) {
        Render r;
        r.screen.locate(c.startRow, c.startCol);
        r(c.seq);
        EXPECT_EQ(r.screen.row(), c.row) << c.seq;
        EXPECT_EQ(r.screen.col(), c.col) << c.seq;
    }
}

TEST(AnsiRenderer, SaveAndRestore) {
    Render r;
    r("\x1b[u");  // before any save: stays
    EXPECT_EQ(r.screen.row(), 1);
    r("\x1b[4;9H\x1b[s\x1b[10;10H\x1b[u");
    EXPECT_EQ(r.screen.row(), 4);
    EXPECT_EQ(r.screen.col(), 9);
}

// The foreground is the colour plus 8 for bold plus 16 for blink: 0;1;5;31 gives 4 + 8 + 16 = 28,
// red being 4 here. On a fresh renderer the screen's 7 is not carried over, so 1 alone gives 8.
TEST(AnsiRenderer, ColourAttributes) {
    struct Case {
        const char* seq;
        int fg, bg;
    } cases[] = {
        {"\x1b[1m", 8, 0},          {"\x1b[0m", 7, 0},    {"\x1b[40m", 0, 0},   {"\x1b[44m", 0, 1},
        {"\x1b[0;1;5;31m", 28, 0},  {"\x1b[33m", 6, 0},   {"\x1b[1;36m", 11, 0}, {"\x1b[0;37;41m", 7, 4},
        {"\x1b[5;32m", 18, 0},      {"\x1b[99m", 7, 0},
    };
    for (const Case& c : cases) {
        Render r;
        r.screen.setColour(7, 0);
        r(c.seq);
        // The + 1 skips the ESC, so a failure message does not run the sequence on the terminal.
        EXPECT_EQ(r.screen.fg(), c.fg) << c.seq + 1;
        EXPECT_EQ(r.screen.bg(), c.bg) << c.seq + 1;
    }
    Render r;
    r.screen.setColour(3, 2);
    r("\x1b[m");
    EXPECT_EQ(r.screen.fg(), 3);  // empty m changes nothing
}

// The clear brings in the renderer's own colours, still 0 on 0 before any m sequence, in place of
// the 7 set on the screen.
TEST(AnsiRenderer, ClearsBeforeAnyColourDrawBlackOnBlack) {
    Render r;
    r.screen.setColour(7, 0);
    r("xx\x1b[2Jab");
    EXPECT_EQ(r.screen.cell(1, 1).ch, 'a');
    EXPECT_EQ(r.screen.cell(1, 1).fg, 0);
    EXPECT_EQ(r.screen.cell(1, 3).ch, ' ');
    Render j;
    j("\x1b[44m\x1b[J");
    EXPECT_EQ(j.screen.cell(10, 10).bg, 1);
}

// From column 70 the erase blanks 70 to 79: 69 + 10 + 1 makes the 80 columns.
TEST(AnsiRenderer, EraseToEndOfLineLeavesColumnEighty) {
    Render r;
    r(std::string(80, 'x'));
    r("\x1b[1;70H\x1b[K");
    EXPECT_EQ(r.screen.rowText(1), std::string(69, 'x') + std::string(10, ' ') + "x");
    EXPECT_EQ(r.screen.col(), 70);
    r("\x1b[1;80H\x1b[K");
    EXPECT_EQ(r.screen.cell(1, 80).ch, 'x');
}

// The CR alone starts the next row; an LF by itself does nothing.
TEST(AnsiRenderer, LineFeedsNeverMoveTheCursor) {
    Render crlf;
    crlf("ab\r\ncd");
    EXPECT_EQ(crlf.screen.rowText(2).substr(0, 2), "cd");
    Render lf;
    lf("ab\ncd");
    EXPECT_EQ(lf.screen.rowText(1).substr(0, 4), "abcd");
}

TEST(AnsiRenderer, EscapeWithoutBracketStaysArmed) {
    Render r;
    r("\x1bZ[1;5H");  // Z is drawn, then "[" opens the sequence
    EXPECT_EQ(r.screen.cell(1, 1).ch, 'Z');
    EXPECT_EQ(r.screen.row(), 1);
    EXPECT_EQ(r.screen.col(), 5);
}

TEST(AnsiRenderer, UnknownBytesInASequenceAreParametersUntilACommandLetter) {
    Render r;
    // The second value starts with 5X, so it is read as 5; the thousand nines check that a long
    // parameter does not end the sequence early.
    r("\x1b[5;5Xyz" + std::string(1000, '9') + "H");
    EXPECT_EQ(r.screen.row(), 5);  // each value is the number its text starts with
    EXPECT_EQ(r.screen.col(), 5);
    r("ok");
    EXPECT_EQ(r.screen.cell(5, 5).ch, 'o');
}

}  // namespace
}  // namespace tarm
