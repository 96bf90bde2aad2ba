// Placeholder until this subsystem is built.
#include "trip/settlement.h"
#include "terminal/leave_game.h"

namespace tarm {
void deliverLoad(Game& g) { leaveGame(g); }
void badTrip(Game& g) { leaveGame(g); }
}  // namespace tarm
