/*
 * Clears the chiliBurgers count that a big meal leaves, which ends the burning warning at later
 * truck-stop offers; the count only selects the message here, and no trip time passes.
 */
#include "terminal/input.h"
#include "terminal/output.h"
#include "truckstop/stop_services.h"

namespace tarm {

StopNext useRestRoom(Game& g) {
    text(g, "Going to the can...");
    pause(g, 2);
    if (g.stop.chiliBurgers != 0) {
        g.stop.chiliBurgers = 0;
        sendBlankLine(g);
        colour(g, 12);
        line(g, "Boy!!!  Did that ever feel good... Them burgers burned!");
        colour(g, 14);
        line(g, "Next time I should try not to eat so much!");
    } else {
        colour(g, 15);
        line(g, "OK! Took care of business there!");
    }
    pause(g, 2);
    waitForKey(g);
    return StopNext::menu;
}

}  // namespace tarm
