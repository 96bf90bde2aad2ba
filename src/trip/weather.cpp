/*
 * Rates the driver's condition and the weather, and stores each in the trip as a number with its
 * text. Both ratings pick a Kind from a fixed set, so factor and wording cannot drift apart.
 * rollWeather reads the weatherFactor left by the previous roll before it overwrites it.
 */
#include "trip/weather.h"

#include "common/numbers.h"

namespace tarm {

namespace {

struct Kind {
    float factor;
    const char* text;
};

constexpr Kind exhausted{100, "..e.x.h.a.u.s.t.e.d.."}, rested{1, "rested & raring to go."},
    fine{2, "fine."}, bored{4, " b o r e d."}, hungry{8, "hungry and tired!!"},
    fatigued{25, "fatigued and sleepy."};

constexpr Kind clear{1, "Clear & dry."}, wetRoad{3, "Clear, but roadway is wet!"}, rain{5, "Rain."},
    snow{5, "cold and light snow."}, fog{10, "FOG -- limited visibility!"},
    blizzard{50, "B-l-i-z-z-a-r-d  !!"};

enum class Precipitation { snowOrRain, alwaysSnow, alwaysRain };

struct Climate {
    float clearBelow, blizzardAbove, fogAbove, precipitationAbove;
    Precipitation precipitation;
};

// Indexed by routeIndex: 0 middle, 1 northern, 2 southern.
constexpr Climate climates[] = {
    {3400, 4900, 4700, 4200, Precipitation::snowOrRain},
    {3300, 4800, 4600, 3800, Precipitation::alwaysSnow},
    {4000, 5700, 5500, 4400, Precipitation::alwaysRain},
};

// The order of the tests decides. A ratio above 4 means exhausted however recently the driver
// woke: 30 trip hours on 7 slept is 4.3. Between 3 and 4, bored and hungry are passed over, so 10
// hours awake at 3.5 is fatigued.
const Kind& condition(float awake, float tripPerSleep) {
    if (awake > 19 || tripPerSleep > 4) return exhausted;
    if (awake < 4) return rested;
    if (awake < 8) return fine;
    if (awake < 12 && tripPerSleep <= 3) return bored;
    if (awake < 16 && tripPerSleep <= 3) return hungry;
    return fatigued;
}

const Kind& precipitation(Game& g, Precipitation p) {
    if (p == Precipitation::alwaysSnow) return snow;
    if (p == Precipitation::alwaysRain) return rain;
    const float n = wholePart(g.random.lastRandom() * 3) + 1;
    return n == 1 ? snow : rain;
}

const Kind& weather(Game& g) {
    const TripState& t = g.trip;
    const Climate& c = climates[static_cast<int>(t.routeIndex)];
    // Miles widen the range, so bad weather needs distance: 2000 miles and 0.9 give 4500, rain or
    // snow on every route. The limits below are tried from the highest down, and routeIndex must
    // be 0 to 2.
    const float w = (3000 + t.odometerMiles) * g.random.lastRandom();
    // Right after a blizzard the road stays wet however clear the sky.
    if (w < c.clearBelow && t.weatherFactor != 50) return clear;
    if (w > c.blizzardAbove) return blizzard;
    if (w > c.fogAbove) return fog;
    if (w > c.precipitationAbove) return precipitation(g, c.precipitation);
    return wetRoad;
}

}  // namespace

void rateCondition(Game& g) {
    TripState& t = g.trip;
    const Kind& k = condition(t.hoursAwake, t.clockHours / t.hoursSlept);
    t.fatigueFactor = k.factor;
    t.conditionText = k.text;
}

void rollWeather(Game& g) {
    const Kind& k = weather(g);
    g.trip.weatherFactor = k.factor;
    g.trip.weatherText = k.text;
}

}  // namespace tarm
