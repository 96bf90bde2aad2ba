#pragma once
#include <string>

#include "common/game.h"

namespace tarm {

void measureElapsed(Game& g);
void checkTimeLeft(Game& g);
void drawBottomLine(Game& g);
void drawStatusLine(Game& g);
void handleSysopKey(Game& g);
void logLine(Game& g);
// Tells the sysop's list of nodes where the caller is now (and who, and the minutes).
void tellWhereNow(Game& g, std::string where);
void publishNodeStatus(Game& g);

}  // namespace tarm
