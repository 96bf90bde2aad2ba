// Placeholder until this subsystem is built.
#include "trip/routes.h"
#include "terminal/leave_game.h"

namespace tarm {
void readRouteTable(Game&) {}
}  // namespace tarm
