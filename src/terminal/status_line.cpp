#include "terminal/status_line.h"

#include <cmath>
#include <cstdlib>

#include "common/numbers.h"
#include "common/retry.h"
#include "common/places.h"
#include "common/tables.h"
#include "terminal/chat.h"
#include "terminal/input.h"
#include "terminal/leave_game.h"
#include "terminal/output.h"

namespace tarm {

namespace {

// Names the shell F5 runs; unset, F5 runs nothing.
constexpr std::string_view shellVariable = "TARMADE_SHELL";

std::string sysopShell(Game& g) { return g.platform.environmentValue(shellVariable).value_or(""); }
// F5 opens a shell only where this start-up allows one and the sysop named it.
bool shellEnabled(Game& g) { return g.door.sysopShell && !sysopShell(g).empty(); }

void makeMinutesText(Game& g) {
    g.term.minutesText = fitWidth(numberTextBare(g.term.minutesRemaining) + "   ", 4);
}

// Why F5 did nothing, on row 25 until it is next drawn; the wait goes on.
void refuseShell(Game& g, const std::string& why) {
    int row = g.screen().row(), col = g.screen().col();
    localLocate(g, 25, 1);
    localColour(g, 15, 4);
    localPrint(g, fitWidth(" " + why, 79));
    localColour(g, 11, 0);
    localLocate(g, row, col);
    g.term.localKey.clear();
}

// The shell is the sysop's to turn on: a door run by mistake on the caller's own
// terminal must not hand every caller a shell. Nor does a drop file's local caller get
// one: a BBS may call local whoever sits at the terminal it hands the door.
void runSysopShell(Game& g) {
    if (!g.door.sysopShell) {
        refuseShell(g, "No shell here: F5 works in /LOCAL play and beside a caller on a port or socket");
        return;
    }
    if (!g.platform.console().keyFromShellSeat()) {
        refuseShell(g, "No shell from a watching view: F5 works at the node's own terminal");
        return;
    }
    const std::string shell = sysopShell(g);
    if (shell.empty()) {
        refuseShell(g, "Shell not enabled: start the door with " + std::string(shellVariable) + "=/bin/bash to use F5");
        return;
    }
    // Like a chat, the shell takes the screen from the question, which is shown again
    // after it as it stood, not the shell's own two words.
    std::vector<ShownPiece> question = g.term.openLine;
    sendBlankLine(g);
    text(g, "Please wait...");
    sendGathered(g);
    g.platform.console().runShell(shell);
    line(g, "Ok!");
    g.term.openLine = std::move(question);
    g.term.chatHappened = -1;
    g.term.localKey.clear();
}

}  // namespace

void measureElapsed(Game& g) {
    double t = g.clock().secondsSinceMidnight();
    g.term.elapsedMinutes = std::floor(static_cast<float>((t - g.term.startTimer) / 60.0));
    if (g.term.elapsedMinutes < 0) {
        // The clock passed midnight: count again from now.
        g.term.elapsedMinutes = 1;
        g.term.startTimer = static_cast<float>(std::floor(t));
    }
}

void checkTimeLeft(Game& g) {
    measureElapsed(g);
    g.term.minutesRemaining = roundToInt16(g.door.minutesLeft - g.term.elapsedMinutes);
    int16_t left = g.term.minutesRemaining;
    if (left < 1) {
        sendBlankLine(g);
        setColour(g, 15);
        line(g, "Sorry...  You've run out of TIME!");
        pause(g, 3);
        g.door.ending = GameEnding::outOfTime;
        leaveGame(g);
    }
    if (left <= 5 && static_cast<float>(left) != g.term.lastWarnedMinutes) {
        g.term.lastWarnedMinutes = left;
        setColour(g, 14);
        text(g, "You have only");
        setColour(g, 17);
        text(g, numberText(left));
        setColour(g, 14);
        line(g, " min's left this game.");
        pause(g, 1);
    }
}

void drawBottomLine(Game& g) {
    localLocate(g, 25, 1);
    localColour(g, 14, 9);
    makeMinutesText(g);
    if (g.term.bottomLineMode != 0)
        localPrint(g, std::string(" F1 = Prompt line toggle   ") + (shellEnabled(g) ? "F5 = Shell    " : "F5 = Shell off") +
                          "   F9 = Chat Toggle  Mins left:" + g.term.minutesText);
    else
        drawStatusLine(g);
    localColour(g, 11, 0);
    localLocate(g, 1, 1);
    g.term.localRow = 1;
    publishNodeStatus(g);
}

void tellWhereNow(Game& g, std::string where) {
    g.term.whereNow = std::move(where);
    publishNodeStatus(g);
}

namespace {

// The caller's terminal as the line found it; the local screen follows its own terminal.
std::string charsetText(Game& g) {
    CallerChannel* ch = g.caller();
    return ch ? std::string(charsetName(ch->charset())) : "-";
}

}  // namespace

void publishNodeStatus(Game& g) {
    const DoorState& d = g.door;
    std::string speed = g.term.remoteMode ? (d.lockedBaud != 0 ? numberTextBare(d.lockedBaud) : d.baudText) : "LOCAL";
    // The node's number comes from its socket's name, as the sysop's tools take it.
    // Short headings and entries: the list of every node fits an 80-column terminal.
    g.platform.publishNodeStatus({{"Player", d.playerName},
                                  {"Speed", speed},
                                  {"Left", numberTextBare(g.term.minutesRemaining)},
                                  {"Where", g.term.whereNow},
                                  {"Charset", charsetText(g)}});
}

void drawStatusLine(Game& g) {
    const DoorState& d = g.door;
    std::string s = d.multiNode ? "Tarmacade! N" + d.nodeText : "Tarmacade! ";
    s += std::string(barSeparator);
    s += fitWidth(d.playerName + blanks(16), 20);
    s += std::string(barSeparator);
    if (g.term.remoteMode) s += d.comPortName + (d.lockedBaud != 0 ? numberText(d.lockedBaud) : d.baudText);
    else s += "LOCAL";
    s += std::string(barSeparator);
    s += g.clock().timeText().substr(0, 5);
    s += std::string(barSeparator);
    makeMinutesText(g);
    s += g.term.minutesText;
    s += std::string(barSeparator);
    s += d.logFlag ? " LOG=" + d.logDevice : " LOG=OFF ";
    s += blanks(15);
    // Column 80 stays untouched, so row 25 never scrolls.
    localLocate(g, 25, 1);
    localColour(g, 14, 9);
    localPrint(g, fitWidth(s, 79));
}

void handleSysopKey(Game& g) {
    TerminalState& t = g.term;
    if (t.localKey.size() != 2) return;
    switch (static_cast<uint8_t>(t.localKey[1])) {
    case 59: {  // F1
        t.bottomLineMode = std::fabs(t.bottomLineMode - 1);
        int row = g.screen().row(), col = g.screen().col();
        drawBottomLine(g);
        localLocate(g, row, col);
        t.localKey.clear();
        break;
    }
    case 63:  // F5
        runSysopShell(g);
        break;
    case 67:  // F9
        withRetry(g, place::chatEntry, [&] { sysopChat(g); });
        t.chatHappened = -1;
        pause(g, 1);
        t.modemChar.clear();
        t.localKey.clear();
        break;
    default: break;
    }
}

void logLine(Game& g) {
    if (!g.door.logFlag) return;
    ErrorPlace here{g, place::output};
    g.platform.logSink().printLine(g.door.logDevice, g.term.lineText);
}

}  // namespace tarm
