#pragma once
#include "common/game.h"

namespace tarm {

// Title screen and menu; returns when the player chooses play.
void titleMenu(Game& g);
void showInstructions(Game& g);
void setupMenu(Game& g);

// The trip values the title screen resets every time it is shown.
void resetTripForTitle(TripState& t);

}  // namespace tarm
