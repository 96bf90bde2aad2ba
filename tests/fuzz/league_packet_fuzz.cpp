// libFuzzer target: the league's packet reader, and the reader of LEAGUE.DAT that shares
// its state lines. A packet taken must hold states in range and read back from its own
// bytes as written.
#include "fuzz_checks.h"
#include "league/league_file.h"
#include "league/packet.h"

namespace {

// The secret the committed corpus is signed with.
const tarm::HmacSigner& fuzzSigner() {
    static const tarm::HmacSigner signer("tarmacade-fuzz-league-secret");
    return signer;
}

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
    const std::string_view bytes = tarm::fuzz::bytesOf(data, size);
    const tarm::PacketReading r = tarm::readPacket(bytes, "FUZZ", fuzzSigner());
    require(!tarm::refusalText(r).empty());
    if (r.refusal == tarm::PacketRefusal::none) {
        require(!r.packet.states.empty() && r.packet.from >= 1 && r.packet.from <= tarm::highestBoard);
        for (const tarm::BoardState& s : r.packet.states) {
            checkState(s);
            for (char c : s.boardName) require(!tarm::isControlByte(c));
        }
        require(tarm::packetBytes(r.packet, fuzzSigner()) == bytes);
    } else {
        require(r.packet.states.empty());
    }
    const tarm::KeptLeagueReading kept = tarm::readLeagueFile(bytes);
    if (kept.problem.empty()) {
        for (const auto& [board, s] : kept.kept.states) {
            require(board == s.board);
            checkState(s);
        }
        require(tarm::leagueFileBytes(kept.kept) == bytes);
    }
    return 0;
}
