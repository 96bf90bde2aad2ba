/*
 * Ranks the drivers of the kept states, cuts a board's own score lines into league entries, and
 * makes the numbers that put states in order. Each cut line goes through stateText and readStates,
 * so an entry the reader would refuse is left out. State numbers are dates written as decimal
 * digits, so a later time is a larger number, while adding days goes through a plain day count.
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
    std::vector<Ranked> all;
    // The third field's neighbour, at, is the count before the push, so equal profits rank by
    // board number and then by line. The pointers stay good because states is not changed here.
    for (const auto& [board, s] : states)
        for (const LeagueEntry& e : s.entries) all.push_back({readQuantity(e.profit), all.size(), &e, &s});
    const auto better = [](const Ranked& a, const Ranked& b) { return a.value != b.value ? a.value > b.value : a.at < b.at; };
    // With fewer than ten entries the sort's middle must not pass the end, so the smaller count is
    // taken.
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
    // For a text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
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
        std::size_t at = 0;
        const std::string text = stateText(probe);
        const auto lines = splitAtLineFeeds(text);
        if (readStates(lines, at).malformed.empty()) out.push_back(e);
    }
    return out;
}

namespace {

// Days since 1970-01-01 of a civil date, and back (the proleptic Gregorian calendar).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February count to the year before, so a leap day is the last of its year: 1
    // March is day 0 and 29 February day 365.
    y -= m <= 2;
    // Division cuts toward zero, so years below 0 are shifted first to round down; an era is 400
    // years, or 146097 days.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The leap days passed so far are taken out before the division, or the last days of a later
    // year would count to the next.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

}  // namespace

uint64_t clockStamp(const std::string& systemDate, const std::string& time, int daysAhead) {
    if (systemDate.size() != 10 || time.size() < 8) return 0;
    // Two or four digits, leading zeros and all; -1 otherwise.
    const auto num = [](const std::string& text, std::size_t at, std::size_t count) -> int64_t {
        int64_t n = 0;
        for (std::size_t k = at; k < at + count; ++k) {
            if (text[k] < '0' || text[k] > '9') return -1;
            n = n * 10 + (text[k] - '0');
        }
        return n;
    };
    const int64_t mo = num(systemDate, 0, 2), da = num(systemDate, 3, 2), yr = num(systemDate, 6, 4),
                  hh = num(time, 0, 2), mi = num(time, 3, 2), ss = num(time, 6, 2);
    // A day past the end of its month is let through and rolls on in the conversion: 02-31-2023
    // becomes 2023-03-03.
    if (mo < 1 || mo > 12 || da < 1 || da > 31 || yr < 0 || hh < 0 || mi < 0 || ss < 0) return 0;
    int64_t y = 0, m = 0, d = 0;
    civilFromDays(daysFromCivil(yr, mo, da) + daysAhead, y, m, d);
    // 12-31-2023 at 23:59:58 with one day ahead gives 20240101235958.
    return static_cast<uint64_t>(((((y * 100 + m) * 100 + d) * 100 + hh) * 100 + mi) * 100 + ss);
}

uint64_t nextStateNumber(uint64_t last, const std::string& systemDate, const std::string& time) {
    // A clock that stands behind the last number, or a date out of shape (stamp 0), leaves last +
    // 1 to win, so the number still grows.
    return std::max(last + 1, clockStamp(systemDate, time));
}

}  // namespace tarm
