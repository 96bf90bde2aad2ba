/*
 * Turns the league a board keeps into lines of text and reads those lines back. The head lines
 * come first in a fixed order, then the roster's lines, then the states, and the reader walks them
 * with one index, so writer and reader have to change together. Reading stops at the first thing
 * out of shape with the reason in problem; kept is then only partly filled.
 */
#include "league/league_file.h"

#include <optional>

namespace tarm {

namespace {

constexpr std::string_view oldHeader = "TARMACADE LEAGUE STATES 1", fileHeader = "TARMACADE LEAGUE STATES 2";

// An empty word matches the front of any line, which is how the bare number of a known line is
// read.
std::optional<uint64_t> readNumber(std::string_view line, std::string_view word) {
    if (line.substr(0, word.size()) != word) return std::nullopt;
    const std::string_view digits = line.substr(word.size());
    return digits == "0" ? std::optional<uint64_t>(0) : readCount(digits, UINT64_MAX / 10);
}

}  // namespace

std::string leagueFileBytes(const KeptLeague& kept) {
    std::string out = std::string(fileHeader) + "\nleague " + kept.league + "\nboard " + std::to_string(kept.ownBoard) +
                      "\npackets " + std::to_string(kept.lastPacket) + "\nroster " + std::to_string(kept.rosterNumber) +
                      "\n";
    for (const auto& [board, known] : kept.roster)
        out += "known " + std::to_string(known.came) + " " + rosterLine(known.entry) + "\n";
    for (const auto& [board, s] : kept.states) out += stateText(s);
    return out;
}

KeptLeagueReading readLeagueFile(std::string_view bytes) {
    KeptLeagueReading r;
    const auto lines = splitAtLineFeeds(bytes);
    const bool old = !lines.empty() && lines[0] == oldHeader;
    // An old file's four head lines and the empty piece after the last line feed make five, so
    // lines[1] to lines[4] can be read below without another check.
    if (lines.size() < 5 || (lines[0] != fileHeader && !old) || lines[1].substr(0, 7) != "league " ||
        lines[2].substr(0, 6) != "board ") {
        r.problem = "not a league file of this program";
        return r;
    }
    r.kept.league = std::string(lines[1].substr(7));
    const auto own = readCount(lines[2].substr(6), highestBoard);
    if (!own) {
        r.problem = "its board number is out of range";
        return r;
    }
    r.kept.ownBoard = static_cast<int>(*own);
    const auto packets = readNumber(lines[3], "packets ");
    if (!packets) {
        r.problem = "its packet number is out of range";
        return r;
    }
    r.kept.lastPacket = *packets;
    std::size_t at = 4;
    // An old file has no roster, so its states begin at index 4, where a new one has its roster
    // number.
    if (!old) {
        const auto roster = readNumber(lines[at++], "roster ");
        if (!roster) {
            r.problem = "its roster number is out of range";
            return r;
        }
        r.kept.rosterNumber = *roster;
        for (; at < lines.size() && lines[at].substr(0, 6) == "known "; ++at) {
            std::string_view rest = lines[at].substr(6);
            const auto gap = rest.find(' ');
            const auto came = readNumber(rest.substr(0, gap), "");
            const auto entry = gap == std::string_view::npos ? std::nullopt : readRosterLine(rest.substr(gap + 1));
            // Without a blank there is no entry to read, and a second line for the same board is
            // refused rather than laid over the first.
            if (!came || !entry || r.kept.roster.count(entry->board)) {
                r.problem = "a roster line out of shape (line " + std::to_string(at + 1) + ")";
                return r;
            }
            r.kept.roster[entry->board] = {*entry, *came};
        }
    }
    // Reading starts at the first state's line and has to end on the empty piece after the final
    // line feed; anything left between refuses the file.
    StatesReading states = readStates(lines, at);
    if (!states.malformed.empty() || at != lines.size() - 1 || !lines.back().empty()) {
        r.problem = states.malformed.empty() ? "a line out of place" : states.malformed;
        return r;
    }
    for (BoardState& s : states.states) r.kept.states[s.board] = std::move(s);
    return r;
}

}  // namespace tarm
