/*
 * Checks three parts of the trip logic against fixed cases: how tired the driver is rated, what
 * weather an hour brings, and how the route table is filled and indexed. The rating and weather
 * tests write a few fields of the trip state, call rateCondition or rollWeather, and compare the
 * factor and text left in that same state. The weather tests set the generator's last number
 * directly, so a wanted W needs no search for a seed. The route tests call readRouteTable before
 * they look at the table, except the index test, which fills a table of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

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

// Clock 28.5 makes R about 4.07, which rates as exhausted even at 3 hours awake, while the same 3
// hours at clock 1 give the best rating. At clock 28 R is exactly 4 and the factor stays 25, so
// the limit itself still belongs to the milder rule.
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
    // The factor is an input as well as the result: it holds the weather of the hour before until
    // rollWeather overwrites it, which is how the case after a blizzard is set up.
    t.weatherFactor = c.previousFactor;
    // Works back from the wanted W to the number that gives it, on a grid of 1/16777216. For W
    // 4500 at odometer 3000 that is 4500 / 6000 = 0.75.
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
    // Steps through 58 odometer readings with 1000 numbers each. At 2850 miles a number just below
    // 1/3 gives a W of about 1950; to pass 4200 the odometer would have to be above 9600.
    for (float odometer = 0; odometer <= 2850; odometer += 50)
        for (int i = 0; i < 1000; ++i) {
            t.odometerMiles = odometer;
            // rollWeather leaves its result in this field, so it is put back before each roll to
            // keep one roll from influencing the next.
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
    const float miles[] = {2850, 2710, 3120};
    // The counts include the closing New York entry, so the last real stop is number n - 1.
    const int counts[] = {21, 18, 25};
    for (int route = 0; route < 3; ++route) {
        EXPECT_EQ(r.miles(route), miles[route]);
        const int n = r.stopCount(route);
        EXPECT_EQ(n, counts[route]);
        EXPECT_EQ(r.stop(route, n).place, "New York");
        // 9999 lies beyond the longest route, 3120 miles, so an odometer within the route's length
        // never reaches this entry's milepost. The entry still supplies the name of the last
        // stretch of road.
        EXPECT_EQ(r.stop(route, n).mile, 9999);
        // Mileposts grow, and the route ends after its last real stop.
        for (int k = 2; k <= n; ++k) EXPECT_GT(r.stop(route, k).mile, r.stop(route, k - 1).mile);
        EXPECT_LT(r.stop(route, n - 1).mile, r.miles(route));
    }
    EXPECT_EQ(r.stop(0, 20).place, "Holland Tunnel");
    EXPECT_EQ(r.stop(0, 20).mile, 2840);
    EXPECT_EQ(r.stop(0, 21).road, "New York City Streets");
    EXPECT_EQ(r.stop(1, 18).road, "N.Y. City Streets");
    EXPECT_EQ(r.stop(2, 25).road, "N.Y. City streets");
    EXPECT_EQ(r.stop(2, 11).place, "Louisiana Border");
    EXPECT_EQ(r.stop(2, 11).code, 5);
}

// Totals that a mistyped code would change: tolls and time zones per route.
TEST(RouteTable, TollsAndTimeZones) {
    Harness h;
    readRouteTable(h.g());
    const RouteTable& r = h.g().routes;
    const float tolls[] = {240, 195, 95};
    const int zones[] = {3, 2, 3};
    for (int route = 0; route < 3; ++route) {
        float toll = 0;
        int zone = 0;
        for (int k = 1; k <= r.stopCount(route); ++k) {
            const float code = r.stop(route, k).code;
            // A code from 2 up to 3 carries a toll in its decimals: 2.05 would add round(0.05 x
            // 10000) / 100 = 5. Rounding before the division removes the error of storing such a
            // code as a float.
            if (std::floor(code) == 2) toll += std::round((code - 2) * 10000) / 100;
            if (code == 1) ++zone;
        }
        EXPECT_FLOAT_EQ(toll, tolls[route]) << route;
        EXPECT_EQ(zone, zones[route]) << route;
    }
}

// miles and stop hand out references into the table, so a trip can alter it while under way. The
// second read has to replace both changes, taking the length from 3320 back to 3120.
TEST(RouteTable, ReadAfreshForEveryTrip) {
    Harness h;
    readRouteTable(h.g());
    h.g().routes.miles(2) += 200;  // the Louisiana detour
    h.g().routes.stop(2, 12).road = "Arkansas county roads";
    readRouteTable(h.g());
    EXPECT_EQ(h.g().routes.miles(2), 3120);
    EXPECT_EQ(h.g().routes.stop(2, 12).road, "I-20 in Louisiana");
}

// An index outside the table is held at its nearest edge; a fraction keeps its whole part.
struct SlotCase {
    double route, stop;
    int routeSlot, stopSlot;
};

class RouteTableIndex : public ::testing::TestWithParam<SlotCase> {};

TEST_P(RouteTableIndex, HeldAtTheNearestEdge) {
    const SlotCase& c = GetParam();
    RouteTable r;
    // Every slot holds its own numbers, so a read of the wrong one shows.
    for (int route = 0; route < RouteTable::routeCount; ++route) {
        r.miles(route) = static_cast<float>(1000 + route);
        // Stop numbers stay below 100, so 100 * route + k is different for each pair: route 2,
        // stop 25 holds 225 and nothing else does.
        for (int k = 0; k <= RouteTable::maxStops; ++k) r.stop(route, k).mile = static_cast<float>(100 * route + k);
    }
    EXPECT_EQ(RouteTable::routeSlot(c.route), c.routeSlot);
    EXPECT_EQ(RouteTable::stopSlot(c.stop), c.stopSlot);
    EXPECT_EQ(r.stop(c.route, c.stop).mile, static_cast<float>(100 * c.routeSlot + c.stopSlot));
    EXPECT_EQ(r.miles(c.route), static_cast<float>(1000 + c.routeSlot));
    const RouteTable& shown = r;
    // Comparing addresses shows that the const overload reaches the very same slot and does not
    // merely find an equal value.
    EXPECT_EQ(&shown.stop(c.route, c.stop), &r.stop(c.routeSlot, c.stopSlot));
    EXPECT_EQ(shown.miles(c.route), r.miles(c.routeSlot));
}

// Neither 1e30 nor a NaN can be converted to int with a defined result in C++, so the slot
// functions have to settle such values before they convert. The expected slot for a NaN is 0.
constexpr double huge = 1e30, nan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Edges, RouteTableIndex,
    ::testing::Values(SlotCase{0, 0, 0, 0}, SlotCase{0, 1, 0, 1}, SlotCase{2, 25, 2, 25}, SlotCase{1, 12, 1, 12},
                      SlotCase{-1, -1, 0, 0}, SlotCase{-0.5, -0.5, 0, 0}, SlotCase{3, 26, 2, 25},
                      SlotCase{2.99, 25.99, 2, 25}, SlotCase{1.5, 12.7, 1, 12}, SlotCase{huge, -huge, 2, 0},
                      SlotCase{-huge, huge, 0, 25}, SlotCase{nan, nan, 0, 0}),
    [](const auto& tested) {
        // A name cannot hold a minus sign; say it.
        const auto signed_ = [](double v) {
            std::ostringstream out;
            // A NaN is not less than zero, so it gets no prefix; -0.5 becomes "minus0.5".
            out << (v < 0 ? "minus" : "") << std::fabs(v);
            return out.str();
        };
        return caseName(tested.index, "route", signed_(tested.param.route), "stop", signed_(tested.param.stop));
    });

// Real stops are numbered from 1. Slot 0 is where a negative or NaN stop index lands, so filling
// the table must leave it without a milepost or code that could pass for a stop.
TEST(RouteTable, StopZeroHoldsNothing) {
    Harness h;
    readRouteTable(h.g());
    for (int route = 0; route < RouteTable::routeCount; ++route) {
        const RouteStop& none = h.g().routes.stop(route, 0);
        EXPECT_EQ(none.mile, 0);
        EXPECT_EQ(none.place, "");
        EXPECT_EQ(none.road, "");
        EXPECT_EQ(none.code, 0);
    }
}

}  // namespace
}  // namespace tarm::test
