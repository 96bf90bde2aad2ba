// Placeholder until this subsystem is built.
#include "scoreboard/bulletins.h"
#include "terminal/leave_game.h"

namespace tarm {
void writeBulletins(Game&) {}
void writeColourBulletin(Game&, const std::string&) {}
}  // namespace tarm
