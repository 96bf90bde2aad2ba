#include "scoreboard/scoreboard.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "common/error_log.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/places.h"
#include "common/file_check.h"
#include "scoreboard/bulletins.h"
#include "scoreboard/score_lines.h"
#include "terminal/input.h"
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

// Another node holds the board for a moment at most; one that holds it longer is stuck
// or stopped, and this node gives up its score rather than hang with it.
constexpr double lockPatienceSeconds = 30;
constexpr double lockRetrySeconds = 0.25;

std::optional<FileLock> takeBoardLock(Game& g) {
    const double start = g.clock().secondsSinceMidnight();
    for (;;) {
        if (std::optional<FileLock> lock = FileLock::tryLock(boardLockPath())) return lock;
        double waited = g.clock().secondsSinceMidnight() - start;
        if (waited < 0) waited += 86400;  // the clock passed midnight
        if (waited >= lockPatienceSeconds) return std::nullopt;
        idleWatchingEndings(g, std::min(lockRetrySeconds, lockPatienceSeconds - waited));
    }
}

void reportBusyBoard(Game& g) {
    line(g, "Scoreboard busy, your score was not recorded");
    try {
        writeErrorLog(g, GameError{err::permissionDenied, "the board lock stayed held by another node"});
    } catch (const ErrorLogFailed&) {
        // The player has been told; a log that cannot take the line is no reason to
        // end the trip here.
    }
    pause(g, 4);
}

// What the trip does to the board, decided on the board as the file holds it now.
struct Ranking {
    enum class Outcome { oldScoreKept, offTheBoard, oldScoreBeaten, entered } outcome = Outcome::offTheBoard;
    float oldScore = 0;
    bool recorded() const { return outcome == Outcome::oldScoreBeaten || outcome == Outcome::entered; }
};

// Puts the trip's line where it belongs in the slots; nothing is shown.
Ranking rankTrip(Game& g, const std::string& name, float profit) {
    const std::string newLine = scoreLine(g.door.playerName, g.board.scoreDate, profitText(profit));
    Ranking r;
    if (const int k = findPlayer(g, name); k != 0) {
        r.oldScore = lineValue(slot(g, k));
        if (profit < r.oldScore) {
            r.outcome = Ranking::Outcome::oldScoreKept;
            return r;
        }
        slot(g, k) = newLine;
        slot(g, ScoreboardState::candidateSlot) = "      ";
        r.outcome = Ranking::Outcome::oldScoreBeaten;
        return r;
    }
    if (profit < lineValue(slot(g, ScoreboardState::boardSlots))) return r;
    slot(g, ScoreboardState::candidateSlot) = newLine;
    r.outcome = Ranking::Outcome::entered;
    return r;
}

void tellPlayer(Game& g, const Ranking& r, const std::string& name, float profit) {
    switch (r.outcome) {
        case Ranking::Outcome::oldScoreKept:
            text(g, "Sorry " + name);
            line(g, ", you didn't beat your old score of" + numberText(r.oldScore));
            return;
        case Ranking::Outcome::offTheBoard:
            colour(g, 15);
            text(g, "Sorry " + name);
            line(g, ", you didn't make the TOP TEN!");
            colour(g, 14);
            line(g, "Try again sometime...!");
            pause(g, 4);
            return;
        case Ranking::Outcome::oldScoreBeaten:
            line(g, "Hey! You beat your old score by $" + numberText(wholePart(profit - r.oldScore)) + " bucks");
            break;
        case Ranking::Outcome::entered:
            break;
    }
    line(g, "Recording new score...");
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
    std::string name = g.door.playerName;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    g.board.scoreCount = ScoreboardState::candidateSlot;

    Ranking ranking;
    std::exception_ptr failure;
    std::string saveFailure;
    int failedAt = 0;
    {
        // Held for the read, the merge and the writes only, so no node's line is lost
        // between its read and its write, and a slow line stalls no other node.
        std::optional<FileLock> lock = takeBoardLock(g);
        if (!lock) {
            reportBusyBoard(g);
            return;
        }
        reloadBoard(g);
        ranking = rankTrip(g, name, profit);
        if (ranking.recorded()) {
            try {
                sortScoreboard(g);
                // Every new file is written before any is renamed: the board and its
                // bulletins change together or not at all.
                writeBoardAndBulletins(g);
            } catch (const GameError& e) {
                saveFailure = std::string(errorDescription(e.number));
                failure = std::current_exception();
                failedAt = g.errorPlace;
            } catch (...) {
                // The player hears the outcome first, as when the message came before
                // the writes; the failure is the trap's after that.
                failure = std::current_exception();
                failedAt = g.errorPlace;
            }
        }
    }
    tellPlayer(g, ranking, name, profit);
    // The new files are gone by now, which may be what lets the error log be written.
    if (!saveFailure.empty()) line(g, "Could not save the scoreboard: " + saveFailure);
    if (failure) {
        g.errorPlace = failedAt;
        std::rethrow_exception(failure);
    }
}

}  // namespace tarm
