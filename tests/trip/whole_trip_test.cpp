#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/trip_script.h"

namespace tarm::test {
namespace {

struct TripCase {
    const char* route;
    const char* cargo;
    float routeIndex;
    const char* payLine;
};

class WholeTrip : public ::testing::TestWithParam<TripCase> {};

// The stops are passed once each, in route order. The last one before New York
// stands so near the end that the final hour may carry the truck past it and the
// route's end together.
void expectStopsInOrder(const std::string& sent, const RouteTable& routes, float r) {
    std::size_t at = 0;
    const int n = routes.stopCount(r);
    for (int k = 1; k < n; ++k) {
        const std::string passed = "You have just passed " + routes.stop(r, k).place + ".";
        const std::size_t found = sent.find(passed, at);
        if (found == std::string::npos && k == n - 1) return;
        ASSERT_NE(found, std::string::npos) << passed;
        EXPECT_EQ(sent.find(passed, found + 1), std::string::npos) << passed << " twice";
        at = found;
    }
    EXPECT_NE(sent.find("You're cruising on " + routes.stop(r, n).road, at), std::string::npos);
}

TEST_P(WholeTrip, ReachesNewYorkAndIsPaid) {
    const TripCase& c = GetParam();
    TripScript t;
    t.route = c.route;
    t.cargo = c.cargo;
    t.restAtTruckStops();
    // A generator state with which these trips reach New York without a crash.
    t.g().random.setState(81006);
    ASSERT_EQ(t.play(), 0);

    const Game& g = t.g();
    const std::string& sent = t.h.callerText();
    EXPECT_EQ(g.trip.routeIndex, c.routeIndex);
    EXPECT_GT(g.trip.odometerMiles, g.routes.miles(c.routeIndex));
    expectStopsInOrder(sent, g.routes, c.routeIndex);
    EXPECT_TRUE(contains(sent, "Welcome to New York City  Welcome to New York City  Welcome to New York City  "));
    EXPECT_TRUE(contains(sent, c.payLine));
    EXPECT_TRUE(contains(sent, "You completed your 'run' in"));
    EXPECT_TRUE(contains(sent, "Please wait, returning to DOS"));
}

INSTANTIATE_TEST_SUITE_P(RoutesAndCargoes, WholeTrip,
                         ::testing::Values(TripCase{"N", "1", 1, " cents/lb. for good Oranges!"},
                                           TripCase{"M", "2", 0, "Collect 5.5 cents a pound for freight."},
                                           TripCase{"S", "3", 2, "Postmaster pays 5.45 cents/lb. on delivery."}),
                         [](const auto& tested) {
                             return caseName(tested.index, "route", tested.param.route, "cargo", tested.param.cargo);
                         });

// The display modes change only what is drawn: colour play shows the day's picture when
// the dashboard is drawn whole and rewrites the rows below it in between; text-only
// play shows no picture at all.
TEST(WholeTripDisplay, ColourAndTextOnly) {
    for (bool colour : {true, false}) {
        TripScript t;
        if (colour) {
            t.colourPlay();
            for (int day = 0; day < 7; ++day)
                t.h.writeFile("DAY" + std::to_string(day) + ".SCR", "\x1b[2JDAY PICTURE\x1b[11;1H");
        } else {
            t.textOnlyPlay();
        }
        t.restAtTruckStops();
        t.g().random.setState(81006);
        ASSERT_EQ(t.play(), 0);
        const std::string& sent = t.h.callerText();
        EXPECT_TRUE(contains(sent, "Welcome to New York City")) << colour;
        EXPECT_EQ(contains(sent, "DAY PICTURE"), colour);
        EXPECT_EQ(contains(sent, "\x1b[11H"), colour);
        EXPECT_FALSE(contains(sent, "Tarmacade Dashboard Display"));
    }
}

}  // namespace
}  // namespace tarm::test
