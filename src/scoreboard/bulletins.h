#pragma once
#include <string>

#include "common/game.h"

namespace tarm {

void writeBulletins(Game& g);
void writeColourBulletin(Game& g, const std::string& path);

}  // namespace tarm
