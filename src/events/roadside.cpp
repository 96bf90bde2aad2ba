/*
 * Plays the chance meeting with a stranded driver. One roll decides whether there is a meeting at
 * all, the player may decline it, and a second roll picks the story. The stories only print and
 * leave a reward or a theft in the shared event state; roadsideEncounter settles it afterwards, by
 * lowering the trip's expenses or by ending the game. Both fields must therefore be cleared before
 * a story runs.
 */
#include "events/roadside.h"

#include <string>
#include <string_view>

#include "common/files.h"
#include "common/numbers.h"
#include "common/places.h"
#include "common/tables.h"
#include "events/crashes.h"
#include "terminal/input.h"
#include "terminal/output.h"

namespace tarm {

namespace {

// The two values are unrelated: the first is an amount in dollars, the second only a mark that
// encounterResult is compared with.
constexpr int16_t tipDollars = 100, truckStolen = 100;

// The outcome's lines bypass sendLine: the caller sees them double-spaced and the
// DOS-console row count is not kept (the encounter adds it afterwards).
void storyLine(Game& g, std::string_view s) {
    std::string out(s);
    if (g.term.ansiLocal) {
        out += crlf;
        consoleWrite(g, out);
    } else {
        localPrintLine(g, out);
    }
    if (g.term.remoteMode) sendToCaller(g, out + "\r" + "\n" + std::string(crlf));
}

void brushOff(Game& g) {
    colour(g, 15);
    storyLine(g, "She say 'thanks, but my car is not really broken down...'");
    colour(g, 14);
    storyLine(g, "Also, you're definitely not my 'type'...  so go get lost!");
    colour(g, 11);
    storyLine(g, "You climb back in the old Rig and drive away dejected...");
}

void insult(Game& g) {
    colour(g, 15);
    storyLine(g, "Man, I don't want your greasy hands touching my car, so go and get a");
    storyLine(g, "LIFE, Ok?\?!!  I don't want you to help me... so get lost.");
    colour(g, 14);
    storyLine(g, "You climb back in the old Rig and drive away dejected...");
}

void kiss(Game& g) {
    colour(g, 14);
    storyLine(g, "I'm waiting for a tow truck now but thanks for stopping!");
    colour(g, 14);
    storyLine(g, "You're REAL sweet for wanting to help', and then she lays a NICE kiss on");
    storyLine(g, "your cheek!  You drive away feeling GREAT!");
}

void flatTireAndTip(Game& g) {
    colour(g, 15);
    storyLine(g, "You change her flat tire and she is so grateful that she lays a SUPER KISS");
    storyLine(g, "right on your lips and slips you a crispt new 100 Dollar bill!");
    pause(g, 2);
    storyLine(g, "You climb back up in the old right and drive away feeling SUPER!!");
    // Only noted here; roadsideEncounter books the money once the story is over.
    g.events.encounterReward = tipDollars;
}

void robbery(Game& g) {
    colour(g, 14);
    storyLine(g, "You raise the HOOD to take a look and she COLD-Cocks you on the back of");
    storyLine(g, "your head with a tire iron!  OOOUCH!  You're OUT COLD.....!");
    pause(g, 4);
    storyLine(g, "....when you wake up, your RIG is GONE!!!!  Its been STOLEN!");
    pause(g, 2);
    // The theft does not end the game here: the function returns, and roadsideEncounter closes the
    // story before it calls loseTruck.
    g.events.encounterResult = truckStolen;
}

void showBlonde(Game& g) {
    // The picture is optional: without colour or without the file the story follows the question
    // directly.
    if (!g.term.colourMode || !testFileExists("BLONDE.SCR")) return;
    clearScreen(g);
    g.door.fileName = "BLONDE.SCR";
    showScreenFile(g);
    pause(g, 4);
    waitForKey(g);
    clearScreen(g);
}

}  // namespace

void roadsideEncounter(Game& g) {
    ErrorPlace here{g, place::roadside};
    EventState& e = g.events;
    // Cleared before any return, so a mere engine noise or a refusal uses up the encounter as
    // well.
    g.trip.encounterPending = FALSE_;
    // Left over from an earlier encounter, a tip would be paid again or a theft would end the
    // game.
    e.encounterReward = 0;
    e.encounterResult = 0;
    e.encounterRoll = wholePart(g.random.drawRandom() * 10);
    colour(g, 11);
    // Rolls 0 to 4 of 0 to 9 end here, so half the encounters are only a noise.
    if (e.encounterRoll < 5) {
        line(g, "You hear a strange noise in the engine but it goes away...");
        return;
    }
    line(g, "You spot a convertable broke down on the roadside!");
    colour(g, 15);
    text(g, "Do you wish to stop and help the Blonde out? (Y/n) ");
    // Has to be set before the question is asked, to match the capital Y in the prompt.
    g.term.defaultYes = TRUE_;
    askYesNo(g);
    if (g.term.yesAnswer == 0) return;

    showBlonde(g);
    roadsideOutcome(g);
    // Each of the five stories prints exactly three lines through storyLine, hence the fixed 3; a
    // story with another number of lines would put the row count out.
    g.term.localRow = static_cast<int16_t>(g.term.localRow + 3);
    sendBlankLine(g);
    if (e.encounterResult == truckStolen) {
        // Set first, because loseTruck fills in an ending only where none is known yet.
        g.door.ending = GameEnding::truckStolen;
        loseTruck(g);
    }
    // A tip counts as a negative expense: $250 spent becomes $150.
    if (e.encounterReward != 0) g.trip.tripExpenses -= e.encounterReward;
    g.trip.dashboardFresh = TRUE_;
}

void roadsideOutcome(Game& g) {
    ErrorPlace here{g, place::roadside};
    // Of ten equal rolls, brush-off, insult and kiss have two each and the robbery has one; the
    // remaining 3, 5 and 9 fall to the default, which makes the tip the likeliest outcome.
    switch (static_cast<int>(wholePart(g.random.drawRandom() * 10))) {
        case 0: case 8: brushOff(g); break;
        case 1: case 7: insult(g); break;
        case 2: case 6: kiss(g); break;
        case 4: robbery(g); break;
        default: flatTireAndTip(g); break;
    }
}

}  // namespace tarm
