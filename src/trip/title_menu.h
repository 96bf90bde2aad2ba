#pragma once
#include "common/game.h"

namespace tarm {

// Title screen and menu; returns when the player chooses play.
void titleMenu(Game& g);
void showInstructions(Game& g);
void setupMenu(Game& g);

}  // namespace tarm
