/*
 * Shows the sysop the top ten as shell text and starts the board afresh. Both work on the score
 * lines in the Game's board and on the board file of the current folder, so the door's folder must
 * be entered first. A reset keeps its copy before it makes the new board, all under one lock.
 */
#include "sysop/scores.h"

#include <filesystem>

#include "common/cp437_utf8.h"
#include "common/errors.h"
#include "common/files.h"
#include "scoreboard/bulletins.h"
#include "scoreboard/score_lines.h"
#include "scoreboard/web_page.h"

namespace tarm {

namespace {

std::string utf8(std::string_view cp437) {
    std::string out;
    for (char c : cp437) out += cp437GlyphUtf8(static_cast<uint8_t>(c));
    return out;
}

// Pads to two digits so the names line up: 1 gives " 1. " and 10 gives "10. ".
std::string placeNumber(int k) { return (k < 10 ? " " : "") + std::to_string(k) + ". "; }

// mm-dd-yyyy and hh:mm:ss as yyyymmdd-hhmmss.
std::string stamp(const std::string& date, const std::string& time) {
    std::string t;
    for (char c : time)
        if (c != ':') t += c;
    if (date.size() != 10) return date + "-" + t;
    // 03-09-2025 and 14:05:07 give 20250309-140507, so the copies' names sort by time.
    return date.substr(6, 4) + date.substr(0, 2) + date.substr(3, 2) + "-" + t;
}

}  // namespace

std::string scoresText(Game& g) {
    // Emptied first, since without a board file nothing else fills the lines.
    for (std::string& s : g.board.scoreLines) s = emptySlot();
    if (testFileExists(boardFileName)) readBoardFile(g.board);
    std::string out = "Tarmacade's Top Ten Drivers Log\n";
    bool empty = true;
    for (int k = 1; k <= ScoreboardState::boardSlots; ++k)
        if (g.board.scoreLines[static_cast<std::size_t>(k)] != emptySlot()) empty = false;
    // Ten rows of nothing but the middle bar tell a sysop less than one plain line.
    if (empty) return out + "No scores yet: the board is empty.\n";
    for (int k = 1; k <= ScoreboardState::boardSlots; ++k) {
        std::string row = placeNumber(k) + utf8(g.board.scoreLines[static_cast<std::size_t>(k)]);
        // The place number is never blank, so a last non-blank character is always found.
        row.erase(row.find_last_not_of(' ') + 1);
        out += row + "\n";
    }
    return out;
}

std::optional<std::string> noBoardHere() {
    if (testFileExists(boardFileName)) return std::nullopt;
    // With an error code, a current folder that cannot be told gives an empty name here instead of
    // an exception.
    std::error_code ec;
    const std::string folder = std::filesystem::current_path(ec).string();
    return "no scoreboard in " + folder + " (no " + std::string(boardFileName) +
           "): run it in the door's folder, or name it with -C DIR";
}

std::string resetScores(Game& g) {
    // Held until the return, so the copy and the new board belong to one locked step.
    FileLock lock(boardLockPath());
    std::string said;
    if (testFileExists(boardFileName)) {
        const std::string old = readFileBounded(boardFileName, boardFileLimits.maxFileBytes);
        const std::string base = "TARMADE-" + stamp(g.clock().dateText(), g.clock().timeText());
        // Two resets within a second: the second copy takes the next free number, and a
        // kept copy is never written over.
        std::string copy = base + ".DAT";
        for (int n = 2; !placeWithoutReplacing(copy, old); ++n) {
            // Reached after the plain name and -2 to -999 are all taken; the throw comes before
            // makeBoard, so the old board stays.
            if (n > 999) throw GameError{err::pathAccess, "no free name for the kept board beside " + base + ".DAT"};
            copy = base + "-" + std::to_string(n) + ".DAT";
        }
        said += "The old board is kept as " + copy + ".\n";
    }
    makeBoard(g);
    said += "The board is empty now; SCORBORD.ASC, SCORBORD.SCR and " + std::string(webPageName) +
            " show it.\n";
    return said;
}

}  // namespace tarm
