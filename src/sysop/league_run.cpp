#include "sysop/league_run.h"

#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "common/cp437_utf8.h"
#include "common/error_log.h"
#include "common/files.h"
#include "common/folder_files.h"
#include "common/numbers.h"
#include "door/play_log.h"
#include "league/league_bulletins.h"
#include "league/league_file.h"
#include "league/league_table.h"
#include "league/packet.h"
#include "scoreboard/score_lines.h"

namespace tarm {

namespace {

constexpr std::string_view leagueLockName = "LEAGUE.LCK", badFolder = "bad";
constexpr TextLimits configLimits{1000, 4200, 1 << 20};

// TLbbbb-n.TLP as this program names packets, also with the ".1" a mailer adds to a
// second file of one name, or the last letter turned to a digit.
bool isPacketName(const std::string& name) {
    const std::string n = upperCase(name);
    std::size_t at = 0;
    const auto digits = [&](std::size_t least, std::size_t most) {
        std::size_t count = 0;
        while (at < n.size() && count < most && n[at] >= '0' && n[at] <= '9') ++at, ++count;
        return count >= least;
    };
    if (n.compare(0, 2, "TL") != 0) return false;
    at = 2;
    if (!digits(4, 4) || at >= n.size() || n[at++] != '-' || !digits(1, 20)) return false;
    if (n.compare(at, 3, ".TL") != 0 || at + 3 >= n.size()) return false;
    at += 3;
    const char last = n[at++];
    if (last != 'P' && (last < '0' || last > '9')) return false;
    if (at == n.size()) return true;
    return n[at++] == '.' && digits(1, 9) && at == n.size();
}

std::string packetName(int board, uint64_t number) {
    std::string digits = std::to_string(board);
    digits.insert(0, 4 - digits.size(), '0');
    return "TL" + digits + "-" + std::to_string(number) + ".TLP";
}

// States for one board go out together, in packets well under the size a receiver takes.
constexpr std::size_t packetBudget = 48 * 1024;

void checkFolders(const LeagueConfig& c) {
    if (!isReadableFolder(c.inbound))
        throw LeagueSetUpError{"the inbound " + c.inbound + " is not a folder this program can read"};
    for (const LeagueConfig::Send& s : c.sends)
        if (!isWritableFolder(s.path))
            throw LeagueSetUpError{"the folder for board " + std::to_string(s.board) + ", " + s.path +
                                   ", is not one this program can write into"};
}

KeptLeague keptLeague(const LeagueConfig& c) {
    KeptLeague kept{c.league, c.board, {}};
    if (!testFileExists(leagueFileName)) return kept;
    const KeptLeagueReading r = readLeagueFile(readFileBounded(leagueFileName, 64 << 20));
    if (!r.problem.empty()) throw GameError{err::badFileMode, std::string(leagueFileName) + ": " + r.problem};
    // The counter stays with the board whatever it joins; the others' states belong to
    // the league and board they were taken for.
    if (r.kept.league == c.league && r.kept.ownBoard == c.board) return r.kept;
    if (const auto own = r.kept.states.find(r.kept.ownBoard); own != r.kept.states.end()) {
        kept.lastPacket = r.kept.lastPacket;
        BoardState counter = own->second;
        counter.board = c.board;
        counter.entries.clear();
        kept.states[c.board] = counter;
    }
    return kept;
}

BoardState currentOwnState(Game& g, const LeagueConfig& c) {
    for (std::string& s : g.board.scoreLines) s = emptySlot();
    if (testFileExists(boardFileName)) readBoardFile(g.board);
    return BoardState{c.board, 0, c.name, boardEntries(g.board)};
}

// Takes a new number for the board's own state when its top ten or name changed, and
// says whether it did.
bool refreshOwnState(Game& g, const LeagueConfig& c, KeptLeague& kept) {
    BoardState own = currentOwnState(g, c);
    const auto old = kept.states.find(c.board);
    if (old != kept.states.end() && old->second.number > 0 && old->second.entries == own.entries &&
        old->second.boardName == own.boardName)
        return false;
    own.number = nextStateNumber(old == kept.states.end() ? 0 : old->second.number, g.clock().dateText(),
                                 g.clock().timeText());
    kept.states[c.board] = own;
    return true;
}

std::string sendFolder(const LeagueConfig& c, int board) {
    for (const LeagueConfig::Send& s : c.sends)
        if (s.board == board) return s.path;
    return {};
}

// Each state once to each board, the states for one board in as few packets as fit.
// A packet's name holds this board's number and a number that only grows.
int writeSendings(Game& g, const LeagueConfig& c, KeptLeague& kept, const std::vector<Sending>& sendings,
                  const PacketSigner& signer) {
    std::set<std::tuple<int, int, uint64_t>> done;
    std::map<int, std::vector<BoardState>> byBoard;
    for (const Sending& s : sendings)
        if (done.insert({s.to, s.state.board, s.state.number}).second) byBoard[s.to].push_back(s.state);
    int written = 0;
    for (const auto& [to, states] : byBoard) {
        for (std::size_t at = 0; at < states.size();) {
            Packet packet{c.league, c.board, {}};
            std::size_t size = 0;
            while (at < states.size() && (packet.states.empty() || size + stateText(states[at]).size() <= packetBudget)) {
                size += stateText(states[at]).size();
                packet.states.push_back(states[at++]);
            }
            const std::string bytes = packetBytes(packet, signer);
            // A name still taken (a packet the mailer has not sent yet) gets the next number.
            do {
                kept.lastPacket = nextStateNumber(kept.lastPacket, g.clock().dateText(), g.clock().timeText());
            } while (!placeWithoutReplacing(joined(sendFolder(c, to), packetName(c.board, kept.lastPacket)), bytes));
            ++written;
        }
    }
    return written;
}

struct SetAside {
    std::string path, reason;
};

void setAside(Game& g, const SetAside& bad) {
    std::string where;
    try {
        makeFolder(badFolder);
        where = "set aside as " + moveIntoFolder(bad.path, badFolder);
    } catch (const GameError& e) {
        where = "left in the inbound (it cannot be moved: " + e.detail + ")";
    }
    try {
        appendErrorLog(g, shortDate(g.clock().dateText()) + " " + g.clock().timeText() + "  League packet " + bad.path +
                              " refused, " + bad.reason + "; " + where);
    } catch (const ErrorLogFailed&) {
        // The packet is aside all the same; the summary line counts it.
    }
}

void writeLeagueFiles(const KeptLeague& kept) {
    const LeagueBulletins b = leagueBulletins(leagueTopTen(kept.states), kept.league);
    ReplacementSet files;
    files.add(leagueFileName, leagueFileBytes(kept));
    files.add(leaguePlainName, b.plain);
    files.add(leagueColourName, b.colour);
    files.add(leaguePageName, b.page);
    files.commit();
}

bool leagueFilesThere() {
    for (std::string_view name : {leagueFileName, leaguePlainName, leagueColourName, leaguePageName})
        if (!testFileExists(name)) return false;
    return true;
}

std::string counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void notePlayLog(Game& g, const std::string& league, const std::string& summary) {
    try {
        // In the play log's own form: the same date, UTF-8 and LF as a game's line.
        appendLine(playLogName, sortableDate(g.clock().dateText()) + " " + g.clock().timeText() + " | league " + league + " | " + summary,
                   "\n", NameLookup::exact);
    } catch (const GameError&) {
        // The play log is the sysop's record; the run's work is done and kept.
    }
}

std::string utf8(std::string_view cp437) {
    return cp437GlyphsUtf8(cp437);
}

}  // namespace

LeagueConfig readLeagueConfigFile() {
    if (!testFileExists(leagueConfigName))
        throw LeagueSetUpError{"no LEAGUE.CFG in this folder (tarmade --init leaves an example, LEAGUE.CFG.example)"};
    TextLines lines;
    try {
        lines = readTextLines(leagueConfigName, configLimits);
    } catch (const GameError& e) {
        throw LeagueSetUpError{"LEAGUE.CFG cannot be read: " + std::string(errorDescription(e.number))};
    }
    if (lines.overLimits()) throw LeagueSetUpError{"LEAGUE.CFG is far too long for a league file"};
    LeagueConfigReading r = parseLeagueConfig(lines.lines);
    if (!r.problem.empty()) throw LeagueSetUpError{r.problem};
    return r.config;
}

std::string runLeague(Game& g) {
    const LeagueConfig c = readLeagueConfigFile();
    checkFolders(c);
    const LeagueLinks links = c.links();
    FileLock lock(leagueLockName);
    KeptLeague kept = keptLeague(c);
    const HmacSigner signer(c.secret);

    std::vector<Sending> sendings;
    bool statesChanged = refreshOwnState(g, c, kept);
    if (statesChanged) sendings = ownSendings(links, kept.states[c.board]);

    std::vector<std::string> taken;
    std::vector<SetAside> refused;
    std::vector<std::string> names;
    try {
        names = plainFilesIn(c.inbound);
    } catch (const GameError& e) {
        throw LeagueSetUpError{"the inbound " + c.inbound + " cannot be read: " + std::string(errorDescription(e.number))};
    }
    for (const std::string& name : names) {
        if (!isPacketName(name)) continue;  // the mailer's other files are not ours
        const std::string path = joined(c.inbound, name);
        PacketReading r;
        try {
            r = readPacket(readFileBounded(path, packetByteLimit + 1), c.league, signer);
        } catch (const GameError& e) {
            refused.push_back({path, "it cannot be read (" + std::string(errorDescription(e.number)) + ")"});
            continue;
        }
        std::string why = r.refusal != PacketRefusal::none ? refusalText(r) : linkRefusal(r.packet, links);
        if (!why.empty()) {
            refused.push_back({path, why});
            continue;
        }
        const MergeOutcome merged = mergeStates(kept.states, r.packet.states);
        statesChanged = statesChanged || !merged.taken.empty();
        for (Sending& s : forwardings(links, kept.states, r.packet.from, merged)) sendings.push_back(std::move(s));
        taken.push_back(path);
    }

    // What is sent and the new states are on disk before a packet leaves the inbound:
    // a run killed on the way takes the same packets again, and a duplicate is dropped.
    const int sent = writeSendings(g, c, kept, sendings, signer);
    statesChanged = statesChanged || sent > 0;
    if (statesChanged || !leagueFilesThere()) writeLeagueFiles(kept);
    for (const std::string& path : taken) removeFile(path);
    for (const SetAside& bad : refused) setAside(g, bad);

    const std::string summary = counted(taken.size(), "packet taken", "packets taken") + ", " +
                                std::to_string(refused.size()) + " set aside, " + std::to_string(sent) + " sent";
    if (!taken.empty() || !refused.empty()) notePlayLog(g, c.league, summary);
    return "League " + c.league + ": " + summary + ".\n";
}

std::string leagueScoresText(Game& g) {
    const LeagueConfig c = readLeagueConfigFile();
    KeptLeague kept = keptLeague(c);
    // This board's drivers as its board stands now, its name as the league file says.
    BoardState own = currentOwnState(g, c);
    kept.states[c.board] = own;
    std::string out = "League " + c.league + ": Top Ten Drivers\n";
    const std::vector<LeaguePlace> places = leagueTopTen(kept.states);
    for (std::size_t k = 0; k < entriesLimit; ++k) {
        std::string row = (k < 9 ? " " : "") + std::to_string(k + 1) + ". ";
        if (k < places.size()) {
            const LeaguePlace& p = places[k];
            std::string profit = p.entry.profit;
            if (profit.size() < profitWidth) profit = blanks(profitWidth - profit.size()) + profit;
            row += utf8(fitWidth(withoutControls(p.entry.name), nameWidth)) + " \u2551 " +
                   utf8(fitWidth(withoutControls(p.boardName), boardNameLimit)) + " \u2551  " + p.entry.date + "  $" + profit;
        }
        row.erase(row.find_last_not_of(' ') + 1);
        out += row + "\n";
    }
    return out;
}

}  // namespace tarm
