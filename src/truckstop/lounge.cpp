// Placeholder until this subsystem is built.
#include "truckstop/lounge.h"
#include "terminal/leave_game.h"

namespace tarm {
void visitLounge(Game&) {}
}  // namespace tarm
