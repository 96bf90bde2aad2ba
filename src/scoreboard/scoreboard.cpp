#include "scoreboard/scoreboard.h"

#include <algorithm>
#include <optional>

#include "common/files.h"
#include "common/numbers.h"
#include "common/places.h"
#include "common/file_check.h"
#include "scoreboard/bulletins.h"
#include "scoreboard/score_lines.h"
#include "terminal/output.h"

namespace tarm {

namespace {

std::string& slot(Game& g, int k) { return g.board.scoreLines[static_cast<std::size_t>(k)]; }

std::string placeholderLine(Game& g) { return scoreLine(g.door.playerName, g.board.scoreDate, profitText(0)); }

// The board as the file holds it now, with the player's placeholder in slot 11 and
// sorted, as the settlement left the start-up copy.
void reloadBoard(Game& g) {
    for (int k = 1; k <= ScoreboardState::boardSlots; ++k) slot(g, k) = emptySlot();
    if (testFileExists(boardFileName)) readBoardFile(g.board);
    slot(g, ScoreboardState::candidateSlot) = placeholderLine(g);
    sortScoreboard(g);
}

// Slot 1 to 10 whose first characters are the name, or 0.
int findPlayer(Game& g, const std::string& name) {
    for (int k = 1; k <= ScoreboardState::boardSlots; ++k)
        if (slot(g, k).compare(0, name.size(), name) == 0) return k;
    return 0;
}

}  // namespace

void loadScoreboard(Game& g) {
    ErrorPlace here{g, place::portRest};
    for (std::string& s : g.board.scoreLines) s = emptySlot();
    g.door.fileName = std::string(boardFileName);
    fileCheck(g);
    if (g.door.fileMissing) {
        localPrintLine(g, "File " + g.door.fileName + " not found!");
    } else {
        for (const int k : readBoardFile(g.board))
            localPrintLine(g, g.door.fileName + " line " + std::to_string(k) + " is too long for a score; left off the board");
    }
    g.board.scoreCount = ScoreboardState::candidateSlot;
    g.board.scoreDate = shortDate(g.clock().dateText());
    g.door.playerName = fitWidth(g.door.playerName, nameWidth);
    slot(g, ScoreboardState::candidateSlot) = placeholderLine(g);
}

void sortScoreboard(Game& g) {
    const int count = std::clamp<int>(g.board.scoreCount, 0, ScoreboardState::candidateSlot);
    auto first = g.board.scoreLines.begin() + 1;
    std::stable_sort(first, first + count,
                     [](const std::string& a, const std::string& b) { return lineValue(a) > lineValue(b); });
}

void recordScore(Game& g) {
    ErrorPlace here{g, place::scoreboard};
    const float profit = g.trip.tripProfit;
    const std::string newLine = scoreLine(g.door.playerName, g.board.scoreDate, profitText(profit));
    std::string name = g.door.playerName;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    g.board.scoreCount = ScoreboardState::candidateSlot;

    // Held until the file and the bulletins are replaced, so no node's line is lost
    // between its read and its write; a score that stays off the board lets go first,
    // as its message pauses.
    std::optional<FileLock> lock(std::in_place, boardLockPath());
    reloadBoard(g);

    if (const int k = findPlayer(g, name); k != 0) {
        const float oldScore = lineValue(slot(g, k));
        if (profit < oldScore) {
            lock.reset();
            text(g, "Sorry " + name);
            line(g, ", you didn't beat your old score of" + numberText(oldScore));
            return;
        }
        slot(g, k) = newLine;
        line(g, "Hey! You beat your old score by $" + numberText(wholePart(profit - oldScore)) + " bucks");
        slot(g, ScoreboardState::candidateSlot) = "      ";
    } else {
        if (profit < lineValue(slot(g, ScoreboardState::boardSlots))) {
            lock.reset();
            colour(g, 15);
            text(g, "Sorry " + name);
            line(g, ", you didn't make the TOP TEN!");
            colour(g, 14);
            line(g, "Try again sometime...!");
            pause(g, 4);
            return;
        }
        slot(g, ScoreboardState::candidateSlot) = newLine;
    }

    line(g, "Recording new score...");
    sortScoreboard(g);
    writeBoardAndBulletins(g);
}

}  // namespace tarm
