// Placeholder until this subsystem is built.
#include "events/roadside.h"
#include "terminal/leave_game.h"

namespace tarm {
void roadsideEncounter(Game&) {}
void roadsideOutcome(Game&) {}
}  // namespace tarm
