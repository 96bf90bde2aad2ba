#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarm {

// One character cell of the local text screen: a code page 437 byte and its colours.
struct Cell {
    uint8_t ch = ' ';
    uint8_t fg = 7;  // 0..15, 16..31 blinking
    uint8_t bg = 0;  // 0..15
    bool operator==(const Cell&) const = default;
};

// The sysop's 80 x 25 text screen: rows 1 to 24 scroll, row 25 is the bottom line
// that ordinary output never scrolls or clears. Rows and columns count from 1.
class ScreenModel {
public:
    static constexpr int rows = 25, cols = 80, textRows = 24;

    ScreenModel() { clearAll(); }

    void locate(int row, int col);
    int row() const { return row_; }
    int col() const { return col_; }
    void setColour(int fg, int bg);
    int fg() const { return fg_; }
    int bg() const { return bg_; }

    // Prints bytes at the cursor as the PC's text output does: CR and LF start the
    // next line (an LF right after a CR adds nothing), 7 rings, 9 tabs, 11 homes,
    // 12 clears the text area, 28..31 move the cursor; any other byte is a glyph.
    void print(std::string_view bytes);
    // Draws one byte as a glyph, whatever its code.
    void putGlyph(uint8_t ch);
    void newLine();
    void clearTextArea();
    void clearAll();

    const Cell& cell(int row, int col) const { return cells_[static_cast<std::size_t>((row - 1) * cols + (col - 1))]; }
    // The bytes of one row (trailing blanks kept).
    std::string rowText(int row) const;
    // Grows on every change, so a renderer can tell when to draw.
    uint64_t version() const { return version_; }
    // Counts bells rung (the renderer sounds them).
    uint64_t bells() const { return bells_; }

private:
    Cell& at(int row, int col) { return cells_[static_cast<std::size_t>((row - 1) * cols + (col - 1))]; }
    void scrollTextArea();
    void advance();

    std::array<Cell, rows * cols> cells_{};
    int row_ = 1, col_ = 1;
    int fg_ = 7, bg_ = 0;
    bool lastWasCr_ = false;
    bool wrapPending_ = false;  // a glyph was drawn in column 80; the next one wraps
    uint64_t version_ = 0, bells_ = 0;
};

}  // namespace tarm
