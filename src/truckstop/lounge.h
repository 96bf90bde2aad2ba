#pragma once
#include "common/game.h"

namespace tarm {

void visitLounge(Game& g);

}  // namespace tarm
