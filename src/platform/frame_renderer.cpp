/*
 * Turns the difference between two frames into terminal bytes. Frame::of copies the model's cells
 * and cursor, and renderFrame walks the visible cells row by row, passing each changed one to
 * drawCell. One Pen lives through that walk, so cursor moves and colour changes are sent only when
 * the terminal's state does not already match.
 */
#include "platform/frame_renderer.h"

#include <algorithm>

#include "common/cp437_utf8.h"

namespace tarm {
namespace {

// PC colour order (blue first) to ANSI order (red first).
constexpr int ansiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string moveTo(int row, int col) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

// Where the terminal's cursor is and which colours it draws in, as far as we know.
struct Pen {
    int row = 0, col = 0;  // 0: unknown
    // No cell colour is -1, so the first cell drawn sends its colours whatever the terminal used
    // before.
    int fg = -1, bg = -1;
};

void drawCell(std::string& out, Pen& pen, int row, int col, const Cell& c, int lastCol) {
    if (pen.row != row || pen.col != col) out += moveTo(row, col);
    if (pen.fg != c.fg || pen.bg != c.bg) {
        out += sgrFor(c.fg, c.bg);
        pen.fg = c.fg;
        pen.bg = c.bg;
    }
    out += cp437GlyphUtf8(c.ch);
    pen.row = row;
    // After the last column the terminal's cursor position is its own business.
    pen.col = col < lastCol ? col + 1 : 0;
}

}  // namespace

Frame Frame::of(const ScreenModel& screen) {
    Frame f;
    for (int r = 1; r <= ScreenModel::rows; ++r)
        for (int c = 1; c <= ScreenModel::cols; ++c)
            f.cells[static_cast<std::size_t>((r - 1) * ScreenModel::cols + (c - 1))] = screen.cell(r, c);
    f.cursorRow = screen.row();
    f.cursorCol = screen.col();
    return f;
}

std::string sgrFor(int fg, int bg) {
    int f = fg & 15, b = bg & 15;
    // The leading 0 resets first, which ends a blink left by the previous cell. Foreground 20 on
    // background 1 gives 0;31;44;5: blinking red on blue.
    std::string s = "\x1b[0;";
    s += std::to_string((f & 8 ? 90 : 30) + ansiColour[f & 7]);
    s += ";";
    s += std::to_string((b & 8 ? 100 : 40) + ansiColour[b & 7]);
    if (fg >= 16) s += ";5";
    s += "m";
    return s;
}

std::string renderFrame(const Frame* shown, const Frame& next, TerminalSize size) {
    int rows = std::min(size.rows, ScreenModel::rows), cols = std::min(size.cols, ScreenModel::cols);
    std::string cellBytes;
    Pen pen;
    if (!shown) {
        cellBytes = "\x1b[0m\x1b[H\x1b[2J";
        // The clear has just sent the cursor home, so the cell at row 1, column 1 needs no move.
        pen.row = pen.col = 1;
    }
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            const Cell& n = next.cell(r, c);
            if (shown && shown->cell(r, c) == n) continue;
            drawCell(cellBytes, pen, r, c, n, cols);
        }
    bool cursorMoved = !shown || shown->cursorRow != next.cursorRow || shown->cursorCol != next.cursorCol;
    if (cellBytes.empty() && !cursorMoved) return {};

    std::string out;
    // The cursor is hidden while cells are drawn, so it is not seen jumping about; a cursor move
    // alone skips this.
    if (!cellBytes.empty()) out = "\x1b[?25l" + cellBytes;
    if (next.cursorRow <= rows && next.cursorCol <= cols) {
        out += moveTo(next.cursorRow, next.cursorCol);
        out += "\x1b[?25h";
    } else {
        // A cursor outside the clipped area has no place in this view, so it stays hidden.
        out += "\x1b[?25l";
    }
    return out;
}

}  // namespace tarm
