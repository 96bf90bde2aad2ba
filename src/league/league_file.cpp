/*
 * Saves and reloads the league this board keeps, as four fixed lines followed by one stateText
 * block per board in rising board order. Reading stops at the first thing out of place and gives
 * the reason in problem; kept may then be partly filled.
 */
#include "league/league_file.h"

#include <optional>

namespace tarm {

namespace {
constexpr std::string_view fileHeader = "TARMACADE LEAGUE STATES 1";
}

std::string leagueFileBytes(const KeptLeague& kept) {
    std::string out = std::string(fileHeader) + "\nleague " + kept.league + "\nboard " + std::to_string(kept.ownBoard) +
                      "\npackets " + std::to_string(kept.lastPacket) + "\n";
    for (const auto& [board, s] : kept.states) out += stateText(s);
    return out;
}

KeptLeagueReading readLeagueFile(std::string_view bytes) {
    KeptLeagueReading r;
    const auto lines = splitAtLineFeeds(bytes);
    // Four fixed lines and the piece after the last line feed make five, the least that a file
    // without states can have.
    if (lines.size() < 5 || lines[0] != fileHeader || lines[1].substr(0, 7) != "league " ||
        lines[2].substr(0, 6) != "board " || lines[3].substr(0, 8) != "packets ") {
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
    const auto packets = lines[3] == "packets 0" ? std::optional<uint64_t>(0) : readCount(lines[3].substr(8), UINT64_MAX / 10);
    if (!packets) {
        r.problem = "its packet number is out of range";
        return r;
    }
    r.kept.lastPacket = *packets;
    std::size_t at = 4;
    StatesReading states = readStates(lines, at);
    // readStates stops at the first line that starts no state. That must be the empty last piece,
    // so stray text or a missing final line feed is refused.
    if (!states.malformed.empty() || at != lines.size() - 1 || !lines.back().empty()) {
        r.problem = states.malformed.empty() ? "a line out of place" : states.malformed;
        return r;
    }
    // readStates has already refused a board listed twice, so no state overwrites another here.
    for (BoardState& s : states.states) r.kept.states[s.board] = std::move(s);
    return r;
}

}  // namespace tarm
