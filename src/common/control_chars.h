#pragma once
#include <string>
#include <string_view>

namespace tarm {

// Removes control characters (below 32, and 127) so a text from outside (a name, a
// hand-edited board line, what a socket says) can never carry escape sequences, bells
// or line breaks onto a screen, the scoreboard or the bulletins. Bytes 128 to 255 stay:
// in code page 437 they are letters and the board's own lines.
std::string stripControls(std::string_view text);

}  // namespace tarm
