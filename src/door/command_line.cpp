/*
 * Cuts fields out of text by 1-based position and refuses a bad command line.
 */
#include "door/command_line.h"

#include "door/set_up_refusal.h"
#include "terminal/output.h"

namespace tarm {

// "LOCKED 38400" from 8 gives "38400"; the position test keeps substr from throwing.
std::string textAt(std::string_view s, std::size_t position, std::size_t length) {
    if (position == 0 || position > s.size()) return {};
    return std::string(s.substr(position - 1, length));
}

void refuseCommandLine(Game& g) {
    refuseSetUp(g, Refusal{.message = "Bad command line, check game doc's!", .hint = std::string(helpHint)});
}

}  // namespace tarm
