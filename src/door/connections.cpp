/*
 * Matches by case-sensitive substring search, so a lower-case switch yields nullptr.
 */
#include "door/connections.h"

namespace tarm {

const ConnectionSwitch* findSwitch(std::string_view commandLine) {
    for (const ConnectionSwitch& sw : connectionSwitches)
        if (commandLine.find(sw.text) != std::string_view::npos) return &sw;
    return nullptr;
}

}  // namespace tarm
