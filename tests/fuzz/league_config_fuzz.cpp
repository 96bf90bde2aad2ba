// libFuzzer target: the LEAGUE.CFG reader. A file it takes has every key in range; a
// problem always names LEAGUE.CFG and never holds the secret.
#include "fuzz_checks.h"
#include "league/league_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using tarm::fuzz::require;
    const tarm::LeagueConfigReading r = tarm::parseLeagueConfig(tarm::fuzz::checkedLines(tarm::fuzz::bytesOf(data, size)));
    if (!r.problem.empty()) {
        require(r.problem.rfind("LEAGUE.CFG", 0) == 0);
        require(r.config.secret.empty() || r.problem.find(r.config.secret) == std::string::npos);
        return 0;
    }
    const tarm::LeagueConfig& c = r.config;
    require(!c.league.empty() && c.league.size() <= 16);
    require(c.board >= 1 && c.board <= 9999 && c.hub >= 1 && c.hub <= 9999);
    require(c.secret.size() >= 16 && !c.inbound.empty() && !c.sends.empty());
    for (const auto& s : c.sends) require(s.board != c.board && !s.path.empty());
    if (c.board != c.hub) require(c.sends.size() == 1 && c.sends[0].board == c.hub);
    return 0;
}
