#pragma once
#include <string_view>

#include "common/game.h"
#include "door/drop_fields.h"

namespace tarm {

// PCBoard's PCBOARD.SYS, a fixed-position record, read as plain bytes to the
// file's physical end: the binary minutes field may hold byte 26. The speed is the 5
// bytes at 14 (the connect speed, or Local, follows at 19). fileName names
// the file in the refusal of a short one.
DropFields parsePcboard(std::string_view bytes, std::string_view fileName);

// "/PCB".
void startPcboard(Game& g);

}  // namespace tarm
