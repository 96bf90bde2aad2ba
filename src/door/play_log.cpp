#include "door/play_log.h"


#include "common/cp437_utf8.h"
#include "common/errors.h"
#include "common/files.h"
#include "common/numbers.h"
#include "door/screen_socket_name.h"
#include "terminal/leave_game.h"
#include "terminal/status_line.h"

namespace tarm {

namespace {

std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

std::string orDash(const std::string& s) { return s.empty() ? "-" : s; }

// A field from outside (a name, a speed) as the log shows it: in UTF-8 as --nodes shows
// names, and never holding the separator, so it cannot add fields to the line.
std::string field(const std::string& cp437) {
    std::string out;
    for (char c : cp437TextUtf8(orDash(trimmed(cp437)))) out += c == '|' ? std::string("\u00a6") : std::string(1, c);
    return out;
}

std::string endingFromStatus(int status) {
    if (status == exitSetUpRefused) return "refused";
    if (status == exitTrapped) return "failed (see the error log)";
    if (status > 128) return "ended by signal " + std::to_string(status - 128);
    return "ended";
}

}  // namespace

std::string endingText(Game& g, int status) {
    // A signal ends whatever the game was doing, a goodbye screen included.
    if (status > 128) return endingFromStatus(status);
    const float profit = g.trip.tripProfit;
    switch (g.door.ending) {
        case GameEnding::quit: return "quit";
        case GameEnding::delivered:
            return profit < 0 ? "reached New York with a loss of " + moneyOf(-profit)
                              : "reached New York with a profit of " + moneyOf(profit);
        case GameEnding::bankrupt: return "reached New York with a loss of " + moneyOf(profit) + ", bankrupt";
        case GameEnding::crashed: return "crashed";
        case GameEnding::asleep: return "fell asleep at the wheel";
        case GameEnding::truckStolen: return "truck stolen";
        case GameEnding::jailed: return "jailed";
        case GameEnding::outOfTime: return "out of time";
        case GameEnding::hungUp: return "caller hung up";
        case GameEnding::sysopEnded: return "sysop ended it";
        case GameEnding::turnedAway: return "turned away (too few minutes)";
        case GameEnding::refused: return "refused";
        case GameEnding::failed: return "failed (see the error log)";
        case GameEnding::unknown: break;
    }
    return endingFromStatus(status);
}

std::string playLogLine(Game& g, int status) {
    measureElapsed(g);
    const DoorState& d = g.door;
    // Named as --nodes and --attach name the game, so the log and the list agree.
    const std::string node = nodeLabel(screenSocketName(d, g.platform.processId())).value_or("-");
    return sortableDate(g.clock().dateText()) + " " + g.clock().timeText() + " | node " + node + " | " +
           field(d.playerName) + " | " + field(d.baudText) + " | " + endingText(g, status) +
           " | " + numberTextBare(g.term.elapsedMinutes) + " min";
}

void appendPlayLog(Game& g, int status) {
    if (g.door.leavesFolderAlone) return;
    try {
        // The door's own file, by its own name (an ending never searches the folder), for
        // the sysop's tools: UTF-8 lines ending in LF.
        appendLine(playLogName, playLogLine(g, status), "\n", NameLookup::exact);
    } catch (const GameError&) {
        // The log is the sysop's record, not the game: a disk that cannot take the line
        // must not turn an ending into a failure.
    }
}

}  // namespace tarm
