#include "truckstop/truck_stop.h"

#include <array>
#include <string>
#include <string_view>

#include "common/numbers.h"
#include "common/places.h"
#include "common/tables.h"
#include "events/crashes.h"
#include "terminal/status_line.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "trip/dashboard.h"
#include "truckstop/lounge.h"
#include "truckstop/stop_services.h"

namespace tarm {

namespace {

constexpr std::string_view menuKeys = "BEFTRSQM";
constexpr int choiceQuit = 7;

struct MenuItem {
    std::string_view label, description;
};
// Two items to a line.
constexpr std::array<std::array<MenuItem, 2>, 4> menuLines{{
    {{{"[B]uy", "..........a new or recap tire."}, {"[E]at", "......a grease-burger and fries."}}},
    {{{"[F]uel", "..........gas up the old rig."}, {"[T]ry", "......and flirt with a Waitress."}}},
    {{{"[R]est room", "...........nature break."}, {"[S]leep", "............get some shut eye."}}},
    {{{"[M]echanics Lounge", "........gambling."}, {"[Q]uit", "...........back out to highway."}}},
}};

void showMenu(Game& g) {
    for (const auto& items : menuLines) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            colour(g, 15);
            text(g, "   " + std::string(items[i].label));
            colour(g, 10);
            if (i + 1 < items.size()) text(g, items[i].description);
            else line(g, items[i].description);
        }
    }
    sendBlankLine(g);
    colour(g, 14);
    text(g, "Truck Stop Choice: ");
}

// Every entry, the first and each restart, costs an hour of wakefulness.
void enterTruckStop(Game& g) {
    clearScreen(g);
    g.random.reseedRandom(g.clock().secondsSinceMidnight());
    g.trip.hoursSinceTruckStop = 1;
    g.trip.dashboardFresh = TRUE_;
    g.term.chatHappened = 0;
    g.trip.hoursAwake += 1;
    if (g.term.colourMode) {
        g.door.fileName = "TRUKSTOP.SCR";
        showScreenFile(g);
    } else {
        g.door.fileName = "TRUKSTOP.ASC";
        if (!g.trip.textOnly) typeFile(g);
    }
}

float choiceOf(const std::string& key) {
    std::size_t p = menuKeys.find(key);
    return p == std::string_view::npos ? 0.0f : static_cast<float>(p + 1);
}

StopNext runService(Game& g, int choice) {
    switch (choice) {
        case 1: return buyTire(g);
        case 2: return eatMeal(g);
        case 3: return buyFuel(g);
        case 4: return flirtWithWaitress(g);
        case 5: return useRestRoom(g);
        case 6: return sleepAtStop(g);
        case 8:
            visitLounge(g);
            return StopNext::restart;
        default: return StopNext::menu;
    }
}

// One pass of the menu: show it, take a key, run what it names.
StopNext menuPass(Game& g, bool afterService) {
    TerminalState& t = g.term;
    if (g.trip.textOnly) clearScreen(g);
    // Monochrome play keeps what the service wrote: end the line its key prompt left
    // open, or the menu runs on behind "Press key to continue...". A line already
    // ended (a wrong key, the falling-asleep warning, a "No!") needs nothing.
    else if (afterService && !t.colourMode && g.screen().col() > 1) sendBlankLine(g);
    if (!g.trip.dashboardFresh && t.colourMode) {
        clearLowerScreen(g);
        cursorToServiceRow(g);
    }
    if (t.ansiLocal) localCursorToServiceRow(g);
    showMenu(g);

    purgeInput(g);
    g.trip.dashboardFresh = FALSE_;
    g.trip.clearToRow = 20;
    colour(g, 11);
    // A service's yes/no time-out, read here, would warn of sleep at a menu no one
    // timed out at yet.
    forgetYesNoTimeOut(t);
    getKey(g);
    if (!t.keyText.empty()) {
        line(g, t.keyText);
        g.stop.stopChoice = choiceOf(t.keyText);
    }

    if (t.inputTimedOut != 0) {
        if (t.inputTimedOut > 1) {
            line(g, std::string(18, ' ') + "You fell asleep and missed your deadline...");
            fallAsleep(g);
        }
        colour(g, 17);
        text(g, g.door.bell + "Warning!");
        colour(g, 14);
        line(g, "You are falling asleep..");
        pause(g, 3);
        return StopNext::menu;
    }
    if (g.stop.stopChoice == 0) {
        // One more wrong key or time-out ends the game.
        countWrongKey(t);
        return StopNext::menu;
    }
    const int choice = static_cast<int>(g.stop.stopChoice);
    if (choice == choiceQuit) return leaveTruckStop(g);
    if (t.colourMode) {
        clearLowerScreen(g);
        cursorToServiceRow(g);
    }
    return runService(g, choice);
}

}  // namespace

void cursorToServiceRow(Game& g) {
    const std::string toRow = std::string(csi) + "15H";
    localLocate(g, 15, 1);
    g.term.localRow = 15;
    sendToCaller(g, toRow);
    if (g.term.ansiLocal) consoleWrite(g, toRow);
}

void localCursorToServiceRow(Game& g) {
    localLocate(g, 15, 1);
    g.term.localRow = 15;
}

StopNext leaveTruckStop(Game& g) {
    colour(g, 14);
    line(g, "OK, We're back to the on ramp and 'truckin'...");
    pause(g, 1);
    colour(g, 15);
    text(g, "How fast to drive now? ");
    colour(g, 7);
    inputLine(g);
    // No bounds here: the hourly prompt checks speeds from the next hour on.
    g.trip.speedMph = readQuantity(g.term.inputText);
    g.trip.dashboardFresh = TRUE_;
    g.trip.nightShown = 0;
    g.events.copPictureAlt = g.trip.speedLimit < 45 ? TRUE_ : FALSE_;
    return StopNext::leave;
}

void visitTruckStop(Game& g) {
    ErrorPlace here{g, place::truckStop};
    tellWhereNow(g, "truck stop");
    for (;;) {
        enterTruckStop(g);
        StopNext next = menuPass(g, false);
        while (next == StopNext::menu) next = menuPass(g, true);
        if (next == StopNext::leave) return;
    }
}

void offerTruckStop(Game& g) {
    ErrorPlace here{g, place::truckStop};
    TripState& trip = g.trip;
    TruckStopState& s = g.stop;
    if (s.chiliBurgers != 0) {
        colour(g, 13);
        line(g, "OOOoooh...  Those Chili burgers are begining to BURN!!");
        colour(g, 14);
        line(g, "I think that I need to get to a rest room FAST!");
    }
    colour(g, 11);
    text(g, "You see a Truck Stop up ahead.");
    colour(g, 10);
    text(g, "  Want to stop? (Y/n) ");
    colour(g, 11);
    g.term.defaultYes = TRUE_;
    askYesNo(g);
    if (!g.term.yesAnswer) {
        trip.hoursSinceTruckStop = 0;
        return;
    }

    s.flirtHours = 0;
    s.freeFuelGallons = 0;
    s.headache = FALSE_;
    visitTruckStop(g);

    s.gamblingNet = 0;
    trip.hoursAwake /= 2;
    // What did not fit was paid for all the same.
    if (trip.fuelGallons > 200) trip.fuelGallons = 200;
    if (s.flirtHours != 0) {
        colour(g, 14);
        text(g, "You wasted");
        colour(g, 15);
        text(g, numberText(s.flirtHours));
        colour(g, 14);
        line(g, " hours flirting with the waitress!");
        trip.clockHours += s.flirtHours;
        if (s.headache) {
            colour(g, 13);
            trip.hoursAwake += 4;
            line(g, "For some strange reason, you also have a NASTY headache!");
        }
        pause(g, 3);
    }
}

}  // namespace tarm
