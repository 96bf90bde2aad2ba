#pragma once
#include "common/game.h"

namespace tarm {

void drawDashboard(Game& g);  // updateClock, then redrawDashboard
void redrawDashboard(Game& g);
void updateClock(Game& g);
void clearLowerScreen(Game& g);
void drawMonoDashboard(Game& g);

}  // namespace tarm
