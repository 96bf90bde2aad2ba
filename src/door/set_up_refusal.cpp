#include "door/set_up_refusal.h"

#include "common/error_log.h"
#include "common/numbers.h"
#include "terminal/leave_game.h"
#include "terminal/output.h"
#include "terminal/status_line.h"

namespace tarm {

void refuseSetUp(Game& g, const Refusal& refusal) {
    if (refusal.bell) localPrint(g, g.door.bell);
    localPrintLine(g, refusal.message);
    appendErrorLog(g, shortDate(g.clock().dateText()) + " " + g.clock().timeText() + "  " + refusal.message);
    g.term.lineText = refusal.message;
    logLine(g);
    if (refusal.pauseSeconds > 0) pause(g, refusal.pauseSeconds);
    refuseSetUp(g);
}

}  // namespace tarm
