#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <map>

#include "league/league_keys.h"

namespace tarm {

// The sysop's league file in the door folder: one "key = value" a line; a line whose
// first character that is not a blank is '#' is a comment.
inline constexpr std::string_view leagueConfigName = "LEAGUE.CFG";

struct LeagueConfig {
    std::string league;   // 1-16 letters and digits
    int board = 0;        // 1-9999
    std::string name;     // the board's name beside its drivers, code page 437
    int hub = 0;          // the hub's board number; on the hub its own
    std::string inbound;  // the mailer's secure inbound
    struct Send {
        int board;
        std::string path;
    };
    std::vector<Send> sends;  // a member: the hub alone; the hub: each member
    // The public keys of the boards this one takes packets from: a member's names its
    // hub's; the hub's one for each member, beside its send line.
    std::map<int, PublicKey> keys;
    bool isHub() const { return board == hub; }
};

// The file read, or the problem in one line that names the line at fault (or the key
// that is missing). A problem never repeats what was typed before an '='.
struct LeagueConfigReading {
    LeagueConfig config;
    std::string problem;
};
LeagueConfigReading parseLeagueConfig(const std::vector<std::string>& lines);

// The commented example --init leaves beside the game (LEAGUE.CFG.example): a member's
// file that reads as it stands, with the hub's lines beside it.
std::string exampleLeagueConfig();

}  // namespace tarm
