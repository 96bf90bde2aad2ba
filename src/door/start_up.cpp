#include "door/start_up.h"

#include <algorithm>

#include "common/errors.h"
#include "common/file_check.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/places.h"
#include "common/tables.h"
#include "door/command_line.h"
#include "door/connections.h"
#include "door/folder_check.h"
#include "door/serial_port.h"
#include "scoreboard/scoreboard.h"
#include "door/set_up_refusal.h"
#include "scoreboard/score_lines.h"
#include "terminal/input.h"
#include "terminal/leave_game.h"
#include "terminal/output.h"
#include "terminal/status_line.h"
#include "trip/driving_loop.h"
#include "trip/preparation.h"
#include "trip/title_menu.h"

namespace tarm {

namespace {

// A caller needs this many minutes after the one-minute reserve.
constexpr int16_t fewestMinutes = 8;

void giveStartValues(Game& g) {
    g.term.startTimer = wholePart(static_cast<float>(g.clock().secondsSinceMidnight()));
    g.trip.clearToRow = 22;
    g.trip.pocketMoney = 325;
    g.door.comPortName = "COM1:";
    g.door.minutesLeft = 45;
    g.door.bbsName = "DOS";
    g.trip.dashboardFresh = -1;
    g.door.bell = std::string(bell);
    g.term.localErase = std::string(localErase);
    g.term.remoteMode = 0;
    g.term.colourMode = 0;
    g.term.inputText = upperCase(g.door.commandLine);
}

void nameNodeFiles(Game& g) {
    DoorState& d = g.door;
    const std::string& commandLine = g.term.inputText;
    // Up to two digits after "NODE" and any blanks: NODE12, NODE 3 and NODE 12 all name
    // their node.
    std::size_t node = commandLine.find("NODE");
    d.nodeNumber = 0;
    if (node != std::string::npos) {
        std::size_t digits = commandLine.find_first_not_of(' ', node + 4);
        if (digits != std::string::npos) d.nodeNumber = roundToInt16(readNumber(commandLine.substr(digits, 2)));
    }
    if (d.nodeNumber != 0) {
        d.multiNode = -1;
        d.nodeText = numberTextBare(d.nodeNumber);
        d.fileBase = "TARMAD" + d.nodeText;
    } else {
        d.fileBase = "TARMADE";
    }
    d.configName = d.fileBase + ".CFG";
    d.errorLogName = d.fileBase + ".ERR";
    d.fileName = d.configName;
}

bool readsDropFile(const ConnectionSwitch& sw) { return sw.start != startLocal && sw.start != startFromCommandLine; }

// A drop file that calls its caller local while standard input is a pipe or a socket:
// only a BBS hands a door those, so whoever plays there is a caller, never the sysop.
void placeLocalCaller(Game& g, const ConnectionSwitch& sw) {
    if (readsDropFile(sw) && fieldsSayLocal(g) && g.platform.standardInputIsPipeOrSocket()) g.door.callerOnStandardIo = true;
    if (g.door.callerOnStandardIo && g.term.remoteMode == 0) {
        g.term.remoteMode = 1;
        g.door.comPortName = "COM1:";
    }
}

// A BBS that numbers a node per connection (ENiGMA½, WWIV 5) may start node 3 in a
// folder made for two. With the node's drop file on the command line nothing of
// TARMADE.CFG is another node's, so it serves this node, which keeps its own error log
// and screen.
void takeFolderConfiguration(Game& g) {
    DoorState& d = g.door;
    if (d.nodeNumber == 0 || !d.dropFileOption || !testFileExists(folderConfigName)) return;
    d.configName = d.fileName = std::string(folderConfigName);
    fileCheck(g);
}

// A node refused for its missing configuration file: into the folder's own error log
// when this is a door folder (a BBS may drop standard error), and to the caller too
// when the drop file on the command line names the line.
[[noreturn]] void refuseMissingConfiguration(Game& g, const ConnectionSwitch* sw) {
    DoorState& d = g.door;
    // Only the sysop's own game is sure to be at a terminal; a BBS may have given
    // the caller standard input/output, which must not see the local screen.
    if (sw && sw->start == startLocal) g.platform.chooseLocalScreen(LocalScreen::terminal);
    if (testFileExists(folderConfigName) || testFileExists(boardFileName)) {
        d.errorLogName = std::string(folderErrorLogName);
    } else {
        // No door folder (a sysop trying the program anywhere): nothing is written there.
        d.leavesFolderAlone = true;
    }
    // The exit screen clears at once; give the sysop time to read why. A line the
    // door does not know yet gets no exit screen at all, nor a folder without it.
    const bool exitScreen = testFileExists("EXITTRUK.ASC") != 0;
    const Refusal missing{.message = "NO " + d.fileName + " found!",
                          .pauseSeconds = 3,
                          .hint = std::string(helpHint),
                          .goodbyeAtTerminal = exitScreen};
    if (sw && readsDropFile(*sw) && d.dropFileOption && testFileExists(*d.dropFileOption)) {
        d.refusalDue = missing.message;
        try {
            sw->start(g);
            placeLocalCaller(g, *sw);
            // The line opened, the refusal is told there (openCallerLine ends with it).
            if (!playsLocally(g)) openCallerLine(g);
        } catch (const GameError&) {
            // A drop file or a line that fails is not what the sysop must mend first.
        }
        d.refusalDue.reset();
    }
    refuseSetUp(g, missing);
}

}  // namespace

void checkMinutes(Game& g) {
    g.door.minutesLeft = static_cast<int16_t>(std::max(g.door.minutesLeft - 1, -32768));
    if (g.door.minutesLeft >= fewestMinutes) return;
    // Without a line open the message and the leaving sequence go to the local screen
    // only (instead of a carrier check that finds no line and reports it lost).
    if (g.platform.channel() == nullptr) g.term.remoteMode = 0;
    // With no screen and no line, nobody would read it: standard error says it then.
    if (!g.caller() && !g.platform.localScreenOnTerminal())
        g.platform.tellWithoutScreen("Sorry... not enough time to Play!");
    sendBlankLine(g);
    line(g, "Sorry... not enough time to Play!");
    pause(g, 3);
    g.door.ending = GameEnding::turnedAway;
    leaveGame(g);
}

// The error trap is in force already: main runs this under runProgram.
void startUp(Game& g) {
    ErrorPlace here{g, place::startUp};
    giveStartValues(g);
    nameNodeFiles(g);

    const ConnectionSwitch* sw = findSwitch(g.term.inputText);
    fileCheck(g);
    if (g.door.fileMissing) takeFolderConfiguration(g);
    if (g.door.fileMissing) refuseMissingConfiguration(g, sw);

    if (sw == nullptr) refuseCommandLine(g);
    checkFolderWritable(g, sw->start == startLocal);
    sw->start(g);
    placeLocalCaller(g, *sw);
    // A local caller plays at the sysop's terminal; a remote one gets the local screen
    // decided with the line.
    if (playsLocally(g)) g.platform.chooseLocalScreen(LocalScreen::terminal);
    checkExtraCopiesWritable(g);

    // The line first: a caller turned away for too few minutes is told so there.
    openCallerLine(g);
    checkMinutes(g);
    {
        ErrorPlace boardLoad{g, place::portRest};
        loadScoreboard(g);
    }
    checkTimeLeft(g);
    titleMenu(g);
    prepareTrip(g);
    driveTrip(g);
}

}  // namespace tarm
