#pragma once
#include <string>

#include "common/game.h"
#include "league/league_config.h"

namespace tarm {

// A league file or folder the run cannot work with: --league ends with exit status 2
// and this reason, having written nothing.
struct LeagueSetUpError {
    std::string reason;
};

// LEAGUE.CFG of the current folder, read and checked; LeagueSetUpError when it is
// missing or wrong.
LeagueConfig readLeagueConfigFile();

// One run of --league in the door folder, under the league's lock: this board's new
// state when its top ten changed, every packet of the inbound checked and merged (a
// refused one moved to the folder "bad" with a line in the error log), what must be
// sent written into the send folders, LEAGUE.DAT and the league's bulletins rewritten,
// and only then the packets taken removed from the inbound. Returns the line for the
// sysop: packets taken, set aside and sent. Needs the board's LEAGUE.KEY.
std::string runLeague(Game& g);

// --league-key: makes this board's key pair, the private key into LEAGUE.KEY (made for
// the door's user alone, never replaced), and returns the public key as one line; with
// showOnly, the public key of the LEAGUE.KEY there. LeagueSetUpError when it cannot.
std::string makeLeagueKey(bool showOnly);

// --league-boards: the roster as this board knows it, one line a board, 80 columns.
std::string leagueBoardsText(Game& g);

// The league's top ten for a shell: place, driver, board, date, profit, in UTF-8.
std::string leagueScoresText(Game& g);

}  // namespace tarm
