// libFuzzer target: the league's packet reader, and the reader of LEAGUE.DAT that shares
// its state lines. A packet taken must hold states in range and read back from its own
// bytes as written; a LEAGUE.DAT read is written back as one that reads the same.
#include "fuzz_checks.h"
#include "league/league_file.h"
#include "league/packet.h"
#include "league_fuzz_keys.h"

namespace {

void checkState(const tarm::BoardState& s) {
    using tarm::fuzz::require;
    require(s.board >= 1 && s.board <= tarm::highestBoard && s.number >= 1);
    require(!s.boardName.empty() && s.boardName.size() <= tarm::boardNameLimit);
    require(s.entries.size() <= tarm::entriesLimit);
    for (const tarm::LeagueEntry& e : s.entries) {
        require(!e.name.empty() && e.name.size() <= tarm::driverNameLimit && e.name[0] != ' ');
        require(e.date.size() == 8 && e.profit.find('.') != std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using tarm::fuzz::require;
    static const tarm::Ed25519Check check;
    const std::string_view bytes = tarm::fuzz::bytesOf(data, size);
    const tarm::PacketReading r = tarm::readPacket(bytes, "FUZZ", tarm::fuzz::fuzzSenders(), check);
    require(!tarm::refusalText(r).empty());
    if (r.refusal == tarm::PacketRefusal::none) {
        require(r.packet.from >= 1 && r.packet.from <= 4 && (r.packet.boards || !r.packet.states.empty()));
        for (const tarm::BoardState& s : r.packet.states) {
            checkState(s);
            require(s.isSigned());
            for (char c : s.boardName) require(!tarm::isControlByte(c));
        }
        require(tarm::packetBytes(r.packet, tarm::fuzz::fuzzKey(r.packet.from)) == bytes);
    } else {
        require(r.packet.states.empty());
    }
    const tarm::KeptLeagueReading kept = tarm::readLeagueFile(bytes);
    if (kept.problem.empty()) {
        for (const auto& [board, s] : kept.kept.states) {
            require(board == s.board);
            checkState(s);
        }
        // Written back in board order, whatever order it was read in, and stable from then.
        const std::string written = tarm::leagueFileBytes(kept.kept);
        const tarm::KeptLeagueReading again = tarm::readLeagueFile(written);
        require(again.problem.empty() && again.kept.states == kept.kept.states &&
                again.kept.roster.size() == kept.kept.roster.size() && tarm::leagueFileBytes(again.kept) == written);
    }
    return 0;
}
