// Placeholder until this subsystem is built.
#include "events/breakdowns.h"
#include "terminal/leave_game.h"

namespace tarm {
void runOutOfFuel(Game&, float) {}
void callRoadService(Game&) {}
void warmOranges(Game&) {}
void blowTire(Game&) {}
}  // namespace tarm
