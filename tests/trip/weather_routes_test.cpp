#include <gtest/gtest.h>

#include <cmath>

#include "support/case_name.h"
#include "support/harness.h"
#include "trip/routes.h"
#include "trip/weather.h"

namespace tarm::test {
namespace {

struct ConditionCase {
    float hoursAwake, clockHours;
    float factor;
    const char* text;
};

class RateCondition : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(RateCondition, FirstRuleThatHoldsWins) {
    Harness h;
    TripState& t = h.g().trip;
    t.hoursSlept = 7;
    t.hoursAwake = GetParam().hoursAwake;
    t.clockHours = GetParam().clockHours;
    rateCondition(h.g());
    EXPECT_EQ(t.fatigueFactor, GetParam().factor);
    EXPECT_EQ(t.conditionText, GetParam().text);
}

// R is clockHours / 7 here.
INSTANTIATE_TEST_SUITE_P(
    AwakeAndTripPerSleep, RateCondition,
    ::testing::Values(ConditionCase{3, 1, 1, "rested & raring to go."},
                      ConditionCase{4, 1, 2, "fine."},
                      ConditionCase{8, 21, 4, " b o r e d."},            // R = 3 exactly
                      ConditionCase{12, 14, 8, "hungry and tired!!"},
                      ConditionCase{10, 24.5f, 25, "fatigued and sleepy."},  // R 3.5: not bored
                      ConditionCase{19, 28, 25, "fatigued and sleepy."},     // 19 and R 4: both tests are "above"
                      ConditionCase{19.5f, 1, 100, "..e.x.h.a.u.s.t.e.d.."},
                      ConditionCase{3, 28.5f, 100, "..e.x.h.a.u.s.t.e.d.."}),
    [](const auto& tested) {
        return caseName(tested.index, "awake", tested.param.hoursAwake, "clock", tested.param.clockHours);
    });

struct WeatherCase {
    float routeIndex, odometer, previousFactor, w;  // w: the draw's W = (3000 + odometer) * number
    float factor;
    const char* text;
};

class RollWeather : public ::testing::TestWithParam<WeatherCase> {};

TEST_P(RollWeather, ThresholdsOfTheRoute) {
    const WeatherCase& c = GetParam();
    Harness h;
    TripState& t = h.g().trip;
    t.routeIndex = c.routeIndex;
    t.odometerMiles = c.odometer;
    t.weatherFactor = c.previousFactor;
    h.g().random.setLast(std::ceil(c.w / (3000 + c.odometer) * 16777216.0) / 16777216.0);
    rollWeather(h.g());
    EXPECT_EQ(t.weatherFactor, c.factor);
    EXPECT_EQ(t.weatherText, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, RollWeather,
    ::testing::Values(WeatherCase{0, 0, 0, 2999, 1, "Clear & dry."},             // the first hour
                      WeatherCase{2, 0, 50, 2999, 3, "Clear, but roadway is wet!"},  // after a blizzard
                      WeatherCase{0, 2000, 1, 3500, 3, "Clear, but roadway is wet!"},
                      WeatherCase{0, 2800, 1, 4300, 5, "Rain."},
                      WeatherCase{0, 2800, 1, 4800, 10, "FOG -- limited visibility!"},
                      WeatherCase{0, 2800, 1, 5000, 50, "B-l-i-z-z-a-r-d  !!"},
                      WeatherCase{1, 2000, 1, 3900, 5, "cold and light snow."},
                      WeatherCase{1, 2000, 1, 4700, 10, "FOG -- limited visibility!"},
                      WeatherCase{2, 2000, 1, 4300, 3, "Clear, but roadway is wet!"},
                      WeatherCase{2, 3000, 1, 4500, 5, "Rain."},
                      WeatherCase{2, 3000, 1, 5800, 50, "B-l-i-z-z-a-r-d  !!"}),
    [](const auto& tested) {
        return caseName(tested.index, "route", tested.param.routeIndex, "odometer", tested.param.odometer, "w",
                        tested.param.w);
    });

// The middle route's snow branch needs a number below 1/3 but a W above 4200, which
// no odometer of the route allows.
TEST(RollWeather, MiddleRouteNeverSnows) {
    Harness h;
    TripState& t = h.g().trip;
    for (float odometer = 0; odometer <= 2850; odometer += 50)
        for (int i = 0; i < 1000; ++i) {
            t.odometerMiles = odometer;
            t.weatherFactor = 1;
            h.g().random.setLast(i / 1000.0);
            rollWeather(h.g());
            ASSERT_NE(t.weatherText, "cold and light snow.") << odometer << " " << i;
        }
}

TEST(RouteTable, LengthsStopsAndTheNewYorkLeg) {
    Harness h;
    readRouteTable(h.g());
    const RouteTable& r = h.g().routes;
    EXPECT_EQ(r.routeMiles, (std::array<float, 3>{2850, 2710, 3120}));
    EXPECT_EQ(r.stopCount, (std::array<int, 3>{21, 18, 25}));
    for (std::size_t route = 0; route < 3; ++route) {
        const auto n = static_cast<std::size_t>(r.stopCount[route]);
        EXPECT_EQ(r.stopPlace[route][n], "New York");
        EXPECT_EQ(r.stopMile[route][n], 9999);
        // Mileposts grow, and the route ends after its last real stop.
        for (std::size_t k = 2; k <= n; ++k) EXPECT_GT(r.stopMile[route][k], r.stopMile[route][k - 1]);
        EXPECT_LT(r.stopMile[route][n - 1], r.routeMiles[route]);
    }
    EXPECT_EQ(r.stopPlace[0][20], "Holland Tunnel");
    EXPECT_EQ(r.stopMile[0][20], 2840);
    EXPECT_EQ(r.stopRoad[0][21], "New York City Streets");
    EXPECT_EQ(r.stopRoad[1][18], "N.Y. City Streets");
    EXPECT_EQ(r.stopRoad[2][25], "N.Y. City streets");
    EXPECT_EQ(r.stopPlace[2][11], "Louisiana Border");
    EXPECT_EQ(r.stopCode[2][11], 5);
}

// Totals that a mistyped code would change: tolls and time zones per route.
TEST(RouteTable, TollsAndTimeZones) {
    Harness h;
    readRouteTable(h.g());
    const RouteTable& r = h.g().routes;
    const float tolls[] = {240, 195, 95};
    const int zones[] = {3, 2, 3};
    for (std::size_t route = 0; route < 3; ++route) {
        float toll = 0;
        int zone = 0;
        for (std::size_t k = 1; k <= static_cast<std::size_t>(r.stopCount[route]); ++k) {
            const float code = r.stopCode[route][k];
            if (std::floor(code) == 2) toll += std::round((code - 2) * 10000) / 100;
            if (code == 1) ++zone;
        }
        EXPECT_FLOAT_EQ(toll, tolls[route]) << route;
        EXPECT_EQ(zone, zones[route]) << route;
    }
}

TEST(RouteTable, ReadAfreshForEveryTrip) {
    Harness h;
    readRouteTable(h.g());
    h.g().routes.routeMiles[2] += 200;  // the Louisiana detour
    h.g().routes.stopRoad[2][12] = "Arkansas county roads";
    readRouteTable(h.g());
    EXPECT_EQ(h.g().routes.routeMiles[2], 3120);
    EXPECT_EQ(h.g().routes.stopRoad[2][12], "I-20 in Louisiana");
}

}  // namespace
}  // namespace tarm::test
