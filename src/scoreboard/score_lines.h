#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "scoreboard/scoreboard_state.h"

namespace tarm {

// The board file every node shares, and the lock file that makes its record step
// one node at a time.
inline constexpr std::string_view boardFileName = "TARMADE.DAT";
inline constexpr std::string_view boardLockName = "TARMADE.LCK";

// What of the board file is read: its first ten lines, each far wider than any line the
// game writes; a longer one is damage, not a score.
inline constexpr TextLimits boardFileLimits{10, 255, 16 * 1024 * 1024};

// The lock file beside the board's real file, so doors that share one board through a
// link share its lock too.
std::string boardLockPath();

// Layout of a score line: name (20), bar and two blanks, date (8), "  $", profit (7).
inline constexpr std::size_t nameWidth = 20, profitColumn = 34, profitWidth = 7, scoreLineWidth = 41;

// 20 blanks, the bar, 20 blanks: a slot with no line, value 0.
std::string emptySlot();

// A slot that is not written to the file: empty text or a line that begins with a blank.
bool isEmptySlot(std::string_view slot);

// The value of a line: the number in its profit column (see the definition).
float lineValue(std::string_view line);

// The profit as it stands in a line: two decimals (extra ones dropped), right-aligned
// in 7 characters, or wider when it does not fit.
std::string profitText(float profit);

// A line for name (cut or padded to 20), date and profit text.
std::string scoreLine(std::string_view name, std::string_view date, std::string_view profit);

// The board file's first ten lines as every reader takes them: control characters
// removed (a hand-edited line's escape sequence is not shown anywhere).
TextLines readBoardLines();

// Fills slots 1 to 10 from the board file's first ten lines, a line that begins with a
// blank (or is empty) leaving its slot empty. The file must exist. Returns the numbers
// (from 1) of the lines too long to be a score line, whose slots stay empty as well.
std::vector<int> readBoardFile(ScoreboardState& board);

// The file's bytes for slots 1 to 10: every slot that is not empty, in order.
std::string boardFileBytes(const ScoreboardState& board);

}  // namespace tarm
