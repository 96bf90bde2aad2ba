#pragma once
#include <string_view>

namespace tarm {

// The league example's text as data/LEAGUE.CFG.example holds it (LF lines), built into
// the program from that file.
std::string_view leagueExampleText();

}  // namespace tarm
