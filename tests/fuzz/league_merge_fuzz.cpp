// libFuzzer target: past the signatures. Every signature is taken as good, so a fuzzed
// packet reaches the hub's and a member's merge, the league's ranking and its bulletins;
// a fuzzed LEAGUE.DAT reaches the ranking and bulletins too. Nothing there may break:
// the merge keeps its rules (a member's packet changes only its own line on the hub; the
// hub's never changes the member's own), the ten best are at most ten and ranked, and
// what is kept writes back as a file that reads the same.
#include "fuzz_checks.h"
#include "league/league_bulletins.h"
#include "league/league_file.h"
#include "league/league_table.h"
#include "league/merge.h"
#include "league/packet.h"
#include "league_fuzz_keys.h"

namespace {

struct AcceptEvery : tarm::SignatureCheck {
    bool matches(std::string_view, const tarm::Signature&, const tarm::PublicKey&) const override { return true; }
};

void checkRanking(const tarm::LeagueStates& states) {
    using tarm::fuzz::require;
    const std::vector<tarm::LeaguePlace> top = tarm::leagueTopTen(states);
    require(top.size() <= tarm::entriesLimit);
    for (std::size_t k = 1; k < top.size(); ++k) require(!(top[k].value > top[k - 1].value));
    const tarm::LeagueBulletins b = tarm::leagueBulletins(top, "FUZZ");
    require(!b.plain.empty() && !b.colour.empty() && !b.page.empty());
    require(b.page.find("<script") == std::string::npos);
}

void checkKept(const tarm::KeptLeague& kept) {
    using tarm::fuzz::require;
    const std::string written = tarm::leagueFileBytes(kept);
    const tarm::KeptLeagueReading back = tarm::readLeagueFile(written);
    require(back.problem.empty() && back.kept.states == kept.states);
}

tarm::KeptLeague league(int own) {
    tarm::KeptLeague kept;
    kept.league = "FUZZ";
    kept.ownBoard = own;
    std::map<int, tarm::PublicKey> boards = tarm::fuzz::fuzzSenders();
    bool changed = false;
    tarm::applyHubRoster(kept, boards, changed);
    kept.states[own] = tarm::BoardState{own, 5, "Own Board", {{"OWN", "12-20-26", "100.00"}}};
    kept.states[own].signature.fill(1);
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using tarm::fuzz::require;
    static const AcceptEvery every;
    const tarm::ReceiverClock clock{20270103120000ULL, 20270104120000ULL};
    const std::string_view bytes = tarm::fuzz::bytesOf(data, size);
    const tarm::PacketReading r = tarm::readPacket(bytes, "FUZZ", tarm::fuzz::fuzzSenders(), every);
    if (r.refusal == tarm::PacketRefusal::none) {
        const tarm::Packet& p = r.packet;
        tarm::KeptLeague hub = league(1);
        const tarm::KeptLeague hubBefore = hub;
        const tarm::HubTaking t = tarm::hubTakes(hub, p, tarm::fuzz::fuzzSenders().at(p.from), clock, every);
        for (const auto& [b, s] : hubBefore.states)
            if (b != p.from) require(hub.states.count(b) && hub.states.at(b) == s);
        if (!t.refusal.empty()) require(hub.states == hubBefore.states);
        checkRanking(hub.states);
        checkKept(hub);

        tarm::KeptLeague member = league(2);
        const tarm::BoardState own = member.states.at(2);
        const tarm::MemberTaking m = tarm::memberTakes(member, p, 1, tarm::fuzz::fuzzSenders().at(1), clock, every);
        require(member.states.at(2) == own);
        for (const auto& [b, s] : member.states) require(s.number <= clock.latest || b == 2);
        if (!m.refusal.empty()) require(member.states.size() == league(2).states.size());
        checkRanking(member.states);
        checkKept(member);
    }
    const tarm::KeptLeagueReading kept = tarm::readLeagueFile(bytes);
    if (kept.problem.empty()) checkRanking(kept.kept.states);
    return 0;
}
