#include "door/set_up_refusal.h"

#include "common/error_log.h"
#include "common/numbers.h"
#include "terminal/leave_game.h"
#include "terminal/output.h"
#include "terminal/status_line.h"

namespace tarm {

void refuseSetUp(Game& g, const Refusal& refusal) {
    g.door.ending = GameEnding::refused;
    const bool atTerminal = g.platform.localScreenOnTerminal();
    if (refusal.bell) localPrint(g, g.door.bell);
    localPrintLine(g, refusal.message);
    if (!refusal.hint.empty()) localPrintLine(g, refusal.hint);
    if (!atTerminal) {
        g.platform.tellWithoutScreen(refusal.message);
        if (!refusal.hint.empty()) g.platform.tellWithoutScreen(refusal.hint);
    }
    try {
        if (!g.door.leavesFolderAlone)
            appendErrorLog(g, shortDate(g.clock().dateText()) + " " + g.clock().timeText() + "  " + refusal.message);
    } catch (const ErrorLogFailed&) {
        // A folder we may not write still gets its refusal told, and its status.
    }
    g.term.lineText = refusal.message;
    logLine(g);
    // Only a sysop at the screen reads it there; a BBS waits for its node back.
    if (atTerminal && refusal.pauseSeconds > 0) endingPause(g, refusal.pauseSeconds);
    if (atTerminal && refusal.goodbyeAtTerminal) leaveGame(g, EndReason::setUpRefused);
    endRefusedSetUp(g);
}

}  // namespace tarm
