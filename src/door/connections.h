#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/game.h"
#include "door/door32.h"
#include "door/gap.h"
#include "door/generic_start.h"
#include "door/gt_power.h"
#include "door/local_start.h"
#include "door/pcboard.h"
#include "door/phoenix.h"
#include "door/rbbs.h"
#include "door/spitfire.h"
#include "door/wildcat.h"
#include "door/wwiv.h"

namespace tarm {

using StartPath = void (*)(Game&);

struct ConnectionSwitch {
    std::string_view text;
    StartPath start;
};

// Searched in this order; the first one found anywhere in the command line wins.
// "/WC3" stands before "/WC" because it contains it. "/DOOR32", the newest format, follows
// the older drop-file switches.
inline constexpr std::array<ConnectionSwitch, 13> connectionSwitches = {{
    {"/LOCAL", startLocal},
    {"/WC3", startWildcat3},
    {"/WC", startWildcat},
    {"/RBBS", startRbbs},
    {"/QBBS", startRbbs},
    {"/GTP", startGtPower},
    {"/GAP", startGap},
    {"/PHX", startPhoenix},
    {"/PCB", startPcboard},
    {"/WWIV", startWwiv},
    {"/SPIT", startSpitfire},
    {"/DOOR32", startDoor32},
    {"/GEN", startFromCommandLine},
}};

// The switch of an upper-cased command line, or nullptr when it has none.
const ConnectionSwitch* findSwitch(std::string_view commandLine);

}  // namespace tarm
