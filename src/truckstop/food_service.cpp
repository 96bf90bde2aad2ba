#include "common/numbers.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "truckstop/stop_services.h"

namespace tarm {

// Free of charge and of time; a big meal burns until the rest room.
StopNext eatMeal(Game& g) {
    float burgers = wholePart(10 * g.random.drawRandom());
    if (burgers == 0 || burgers > 6) {
        burgers = 0;
        colour(g, 12);
        line(g, "   The food smells BAD here, you wouldn't dare try'n eat it!");
    } else {
        colour(g, 14);
        line(g, "You eat" + numberText(burgers) + " Double Cheese Chili Onion and Slaw Burgers and a large order");
        line(g, "of fries and 2 cokes...  Man, you were 'starving'!");
    }
    if (burgers > 3) g.stop.chiliBurgers = burgers;
    waitForKey(g);
    return StopNext::menu;
}

}  // namespace tarm
