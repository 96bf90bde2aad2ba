#pragma once
#include "common/game.h"

namespace tarm {

void measureElapsed(Game& g);
void checkTimeLeft(Game& g);
void drawBottomLine(Game& g);
void drawStatusLine(Game& g);
void handleSysopKey(Game& g);
void logLine(Game& g);

}  // namespace tarm
