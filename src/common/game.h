#pragma once
#include <cstdint>
#include <exception>
#include <string>

#include "common/random.h"
#include "door/door_state.h"
#include "events/event_state.h"
#include "platform/platform.h"
#include "scoreboard/scoreboard_state.h"
#include "terminal/terminal_state.h"
#include "trip/route_table.h"
#include "trip/trip_state.h"
#include "truckstop/truckstop_state.h"

namespace tarm {

// The one owner of everything program-wide. Each Part's code reaches the shared copy
// through it; a fresh Game on a fresh platform starts every test clean.
struct Game {
    Game(Platform& p, std::string commandLine) : platform(p) { door.commandLine = std::move(commandLine); }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Platform& platform;
    DoorState door;
    TerminalState term;
    TripState trip;
    RouteTable routes;
    RandomSource random;
    EventState events;
    TruckStopState stop;
    ScoreboardState board;

    int errorPlace = 0;  // the place code of the running stretch

    ScreenModel& screen() { return platform.console().screen(); }
    Clock& clock() { return platform.clock(); }
    CallerChannel* caller() { return term.remoteMode ? platform.channel() : nullptr; }
};

// Keeps the place code of a stretch of the program. On an ordinary exit the previous
// code comes back; while an error unwinds, the failing stretch's code stays for the trap.
class ErrorPlace {
public:
    ErrorPlace(Game& g, int code) : g_(g), previous_(g.errorPlace), uncaught_(std::uncaught_exceptions()) {
        g.errorPlace = code;
    }
    ~ErrorPlace() {
        if (std::uncaught_exceptions() == uncaught_) g_.errorPlace = previous_;
    }
    ErrorPlace(const ErrorPlace&) = delete;
    ErrorPlace& operator=(const ErrorPlace&) = delete;

private:
    Game& g_;
    int previous_;
    int uncaught_;
};

// Writes what the caller's line has gathered, in one write.
void sendGathered(Game& g);
// Blocks until input comes or `seconds` pass, once the caller has all that was sent.
void idle(Game& g, double seconds);

}  // namespace tarm
