#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/game.h"
#include "door/generic_start.h"
#include "door/local_start.h"

namespace tarm {

using StartPath = void (*)(Game&);

struct ConnectionSwitch {
    std::string_view text;
    StartPath start;  // nullptr: that BBS's drop-file reader is not in this build
};

// Searched in this order; the first one found anywhere in the command line wins.
// "/WC3" stands before "/WC" because it contains it.
inline constexpr std::array<ConnectionSwitch, 12> connectionSwitches = {{
    {"/LOCAL", startLocal},
    {"/WC3", nullptr},
    {"/WC", nullptr},
    {"/RBBS", nullptr},
    {"/QBBS", nullptr},
    {"/GTP", nullptr},
    {"/GAP", nullptr},
    {"/PHX", nullptr},
    {"/PCB", nullptr},
    {"/WWIV", nullptr},
    {"/SPIT", nullptr},
    {"/GEN", startFromCommandLine},
}};

// The switch of an upper-cased command line, or nullptr when it has none.
const ConnectionSwitch* findSwitch(std::string_view commandLine);

}  // namespace tarm
