// Placeholder until this subsystem is built.
#include "events/police.h"
#include "terminal/leave_game.h"

namespace tarm {
void testRadarTrap(Game&) {}
void stopForPolice(Game&) {}
void repossessTruck(Game& g) { leaveGame(g); }
}  // namespace tarm
