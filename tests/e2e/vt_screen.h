/*
 * Replays a program's output bytes into a grid of cells that tests can query by row, column or
 * text. feed passes the bytes one at a time through a state machine kept in members, so an escape
 * sequence or a UTF-8 character may be split between two calls. Finished characters go to put and
 * finished CSI sequences to csi, and both work on whichever of the two screens is current. Rows
 * and columns count from 1, as in the terminal's own cursor sequences.
 */
#pragma once
// A small terminal emulator for reading what a program drew: enough of xterm for the
// sequences our console sends (cursor moves, erase, SGR colours, cursor visibility,
// autowrap, the alternate screen), and UTF-8 text. Bytes in, cells out.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarm::test {

class VtScreen {
public:
    struct Cell {
        std::string glyph = " ";  // one code point as UTF-8
        int fg = -1, bg = -1;     // ANSI 0..15, -1 the terminal's default
        bool blink = false;
        // Compares colours and blink as well as the glyph, so a blank on a coloured background
        // differs from a plain one.
        bool operator==(const Cell&) const = default;
    };

    VtScreen(int rows, int cols) : rows_(rows), cols_(cols) {
        main_.assign(static_cast<std::size_t>(rows * cols), Cell{});
        // Both screens need the same size, since index and the cursor limits serve them alike.
        alt_ = main_;
    }

    void feed(std::string_view bytes) {
        for (char c : bytes) feedByte(static_cast<uint8_t>(c));
    }

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int cursorRow() const { return row_; }
    int cursorCol() const { return col_; }
    bool cursorVisible() const { return cursorVisible_; }
    bool onAlternateScreen() const { return onAlt_; }
    int bells() const { return bells_; }
    const Cell& cell(int row, int col) const { return screen()[index(row, col)]; }

    // One row as text, trailing blanks dropped unless asked for.
    std::string rowText(int row, bool keepTrailing = false) const {
        std::string s;
        for (int c = 1; c <= cols_; ++c) s += cell(row, c).glyph;
        // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // string is erased.
        if (!keepTrailing) s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    std::string text() const {
        std::string s;
        for (int r = 1; r <= rows_; ++r) s += rowText(r) + "\n";
        return s;
    }
    // Some row holds the text (trailing blanks count).
    bool contains(std::string_view needle) const {
        for (int r = 1; r <= rows_; ++r)
            if (rowText(r, true).find(needle) != std::string::npos) return true;
        return false;
    }

private:
    enum class State { ground, escape, csi, utf8 };

    // Turns a 1-based position into an offset in row order: with 80 columns, row 2 column 1 is (2
    // - 1) * 80 + 0 = 80. Nothing is range-checked here, so row and col must already lie within
    // the grid.
    std::size_t index(int row, int col) const { return static_cast<std::size_t>((row - 1) * cols_ + (col - 1)); }
    const std::vector<Cell>& screen() const { return onAlt_ ? alt_ : main_; }
    std::vector<Cell>& screen() { return onAlt_ ? alt_ : main_; }

    void feedByte(uint8_t b) {
        switch (state_) {
        case State::ground: ground(b); break;
        case State::escape:
            if (b == '[') {
                state_ = State::csi;
                params_.clear();
            } else {
                // Only '[' leads on to a longer sequence; any other byte after ESC is dropped and
                // plain text resumes.
                state_ = State::ground;
            }
            break;
        case State::csi:
            // A byte from 0x40 to 0x7E ends the sequence. Those before it are collected as they
            // come, with the leading '?' that csi looks for.
            if (b >= 0x40 && b <= 0x7E) {
                state_ = State::ground;
                csi(static_cast<char>(b));
            } else {
                params_ += static_cast<char>(b);
            }
            break;
        case State::utf8:
            utf8_ += static_cast<char>(b);
            if (--utf8Need_ == 0) {
                state_ = State::ground;
                put(utf8_);
            }
            break;
        }
    }

    void ground(uint8_t b) {
        if (b == 0x1B) {
            state_ = State::escape;
        } else if (b == '\r') {
            col_ = 1;
            wrapPending_ = false;
        } else if (b == '\n') {
            lineFeed();
        } else if (b == '\b') {
            if (col_ > 1) --col_;
            wrapPending_ = false;
        } else if (b == '\a') {
            ++bells_;
        } else if (b >= 0xC0) {
            utf8_.assign(1, static_cast<char>(b));
            // Counts the bytes still to come: 0xE2 starts a three-byte character, so 2 are
            // awaited, and put runs once the count reaches 0.
            utf8Need_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
            state_ = State::utf8;
        } else if (b >= 0x20 && b != 0x7F) {
            put(std::string(1, static_cast<char>(b)));
        }
    }

    // Leaves the column alone. On the last row the cursor stays and the content shifts up one row
    // instead; the new bottom row gets default cells, not the current background that blank gives.
    void lineFeed() {
        wrapPending_ = false;
        if (row_ < rows_) {
            ++row_;
            return;
        }
        auto& s = screen();
        std::move(s.begin() + cols_, s.end(), s.begin());
        std::fill(s.end() - cols_, s.end(), Cell{});
    }

    // Writing in the last column leaves the cursor there and only notes that a wrap is due. With
    // 80 columns the 80th character stays at column 80 and the 81st first moves to column 1 of the
    // next row, so filling the bottom row does not scroll until more text comes. With autowrap
    // off, further characters overwrite the last column.
    void put(const std::string& glyph) {
        if (wrapPending_ && autowrap_) {
            col_ = 1;
            lineFeed();
        }
        wrapPending_ = false;
        screen()[index(row_, col_)] = Cell{glyph, fg_, bg_, blink_};
        if (col_ < cols_) ++col_;
        else wrapPending_ = true;
    }

    // Splits the parameters at ';', with -1 for an empty one: "?25" gives {25} and ";5" gives {-1,
    // 5}. No parameters at all give {-1}, so the result is never empty and csi can read n[0]
    // without a check.
    std::vector<int> numbers() const {
        std::vector<int> v;
        std::string p = params_;
        if (!p.empty() && p[0] == '?') p.erase(0, 1);
        std::size_t start = 0;
        for (;;) {
            std::size_t semi = p.find(';', start);
            std::string part = p.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
            v.push_back(part.empty() ? -1 : std::stoi(part));
            if (semi == std::string::npos) break;
            start = semi + 1;
        }
        return v;
    }

    // Missing, empty and 0 all mean the default, so a cursor move without a number goes one step.
    static int arg(const std::vector<int>& v, std::size_t i, int dflt) {
        return i < v.size() && v[i] > 0 ? v[i] : dflt;
    }

    void csi(char final) {
        std::vector<int> n = numbers();
        bool priv = !params_.empty() && params_[0] == '?';
        wrapPending_ = false;
        switch (final) {
        case 'H':
        case 'f':
            row_ = std::clamp(arg(n, 0, 1), 1, rows_);
            col_ = std::clamp(arg(n, 1, 1), 1, cols_);
            break;
        case 'A': row_ = std::max(1, row_ - arg(n, 0, 1)); break;
        case 'B': row_ = std::min(rows_, row_ + arg(n, 0, 1)); break;
        case 'C': col_ = std::min(cols_, col_ + arg(n, 0, 1)); break;
        case 'D': col_ = std::max(1, col_ - arg(n, 0, 1)); break;
        case 'J':
            // Erasing leaves the cursor where it is, so a program that wants to draw from the top
            // must also move it there.
            if (n[0] == 2) std::fill(screen().begin(), screen().end(), blank());
            else if (n[0] <= 0) std::fill(screen().begin() + static_cast<long>(index(row_, col_)), screen().end(), blank());
            break;
        case 'K':
            for (int c = col_; c <= cols_; ++c) screen()[index(row_, c)] = blank();
            break;
        case 'm': sgr(n); break;
        case 'h':
        case 'l':
            if (priv) mode(n[0], final == 'h');
            break;
        default: break;
        }
    }

    // Erased cells take the current background, but neither the foreground nor blink.
    Cell blank() const { return Cell{" ", -1, bg_, false}; }

    // Applies the numbers from left to right: "0;93;44" resets, then sets the foreground to 93 -
    // 90 + 8 = 11 and the background to 4. An empty number arrives as -1 and resets just as 0
    // does.
    void sgr(const std::vector<int>& n) {
        for (int v : n) {
            if (v <= 0) {
                fg_ = bg_ = -1;
                blink_ = false;
            } else if (v == 5) blink_ = true;
            else if (v >= 30 && v <= 37) fg_ = v - 30;
            else if (v >= 90 && v <= 97) fg_ = v - 90 + 8;
            else if (v >= 40 && v <= 47) bg_ = v - 40;
            else if (v >= 100 && v <= 107) bg_ = v - 100 + 8;
        }
    }

    void mode(int m, bool on) {
        if (m == 25) cursorVisible_ = on;
        else if (m == 7) autowrap_ = on;
        else if (m == 1049 && on != onAlt_) {
            if (on) {
                // Saved only on a real switch; a repeated "on" would otherwise replace the main
                // screen's cursor position and wipe what was drawn on the alternate one.
                savedRow_ = row_;
                savedCol_ = col_;
                onAlt_ = true;
                std::fill(alt_.begin(), alt_.end(), Cell{});
            } else {
                onAlt_ = false;
                row_ = savedRow_;
                col_ = savedCol_;
            }
        }
    }

    int rows_, cols_;
    std::vector<Cell> main_, alt_;
    bool onAlt_ = false;
    int row_ = 1, col_ = 1, savedRow_ = 1, savedCol_ = 1;
    bool wrapPending_ = false, autowrap_ = true, cursorVisible_ = true;
    int fg_ = -1, bg_ = -1;
    bool blink_ = false;
    int bells_ = 0;
    State state_ = State::ground;
    std::string params_, utf8_;
    int utf8Need_ = 0;
};

}  // namespace tarm::test
