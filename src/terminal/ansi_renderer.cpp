/*
 * Interprets a stream of ANSI art bytes and draws it on the local screen model. Plain bytes are
 * printed at once; an escape followed by a bracket starts a sequence, whose parameter text is
 * gathered until a command letter arrives and is then carried out. Colours, bold, blink and the
 * saved cursor persist between sequences, so bytes must come in file order through the same
 * object.
 */
#include "terminal/ansi_renderer.h"

#include <algorithm>
#include <cstring>

#include "common/numbers.h"

namespace tarm {

namespace {

constexpr const char* commandLetters = "HfABCDnRsuJKmhl";

// The number at the start of a parameter text, kept within 16 bits.
int16_t parameterValue(std::string_view s) {
    // Clamped while still a double, so an oversized number such as 40000 becomes 32767 before the
    // conversion to 16 bits.
    double v = readNumber(s);
    v = std::clamp(v, -32768.0, 32767.0);
    return roundToInt16(v);
}

// ANSI colour digit -> local colour number.
int16_t mapColour(int ansi) {
    // The digit's position in the first table picks the local number from the second: ANSI 1 is
    // found at index 4 and gives 4, ANSI 3 gives 6. The argument must be 0 to 7, because strchr
    // returns null for a digit that is not in the table.
    static const char from[] = "04261537";
    static const char to[] = "01234567";
    const char* p = std::strchr(from, '0' + ansi);
    return static_cast<int16_t>(to[p - from] - '0');
}

}  // namespace

void AnsiRenderer::renderAnsiLocal(ScreenModel& screen, uint8_t byte) {
    if (inSequence_) {
        // Zero is excluded because strchr would match it with the string's terminator and take it
        // for a command.
        if (byte != 0 && std::strchr(commandLetters, static_cast<char>(byte))) {
            command(screen, static_cast<char>(byte));
            escapeSeen_ = inSequence_ = false;
            parameters_.clear();
        } else if (parameters_.size() < 256) {
            // Beyond 256 characters the bytes are dropped, which bounds the memory, but the
            // sequence still ends only at a command letter.
            parameters_ += static_cast<char>(byte);
        }
        return;
    }
    if (byte == 27) {
        escapeSeen_ = true;
        return;
    }
    if (byte == '[' && escapeSeen_) {
        inSequence_ = true;
        return;
    }
    if (byte == 10) return;
    screen.print(std::string_view(reinterpret_cast<const char*>(&byte), 1));
}

void AnsiRenderer::command(ScreenModel& screen, char letter) {
    const int row = screen.row(), col = screen.col();
    const bool empty = parameters_.empty();
    // A missing count means one step; an explicit number is used as given.
    const int n = empty ? 1 : parameterValue(parameters_);
    switch (letter) {
    case 'H': {
        if (empty) {
            screen.locate(1, 1);
            break;
        }
        std::size_t semi = parameters_.find(';', 1);
        int r, c;
        if (semi != std::string::npos) {
            r = parameterValue(std::string_view(parameters_).substr(0, semi));
            c = parameterValue(std::string_view(parameters_).substr(semi + 1));
        } else {
            r = parameterValue(parameters_);
            c = 1;
        }
        // A position off the screen is ignored, whereas the relative moves below stop at the edge.
        if (r >= 1 && r <= ScreenModel::rows && c >= 1 && c <= ScreenModel::cols) screen.locate(r, c);
        break;
    }
    case 'A': screen.locate(std::clamp(row - n, 1, ScreenModel::rows), col); break;
    case 'B': screen.locate(std::clamp(row + n, 1, ScreenModel::rows), col); break;
    case 'C': screen.locate(row, std::clamp(col + n, 1, ScreenModel::cols)); break;
    case 'D': screen.locate(row, std::clamp(col - n, 1, ScreenModel::cols)); break;
    case 's':
        savedRow_ = static_cast<int16_t>(row);
        savedCol_ = static_cast<int16_t>(col);
        break;
    case 'u':
        // A restore before any save would leave the screen; the cursor stays.
        if (savedRow_ >= 1 && savedCol_ >= 1) screen.locate(savedRow_, savedCol_);
        break;
    case 'J':
        screen.setColour(foreground_, background_);
        screen.clearTextArea();
        break;
    case 'K':
        if (col < ScreenModel::cols) {
            for (int i = col; i < ScreenModel::cols; ++i) screen.putGlyph(' ');
            // Printing the spaces moved the cursor, so it is put back where the erase began.
            screen.locate(row, col);
        }
        break;
    case 'm': attributes(screen); break;
    default: break;  // f, n, R, h, l end the sequence and do nothing
    }
}

// Applies the codes from left to right, each building on the state left by the one before. With
// 0;1;31 the foreground goes to 7, then 15 for bold, then red maps to 4 and bold lifts it to 12.
void AnsiRenderer::attributes(ScreenModel& screen) {
    if (parameters_.empty()) return;
    std::size_t start = 0;
    for (;;) {
        std::size_t semi = parameters_.find(';', start);
        std::string_view part = std::string_view(parameters_).substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        int v = parameterValue(part);
        if (v == 0) {
            foreground_ = 7;
            background_ = 0;
            bold_ = blink_ = false;
            apply(screen);
        } else if (v == 1) {
            bold_ = true;
            apply(screen);
        } else if (v == 5) {
            blink_ = true;
            apply(screen);
        } else if (v >= 30 && v <= 37) {
            foreground_ = mapColour(v - 30);
            apply(screen);
        } else if (v >= 40 && v <= 47) {
            background_ = mapColour(v - 40);
            screen.setColour(foreground_, background_);
        }
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
}

// Folds blink (+16) and bold (+8) into the foreground number: 4 with both becomes 20, then 28. The
// range checks keep a repeated call from adding either twice, which matters because the result is
// stored back in foreground_.
void AnsiRenderer::apply(ScreenModel& screen) {
    if (foreground_ < 16 && blink_) foreground_ = static_cast<int16_t>(foreground_ + 16);
    if (bold_ && (foreground_ < 8 || (foreground_ < 24 && blink_))) foreground_ = static_cast<int16_t>(foreground_ + 8);
    screen.setColour(foreground_, background_);
}

}  // namespace tarm
