#include "common/game.h"

namespace tarm {

}  // namespace tarm
