#pragma once
#include <functional>

#include "common/errors.h"
#include "common/game.h"

namespace tarm {

// Place codes of the stretches the trap knows.
namespace place {
constexpr int plainBulletins = 746, colourBulletins = 747, purgeInput = 5600, getKeyPrep = 5620,
              keyWait = 5621, chatEntry = 5625, inputLine = 5630, dropClose = 6650, portRest = 6655,
              dropLines = 6910;
// The drop-file readers after their configuration step.
constexpr int pcbReader = 6850, wwivReader = 6899, gapReader = 6901, phxReader = 6902, gtpReader = 6903,
              wcReader = 6904, rbbsReader = 6905, wc3Reader = 6906, spitReader = 6907;
// Stretches of our own choosing.
constexpr int startUp = 100, titleMenu = 3300, preparation = 3400, drivingLoop = 3500,
              dashboard = 3600, settlement = 3800, police = 4100, breakdowns = 4200,
              crashes = 4300, milestones = 4400, roadside = 4500, truckStop = 5100, lounge = 5200,
              scoreboard = 6100, configuration = 1200;
}  // namespace place

// The error log line for a failure: date, time, error number and place code.
std::string errorLogLine(Game& g, const GameError& e);

// Exit status: 0 for every orderly end (endProgram, so leaveGame too), 1 after a
// failure the trap caught or when the error log itself could not be written.

// Appends the log line to the node's error log. When that fails the program ends
// at once with status 1: a failure of the trap is not trapped again.
void writeErrorLog(Game& g, const GameError& e);

// The trap: logs, shows the message on the local screen only, hands it to the log
// printer, closes the caller's line and ends with status 1 without the 2-second pause.
[[noreturn]] void trapError(Game& g, const GameError& e);

// A line that keeps failing is not worth retrying for ever: after this many device
// errors in a row the trap takes over and the BBS gets the node back.
constexpr int retryLimit = 10;

// Runs body; a device I/O error at one of the four retry places is logged and the
// body run again from its start. Anything else goes on to the trap (an error in a
// nested stretch with its own code included, so the key wait is never retried).
template <class Body>
void withRetry(Game& g, int code, Body body) {
    const int outer = g.errorPlace;
    for (int failures = 0;; ++failures) {
        try {
            ErrorPlace here{g, code};
            body();
            return;
        } catch (const GameError& e) {
            if (e.number != err::deviceIo || g.errorPlace != code || failures + 1 >= retryLimit) throw;
            writeErrorLog(g, e);
            // The unwinding left the failing code behind; the retry starts from the caller's.
            g.errorPlace = outer;
        }
    }
}

// Runs the program body under the trap, as main does: a failure reaches the trap,
// ProgramEnd gives the exit status.
int runProgram(Game& g, const std::function<void()>& body);

}  // namespace tarm
