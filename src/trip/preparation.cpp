// Placeholder until this subsystem is built.
#include "trip/preparation.h"
#include "terminal/leave_game.h"

namespace tarm {
void prepareTrip(Game& g) { leaveGame(g); }
}  // namespace tarm
