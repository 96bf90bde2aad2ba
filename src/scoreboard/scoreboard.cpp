// Placeholder until this subsystem is built.
#include "scoreboard/scoreboard.h"
#include "terminal/leave_game.h"

namespace tarm {
void loadScoreboard(Game&) {}
void sortScoreboard(Game&) {}
void recordScore(Game&) {}
}  // namespace tarm
