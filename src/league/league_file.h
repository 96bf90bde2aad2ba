#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "league/board_state.h"
#include "league/roster.h"

namespace tarm {

// The league as this board keeps it (LEAGUE.DAT): the newest state of every board, its
// own among them, each checked once against its board's key when it came. Its own
// state's number is the board's counter: it only grows, and a --reset-scores does not
// touch it.
inline constexpr std::string_view leagueFileName = "LEAGUE.DAT";

// What this board knows of a board of the roster beside its state: the roster's entry
// (on the hub, as it last published it) and when its newest state came here
// (yyyymmddhhmmss; 0: never).
struct KnownBoard {
    RosterEntry entry;
    uint64_t came = 0;
};

struct KeptLeague {
    std::string league;
    int ownBoard = 0;
    LeagueStates states;
    uint64_t lastPacket = 0;   // the number in the name of the last packet written
    uint64_t rosterNumber = 0;  // a member: the newest hub packet taken; the hub: 0
    std::map<int, KnownBoard> roster;
};

std::string leagueFileBytes(const KeptLeague& kept);

// The file read back; a reason when it is not one this program wrote. A file of the
// shared-secret doors reads with its states unsigned and no roster.
struct KeptLeagueReading {
    KeptLeague kept;
    std::string problem;
};
KeptLeagueReading readLeagueFile(std::string_view bytes);

}  // namespace tarm
