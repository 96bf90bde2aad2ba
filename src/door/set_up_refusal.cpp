#include "door/set_up_refusal.h"

#include "common/error_log.h"
#include "common/numbers.h"
#include "common/tables.h"
#include "door/command_line.h"
#include "terminal/leave_game.h"
#include "terminal/output.h"
#include "terminal/status_line.h"

namespace tarm {

namespace {

// Long enough to read two lines; a BBS redraws its menu the moment the door ends.
constexpr double callerReadsRefusal = 3;

// The refusal's words on the caller's line, when it is open, in the caller's line ends.
void tellCaller(Game& g, const Refusal& refusal) {
    if (!g.caller()) return;
    sendToCaller(g, std::string(crlf) + refusal.message + std::string(crlf));
    if (!refusal.hint.empty()) sendToCaller(g, refusal.hint + std::string(crlf));
}

}  // namespace

void refuseSetUp(Game& g, const Refusal& refusal) {
    // What was found wrong while looking for the caller of a missing configuration file
    // is not what the sysop must mend first.
    if (g.door.refusalDue && refusal.message != *g.door.refusalDue) refuseAsDue(g);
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
            appendDatedErrorLog(g, refusal.message);
    } catch (const ErrorLogFailed&) {
        // A folder we may not write still gets its refusal told, and its status.
    }
    g.term.lineText = refusal.message;
    logLine(g);
    tellCaller(g, refusal);
    // A caller on the line, or on standard I/O a BBS handed over (which may copy
    // standard error to its caller), gets the time to read it before the BBS takes over.
    if (!atTerminal && (g.caller() || g.platform.standardInputIsPipeOrSocket()))
        endingPause(g, callerReadsRefusal);
    // Only a sysop at the screen reads it there; a BBS waits for its node back.
    if (atTerminal && refusal.pauseSeconds > 0) endingPause(g, refusal.pauseSeconds);
    if (atTerminal && refusal.goodbyeAtTerminal) leaveGame(g, EndReason::setUpRefused);
    endRefusedSetUp(g);
}

void refuseAsDue(Game& g) {
    refuseSetUp(g, Refusal{.message = g.door.refusalDue.value_or(""), .hint = std::string(helpHint)});
}

}  // namespace tarm
