#pragma once
#include <string>
#include <vector>

#include "league/board_state.h"
#include "scoreboard/scoreboard_state.h"

namespace tarm {

// One place of the league's top ten.
struct LeaguePlace {
    LeagueEntry entry;
    int board = 0;
    std::string boardName;
    float value = 0;  // the profit as the board's lines rank it
};

// The ten best drivers over the newest state of every board. Ties keep the board's own
// rule (the line already above stays above), over the boards in the order of their
// numbers, so every board of the league ranks the same states the same way.
std::vector<LeaguePlace> leagueTopTen(const LeagueStates& states);

// A text from a board made fit to show: control bytes (escape sequences above all) are
// removed, the rest stays code page 437.
std::string withoutControls(std::string_view text);

// The board's own top ten as league entries: each line of slots 1 to 10 that has the
// board's layout, its name without padding and control bytes.
std::vector<LeagueEntry> boardEntries(const ScoreboardState& board);

// The next number of this board's state: above the last one, and never below the
// date and time as yyyymmddhhmmss, so a board whose counter was lost still goes on
// above every state it ever sent.
uint64_t nextStateNumber(uint64_t last, const std::string& systemDate, const std::string& time);

// The date and time (mm-dd-yyyy, hh:mm:ss) `daysAhead` days on, as the state numbers
// run: yyyymmddhhmmss; 0 for a date or time out of shape.
uint64_t clockStamp(const std::string& systemDate, const std::string& time, int daysAhead = 0);

}  // namespace tarm
