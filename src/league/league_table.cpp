/*
 * Ranks the drivers of all boards into one top ten, and prepares this board's own scores for the
 * league. boardEntries cuts entries out of the fixed columns of the score lines, and
 * nextStateNumber gives a number above the last one used.
 */
#include "league/league_table.h"

#include <algorithm>

#include "common/numbers.h"
#include "scoreboard/score_lines.h"

namespace tarm {

std::vector<LeaguePlace> leagueTopTen(const LeagueStates& states) {
    // Only the ten best are sorted: by value, then by where they stood (which keeps the
    // order of a stable sort for equal values).
    struct Ranked {
        float value;
        std::size_t at;
        const LeagueEntry* entry;
        const BoardState* state;
    };
    // Holds pointers into `states` instead of copies; only the places that are kept get copied
    // out.
    std::vector<Ranked> all;
    for (const auto& [board, s] : states)
        for (const LeagueEntry& e : s.entries) all.push_back({readQuantity(e.profit), all.size(), &e, &s});
    // `at` rises with the board number, then with the place on that board, so of two equal profits
    // the one from the lower board number comes first.
    const auto better = [](const Ranked& a, const Ranked& b) { return a.value != b.value ? a.value > b.value : a.at < b.at; };
    const std::size_t kept = std::min(all.size(), entriesLimit);
    std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(kept), all.end(), better);
    std::vector<LeaguePlace> places;
    for (std::size_t k = 0; k < kept; ++k)
        places.push_back({*all[k].entry, all[k].state->board, all[k].state->boardName, all[k].value});
    return places;
}

std::string withoutControls(std::string_view text) {
    std::string out;
    for (char c : text)
        if (!isControlByte(c)) out += c;
    return out;
}

namespace {

std::string trimmed(std::string s) {
    // For text of blanks alone the search gives npos, and npos + 1 wraps to 0, so everything is
    // erased.
    s.erase(s.find_last_not_of(' ') + 1);
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

}  // namespace

std::vector<LeagueEntry> boardEntries(const ScoreboardState& board) {
    std::vector<LeagueEntry> out;
    for (int k = 1; k <= ScoreboardState::boardSlots; ++k) {
        const std::string& line = board.scoreLines[static_cast<std::size_t>(k)];
        if (isEmptySlot(line) || line.size() < scoreLineWidth) continue;
        LeagueEntry e{trimmed(withoutControls(line.substr(0, nameWidth))), line.substr(23, 8),
                      trimmed(line.substr(profitColumn))};
        // A hand-edited line of another layout stays on this board but is not sent.
        BoardState probe{1, 1, "x", {e}};
        // The probe's board, number and name are valid, so only the entry itself can make this
        // round trip fail.
        std::size_t at = 0;
        // The views in `lines` point into this string, so it must stay alive until readStates is
        // done.
        const std::string text = stateText(probe);
        const auto lines = splitAtLineFeeds(text);
        if (readStates(lines, at).malformed.empty()) out.push_back(e);
    }
    return out;
}

uint64_t nextStateNumber(uint64_t last, const std::string& systemDate, const std::string& time) {
    uint64_t stamp = 0;
    // The year goes first, so a later clock time gives a larger number. A date or time of another
    // shape leaves the stamp at 0.
    if (systemDate.size() == 10 && time.size() >= 8) {
        const std::string digits = systemDate.substr(6, 4) + systemDate.substr(0, 2) + systemDate.substr(3, 2) +
                                   time.substr(0, 2) + time.substr(3, 2) + time.substr(6, 2);
        if (const auto n = readCount(digits, UINT64_MAX / 10)) stamp = *n;
    }
    // A clock that is behind or unreadable cannot lower the number: after 41 with a stamp of 0
    // comes 42.
    return std::max(last + 1, stamp);
}

}  // namespace tarm
