#include "terminal/leave_game.h"

#include <algorithm>

#include "common/errors.h"
#include "common/numbers.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/status_line.h"

namespace tarm {

void leaveGame(Game& g, EndReason reason) {
    measureElapsed(g);
    sendBlankLine(g);
    g.term.lineText = "Tarmacade! online" + numberText(g.term.elapsedMinutes) + " min(s).";
    logLine(g);
    clearScreen(g);
    g.door.fileBase = "EXITTRUK.";
    g.door.fileName = g.door.fileBase + (g.term.colourMode ? "SCR" : "ASC");
    showFile(g);
    // Nobody could press a key when there is neither a caller nor a local keyboard.
    if (g.caller() || g.platform.console().keyboardPresent()) waitForKey(g);
    sendBlankLine(g);
    setColour(g, 11);
    std::string message = "Please wait, returning to ";
    int indent = 39 - static_cast<int>((message.size() + g.door.bbsName.size()) / 2);
    text(g, blanks(static_cast<std::size_t>(std::max(indent, 0))) + message);
    setColour(g, 15);
    line(g, g.door.bbsName);
    endProgram(g, reason);
}

void quitGame(Game& g) {
    g.door.ending = GameEnding::quit;
    leaveGame(g);
}

namespace {

[[noreturn]] void closeAndEnd(Game& g, EndReason reason) {
    closeCallerLine(g);
    throw ProgramEnd{.reason = reason};
}

}  // namespace

void endingPause(Game& g, double seconds) {
    // The caller reads the last words during the pause, not after it.
    sendGathered(g);
    g.platform.console().present();
    g.clock().sleep(seconds);
}

void endProgram(Game& g, EndReason reason) {
    endingPause(g, 2);
    closeAndEnd(g, reason);
}

void endForLostCaller(Game& g) {
    if (g.platform.console().keyboardPresent()) endProgram(g, EndReason::hungUp);
    closeAndEnd(g, EndReason::hungUp);
}

void endRefusedSetUp(Game& g) {
    // A refusal with nobody at a terminal has nothing on the line to let drain.
    if (g.platform.localScreenOnTerminal()) endProgram(g, EndReason::setUpRefused);
    closeAndEnd(g, EndReason::setUpRefused);
}

void closeCallerLine(Game& g) {
    sendGathered(g);
    if (CallerChannel* line = g.platform.channel()) line->close();
    g.door.portOpen = false;
}

}  // namespace tarm
