/*
 * Passes one coded stop at a time and checks what the road event there does to the text, the trip
 * and the route. passStopCoded writes the code into the next stop and runs passStop; the whole
 * part of the code picks the event, and for most events its fraction is compared with the
 * generator's last number. Tests therefore fix that number with setLast before passing the stop
 * instead of arranging a fresh draw. Expected values build on the harness's starting trip, such as
 * 190 dollars of expenses, 10 on the clock and a 65 mph limit. A result of -2 is what run gives
 * here when the trip goes on.
 */
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "event_harness.h"
#include "common/numbers.h"
#include "events/milestones.h"

namespace tarm::test {
namespace {

// Puts a stop with this code next on the current route and passes it.
int passStopCoded(EventHarness& h, float code) {
    Game& g = h.g();
    // The stop is looked up from nextStop on each call, and passStop moves nextStop on, so a
    // second call in the same test codes the following stop rather than this one again.
    RouteStop& stop = g.routes.stop(g.trip.routeIndex, g.trip.nextStop);
    stop.place = "Testville";
    stop.code = code;
    return h.run([](Game& game) { passStop(game); });
}

TEST(PassStop, CodeZeroOnlyShowsThePlace) {
    EventHarness h;
    Game& g = h.g();
    g.trip.speedLimit = 35;
    g.trip.nextStop = 4;
    EXPECT_EQ(passStopCoded(h, 0), -2);
    EXPECT_EQ(h.callerText(), "You have just passed Testville.\r\n");
    // Passing a stop puts the limit back to 65 even when nothing happens there. Events that lower
    // it, such as road work, must do so after this reset or their limit would be lost.
    EXPECT_FLOAT_EQ(g.trip.speedLimit, 65);
    EXPECT_FLOAT_EQ(g.trip.nextStop, 5);
    EXPECT_FLOAT_EQ(g.trip.eventCode, 0);
}

TEST(PassStop, TimeZoneAndTolls) {
    EventHarness h;
    Game& g = h.g();
    EXPECT_EQ(passStopCoded(h, 1), -2);
    EXPECT_TRUE(contains(h.callerText(), "TIME ZONE changes ---> Set clock AHEAD one hour!\r\n"));
    EXPECT_FLOAT_EQ(g.trip.clockHours, 11);
    // Only the clock jumps an hour at the zone line. The driver has not lived through that hour,
    // so hours awake stay at 5.
    EXPECT_FLOAT_EQ(g.trip.hoursAwake, 5);
    // 2.8 is stored a little below 2.8; the toll is still whole cents.
    EXPECT_EQ(passStopCoded(h, 2.8f), -2);
    EXPECT_TRUE(contains(h.callerText(), "-*<[ STOP! ]>*-  TOLL ROAD...  Pay toll of $ 80.00\r\n"));
    // The fraction of the code is the toll in dollars times 100: 0.8 gives 80, on top of the
    // starting 190.
    EXPECT_FLOAT_EQ(g.trip.tripExpenses, 270);
}

struct ChanceCase {
    float code, lastRandom;
    bool happens;
};

class RoadWork : public ::testing::TestWithParam<ChanceCase> {};

TEST_P(RoadWork, HappensWhenTheNumberReachesTheFraction) {
    const ChanceCase c = GetParam();
    EventHarness h;
    h.g().random.setLast(c.lastRandom);
    EXPECT_EQ(passStopCoded(h, c.code), -2);
    EXPECT_EQ(contains(h.callerText(), "Road Construction AHEAD!!  SLOW down ---> 35 MPH Speed Limit!\r\n"), c.happens);
    EXPECT_FLOAT_EQ(h.g().trip.speedLimit, c.happens ? 35 : 65);
}

// Each fraction is tried 0.001 below and above instead of exactly on it, because a code such as
// 3.2f cannot be stored exactly and equality would test rounding.
INSTANTIATE_TEST_SUITE_P(Chances, RoadWork,
                         ::testing::Values(ChanceCase{3.2f, 0.199f, false}, ChanceCase{3.2f, 0.201f, true},
                                           ChanceCase{3.35f, 0.349f, false}, ChanceCase{3.35f, 0.351f, true},
                                           ChanceCase{3.65f, 0.649f, false}, ChanceCase{3.65f, 0.651f, true},
                                           ChanceCase{3.75f, 0.749f, false}, ChanceCase{3.75f, 0.751f, true},
                                           ChanceCase{3.8f, 0.799f, false}, ChanceCase{3.8f, 0.801f, true}),
                         [](const auto& tested) {
                             return caseName(tested.index, "code", tested.param.code, "draw", tested.param.lastRandom);
                         });

TEST(Radar, WorkedExampleAt425) {
    EventHarness h;
    Game& g = h.g();
    g.trip.speedMph = 72;
    // 0.62 is past the fraction 0.25, so the radar is on. The reading is the speed plus five times
    // the number less 2: 72 + 3.1 - 2 = 73.1, well over the 68 at which a driver is still let off.
    g.random.setLast(0.62);
    EXPECT_EQ(passStopCoded(h, 4.25f), -2);
    EXPECT_TRUE(contains(h.callerText(), "You were just clocked by RADAR at 73.1 mph.\r\nUH Oh...  There's 'Smokey'"))
        << h.callerText();
    EXPECT_EQ(g.events.offenseCount, 1);
}

struct RadarCase {
    float code, speed, lastRandom;
    // A reading that ends in "mph." is matched in full; one cut short, like 68.0, leaves the
    // trailing digits open.
    const char* reading;  // empty: no radar event
    bool stopped;
};

class RadarStop : public ::testing::TestWithParam<RadarCase> {};

TEST_P(RadarStop, StopsOnlyAboveThreeOverTheLimit) {
    const RadarCase c = GetParam();
    EventHarness h;
    Game& g = h.g();
    g.trip.speedMph = c.speed;
    g.random.setLast(c.lastRandom);
    EXPECT_EQ(passStopCoded(h, c.code), -2);
    const std::string& sent = h.callerText();
    // The first character of an empty string is its terminator, so this separates rows that expect
    // no radar from those that do. For the empty rows this line carries the check, not the next
    // one.
    EXPECT_EQ(contains(sent, "You were just clocked by RADAR at"), *c.reading != 0);
    EXPECT_TRUE(contains(sent, c.reading)) << sent;
    EXPECT_EQ(g.events.offenseCount, c.stopped ? 1 : 0);
    EXPECT_EQ(h.sentCount("You're lucky!  You get a warning!  No ticket this time.\r\n"), *c.reading && !c.stopped ? 1 : 0);
}

// The first two rows straddle the tolerance: 67.5 + 5 x 0.5 - 2 is exactly 68 and earns a warning,
// while 0.5001 gives 68.0005 and a stop. At 4.75 the number 0.7499 misses the fraction, so nothing
// is shown.
INSTANTIATE_TEST_SUITE_P(
    Readings, RadarStop,
    ::testing::Values(RadarCase{4, 67.5f, 0.5f, "RADAR at 68 mph.", false},  // exactly limit + 3
                      RadarCase{4, 67.5f, 0.5001f, "RADAR at 68.0", true},
                      // At 4.75 the opening number also raises the reading: at least 1.75 over.
                      RadarCase{4.75f, 66, 0.75f, "RADAR at 67.75 mph.", false},
                      RadarCase{4.75f, 66, 0.7499f, "", false},
                      // Not over the limit: no radar at all.
                      RadarCase{4, 65, 0.99f, "", false}),
    [](const auto& tested) {
        return caseName(tested.index, "code", tested.param.code, "speed", tested.param.speed, "draw",
                        tested.param.lastRandom);
    });

// The expected weights are 19000 for the truck, the cargo, 7 pounds a gallon of fuel, and a driver
// of 25 pounds for each full tenth in the number. The first row is 19000 + 40000 + 1050 + 150 =
// 60200.
struct ScaleCase {
    float code, cargoPounds, fuelGallons, lastRandom;
    const char* shown;  // from the scale line on
    float fine;
};

class WeighStation : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(WeighStation, WeighsAndFinesTheOverweight) {
    const ScaleCase c = GetParam();
    EventHarness h;
    Game& g = h.g();
    g.trip.cargoPounds = c.cargoPounds;
    g.trip.fuelGallons = c.fuelGallons;
    // Cleared first so that the check at the end can tell a fined stop, which sets it, from one
    // that leaves it alone.
    g.trip.dashboardFresh = 0;
    g.random.setLast(c.lastRandom);
    EXPECT_EQ(passStopCoded(h, c.code), -2);
    const std::string& sent = h.callerText();
    EXPECT_TRUE(contains(sent, "Weigh Station OPEN ---> ALL TRUCKS MUST STOP!!\r\n"));
    EXPECT_TRUE(contains(sent, c.shown)) << sent;
    EXPECT_FLOAT_EQ(g.trip.tripExpenses, 190 + c.fine);
    EXPECT_EQ(g.trip.dashboardFresh != 0, c.fine != 0);
}

// The limit is 60000 pounds inclusive: 60000 passes and 60001 is fined. Only the excess is charged
// by the pound, so 200 pounds over at 4 cents adds 8 dollars to the 200, and 1 pound at 3 cents
// adds 0.03.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeighStation,
    ::testing::Values(
        ScaleCase{5.5f, 40000, 150, 0.62f,
                  "Scale weighs truck with cargo, fuel and driver: 60200 pounds.\r\n"
                  "Overweight fine is $200.00 plus 4 cents/pound.\r\nPAY fine of $ 208.00\r\n",
                  208},
        ScaleCase{5.5f, 40000, 0, 0.5f, " 59125 pounds.\r\nYou're...  Ok!\r\n", 0},
        ScaleCase{5.4f, 40900, 0, 0.41f, " 60000 pounds.\r\nYou're...  Ok!\r\n", 0},
        ScaleCase{5.4f, 40901, 0, 0.41f, " 60001 pounds.\r\nOverweight fine is $200.00 plus 3 cents/pound.\r\nPAY fine of $ 200.03\r\n",
                  200.03f},
        // At 5.75 an open station weighs a driver of 175 to 225 pounds and charges 5 cents.
        ScaleCase{5.75f, 40000, 0, 0.76f, " 59175 pounds.\r\n", 0},
        ScaleCase{5.75f, 40900, 0, 0.99f, " 60125 pounds.\r\nOverweight fine is $200.00 plus 5 cents/pound.\r\nPAY fine of $ 206.25\r\n",
                  206.25f}),
    [](const auto& tested) {
        return caseName(tested.index, "code", tested.param.code, "pounds", tested.param.cargoPounds, "draw",
                        tested.param.lastRandom);
    });

TEST(WeighStation, ClosedStationShowsNothing) {
    // 0.49 just misses the fraction of 5.5. The plain 5 stays closed although its fraction is 0,
    // so it does not follow the fraction rule here; the Louisiana border tests below use that same
    // code and do get weighed.
    for (auto [code, r] : {std::pair{5.5f, 0.49f}, std::pair{5.0f, 0.5f}}) {
        EventHarness h;
        // Heavy enough to be fined if it were weighed, so a station opened by mistake would show
        // in the exact text below.
        h.g().trip.cargoPounds = 50000;
        h.g().random.setLast(r);
        EXPECT_EQ(passStopCoded(h, code), -2);
        EXPECT_EQ(h.callerText(), "You have just passed Testville.\r\n");
    }
}

// The southern route from the Louisiana border on.
void southernTail(Game& g) {
    g.trip.routeIndex = 2;
    g.trip.nextStop = 11;
    g.routes.miles(2) = 3120;
    // Even 100-mile spacing makes a shifted stop easy to spot: stop 12 stands at 1200 before the
    // detour and at 1400 after it.
    for (int k = 1; k <= 25; ++k) g.routes.stop(2, k).mile = static_cast<float>(100 * k);
    g.routes.stop(2, 11).road = "I-20 in Texas";
    g.routes.stop(2, 12).road = "I-20 in Louisiana";
    g.routes.stop(2, 13).road = "I-20 in Mississippi";
}

TEST(WeighStation, OverweightAtTheLouisianaBorderTakesTheDetour) {
    EventHarness h;
    Game& g = h.g();
    southernTail(g);
    g.trip.cargoPounds = 45000;
    g.trip.fuelGallons = 190;
    // The driver counts 75 pounds at 0.35, so the scale shows 19000 + 45000 + 1330 + 75 = 65405.
    g.random.setLast(0.35);
    EXPECT_EQ(passStopCoded(h, 5), -2);
    const std::string& sent = h.callerText();
    EXPECT_TRUE(contains(sent, " 65405 pounds.\r\nYou are not allowed to enter Louisiana with that load!\r\n"
                               "Take a 200 mile detour through Arkansas with 45 mph limit.\r\n"))
        << sent;
    // The detour takes the place of the fine, so the expenses must stay at 190 although the truck
    // is over 60000 pounds.
    EXPECT_FALSE(contains(sent, "fine"));
    EXPECT_FLOAT_EQ(g.trip.tripExpenses, 190);
    EXPECT_FLOAT_EQ(g.trip.speedLimit, 45);
    EXPECT_FLOAT_EQ(g.trip.nextStop, 12);
    EXPECT_EQ(g.routes.stop(2, 12).road, "Arkansas county roads");
    EXPECT_EQ(g.routes.stop(2, 11).road, "I-20 in Texas");
    EXPECT_EQ(g.routes.stop(2, 13).road, "I-20 in Mississippi");
    EXPECT_FLOAT_EQ(g.routes.stop(2, 11).mile, 1100);
    // Every stop past the border moves by the same 200 miles as the route's total, which keeps the
    // distances between them, while stop 11, just passed, stays put. Moving only stop 12 would put
    // it beyond stop 13.
    for (int k = 12; k <= 25; ++k) EXPECT_FLOAT_EQ(g.routes.stop(2, k).mile, static_cast<float>(100 * k + 200));
    EXPECT_FLOAT_EQ(g.routes.miles(2), 3320);
}

TEST(WeighStation, LightTruckAtTheLouisianaBorderDrivesOn) {
    EventHarness h;
    Game& g = h.g();
    southernTail(g);
    g.trip.cargoPounds = 25000;
    g.random.setLast(0.3);
    // The border stop is weighed here too, so the light load, not a closed station, is what spares
    // the route.
    EXPECT_EQ(passStopCoded(h, 5), -2);
    EXPECT_TRUE(contains(h.callerText(), "You're...  Ok!"));
    EXPECT_FLOAT_EQ(g.trip.speedLimit, 65);
    EXPECT_FLOAT_EQ(g.routes.miles(2), 3120);
    EXPECT_EQ(g.routes.stop(2, 12).road, "I-20 in Louisiana");
}

// In each row the wait is six times the number with the fraction dropped: 0.7 gives 4.2, so 4
// hours. A wait of 1 gives no sleep and a wait of 5 gives 3 hours, so no single way of rounding
// halves of the whole hours yields both rows.
struct SlideCase {
    float lastRandom;
    float wait, sleep, hoursAwake;  // hoursAwake from 6
};

class RockSlide : public ::testing::TestWithParam<SlideCase> {};

TEST_P(RockSlide, SleepsHalfTheWaitRounded) {
    const SlideCase c = GetParam();
    EventHarness h;
    Game& g = h.g();
    g.trip.hoursAwake = 6;
    g.random.setLast(c.lastRandom);
    EXPECT_EQ(passStopCoded(h, 6), -2);
    const std::string& sent = h.callerText();
    EXPECT_TRUE(contains(sent, "A rock slide has blocked the Alleghany tunnel entrance.\r\n"
                               "The highway department will have it cleared in" + numberText(c.wait) + " hours.\r\n"))
        << sent;
    EXPECT_TRUE(contains(sent, "While you were waiting, you got" + numberText(c.sleep) + " hours of sleep!\r\n"));
    EXPECT_FLOAT_EQ(g.trip.clockHours, 10 + c.wait);
    EXPECT_FLOAT_EQ(g.trip.hoursSlept, 7 + c.sleep);
    // Without sleep the 6 hours awake stand, even after an hour's wait. Sleeping 1, 2 or 3 hours
    // brings them to 3 in each of these rows.
    EXPECT_FLOAT_EQ(g.trip.hoursAwake, c.hoursAwake);
    EXPECT_FLOAT_EQ(g.trip.fuelGallons, 150);  // freight: no reefer
}

INSTANTIATE_TEST_SUITE_P(Waits, RockSlide,
                         ::testing::Values(SlideCase{0.1f, 0, 0, 6}, SlideCase{0.2f, 1, 0, 6}, SlideCase{0.4f, 2, 1, 3},
                                           SlideCase{0.7f, 4, 2, 3}, SlideCase{0.9f, 5, 3, 3}),
                         [](const auto& tested) { return caseName(tested.index, "draw", tested.param.lastRandom); });

TEST(RockSlide, OrangesThatDrinkTheTankCallTheRoadServiceBeforeSleeping) {
    // The reefer burns 7 gallons an hour, so 29 gallons leave 1 and count as dry, while 29.5 leave
    // 1.5 and do not. The two values keep the cutoff between those remainders.
    for (auto [fuel, dry] : {std::pair{29.0f, true}, std::pair{29.5f, false}}) {
        EventHarness h;
        Game& g = h.g();
        g.trip.cargoType = 1;
        g.trip.fuelGallons = fuel;
        g.random.setLast(0.7);  // 4 hours: 28 gallons for the reefer
        EXPECT_EQ(passStopCoded(h, 6.5f), -2);
        const std::string& sent = h.callerText();
        const auto outOfGas = sent.find("You ran out of GAS while waiting!!\r\nEmergency Road Services");
        EXPECT_EQ(outOfGas != std::string::npos, dry) << sent;
        if (dry) {
            EXPECT_LT(outOfGas, sent.find("While you were waiting"));
            // The road service leaves 55 gallons in the tank, not 55 on top of the remainder, and
            // adds 200 dollars to the 190.
            EXPECT_FLOAT_EQ(g.trip.fuelGallons, 55);
            EXPECT_FLOAT_EQ(g.trip.tripExpenses, 390);
        } else {
            EXPECT_FLOAT_EQ(g.trip.fuelGallons, 1.5f);
        }
    }
}

// A stop whose event ends at a key prompt ends that line, so the next text the trip
// writes (the road report, the sleep line) does not run on behind the prompt.
struct PromptCase {
    // Used alone as the name of the test, so it must differ between rows and hold only characters
    // that GoogleTest accepts, with no spaces.
    const char* name;
    float code, cargoType, cargoPounds, fuelGallons, speedMph, lastRandom;
    const char* after;  // what follows the prompt's line end
};

class KeyPromptAtAStop : public ::testing::TestWithParam<PromptCase> {};

TEST_P(KeyPromptAtAStop, EndsItsLine) {
    const PromptCase c = GetParam();
    EventHarness h;
    Game& g = h.g();
    g.trip.cargoType = c.cargoType;
    g.trip.cargoPounds = c.cargoPounds;
    g.trip.fuelGallons = c.fuelGallons;
    g.trip.speedMph = c.speedMph;
    g.random.setLast(c.lastRandom);
    // Two keys are queued so that a second prompt in the same event would not be left waiting for
    // one.
    h.keys("  ");
    EXPECT_EQ(passStopCoded(h, c.code), -2);
    const std::string& sent = h.callerText();
    EXPECT_TRUE(contains(sent, std::string("Press key to continue... \r\n") + c.after)) << sent;
}

// Each row forces the bad outcome, since only that reaches the prompt: 60200 pounds on the scale,
// a radar reading just over 68, and a reefer that leaves 1 gallon in the tank.
INSTANTIATE_TEST_SUITE_P(
    Events, KeyPromptAtAStop,
    ::testing::Values(PromptCase{"WeighStationFine", 5.5f, 2, 40000, 150, 65, 0.62f, ""},
                      PromptCase{"RadarStopFine", 4, 2, 35000, 150, 67.5f, 0.5001f, ""},
                      PromptCase{"RockSlideRoadService", 6.5f, 1, 35000, 29, 65, 0.7f, "While you were waiting"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Reefer, FailsOnlyForOranges) {
    for (float cargo : {1.0f, 2.0f, 3.0f}) {
        EventHarness h;
        Game& g = h.g();
        g.trip.cargoType = cargo;
        // 0.9 reaches the fraction 0.8 for every cargo, so the cargo type alone decides whether
        // the unit fails.
        g.random.setLast(0.9);
        EXPECT_EQ(passStopCoded(h, 7.8f), -2);
        const bool oranges = cargo == 1;
        EXPECT_EQ(contains(h.callerText(), "The trailer refrigeration unit FAILED endangering the cargo!\r\n"
                                           "The repairs take 2 hours and cost $100.00.\r\n"),
                  oranges);
        if (!oranges) {
            EXPECT_EQ(h.callerText(), "You have just passed Testville.\r\n");
        }
        EXPECT_FLOAT_EQ(g.trip.loadDamage, oranges ? 4 : 0);
        EXPECT_FLOAT_EQ(g.trip.clockHours, oranges ? 12 : 10);
        // Unlike the time zone change, the two repair hours count as time awake as well as on the
        // clock.
        EXPECT_FLOAT_EQ(g.trip.hoursAwake, oranges ? 7 : 5);
        EXPECT_FLOAT_EQ(g.trip.tripExpenses, oranges ? 290 : 190);
    }
}

TEST(Reefer, HoldsBelowTheFraction) {
    EventHarness h;
    h.g().trip.cargoType = 1;
    // With oranges aboard the cargo condition is met, so only the number just short of 0.8 holds
    // the failure back.
    h.g().random.setLast(0.79);
    EXPECT_EQ(passStopCoded(h, 7.8f), -2);
    EXPECT_EQ(h.callerText(), "You have just passed Testville.\r\n");
}

}  // namespace
}  // namespace tarm::test
