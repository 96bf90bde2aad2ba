#include "door/error_trap.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "common/files.h"
#include "common/numbers.h"
#include "common/error_log.h"
#include "common/places.h"
#include "door/play_log.h"
#include "terminal/leave_game.h"
#include "terminal/output.h"
#include "terminal/status_line.h"

namespace tarm {

namespace {

void closeQuietly(Game& g) {
    try {
        closeCallerLine(g);
    } catch (const GameError&) {
    }
}

// Nothing that fails while the trap runs is trapped again: the program just ends.
[[noreturn]] void endAfterFailure(Game& g) {
    closeQuietly(g);
    throw ProgramEnd{.reason = EndReason::trapped};
}

}  // namespace

void trapError(Game& g, const GameError& e) {
    g.door.ending = GameEnding::failed;
    const std::string logText = errorLogLine(g, e);
    if (!g.door.leavesFolderAlone) appendErrorLog(g, errorLogEntry(g, e));
    // A set-up fault under inetd, systemd or socat has no screen to be read on: the
    // sysop finds it where those keep a program's standard error.
    if (!g.door.portOpen && !g.platform.localScreenOnTerminal())
        g.platform.tellWithoutScreen(boundedLine(errorLogEntry(g, e), errorLogLineLimit));
    try {
        std::string message = e.number == err::fileNotFound ? g.door.fileName + " not found" : logText;
        message += placeHint(g, g.errorPlace);
        localPrintLine(g, message);
        g.term.lineText = message;
        logLine(g);
    } catch (const GameError&) {
    }
    endAfterFailure(g);
}

namespace {

int runUnderTrap(Game& g, const std::function<void()>& body) {
    try {
        try {
            body();
        } catch (const GameError& e) {
            trapError(g, e);
        } catch (const std::bad_alloc&) {
            trapError(g, GameError{err::outOfMemory, "out of memory"});
        } catch (const std::exception& e) {
            trapError(g, GameError{err::illegalCall, e.what()});
        }
    } catch (const ErrorLogFailed&) {
        closeQuietly(g);
        return exitTrapped;
    } catch (const ProgramEnd& end) {
        // A hang-up is an ordinary ending however it comes (a dropped line, a closed
        // terminal, the BBS's signal), logged as one whichever way the BBS tells it.
        if (end.reason == EndReason::hungUp) g.door.ending = GameEnding::hungUp;
        return end.status();
    }
    return exitGameOver;
}

}  // namespace

int runProgram(Game& g, const std::function<void()>& body) {
    const int status = runUnderTrap(g, body);
    appendPlayLog(g, status);
    return status;
}

}  // namespace tarm
