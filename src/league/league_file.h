#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "league/board_state.h"

namespace tarm {

// The league as this board keeps it (LEAGUE.DAT): the newest state of every board, its
// own among them. Its own state's number is the board's counter: it only grows, and a
// --reset-scores does not touch it.
inline constexpr std::string_view leagueFileName = "LEAGUE.DAT";

struct KeptLeague {
    std::string league;
    int ownBoard = 0;
    LeagueStates states;
    uint64_t lastPacket = 0;  // the number in the name of the last packet written
};

std::string leagueFileBytes(const KeptLeague& kept);

// The file read back; a reason when it is not one this program wrote.
struct KeptLeagueReading {
    KeptLeague kept;
    std::string problem;
};
KeptLeagueReading readLeagueFile(std::string_view bytes);

}  // namespace tarm
