// Placeholder until this subsystem is built.
#include "events/crashes.h"
#include "terminal/leave_game.h"

namespace tarm {
void crashTruck(Game& g) { leaveGame(g); }
void reportCrash(Game& g) { leaveGame(g); }
void loseTruck(Game& g) { leaveGame(g); }
}  // namespace tarm
