#pragma once
#include <string>
#include <string_view>

#include "platform/channel.h"
#include "platform/telnet_filter.h"

namespace tarm {

// The bytes the caller's line sends for the game's bytes, the same on every line and
// system: the probe's erase (left from measuring the terminal, emptied here) rides with
// the first of them, so they go as one packet; a UTF-8 caller gets each CP437 character
// as UTF-8; telnet (when the line has it) then escapes what goes out. No system calls.
std::string lineBytes(std::string_view gameBytes, Charset charset, TelnetFilter* telnet, std::string& probeLeft);

}  // namespace tarm
