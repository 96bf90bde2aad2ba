/*
 * Holds the stops of the three routes as constants and copies them into g.routes, the table that
 * the game reads and may change during a trip. The constant rows count from 0 while the table's
 * stops count from 1, and readRouteTable bridges the two. Within a route the mileposts must rise,
 * because the driving loop compares the odometer only with the next stop.
 */
#include "trip/routes.h"

#include <span>

namespace tarm {

namespace {

// The road is the one driven to reach the stop, not the one leaving it: on the middle route, "I-40
// in California" in the Needles row covers miles 90 to 225. The code is passed on unchanged.
struct StopData {
    float mile;
    const char* place;
    const char* road;
    float code;
};

// The last stop of every route is New York at a milepost never reached: it only
// names the road of the last leg.
constexpr StopData middleRoute[] = {
    {90, "Barstow", "I-15 in California", 7.80f},
    {225, "Needles", "I-40 in California", 1},
    {440, "Flagstaff", "I-40 in California", 3.65f},
    {620, "Gallup", "I-40 in Arizona", 5.5f},
    {760, "Albuquerque", "I-40 in New Mexico", 3.35f},
    {930, "Tucumcari", "I-40 in New Mexico", 1},
    {1040, "Amarillo", "I-40 in Texas", 7.8f},
    {1155, "Oklahoma Border", "I-40 in Texas", 5.5f},
    {1305, "Oklahoma City", "I-40 in Oklahoma", 2.65f},
    {1530, "Missouri Border", "Oklahoma Turnpike", 2.40f},
    {1815, "St. Louis", "I-44 in Missouri", 0},
    {1980, "Terre Haute", "I-70 in Indiana", 5.5f},
    {2050, "Indianapolis", "I-70 in Indiana", 0},
    {2115, "Ohio Border", "I-70 in Indiana", 1},
    {2220, "Columbus", "I-70 in Ohio", 5.5f},
    {2350, "Wheeling West Virginia", "I-70 in Ohio", 4.25f},
    {2410, "New Stanton", "I-70 in Pennsylvania", 6.75f},
    {2570, "Harrisburg", "Pennsylvania Turnpike", 3.75f},
    {2760, "New Jersey Border", "Pennsylvania Turnpike", 2.95f},
    {2840, "Holland Tunnel", "I-70 in New Jersey", 2.4f},
    {9999, "New York", "New York City Streets", 0},
};

// This route has 18 stops, so its table slots 19 to 25 stay empty.
constexpr StopData northernRoute[] = {
    {90, "Barstow", "I-15 in California", 7.8f},
    {245, "Las Vegas", "I-15 in California", 1},
    {365, "Utah Border", "I-15 in Arizona", 0},
    {500, "END of Interstate", "I-15 in Utah", 3.2f},
    {555, "Salina", "US-89 in Utah", 4.5f},
    {760, "Grand Junction", "I-70 in Utah", 5.4f},
    {1010, "Denver", "I-70 in Colorado", 3.75f},
    {1190, "Nebraska Border", "I-76 in Colorado", 1},
    {1450, "Omaha", "I-80 in Nebraska", 5.5f},
    {1590, "Demoines", "I-80 in Iowa", 4.75f},
    {1750, "Illinois Border", "I-80 in Iowa", 5.6f},
    {1910, "Gary", "I-80 in Illinois", 2.5f},
    {2050, "Ohio Border", "Indiana Turnpike", 2.45f},
    {2215, "Cleveland", "Ohio Turnpike", 2.8f},
    {2280, "Pennsylvania Border", "I-80 in Ohio", 4.16f},
    {2615, "East Stroudsberg", "I-80 in Pennsylvania", 3.33f},
    {2675, "Washington Bridge", "I-80 in New Jersey", 2.2f},
    {9999, "New York", "N.Y. City Streets", 0},
};

// With 25 rows this route fills the table. A 26th would be held at slot 25 and overwrite New York
// there, since RouteTable clamps its indexes.
constexpr StopData southernRoute[] = {
    {75, "Palm Springs", "I-10 in California", 0},
    {225, "Blythe", "I-10 in California", 1},
    {375, "Phoenix", "I-10 in Arizona", 0},
    {495, "Tucson", "I-10 in Arizona", 7.9f},
    {650, "Lordsburg", "I-10 in Arizona", 5.75f},
    {795, "El Paso", "I-10 in New Mexico", 0},
    {965, "Pecos", "I-10 in Texas", 1},
    {1080, "Odessa", "I-20 in Texas", 0},
    {1250, "Abilene", "I-20 in Texas", 3.8f},
    {1439, "Dallas", "I-20 in Texas", 0},
    {1610, "Louisiana Border", "I-20 in Texas", 5},
    {1785, "Vicksburg", "I-20 in Louisiana", 0},
    {1965, "Alabama Border", "I-20 in Mississippi", 1},
    {2100, "Birmingham", "I-20 in Alabama", 4.25f},
    {2200, "Georgia Border", "I-20 in Alabama", 0},
    {2255, "Atlanta", "I-20 in Georgia", 0},
    {2320, "South Carolina Border", "I-85 in Georgia", 5.75f},
    {2565, "Greensboro", "I-85 in North Carolina", 3.8f},
    {2680, "Virginia Border", "I-85 in North Carolina", 7.85f},
    {2775, "Richmond", "I-85 in Virginia", 0},
    {2880, "Washington D.C.", "I-95 in Virginia", 0},
    {2920, "Baltimore", "I-95 in Maryland", 2.3f},
    {2990, "New Jersey Border", "I-95 in Delaware", 2.25f},
    {3110, "Holland Tunnel", "New Jersey Turnpike", 2.4f},
    {9999, "New York", "N.Y. City streets", 0},
};

// The miles are the odometer reading that must be exceeded to deliver. They lie past the last real
// stop and below the 9999 row: 2850 against the Holland Tunnel at 2840 on the middle route. The
// span takes its length from the array, so adding a row needs no separate count.
struct RouteData {
    float miles;
    std::span<const StopData> stops;
};

// Indexed by routeIndex: 0 middle, 1 northern, 2 southern.
constexpr RouteData routeData[RouteTable::routeCount] = {
    {2850, middleRoute},
    {2710, northernRoute},
    {3120, southernRoute},
};

}  // namespace

void readRouteTable(Game& g) {
    // Read afresh for every trip: the Louisiana detour changes the table in place.
    g.routes = RouteTable{};
    for (int r = 0; r < RouteTable::routeCount; ++r) {
        const RouteData& data = routeData[r];
        g.routes.miles(r) = data.miles;
        const int n = static_cast<int>(data.stops.size());
        g.routes.stopCount(r) = n;
        // Row k - 1 goes to slot k: Barstow, row 0 of the middle route, lands in stop 1, where
        // nextStop starts.
        for (int k = 1; k <= n; ++k) {
            const StopData& s = data.stops[static_cast<std::size_t>(k - 1)];
            // The texts are copied into strings, so later changes to g.routes do not touch the
            // constants.
            g.routes.stop(r, k) = RouteStop{s.mile, s.place, s.road, s.code};
        }
    }
}

}  // namespace tarm
