#pragma once
#include <array>
#include <string>

#include "platform/screen_model.h"

namespace tarm {

// What the terminal should show: the 80 x 25 cells and the cursor.
struct Frame {
    std::array<Cell, ScreenModel::rows * ScreenModel::cols> cells{};
    int cursorRow = 1, cursorCol = 1;

    static Frame of(const ScreenModel& screen);
    const Cell& cell(int row, int col) const {
        return cells[static_cast<std::size_t>((row - 1) * ScreenModel::cols + (col - 1))];
    }
    bool operator==(const Frame&) const = default;
};

struct TerminalSize {
    int rows = ScreenModel::rows, cols = ScreenModel::cols;
};

// The bytes that turn a terminal showing `shown` into one showing `next`, drawn in its
// top-left corner and clipped to its size. Without a shown frame the whole terminal is
// cleared and every cell drawn. Nothing changed gives no bytes.
std::string renderFrame(const Frame* shown, const Frame& next, TerminalSize size);

// The SGR sequence for a PC attribute: foreground 0..15 (16..31 blinking), background 0..15.
std::string sgrFor(int fg, int bg);

}  // namespace tarm
