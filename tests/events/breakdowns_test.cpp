/*
 * Checks what running out of fuel, calling road service and blowing a tire do to a trip, and what
 * the caller is told. Each test builds its own EventHarness, sets the trip fields and, where
 * chance matters, the random numbers, then runs one event through h.run and compares the text sent
 * and the changed trip with the expected values. The setup has to come before h.run, because the
 * event works from it.
 */
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "event_harness.h"
#include "common/numbers.h"
#include "events/breakdowns.h"

namespace tarm::test {
namespace {

// The expected miles follow from (hourFuelUse + fuelGallons) * milesPerGallon. fuelGallons is
// below zero by what the hour lacked, so the first case gives (20 - 5) * 2.5 = 37.5. The odometer
// gains whole miles only, hence 1037. shown starts with a space because the test joins it directly
// to "After".
struct DryCase {
    float hourFuelUse, fuelGallons, milesPerGallon;
    const char* shown;
    float odometer;  // from 1000
};

class RunningDry : public ::testing::TestWithParam<DryCase> {};

TEST_P(RunningDry, CountsTheMilesTheTankStillGaveAndRefills) {
    const DryCase c = GetParam();
    EventHarness h;
    Game& g = h.g();
    g.trip.odometerMiles = 1000;
    g.trip.hourFuelUse = c.hourFuelUse;
    g.trip.fuelGallons = c.fuelGallons;
    // The truck starts out moving, so the zero speed checked below shows that the event stopped
    // it.
    g.trip.speedMph = 75;
    EXPECT_EQ(h.run([&](Game& game) { runOutOfFuel(game, c.milesPerGallon); }), -2);
    EXPECT_TRUE(contains(h.callerText(), std::string("UH OH!!  After") + c.shown + " more miles, you run out of fuel!!\r\n"))
        << h.callerText();
    EXPECT_FLOAT_EQ(g.trip.odometerMiles, c.odometer);
    EXPECT_FLOAT_EQ(g.trip.speedMph, 0);
    // The barrel replaces whatever was left.
    EXPECT_FLOAT_EQ(g.trip.fuelGallons, 55);
    EXPECT_FLOAT_EQ(g.trip.tripExpenses, 390);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunningDry,
                         ::testing::Values(DryCase{20, -5, 2.5f, " 37.5", 1037},
                                           // The text is cut to five characters.
                                           DryCase{70, -8.271605f, 2, " 123.", 1123},
                                           // Empty when the hour began: the truck did not move.
                                           DryCase{30, -30, 2, " 0", 1000}),
                         [](const auto& tested) {
                             // gtest wants unique test names without points or minus signs, so the
                             // numbers go through caseName together with the index.
                             return caseName(tested.index, "fuel", tested.param.fuelGallons, "mpg",
                                             tested.param.milesPerGallon);
                         });

// The expected results for one draw: 0.90 costs 7 hours whatever the cargo, but adds 2 to the
// damage only for cargoType 1, the oranges.
struct ServiceCase {
    float draw;  // the lost-hours draw, repeated for the oranges
    float cargoType;
    float lostHours, damage;
};

class RoadService : public ::testing::TestWithParam<ServiceCase> {};

TEST_P(RoadService, LostHoursAndOrangeDamageShareOneNumber) {
    const ServiceCase c = GetParam();
    EventHarness h;
    Game& g = h.g();
    g.trip.cargoType = c.cargoType;
    // Starting above zero shows that the event adds to the damage already there and does not
    // replace it.
    g.trip.loadDamage = 1;
    // Has to be set before the event runs, since both the hours and the damage depend on this
    // draw.
    g.random.setState(stateDrawing(c.draw + 0.0005));
    EXPECT_EQ(h.run([](Game& game) { callRoadService(game); }), -2);
    const std::string& sent = h.callerText();
    EXPECT_TRUE(contains(sent, "Emergency Road Services charge you $200 for a 55 gal. barrel of fuel.\r\n"));
    EXPECT_TRUE(contains(sent, "You also wasted" + numberText(c.lostHours) + " hours by your carelessness!\r\n")) << sent;
    EXPECT_FLOAT_EQ(g.trip.clockHours, 10 + c.lostHours);
    EXPECT_FLOAT_EQ(g.trip.hoursAwake, 5 + c.lostHours);
    EXPECT_FLOAT_EQ(g.trip.loadDamage, 1 + c.damage);
    // Counts the warning, so sending it twice for oranges fails just as sending it for another
    // cargo does.
    EXPECT_EQ(h.sentCount("HEY, sitting with the refer unit OFF is damaging the Oranges!\r\n"), c.cargoType == 1 ? 1 : 0);
    EXPECT_TRUE(contains(sent, "Press key to continue..."));
}

INSTANTIATE_TEST_SUITE_P(Cases, RoadService,
                         ::testing::Values(ServiceCase{0.05f, 1, 1, 0},  // never 0 hours
                                           ServiceCase{0.40f, 1, 3, 1}, ServiceCase{0.90f, 1, 7, 2},
                                           ServiceCase{0.90f, 2, 7, 0}, ServiceCase{0.90f, 3, 7, 0}),
                         [](const auto& tested) {
                             return caseName(tested.index, "draw", tested.param.draw, "cargo", tested.param.cargoType);
                         });

struct SpareCase {
    float spares, lastRandom;
    const char* shown;
    float hours, tireWear;
};

class BlowoutWithSpare : public ::testing::TestWithParam<SpareCase> {};

TEST_P(BlowoutWithSpare, UsesUpEverySpare) {
    const SpareCase c = GetParam();
    EventHarness h;
    Game& g = h.g();
    g.trip.spareTires = c.spares;
    // Plants the number as the last one drawn, where RoadService sets the generator's state. The
    // cases sit on either side of the boundary: 0.49 gives the outside tire, 0.5 the inside one.
    g.random.setLast(c.lastRandom);
    EXPECT_EQ(h.run([](Game& game) { blowTire(game); }), -2);
    const std::string& sent = h.callerText();
    EXPECT_TRUE(contains(sent, "****<<<[ K A P O W !!! ]>>>****  OH NO!  You just blew a TIRE!!\r\n"));
    EXPECT_TRUE(contains(sent, c.shown)) << sent;
    // The case with 2 spares must also end at 0, not at 1.
    EXPECT_FLOAT_EQ(g.trip.spareTires, 0);
    EXPECT_FLOAT_EQ(g.trip.tireWear, c.tireWear);
    EXPECT_FLOAT_EQ(g.trip.clockHours, 10 + c.hours);
    EXPECT_FLOAT_EQ(g.trip.hoursAwake, 5 + c.hours);
    // The same 190 is left when the $400 call is taken from the 590 of the tow truck test: a
    // change with a spare costs nothing.
    EXPECT_FLOAT_EQ(g.trip.tripExpenses, 190);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlowoutWithSpare,
                         ::testing::Values(SpareCase{1, 0.49f, "It took 1 hours to change the outside tire.\r\n", 1, 8},
                                           SpareCase{2, 0.5f, "It took 2 hours to change the inside tire.\r\n", 2, 6}),
                         [](const auto& tested) {
                             return caseName(tested.index, "spares", tested.param.spares, "draw",
                                             tested.param.lastRandom);
                         });

TEST(Blowout, WithoutASpareTheTowTruckComes) {
    EventHarness h;
    Game& g = h.g();
    g.trip.spareTires = 0;
    EXPECT_EQ(h.run([](Game& game) { blowTire(game); }), -2);
    EXPECT_TRUE(contains(h.callerText(),
                         "Your spare has already been used, you have to call a tow truck from\r\n"
                         "town to deliver a new tire for you.  This road service call cost $400.00\r\n"
                         "and you have wasted 4 hours!\r\n"));
    // The 4 wasted hours count on both clocks: 10 + 4 = 14 and 5 + 4 = 9.
    EXPECT_FLOAT_EQ(g.trip.clockHours, 14);
    EXPECT_FLOAT_EQ(g.trip.hoursAwake, 9);
    EXPECT_FLOAT_EQ(g.trip.tripExpenses, 590);
    EXPECT_FLOAT_EQ(g.trip.tireWear, 10);
}

}  // namespace
}  // namespace tarm::test
