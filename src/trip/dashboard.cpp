// Placeholder until this subsystem is built.
#include "trip/dashboard.h"
#include "terminal/leave_game.h"

namespace tarm {
void drawDashboard(Game&) {}
void redrawDashboard(Game&) {}
void updateClock(Game&) {}
void clearLowerScreen(Game&) {}
void drawMonoDashboard(Game&) {}
}  // namespace tarm
