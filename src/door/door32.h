#pragma once
#include <string>
#include <vector>

#include "common/game.h"
#include "door/drop_fields.h"

namespace tarm {

// DOOR32.SYS, written by every current BBS: 1 comm type (0 the door's standard
// input/output, 1 serial, 2 telnet), 2 the comm or
// socket handle the BBS left open, 3 baud rate, 4 BBS name and version, 5 user record,
// 6 real name, 7 handle (alias), 8 security level, 9 minutes left, 10 emulation (1 or
// more: colour), 11 node. The player is the handle, or the real name when the handle
// is empty; the name is kept as written. Every comm type is a remote caller on COM1:;
// for 1 and 2 the line is the descriptor of line 2 (door32CommType, door32Handle).
DropFields parseDoor32(const std::vector<std::string>& lines);

// "/DOOR32".
void startDoor32(Game& g);

}  // namespace tarm
