#include "common/game.h"

namespace tarm {

void pause(Game& g, double seconds) {
    g.platform.console().present();
    g.clock().sleep(seconds);
}

}  // namespace tarm
