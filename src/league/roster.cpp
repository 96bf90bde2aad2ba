/*
 * Converts roster entries and sets of board numbers to the text used in packets, and back. The
 * readers return nothing on text out of shape instead of repairing it. Board ranges have one
 * accepted spelling per set, so reading and writing them again gives the same text.
 */
#include "league/roster.h"

#include "league/board_state.h"

namespace tarm {

std::string rosterLine(const RosterEntry& e) {
    std::string out = std::to_string(e.board) + " " + std::to_string(e.newest) + " " + keyText(e.key);
    // The name goes last because it may contain spaces; the reader takes three words and keeps
    // whatever remains as the name.
    if (!e.name.empty()) out += " " + e.name;
    return out;
}

std::optional<RosterEntry> readRosterLine(std::string_view rest) {
    RosterEntry e;
    const auto word = [&rest]() {
        const auto gap = rest.find(' ');
        const std::string_view w = rest.substr(0, gap);
        // Exactly one space is consumed, so a doubled space before the name stays at its front and
        // is refused below.
        rest = gap == std::string_view::npos ? std::string_view{} : rest.substr(gap + 1);
        return w;
    };
    const auto board = readCount(word(), highestBoard);
    const auto newest = readCount(word(), UINT64_MAX / 10);
    const auto key = readKeyText(word());
    if (!board || *board == 0 || !newest || !key) return std::nullopt;
    e.board = static_cast<int>(*board);
    e.newest = *newest;
    e.key = *key;
    e.name = std::string(rest);
    if (e.name.size() > boardNameLimit || (!e.name.empty() && (e.name.front() == ' ' || e.name.back() == ' ')))
        return std::nullopt;
    for (char c : e.name)
        if (isControlByte(c)) return std::nullopt;
    return e;
}

// Each pass stretches `last` over consecutive numbers: {1, 2, 3, 5} gives "1-3", then "5", joined
// as "1-3,5".
std::string boardRanges(const std::set<int>& boards) {
    std::string out;
    for (auto it = boards.begin(); it != boards.end();) {
        const int first = *it;
        int last = first;
        while (++it != boards.end() && *it == last + 1) ++last;
        if (!out.empty()) out += ',';
        out += std::to_string(first);
        if (last != first) out += "-" + std::to_string(last);
    }
    return out;
}

std::optional<std::set<int>> readBoardRanges(std::string_view text) {
    std::set<int> out;
    int previous = 0;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view range = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        // A trailing comma would otherwise look like a normal end of the text.
        if (comma != std::string_view::npos && text.empty()) return std::nullopt;
        const auto dash = range.find('-');
        const auto first = readCount(range.substr(0, dash), highestBoard);
        const auto last = dash == std::string_view::npos ? first : readCount(range.substr(dash + 1), highestBoard);
        // Each range above the one before and not a range of one, so one set has one text.
        if (!first || !last || *first <= static_cast<uint64_t>(previous) + (previous ? 1 : 0) || *last < *first ||
            (dash != std::string_view::npos && *last == *first))
            return std::nullopt;
        for (uint64_t b = *first; b <= *last; ++b) out.insert(static_cast<int>(b));
        // After "1-3" this is 3, and a next range starting at 4 is refused, because that set is
        // written "1-4". While it is still 0, a first range may start at 1.
        previous = static_cast<int>(*last);
    }
    return out;
}

}  // namespace tarm
