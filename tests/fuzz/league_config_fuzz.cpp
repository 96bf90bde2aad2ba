// libFuzzer target: the LEAGUE.CFG reader. A file it takes has every key in range; a
// problem always names LEAGUE.CFG and repeats nothing that was typed: it is made of the
// reader's own words and numbers, so it holds no byte outside printable ASCII.
#include "fuzz_checks.h"
#include "league/league_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using tarm::fuzz::require;
    const tarm::LeagueConfigReading r = tarm::parseLeagueConfig(tarm::fuzz::checkedLines(tarm::fuzz::bytesOf(data, size)));
    if (!r.problem.empty()) {
        require(r.problem.rfind("LEAGUE.CFG", 0) == 0 && r.problem.size() < 400);
        for (char c : r.problem) require(c >= 32 && c < 127);
        return 0;
    }
    const tarm::LeagueConfig& c = r.config;
    require(!c.league.empty() && c.league.size() <= 16);
    require(c.board >= 1 && c.board <= 9999 && c.hub >= 1 && c.hub <= 9999);
    require(!c.inbound.empty() && !c.sends.empty() && c.keys.size() == c.sends.size());
    for (const auto& s : c.sends) require(s.board != c.board && !s.path.empty() && c.keys.count(s.board) == 1);
    if (c.board != c.hub) require(c.sends.size() == 1 && c.sends[0].board == c.hub);
    return 0;
}
