#pragma once
#include "common/game.h"

namespace tarm {

// Refuses the set-up (status 2, the reason on the usual screens) when this process
// cannot write the door folder's board, bulletins or logs. A sysop's own game at the
// terminal (localPlay) is told there.
void checkFolderWritable(Game& g, bool localPlay);

// The same for the bulletins' extra copies of configuration lines 5 and 6, once the
// configuration is read.
void checkExtraCopiesWritable(Game& g);

}  // namespace tarm
