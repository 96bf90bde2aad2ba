#include "trip/title_menu.h"

#include <string>
#include <string_view>

#include "common/files.h"
#include "common/numbers.h"
#include "common/places.h"
#include "common/tables.h"
#include "events/crashes.h"
#include "terminal/status_line.h"
#include "terminal/input.h"
#include "terminal/leave_game.h"
#include "terminal/output.h"

namespace tarm {

namespace {

// ".SCR" (ANSI) in colour mode, ".ASC" (plain) otherwise.
std::string screenName(Game& g, std::string_view base) {
    return std::string(base) + (g.term.colourMode ? ".SCR" : ".ASC");
}

void showFile(Game& g, const std::string& name) {
    // The one-argument showFile takes its name from door.fileName.
    g.door.fileName = name;
    showFile(g);
}


void showTitle(Game& g) {
    resetTripForTitle(g.trip);
    clearScreen(g);
    std::string title = screenName(g, "TARMADE");
    if (testFileExists(title)) showFile(g, title);
    // The title's four seconds, then its bells in the same send as the question: a BBS
    // or a network that passes each send on by itself rings them with it.
    pause(g, 4);
    std::string bells;
    for (int i = 0; i < 6; ++i) bells += g.door.bell;
    colour(g, 11);
    text(g, bells + blanks(11) + "(P)lay, (I)nstructions, (S)etups or (Q)uit? [P,I,S,Q]: ");
    purgeInput(g);
}

// The menu key's place in "PIQS"; an empty key (the wait ended by a chat) finds
// itself at the first place, as a text search does.
char menuChoice(Game& g) {
    for (;;) {
        getKey(g);
        // Must precede the search, since an empty key left by a time-out would be found at the
        // first place and start play.
        if (g.term.inputTimedOut) fallAsleep(g);
        constexpr std::string_view keys = "PIQS";
        std::size_t at = keys.find(g.term.keyText);
        if (at != std::string_view::npos) return keys[at];
    }
}

// "Play in ... (y/n)? " answered yes.
bool confirm(Game& g, std::string_view question) {
    text(g, question);
    askYesNo(g);
    return g.term.yesAnswer != 0;
}

void showBulletin(Game& g, std::string_view base) {
    std::string name = screenName(g, base);
    if (testFileExists(name)) {
        clearScreen(g);
        showFile(g, name);
    } else {
        line(g, "Cannot locate " + name);
    }
    pause(g, 3);
    waitForKey(g);
}

// A board in a league shows the league's top ten after its own, a key between them.
void showScoreboard(Game& g) {
    showBulletin(g, "SCORBORD");
    if (testFileExists("LEAGUE.CFG")) showBulletin(g, "LEAGUE");
}

}  // namespace

// The values fit together: clockHours 0 is 8 am, and loadTruck later adds an hour to both clocks.
// The 190 matches the fuel bill shown during preparation. sameSpeedCrash must be cleared, or the
// first speed entered would crash the truck.
void resetTripForTitle(TripState& t) {
    t.tripExpenses = 190;
    t.odometerMiles = 0;
    t.hoursAwake = 3;
    t.hoursSlept = 7;
    t.clockHours = 0;
    t.hourOfDay = 8;
    t.sameSpeedCrash = FALSE_;
}

void titleMenu(Game& g) {
    ErrorPlace here{g, place::titleMenu};
    tellWhereNow(g, "title menu");
    for (;;) {
        showTitle(g);
        switch (menuChoice(g)) {
        case 'P': return;
        case 'I': showInstructions(g); break;
        // There is no break because quitGame ends the game; if it returned, control would run on
        // into the setup menu.
        case 'Q': quitGame(g);
        case 'S': setupMenu(g); break;
        }
    }
}

void showInstructions(Game& g) {
    clearScreen(g);
    std::string name = screenName(g, "TARMHLP");
    if (testFileExists(name)) {
        showFile(g, name);
        pause(g, 5);
        waitForKey(g);
    } else {
        line(g, "Cannot locate " + name);
    }
}

void setupMenu(Game& g) {
    clearScreen(g);
    colour(g, 13);
    line(g, "        User Game Config Menu");
    colour(g, 15);
    line(g, "--------------------------------------");
    colour(g, 14);
    for (std::string_view choice : {"(1) Text only          - NO graphics", "(2) IBM ASCII graphics - Monochrome",
                                    "(3) IBM ANSI graphics  - Color!", "(4) View Scoreboard    - Mono/Color",
                                    "(5) EXIT to Game       - Start Game", "(6) QUIT Game          - Return to BBS"})
        line(g, choice);
    sendBlankLine(g);
    colour(g, 11);
    text(g, "Enter Choice (1-6): ");

    inputLine(g);
    g.term.lineText.clear();
    // Only the first two characters count: "3" gives 3, while "12" and "123" both read as 12 and
    // change nothing.
    const float choice = readQuantity(std::string_view(g.term.inputText).substr(0, 2));
    colour(g, 14);
    TripState& t = g.trip;
    // The two flags are set as a pair: text only has textOnly on and colour off, monochrome has
    // both off, and colour has colourMode 1 with textOnly off. Answering no leaves both as they
    // were.
    if (choice == 1) {
        if (confirm(g, "Play in TEXT only (y/n)? ")) {
            t.textOnly = TRUE_;
            g.term.colourMode = 0;
        }
    } else if (choice == 2) {
        if (confirm(g, "Play in MONOchrome (y/n)? ")) {
            g.term.colourMode = 0;
            t.textOnly = FALSE_;
        }
    } else if (choice == 3) {
        if (confirm(g, "Play in ANSI Color (y/n)? ")) {
            g.term.colourMode = 1;
            t.textOnly = FALSE_;
        }
    } else if (choice == 4) {
        showScoreboard(g);
    } else if (choice == 6) {
        if (confirm(g, quitPrompt)) {
            t.quitRequested = TRUE_;
            quitGame(g);
        }
    }
    // 5 goes back to the title screen like anything else: play starts only there.
}

}  // namespace tarm
