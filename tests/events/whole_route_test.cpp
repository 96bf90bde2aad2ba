/*
 * Drives whole routes stop by stop through passStop and checks that the charges and clock changes
 * add up. The route table must be read before stops are counted or passed, and the random state is
 * fixed first so that chance events stay out of the sums. Expenses begin at 190 and the clock at
 * 10, so both are subtracted before comparing.
 */
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "event_harness.h"
#include "events/milestones.h"
#include "trip/routes.h"

namespace tarm::test {
namespace {

struct RouteCase {
    float routeIndex;
    float tolls, timeZoneHours;
};

class WholeRoute : public ::testing::TestWithParam<RouteCase> {};

// Every stop passed in order with a number below every fraction: only the tolls and the
// time zones cost anything (the Louisiana scale opens but passes a light truck).
TEST_P(WholeRoute, TollsAndTimeZonesAddUp) {
    const RouteCase c = GetParam();
    EventHarness h;
    Game& g = h.g();
    readRouteTable(g);
    g.trip.routeIndex = c.routeIndex;
    g.trip.cargoPounds = 25000;
    g.trip.fuelGallons = 190;
    g.random.setState(0);
    const int stops = g.routes.stopCount(c.routeIndex);
    EXPECT_EQ(h.run([&](Game& game) {
                  // Starts at 1 because the trip begins with stop 1 as the next one: a route of 21
                  // stops takes 20 calls and leaves nextStop at 21.
                  for (int k = 1; k < stops; ++k) passStop(game);
              }),
              -2);
    EXPECT_FLOAT_EQ(g.trip.tripExpenses - 190, c.tolls);
    EXPECT_FLOAT_EQ(g.trip.clockHours - 10, c.timeZoneHours);
    EXPECT_FLOAT_EQ(g.trip.nextStop, static_cast<float>(stops));
    EXPECT_EQ(h.sentCount("You have just passed "), stops - 1);
    // A zone change moves the clock by one hour, so the hours also give the number of messages.
    EXPECT_EQ(h.sentCount("TIME ZONE changes"), static_cast<int>(c.timeZoneHours));
    EXPECT_FALSE(contains(h.callerText(), "Construction"));
    EXPECT_FLOAT_EQ(g.trip.speedLimit, 65);
}

INSTANTIATE_TEST_SUITE_P(Routes, WholeRoute,
                         ::testing::Values(RouteCase{0, 240, 3}, RouteCase{1, 195, 2}, RouteCase{2, 95, 3}),
                         [](const auto& tested) { return caseName(tested.index, "route", tested.param.routeIndex); });

TEST(WholeRoute, MiddleRouteTollsAreShownToTheCent) {
    EventHarness h;
    Game& g = h.g();
    readRouteTable(g);
    g.random.setState(0);
    EXPECT_EQ(h.run([](Game& game) {
                  for (int k = 1; k < 21; ++k) passStop(game);
              }),
              -2);
    const std::string& sent = h.callerText();
    for (const char* toll : {"$ 65.00", "$ 40.00", "$ 95.00"})
        EXPECT_TRUE(contains(sent, std::string("Pay toll of ") + toll + "\r\n")) << toll;
    // With the 40.00 toll paid twice the amounts make 65 + 40 + 40 + 95 = 240, the total expected
    // for route 0 above.
    EXPECT_EQ(h.sentCount("Pay toll of $ 40.00\r\n"), 2);
}

}  // namespace
}  // namespace tarm::test
