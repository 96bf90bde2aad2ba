#include "door/command_line.h"

#include "terminal/leave_game.h"
#include "terminal/output.h"

namespace tarm {

std::string textAt(std::string_view s, std::size_t position, std::size_t length) {
    if (position == 0 || position > s.size()) return {};
    return std::string(s.substr(position - 1, length));
}

void refuseCommandLine(Game& g) {
    localPrintLine(g, "Bad command line, check game doc's!");
    refuseSetUp(g);
}

}  // namespace tarm
