// Placeholder until this subsystem is built.
#include "truckstop/truck_stop.h"
#include "terminal/leave_game.h"

namespace tarm {
void offerTruckStop(Game&) {}
void visitTruckStop(Game&) {}
}  // namespace tarm
