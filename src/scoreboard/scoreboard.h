#pragma once
#include "common/game.h"

namespace tarm {

void loadScoreboard(Game& g);
void sortScoreboard(Game& g);
void recordScore(Game& g);

}  // namespace tarm
