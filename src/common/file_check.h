#pragma once
#include "common/game.h"

namespace tarm {

// door.fileMissing / door.fileExists for door.fileName.
void fileCheck(Game& g);

}  // namespace tarm
