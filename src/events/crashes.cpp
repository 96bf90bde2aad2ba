/*
 * Ends the game when the truck is lost. Control runs one way, from the banner and picture to the
 * story, then to the closing lines and out through leaveGame; callers may join at a later point,
 * as a sleeping driver or a stolen truck does. The fatigue factor links the steps: 100 selects the
 * sleep story and also the ending that is recorded.
 */
#include "events/crashes.h"

#include <string>

#include "common/files.h"
#include "common/places.h"
#include "terminal/input.h"
#include "terminal/leave_game.h"
#include "terminal/output.h"
#include "terminal/status_line.h"

namespace tarm {

namespace {

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The crash line for the driver's state. A hypnotized driver first gets the hypnosis
// line and then falls asleep.
std::string crashStory(Game& g) {
    TripState& t = g.trip;
    // Runs at most twice, because the hypnosis branch sets the factor to 100 and the next pass
    // returns at once. Otherwise the first match wins, so the order matters: weather 10 at 80 mph
    // gives the pick-up story, not the speed one, and weather 50 on a route other than 1 at 60 mph
    // falls through to the slick spot.
    for (;;) {
        if (t.fatigueFactor == 100) return blanks(23) + "You fell asleep at the wheel...";
        if (t.fatigueFactor == 25 && t.speedMph < 65) {
            line(g, blanks(20) + "You've become HYPNOTIZED by the road!");
            t.fatigueFactor = 100;
            continue;
        }
        colour(g, 14);
        if (t.weatherFactor == 50 && t.routeIndex == 1) return "You drove off the road... into a snow filled ditch!";
        if (t.weatherFactor == 10) return "You rear-ended a redneck in a pick-up truck... with no tail lights!";
        if (t.speedMph > 70) return "--->Speed kills! You've Lost control!";
        if (t.weatherFactor > 2) return "UH OH... You've hit a slick spot, and skidded off the road!!";
        return blanks(14) + "A DRUNK driver has just rammed your Rig!  Tough luck...";
    }
}

}  // namespace

void crashTruck(Game& g) {
    ErrorPlace here{g, place::crashes};
    colour(g, 17);
    for (int i = 0; i < 3; ++i) {
        text(g, " ****[ C R A S H !! ]**** ");
        pause(g, 1);
    }
    if (g.term.colourMode) {
        g.door.fileName = "CRASH.SCR";
        g.door.fileExists = testFileExists(g.door.fileName);
        if (g.door.fileExists) {
            clearScreen(g);
            showScreenFile(g);
            waitForKey(g);
        }
    } else {
        pause(g, 4);
    }
    sendBlankLine(g);
    colour(g, 15);
    reportCrash(g);
}

void reportCrash(Game& g) {
    ErrorPlace here{g, place::crashes};
    line(g, crashStory(g));
    sendBlankLine(g);
    pause(g, 4);
    loseTruck(g);
}

void fallAsleep(Game& g) {
    // Must be set before the report, since both the story and the recorded ending are chosen by
    // it.
    g.trip.fatigueFactor = 100;
    reportCrash(g);
}

void loseTruck(Game& g) {
    ErrorPlace here{g, place::crashes};
    colour(g, 14);
    line(g, blanks(19) + "You lose your truck and the all profits!");
    pause(g, 2);
    sendBlankLine(g);
    measureElapsed(g);
    // A player whose input has timed out is not asked for one more key.
    if (g.term.inputTimedOut == 0) {
        waitForKey(g);
        sendBlankLine(g);
    }
    // An ending set by the caller is kept; the roadside theft depends on this to be recorded as a
    // stolen truck and not as a crash.
    if (g.door.ending == GameEnding::unknown)
        g.door.ending = g.trip.fatigueFactor == 100 ? GameEnding::asleep : GameEnding::crashed;
    leaveGame(g);
}

}  // namespace tarm
