#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "common/game.h"
#include "platform/platform.h"

namespace tarm {

// Opens the caller's line at the caller's speed (or the locked one) unless the game is
// local or the line is open already, and puts the local screen where the line leaves
// it. A speed outside 300..115200 ends the program; a line that cannot be opened is
// trapped with the port hint.
void openCallerLine(Game& g);

// The door fields call the caller local: no port, or the speed text LOCAL.
bool fieldsSayLocal(const Game& g);

// The caller plays at the local keyboard and screen: the fields say local, and nothing
// put the caller on the door's standard input/output instead.
bool playsLocally(const Game& g);

// The speed a line runs at for a rate: the rate itself when the speed table has it,
// otherwise the next faster table speed (14400 runs at 19200), at most 115200.
int32_t lineSpeed(int32_t rate);

// The line a port mapping names: empty or unset is standard input/output, "telnet" the
// same with the door speaking telnet, "tcp:HOST:PORT" a connection, a path a serial
// device. Nothing for any other word.
std::optional<LineRequest> mappedLine(const std::optional<std::string>& mapping);

}  // namespace tarm
