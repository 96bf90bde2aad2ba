#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/league_keys.h"

namespace tarm {

// One driver of a board's top ten as the league carries it: name without its padding
// blanks, the date (mm-dd-yy) and the profit text of the board's line ("1000.00").
struct LeagueEntry {
    std::string name, date, profit;
    bool operator==(const LeagueEntry&) const = default;
};

// One board's top ten at one moment. The number only grows from one state of a board
// to its next, so the highest number seen is the board's newest state.
struct BoardState {
    int board = 0;
    uint64_t number = 0;
    std::string boardName;
    std::vector<LeagueEntry> entries;  // best first, at most ten
    Signature signature{};             // the board's own, over stateContent; zeros: unsigned
    bool operator==(const BoardState&) const = default;
    bool isSigned() const { return signature != Signature{}; }
};

// The newest state known of each board, by board number.
using LeagueStates = std::map<int, BoardState>;

inline constexpr int highestBoard = 9999;
inline constexpr std::size_t boardNameLimit = 20, driverNameLimit = 20, entriesLimit = 10;

// True for a byte no text of the league may hold: C0 controls (ESC among them) and DEL.
bool isControlByte(char c);

// The lines of a state, each ended by a line feed: "state B N", "name TEXT", one
// "entry PROFIT DATE NAME" per driver, "signed SIGNATURE" when it is signed, "end".
std::string stateText(const BoardState& state);

// What a board signs of its state: the league's name and the state's lines without
// their signature, so a state holds only in the league it was made for.
std::string stateContent(std::string_view league, const BoardState& state);

// Reads states from lines as stateText writes them, from `at` on, until a line that is
// no "state" line. A state out of shape is a reason; a text with a control byte is
// reported apart (controlText), since a sysop reads that as a refusal of its own.
struct StatesReading {
    std::vector<BoardState> states;
    std::string malformed;    // empty when the lines are well formed
    bool controlText = false;  // a name or board name holds a control byte
    bool unsigned_ = false;    // a state without its "signed" line
};
StatesReading readStates(const std::vector<std::string_view>& lines, std::size_t& at);

// The bytes split at line feeds; the last piece is what follows the last line feed.
std::vector<std::string_view> splitAtLineFeeds(std::string_view bytes);

// Decimal digits only, without leading zeros, at most `most`; nothing otherwise.
std::optional<uint64_t> readCount(std::string_view text, uint64_t most);

}  // namespace tarm
