// Placeholder until this subsystem is built.
#include "events/milestones.h"
#include "terminal/leave_game.h"

namespace tarm {
void passStop(Game&) {}
}  // namespace tarm
