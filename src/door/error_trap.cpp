#include "door/error_trap.h"

#include <csignal>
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
    throw ProgramEnd{exitTrapped};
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
        return end.status;
    }
    return 0;
}

}  // namespace

int runProgram(Game& g, const std::function<void()>& body) {
    int status = runUnderTrap(g, body);
    // A hang-up is an ordinary ending however it comes (a dropped line, a closed
    // terminal, the BBS's SIGHUP): one status for it, whichever way the BBS tells it.
    if (status == 128 + SIGHUP) {
        g.door.ending = GameEnding::hungUp;
        status = exitGameOver;
    }
    // A negative status is no game's: a test that stopped the body on purpose.
    if (status >= 0) appendPlayLog(g, status);
    return status;
}

}  // namespace tarm
