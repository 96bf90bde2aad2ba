#include "scoreboard/score_lines.h"

#include <algorithm>
#include <cstdio>

#include "common/control_chars.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/tables.h"

namespace tarm {

std::string boardLockPath() {
    return folderPart(writeTarget(boardFileName)) + std::string(boardLockName);
}

std::string emptySlot() { return std::string(nameWidth, ' ') + '\xba' + std::string(nameWidth, ' '); }

bool isEmptySlot(std::string_view slot) { return slot.empty() || slot[0] == ' '; }

// A line in the board's own layout is read from its profit column to its end, so a
// profit that widened the line reads back whole; any other line (a hand-edited one)
// from its last 7 characters. For a line of the usual 41 characters both are the same.
float lineValue(std::string_view line) {
    std::string_view field = line.size() > profitWidth ? line.substr(line.size() - profitWidth) : line;
    const bool ownLayout = line.size() > scoreLineWidth && line.substr(nameWidth, scoreBar.size()) == scoreBar &&
                           line[profitColumn - 1] == '$';
    if (ownLayout) field = line.substr(profitColumn);
    // A hand-edited exponent can exceed single precision; keep it a number that ranks.
    return readQuantity(field);
}

std::string profitText(float profit) {
    std::string digits;
    const std::string bare = numberTextBare(profit);
    if (bare.find_first_of("EeDd") != std::string::npos) {
        // Past 7 digits the number text turns to an exponent; such a value is whole,
        // so write it out exactly and it reads back as the same number.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(profit));
        digits = buf;
    } else {
        // Two decimals, extra ones dropped: the money rule without its "$ " and commas.
        for (char c : formatMoney(bare).substr(2))
            if (c != ',') digits += c;
    }
    // A profit too large for the 7-character column keeps all its digits and widens the
    // line; cutting its leading digits would store and rank a different amount.
    if (digits.size() >= profitWidth) return digits;
    return std::string(profitWidth - digits.size(), ' ') + digits;
}

std::string scoreLine(std::string_view name, std::string_view date, std::string_view profit) {
    return fitWidth(name, nameWidth) + std::string(scoreBar) + std::string(date) + "  $" + std::string(profit);
}

TextLines readBoardLines() {
    TextLines file = readTextLines(boardFileName, boardFileLimits);
    // A hand-edited board may hold an escape or a bell; no screen, bulletin or web page
    // built from it may carry one.
    for (std::string& line : file.lines) line = stripControls(line);
    return file;
}

std::vector<int> readBoardFile(ScoreboardState& board) {
    const TextLines file = readBoardLines();
    std::vector<int> tooLong;
    for (std::size_t k = 1; k <= file.lines.size(); ++k) {
        const bool cut = std::find(file.cutLines.begin(), file.cutLines.end(), k - 1) != file.cutLines.end();
        if (cut) tooLong.push_back(static_cast<int>(k));
        board.scoreLines[k] = cut || isEmptySlot(file.lines[k - 1]) ? emptySlot() : file.lines[k - 1];
    }
    return tooLong;
}

std::string boardFileBytes(const ScoreboardState& board) {
    std::string bytes;
    for (int k = 1; k <= ScoreboardState::boardSlots; ++k) {
        const std::string& slot = board.scoreLines[static_cast<std::size_t>(k)];
        if (isEmptySlot(slot)) continue;
        bytes += slot;
        bytes += crlf;
    }
    return bytes;
}

}  // namespace tarm
