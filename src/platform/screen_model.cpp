/*
 * Turns printed bytes into an 80 x 25 grid of coloured cells. print sorts each byte into a cursor
 * move, a bell or a glyph; glyphs go through putGlyph, which may first call newLine, and that
 * scrolls rows 1 to 24 when the cursor is at their end. Changes to cells raise the version that
 * View::present compares before it draws again.
 */
#include "platform/screen_model.h"

#include <algorithm>

namespace tarm {

void ScreenModel::locate(int row, int col) {
    row_ = std::clamp(row, 1, rows);
    col_ = std::clamp(col, 1, cols);
    lastWasCr_ = false;
    wrapPending_ = false;
    ++version_;
}

void ScreenModel::setColour(int fg, int bg) {
    fg_ = std::clamp(fg, 0, 31);
    bg_ = std::clamp(bg, 0, 15);
}

// Rows 2 to 24 move up over rows 1 to 23; row 25 lies beyond the moved range and stays. The freed
// row is blanked in the colours now set.
void ScreenModel::scrollTextArea() {
    std::move(cells_.begin() + cols, cells_.begin() + textRows * cols, cells_.begin());
    for (int c = 1; c <= cols; ++c) at(textRows, c) = Cell{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)};
    ++version_;
}

void ScreenModel::newLine() {
    wrapPending_ = false;
    col_ = 1;
    if (row_ >= textRows) {
        scrollTextArea();
        row_ = textRows;
    } else {
        ++row_;
    }
    ++version_;
}

void ScreenModel::advance() {
    if (col_ < cols) {
        ++col_;
        return;
    }
    if (row_ != rows) wrapPending_ = true;  // the bottom line never wraps into a scroll
}

void ScreenModel::putGlyph(uint8_t ch) {
    if (wrapPending_) newLine();
    at(row_, col_) = Cell{ch, static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)};
    ++version_;
    advance();
}

void ScreenModel::print(std::string_view bytes) {
    for (char c : bytes) {
        auto b = static_cast<uint8_t>(c);
        bool wasCr = lastWasCr_;
        // The flag outlives the call, so a CR ending one print and an LF opening the next still
        // make one line.
        lastWasCr_ = false;
        switch (b) {
        case 13:
            newLine();
            lastWasCr_ = true;
            break;
        case 10:
            if (!wasCr) newLine();
            break;
        case 7: ++bells_; break;
        case 9: {
            // Stops stand at 1, 9, 17 and so on. From column 75 next is 81, so blanks fill 75 to
            // 79 and newLine follows.
            int next = ((col_ - 1) / 8 + 1) * 8 + 1;
            while (col_ < next && col_ < cols) putGlyph(' ');
            if (next > cols) newLine();
            break;
        }
        case 11: locate(1, 1); break;
        case 12:
            clearTextArea();
            break;
        case 28: if (col_ < cols) ++col_; break;
        // After a glyph in column 80 the first step back only cancels the wrap.
        case 29:
            if (wrapPending_) wrapPending_ = false;
            else if (col_ > 1) --col_;
            break;
        case 30: if (row_ > 1) --row_; break;
        case 31: if (row_ < textRows) ++row_; break;
        default: putGlyph(b); break;
        }
    }
    ++version_;
}

void ScreenModel::clearTextArea() {
    for (int r = 1; r <= textRows; ++r)
        for (int c = 1; c <= cols; ++c) at(r, c) = Cell{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)};
    row_ = 1;
    col_ = 1;
    wrapPending_ = false;
    ++version_;
}

void ScreenModel::clearAll() {
    cells_.fill(Cell{});
    row_ = col_ = 1;
    wrapPending_ = false;
    ++version_;
}

std::string ScreenModel::rowText(int row) const {
    std::string s;
    for (int c = 1; c <= cols; ++c) s += static_cast<char>(cell(row, c).ch);
    return s;
}

}  // namespace tarm
