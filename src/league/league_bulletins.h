#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "league/league_table.h"

namespace tarm {

inline constexpr std::string_view leaguePlainName = "LEAGUE.ASC", leagueColourName = "LEAGUE.SCR",
                                  leaguePageName = "LEAGUE.HTM";

// The league's bulletins: the board's truck with the league's top ten on its trailer,
// each place with its driver, board and profit. The board's name is cut to 10
// characters there; --scores --league shows it whole.
struct LeagueBulletins {
    std::string plain, colour, page;
};
LeagueBulletins leagueBulletins(const std::vector<LeaguePlace>& places, std::string_view league);

// The rest of a place's line after the name and the bar: a blank, the board's name in
// 10, a blank, "$" and the profit in 7 (20 characters for a profit that fits).
std::string leagueRest(const LeaguePlace& place);

}  // namespace tarm
