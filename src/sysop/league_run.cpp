#include "sysop/league_run.h"

#include <sodium.h>

#include <algorithm>
#include <map>
#include <optional>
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
#include "league/merge.h"
#include "league/packet.h"
#include "common/private_file.h"
#include "platform/file_system.h"
#include "scoreboard/score_lines.h"

namespace tarm {

namespace {

constexpr std::string_view leagueLockName = "LEAGUE.LCK", badFolder = "bad";
// A hub's file holds a send and a key line for every board number the league allows,
// with room for a comment or two beside each.
constexpr TextLimits configLimits{50000, 4200, 8 << 20};

// TLbbbb-n.TLP as this program names packets, also with the ".1" a mailer adds to a
// second file of one name, or the last letter turned to a digit.
bool isPacketName(const std::string& name) {
    // Compared in upper case, so a name whose letters a mailer made small is still recognised.
    const std::string n = upperCase(name);
    std::size_t at = 0;
    // Steps over at most `most` digits and says whether there were at least `least`, leaving `at`
    // on the first character not taken. For TL0012-345.TLP it takes 0012, then 345; TL12-5.TLP
    // fails for want of four digits.
    const auto digits = [&](std::size_t least, std::size_t most) {
        std::size_t count = 0;
        while (at < n.size() && count < most && n[at] >= '0' && n[at] <= '9') ++at, ++count;
        return count >= least;
    };
    if (n.compare(0, 2, "TL") != 0) return false;
    at = 2;
    if (!digits(4, 4) || at >= n.size() || n[at++] != '-' || !digits(1, 20)) return false;
    // The second test makes sure a character follows .TL, so reading the last letter stays inside
    // the name.
    if (n.compare(at, 3, ".TL") != 0 || at + 3 >= n.size()) return false;
    at += 3;
    const char last = n[at++];
    if (last != 'P' && (last < '0' || last > '9')) return false;
    if (at == n.size()) return true;
    return n[at++] == '.' && digits(1, 9) && at == n.size();
}

// Board 7 with number 345 gives TL0007-345.TLP. The board number may have four digits at most, as
// the padding is 4 less its length in unsigned arithmetic.
std::string packetName(int board, uint64_t number) {
    std::string digits = std::to_string(board);
    digits.insert(0, 4 - digits.size(), '0');
    return "TL" + digits + "-" + std::to_string(number) + ".TLP";
}

// A hub's packets hold at most this much of states and roster lines, well under what a
// receiver takes, so a newly heard member's catching up comes in pieces of bounded size.
constexpr std::size_t packetBudget = 160 * 1024;

// Called before the lock is taken and before any packet is read, so a wrong folder stops the run
// with nothing changed.
void checkFolders(const LeagueConfig& c) {
    if (!isReadableFolder(c.inbound))
        throw LeagueSetUpError{"the inbound " + c.inbound + " is not a folder this program can read"};
    for (const LeagueConfig::Send& s : c.sends)
        if (!isWritableFolder(s.path))
            throw LeagueSetUpError{"the folder for board " + std::to_string(s.board) + ", " + s.path +
                                   ", is not one this program can write into"};
}

KeptLeague keptLeague(const LeagueConfig& c) {
    KeptLeague kept;
    kept.league = c.league;
    kept.ownBoard = c.board;
    if (!testFileExists(leagueFileName)) return kept;
    const KeptLeagueReading r = readLeagueFile(readFileBounded(leagueFileName, 64 << 20));
    if (!r.problem.empty()) throw GameError{err::badFileMode, std::string(leagueFileName) + ": " + r.problem};
    // The counter stays with the board whatever it joins; the others' states belong to
    // the league and board they were taken for.
    if (r.kept.league == c.league && r.kept.ownBoard == c.board) {
        kept = r.kept;
        // States the shared-secret doors kept carry no signature: the hub sends them again.
        for (auto it = kept.states.begin(); it != kept.states.end();)
            it = it->first == c.board || it->second.isSigned() ? std::next(it) : kept.states.erase(it);
        return kept;
    }
    if (const auto own = r.kept.states.find(r.kept.ownBoard); own != r.kept.states.end()) {
        kept.lastPacket = r.kept.lastPacket;
        BoardState counter = own->second;
        counter.board = c.board;
        counter.entries.clear();
        counter.signature = {};
        kept.states[c.board] = counter;
    }
    return kept;
}

// Overwrites the slots in g.board with what the file holds now; a missing file gives an empty top
// ten. The number 0 is a placeholder that refreshOwnState replaces.
BoardState currentOwnState(Game& g, const LeagueConfig& c) {
    for (std::string& s : g.board.scoreLines) s = emptySlot();
    if (testFileExists(boardFileName)) readBoardFile(g.board);
    return BoardState{c.board, 0, c.name, boardEntries(g.board)};
}

ReceiverClock receiverClock(Game& g) {
    const std::string date = g.clock().dateText(), time = g.clock().timeText();
    return {clockStamp(date, time), clockStamp(date, time, 1)};
}

// Takes a new number for the board's own state when its top ten or name changed, when
// it is not signed with this board's key (a new key pair), when the hub holds a number
// as high (this board lost its LEAGUE.DAT), or when it is more than a day ahead of the
// clock (which every board refuses): the new one goes above `floor`, the hub's. Says
// whether it did.
bool refreshOwnState(Game& g, const LeagueConfig& c, KeptLeague& kept, const BoardKey& key, uint64_t floor) {
    BoardState own = currentOwnState(g, c);
    const auto old = kept.states.find(c.board);
    const ReceiverClock clock = receiverClock(g);
    const Ed25519Check check;
    if (old != kept.states.end() && old->second.number >= floor && old->second.number <= clock.latest &&
        old->second.entries == own.entries && old->second.boardName == own.boardName &&
        check.matches(stateContent(c.league, old->second), old->second.signature, key.publicKey()))
        return false;
    uint64_t last = old == kept.states.end() ? 0 : old->second.number;
    // A counter a broken clock once set far ahead would be refused for ever: go on from
    // what the league holds instead.
    if (last > clock.latest) last = floor;
    own.number = std::max(nextStateNumber(last, g.clock().dateText(), g.clock().timeText()), floor + 1);
    own.signature = key.sign(stateContent(c.league, own));
    kept.states[c.board] = own;
    kept.roster[c.board].entry.board = c.board;
    kept.roster[c.board].came = clock.now;
    return true;
}

std::string sendFolder(const LeagueConfig& c, int board) {
    for (const LeagueConfig::Send& s : c.sends)
        if (s.board == board) return s.path;
    return {};
}

// Writes one packet into the send folder for `to`. A packet's name holds this board's
// number and a number that only grows, which is the packet's own number too.
template <class Lines>
std::string writePacket(Game& g, const LeagueConfig& c, KeptLeague& kept, int to, Lines& packet, const BoardKey& key) {
    const std::string folder = sendFolder(c, to);
    // A name still taken (a packet the mailer has not sent yet) gets the next number; the
    // number is signed inside the packet, so each try is a packet of its own.
    std::string path;
    do {
        kept.lastPacket = nextStateNumber(kept.lastPacket, g.clock().dateText(), g.clock().timeText());
        packet.number = kept.lastPacket;
        path = joined(folder, packetName(c.board, kept.lastPacket));
    } while (!placeWithoutReplacing(path, packetBytes(packet, key)));
    return path;
}

// The same packet for another member: the written file under a second name in that
// member's folder, or a copy of it when the folders do not allow that.
void sharePacket(Game& g, const LeagueConfig& c, KeptLeague& kept, int to, const std::string& written,
                 PacketLines& packet, const BoardKey& key) {
    const std::string name = written.substr(written.find_last_of('/') + 1);
    if (fsys::addName(written, joined(sendFolder(c, to), name))) writePacket(g, c, kept, to, packet, key);
}

struct SetAside {
    std::string path, reason;
    int from = 0;  // the board it says it is from; 0 when that is not read
};

std::string fromText(int board) { return board ? " from board " + std::to_string(board) : std::string(); }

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
                              fromText(bad.from) + " refused, " + bad.reason + "; " + where);
    } catch (const ErrorLogFailed&) {
        // The packet is aside all the same; the summary line counts it.
    }
}

void writeLeagueFiles(const KeptLeague& kept) {
    // The bulletins are drawn from the states being saved and committed with them, so the top ten
    // shown and the league file belong together.
    const LeagueBulletins b = leagueBulletins(leagueTopTen(kept.states), kept.league);
    ReplacementSet files;
    files.add(leagueFileName, leagueFileBytes(kept));
    files.add(leaguePlainName, b.plain);
    files.add(leagueColourName, b.colour);
    files.add(leaguePageName, b.page);
    files.commit();
}

// Lets runLeague draw the files again when one was deleted, even if no state changed.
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

// A missing, unreadable, oversized or faulty file ends in a LeagueSetUpError that says what is
// wrong, so callers get a parsed configuration or an exception.
LeagueConfig readLeagueConfigFile() {
    if (!testFileExists(leagueConfigName))
        throw LeagueSetUpError{"no LEAGUE.CFG in this folder (tarmade --init leaves an example, LEAGUE.CFG.example)"};
    TextLines lines;
    try {
        lines = readTextLines(leagueConfigName, configLimits);
    } catch (const GameError& e) {
        throw LeagueSetUpError{"LEAGUE.CFG cannot be read: " + std::string(errorDescription(e.number))};
    }
    // Checked before parsing, so that a file cut at the limits is not taken for a complete one.
    if (lines.overLimits()) throw LeagueSetUpError{"LEAGUE.CFG is far too long for a league file"};
    LeagueConfigReading r = parseLeagueConfig(lines.lines);
    if (!r.problem.empty()) throw LeagueSetUpError{r.problem};
    return r.config;
}

namespace {

constexpr std::size_t keyFileLimit = 4096;

std::string keyPath() { return resolveFileName(leagueKeyName); }

BoardKey readBoardKey() {
    PrivateFileReading r = readPrivateFile(keyPath(), keyFileLimit);
    struct Zero {
        std::string& s;
        ~Zero() { ::sodium_memzero(s.data(), s.size()); }
    } zero{r.bytes};
    if (r.missing)
        throw LeagueSetUpError{"no LEAGUE.KEY in this folder: make this board's key pair with tarmade --league-key"};
    if (!r.problem.empty()) throw LeagueSetUpError{"LEAGUE.KEY " + r.problem};
    std::optional<BoardKey> key = BoardKey::fromFile(r.bytes);
    if (!key) throw LeagueSetUpError{"LEAGUE.KEY is not a key file of this program"};
    return std::move(*key);
}

// The member's own state goes to the hub when it is new, and again when the hub's
// roster says the hub holds an older one of it.
void memberSends(Game& g, const LeagueConfig& c, KeptLeague& kept, const BoardKey& key, bool renewed,
                 uint64_t hubHeld, int& sent) {
    const BoardState& own = kept.states[c.board];
    if (!renewed && hubHeld >= own.number) return;
    Packet p{c.league, c.board, 0, kept.rosterNumber, std::nullopt, {}, {own}};
    writePacket(g, c, kept, c.hub, p, key);
    ++sent;
}

struct Inbound {
    std::vector<std::string> taken;
    std::vector<SetAside> refused;
};

// The inbound's packets, read and checked one at a time, in the order of their names.
template <class Take>
void eachPacket(const LeagueConfig& c, Inbound& in, Take take) {
    std::vector<std::string> names;
    try {
        names = plainFilesIn(c.inbound);
    } catch (const GameError& e) {
        throw LeagueSetUpError{"the inbound " + c.inbound + " cannot be read: " + std::string(errorDescription(e.number))};
    }
    std::sort(names.begin(), names.end());
    const Ed25519Check check;
    for (const std::string& name : names) {
        if (!isPacketName(name)) continue;  // the mailer's other files are not ours
        const std::string path = joined(c.inbound, name);
        PacketReading r;
        try {
            r = readPacket(readFileBounded(path, packetByteLimit + 1), c.league, c.keys, check);
        } catch (const GameError& e) {
            in.refused.push_back({path, "it cannot be read (" + std::string(errorDescription(e.number)) + ")"});
            continue;
        }
        if (r.refusal != PacketRefusal::none) {
            in.refused.push_back({path, refusalText(r), r.sender});
            continue;
        }
        const std::string why = take(r.packet, check);
        if (!why.empty()) in.refused.push_back({path, why, r.packet.from});
        else in.taken.push_back(path);
    }
}

// The hub's run: the roster from LEAGUE.CFG, each member's own state taken, and to each
// member only what it lacks: the states taken from the others, the hub's own when it
// changed, everything to a member heard of for the first time, and the roster alone to
// a member that must learn it.
int hubRun(Game& g, const LeagueConfig& c, KeptLeague& kept, const BoardKey& key, Inbound& in) {
    std::map<int, PublicKey> boards = c.keys;
    boards[c.board] = key.publicKey();
    bool rosterChanged = false;
    const std::set<int> touched = applyHubRoster(kept, boards, rosterChanged);
    const ReceiverClock clock = receiverClock(g);
    std::set<int> takenFrom, older, wantsAll;
    eachPacket(c, in, [&](const Packet& p, const SignatureCheck& check) {
        const HubTaking t = hubTakes(kept, p, c.keys.at(p.from), clock, check);
        if (!t.refusal.empty()) return t.refusal;
        if (t.taken) takenFrom.insert(p.from);
        if (t.older) older.insert(p.from);
        if (t.wantsAll) wantsAll.insert(p.from);
        return std::string();
    });
    const bool ownChanged = refreshOwnState(g, c, kept, key, 0);
    std::set<int> changed = takenFrom;
    changed.insert(touched.begin(), touched.end());
    if (ownChanged) changed.insert(c.board);
    int sent = 0;
    const HubPackets packets(kept);
    // Every member that holds nothing gets the same packets: the whole league, its own
    // line among them (which it leaves be). They are written once and given a name in
    // each such member's folder, so hearing a thousand members costs one copy.
    if (!wantsAll.empty()) {
        MemberSending all{0, {}, true};
        for (const auto& [b, known] : kept.roster) all.boards.push_back(b);
        packets.forMember(all, packetBudget, [&](PacketLines& p) {
            const std::string written = writePacket(g, c, kept, *wantsAll.begin(), p, key);
            for (auto it = std::next(wantsAll.begin()); it != wantsAll.end(); ++it)
                sharePacket(g, c, kept, *it, written, p, key);
            sent += static_cast<int>(wantsAll.size());
        });
    }
    for (const LeagueConfig::Send& member : c.sends) {
        if (wantsAll.count(member.board)) continue;
        MemberSending sending{member.board, {}, rosterChanged || older.count(member.board)};
        sending.boards.assign(changed.begin(), changed.end());
        packets.forMember(sending, packetBudget, [&](PacketLines& p) {
            writePacket(g, c, kept, member.board, p, key);
            ++sent;
        });
    }
    return sent;
}

int memberRun(Game& g, const LeagueConfig& c, KeptLeague& kept, const BoardKey& key, Inbound& in) {
    const ReceiverClock clock = receiverClock(g);
    const PublicKey hubKey = c.keys.at(c.hub);
    bool newerRoster = false;
    eachPacket(c, in, [&](const Packet& p, const SignatureCheck& check) {
        const MemberTaking t = memberTakes(kept, p, c.hub, hubKey, clock, check);
        newerRoster = newerRoster || t.newerRoster;
        for (const MemberTaking::KeyChange& k : t.keyChanges)
            notePlayLog(g, c.league, "board " + std::to_string(k.board) + " has a new key in the hub's roster (" +
                                         fingerprint(k.was) + " before, " + fingerprint(k.now) +
                                         " now); its line comes back when a state signed with it does");
        return t.refusal;
    });
    const auto mine = kept.roster.find(c.board);
    const uint64_t hubHeld = mine == kept.roster.end() ? 0 : mine->second.entry.newest;
    const bool renewed = refreshOwnState(g, c, kept, key, hubHeld);
    int sent = 0;
    memberSends(g, c, kept, key, renewed, newerRoster ? hubHeld : UINT64_MAX, sent);
    return sent;
}

}  // namespace

std::string runLeague(Game& g) {
    const LeagueConfig c = readLeagueConfigFile();
    checkFolders(c);
    const BoardKey key = readBoardKey();
    FileLock lock(leagueLockName);
    KeptLeague kept = keptLeague(c);
    const std::string before = leagueFileBytes(kept);

    Inbound in;
    const int sent = c.isHub() ? hubRun(g, c, kept, key, in) : memberRun(g, c, kept, key, in);

    // What is sent and the new states are on disk before a packet leaves the inbound:
    // a run killed on the way takes the same packets again, and a duplicate is dropped.
    if (leagueFileBytes(kept) != before || !leagueFilesThere()) writeLeagueFiles(kept);
    for (const std::string& path : in.taken) removeFile(path);
    for (const SetAside& bad : in.refused) {
        setAside(g, bad);
        notePlayLog(g, c.league, "packet" + fromText(bad.from) + " refused: " + bad.reason);
    }

    const std::string summary = counted(in.taken.size(), "packet taken", "packets taken") + ", " +
                                std::to_string(in.refused.size()) + " set aside, " + std::to_string(sent) + " sent";
    if (!in.taken.empty() || !in.refused.empty()) notePlayLog(g, c.league, summary);
    return "League " + c.league + ": " + summary + ".\n";
}

std::string makeLeagueKey(bool showOnly) {
    if (showOnly) return keyText(readBoardKey().publicKey()) + "\n";
    const PrivateFileReading there = readPrivateFile(keyPath(), 0);
    if (!there.missing)
        throw LeagueSetUpError{"LEAGUE.KEY is there already: a board keeps its key pair (tarmade --league-key --show "
                               "prints its public key)"};
    const BoardKey key = BoardKey::generate();
    std::string bytes = key.fileBytes();
    bool placed = false;
    try {
        placed = placePrivateFile(keyPath(), bytes);
    } catch (...) {
        ::sodium_memzero(bytes.data(), bytes.size());
        throw;
    }
    ::sodium_memzero(bytes.data(), bytes.size());
    if (!placed)
        throw LeagueSetUpError{"LEAGUE.KEY is there already: a board keeps its key pair (tarmade --league-key --show "
                               "prints its public key)"};
    return keyText(key.publicKey()) + "\n";
}

namespace {

// yyyymmddhhmmss as mm-dd-yy hh:mm.
std::string cameText(uint64_t stamp) {
    if (stamp < 10000000000000ULL) return "-";
    const std::string d = std::to_string(stamp);
    return d.substr(4, 2) + "-" + d.substr(6, 2) + "-" + d.substr(2, 2) + " " + d.substr(8, 2) + ":" + d.substr(10, 2);
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text += blanks(width - text.size());
    return text;
}

}  // namespace

std::string leagueBoardsText(Game& g) {
    (void)g;
    const LeagueConfig c = readLeagueConfigFile();
    const KeptLeague kept = keptLeague(c);
    std::optional<PublicKey> own;
    try {
        own = readBoardKey().publicKey();
    } catch (const LeagueSetUpError&) {
        // Shown as no key: --league says why.
    }
    std::set<int> boards;
    for (const auto& [b, known] : kept.roster) boards.insert(b);
    for (const auto& [b, s] : kept.states) boards.insert(b);
    boards.insert(c.board);
    if (!c.isHub()) boards.insert(c.hub);
    std::string out = "League " + c.league + " as board " + std::to_string(c.board) + " knows it (" +
                      counted(boards.size(), "board", "boards") + ")\n";
    out += "Board  Name                  Key       Newest state    Came            Drivers\n";
    for (int b : boards) {
        const auto known = kept.roster.find(b);
        const auto state = kept.states.find(b);
        std::optional<PublicKey> key;
        if (b == c.board) key = own;
        else if (const auto k = c.keys.find(b); k != c.keys.end()) key = k->second;
        else if (known != kept.roster.end() && known->second.entry.key != PublicKey{}) key = known->second.entry.key;
        std::string name = state != kept.states.end() ? state->second.boardName
                           : known != kept.roster.end() && !known->second.entry.name.empty() ? known->second.entry.name
                           : b == c.board ? c.name : "(not heard yet)";
        std::string row = std::to_string(b);
        row = blanks(5 - row.size()) + row + "  " + utf8(fitWidth(withoutControls(name), boardNameLimit)) + "  " +
              padded(key ? fingerprint(*key) : "none", 8) + "  " +
              padded(state != kept.states.end() ? std::to_string(state->second.number) : "-", 14) + "  " +
              padded(known != kept.roster.end() ? cameText(known->second.came) : "-", 14) + "  ";
        const std::string drivers = state != kept.states.end() ? std::to_string(state->second.entries.size()) : "-";
        row += blanks(7 - drivers.size()) + drivers;
        out += row + "\n";
    }
    return out;
}

std::string leagueScoresText(Game& g) {
    const LeagueConfig c = readLeagueConfigFile();
    KeptLeague kept = keptLeague(c);
    // This board's drivers as its board stands now, its name as the league file says.
    BoardState own = currentOwnState(g, c);
    // Replaces the state in this local copy only. It still has number 0, which does no harm to the
    // counter because nothing here is written back.
    kept.states[c.board] = own;
    std::string out = "League " + c.league + ": Top Ten Drivers\n";
    const std::vector<LeaguePlace> places = leagueTopTen(kept.states);
    for (std::size_t k = 0; k < entriesLimit; ++k) {
        std::string row = (k < 9 ? " " : "") + std::to_string(k + 1) + ". ";
        if (k < places.size()) {
            const LeaguePlace& p = places[k];
            std::string profit = p.entry.profit;
            // A profit of 950.25 has six characters and gets one blank; one wider than the column
            // keeps its digits and widens the row.
            if (profit.size() < profitWidth) profit = blanks(profitWidth - profit.size()) + profit;
            // Cut and padded before the conversion, while one character is still one byte; in
            // UTF-8 a letter can take several and the columns would drift.
            row += utf8(fitWidth(withoutControls(p.entry.name), nameWidth)) + " \u2551 " +
                   utf8(fitWidth(withoutControls(p.boardName), boardNameLimit)) + " \u2551  " + p.entry.date + "  $" + profit;
        }
        // Drops the blank after the number of an unfilled place, so that place 4 reads " 4." and
        // nothing more.
        row.erase(row.find_last_not_of(' ') + 1);
        out += row + "\n";
    }
    return out;
}

}  // namespace tarm
