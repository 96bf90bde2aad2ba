// Placeholder until this subsystem is built.
#include "trip/driving_loop.h"
#include "terminal/leave_game.h"

namespace tarm {
void driveTrip(Game& g) { leaveGame(g); }
void checkSameSpeed(Game&) {}
}  // namespace tarm
