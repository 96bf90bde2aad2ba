#include "common/game.h"

namespace tarm {

void sendGathered(Game& g) {
    std::string& out = g.term.callerOutput;
    if (out.empty()) return;
    // Cleared first: a write that fails must not leave the bytes to be sent twice.
    const std::string bytes = std::move(out);
    out.clear();
    if (CallerChannel* ch = g.caller()) ch->write(bytes);
}

void idle(Game& g, double seconds) {
    sendGathered(g);
    g.platform.idle(seconds);
}

}  // namespace tarm
