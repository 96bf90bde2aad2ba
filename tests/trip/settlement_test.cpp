/*
 * Delivers a load with deliverLoad and checks what the caller was sent and what stays in the trip
 * state: the wait for the warehouse, the pay by cargo type, bonus, penalty, damage, loss and the
 * arrival picture. Arrival fills in the starting state, then its deliver method reads the route
 * table, applies late changes and makes the delivery within one run. Text and state are looked at
 * after that run has ended. Pay is mostly compared as printed text, so commas and cents count.
 * Clock values are hours since 8 am on the first day, so multiples of 24 are whole days.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/case_name.h"
#include "support/trip_script.h"
#include "trip/routes.h"
#include "trip/settlement.h"

namespace tarm::test {
namespace {

// Arrival in New York with 40000 pounds and the first tank as the only expense; `setUp`
// changes the rest of the state before the delivery.
struct Arrival {
    // Expenses are not set here: the 190 that the pay tables subtract is already in the trip. A
    // test that wants other costs overwrites tripExpenses before deliver.
    explicit Arrival(float cargo, float clockHours) {
        TripState& s = t.g().trip;
        s.cargoType = cargo;
        s.cargoPounds = 40000;
        s.clockHours = clockHours;
        s.odometerMiles = 2880;
    }
    // The result is 0 when deliverLoad ends the game instead of returning, so expecting 0 also
    // checks that the trip is over. `setUp` runs after the route table is read and directly before
    // the delivery, so a random state set there is not used up by an earlier step.
    int deliver(const std::function<void(Game&)>& setUp = {}) {
        return t.run([&](Game& g) {
            readRouteTable(g);
            if (setUp) setUp(g);
            deliverLoad(g);
        });
    }
    const std::string& sent() { return t.h.callerText(); }
    TripState& state() { return t.g().trip; }
    TripScript t;
};

struct WarehouseCase {
    float arrival, servedAt;
};

class WarehouseHours : public ::testing::TestWithParam<WarehouseCase> {};

TEST_P(WarehouseHours, ClosedFromSixPmToTheFiveAmHour) {
    Arrival a(3, GetParam().arrival);
    EXPECT_EQ(a.deliver(), 0);
    // Waiting does not stop at the opening hour: 58 and 69 both move on to 72, 8 am, although a
    // truck arriving at 70, 6 am, is served at once.
    EXPECT_EQ(a.state().clockHours, GetParam().servedAt);
    // The closed notice is expected exactly when the clock had to move, so the rows with equal
    // hours also check that it stays away.
    EXPECT_EQ(contains(a.sent(), "The Warehouse is CLOSED for the night!  Come back tomorrow..."),
              GetParam().servedAt != GetParam().arrival);
}

// 57 is 5 pm Wednesday, 58 6 pm, 69 5 am and 70 6 am Thursday; 72 is 8 am.
INSTANTIATE_TEST_SUITE_P(Arrivals, WarehouseHours,
                         ::testing::Values(WarehouseCase{57, 57}, WarehouseCase{58, 72}, WarehouseCase{69, 72},
                                           WarehouseCase{70, 70}),
                         [](const auto& tested) { return caseName(tested.index, "arrival", tested.param.arrival); });

// 73 is 3 * 24 + 1 and the single hour is dropped from the line; 74 leaves 2, which is printed.
TEST(Settlement, RunLengthShowsHoursOnlyAboveOne) {
    Arrival oneHour(3, 73);
    oneHour.deliver();
    EXPECT_TRUE(contains(oneHour.sent(), "You completed your 'run' in 3 days.\r\n"));
    Arrival twoHours(3, 74);
    twoHours.deliver();
    EXPECT_TRUE(contains(twoHours.sent(), "You completed your 'run' in 3 days &  2 hours.\r\n"));
}

struct PayCase {
    float cargo, clockHours;
    const char* profitLine;
    bool bonus, late;
};

class CargoPay : public ::testing::TestWithParam<PayCase> {};

// 40000 pounds over 3 days: expenses 190 + 340 for the truck.
TEST_P(CargoPay, RatesBonusAndPenalty) {
    const PayCase& c = GetParam();
    Arrival a(c.cargo, c.clockHours);
    EXPECT_EQ(a.deliver(), 0);
    EXPECT_TRUE(contains(a.sent(), "Your truck payment, insurance and taxes cost you $ 340.00"));
    // The profit line comes after bonus or penalty, so profitLine holds the final figure.
    EXPECT_TRUE(contains(a.sent(), std::string("Your net profit this trip is ") + c.profitLine));
    EXPECT_EQ(contains(a.sent(), "for early delivery!"), c.bonus);
    EXPECT_EQ(contains(a.sent(), "You're late!!  Subtract a 10 % PENALTY!"), c.late);
}

// For cargo 2 the rows sit on both sides of each limit: bonus at 74 but not 75, penalty at 95 but
// not 94. The penalty is a tenth of the gross, 2200 - 220 = 1980, while the bonus is a tenth of
// the net.
INSTANTIATE_TEST_SUITE_P(
    Cargoes, CargoPay,
    ::testing::Values(PayCase{2, 74, "$ 1,837.00", true, false},  // 2200 - 530, bonus 167
                      PayCase{2, 75, "$ 1,670.00", false, false},
                      PayCase{2, 94, "$ 1,670.00", false, false},
                      PayCase{2, 95, "$ 1,450.00", false, true},  // late: 1980 - 530, and no bonus
                      PayCase{3, 74, "$ 1,815.00", true, false},  // 2180 - 530, bonus 165
                      PayCase{3, 80, "$ 1,650.00", false, false}),
    [](const auto& tested) {
        // GoogleTest needs distinct names within a suite, so the row's index goes in along with
        // its values.
        return caseName(tested.index, "cargo", tested.param.cargo, "hour", tested.param.clockHours);
    });

// The 167 is a tenth of the 1670 left after costs, not of the 2200 load, and is printed without
// cents.
TEST(Settlement, EarlyBonusLineShowsTheWholeDollars) {
    Arrival a(2, 74);
    a.deliver();
    EXPECT_TRUE(contains(a.sent(), "Collect 5.5 cents a pound for freight.\r\nTotal for load = $ 2,200.00\r\n"));
    EXPECT_TRUE(contains(a.sent(), "You get 10% bonus of $ 167 for early delivery!"));
}

// The same 3 points that cost an orange load 15 percent cost mail nothing: the delivery sets the
// damage to zero.
TEST(Settlement, MailShowsNoTotalAndForgetsDamage) {
    Arrival a(3, 80);
    a.state().loadDamage = 3;
    a.deliver();
    EXPECT_TRUE(contains(a.sent(), "Postmaster pays 5.45 cents/lb. on delivery."));
    EXPECT_FALSE(contains(a.sent(), "Total for"));
    EXPECT_EQ(a.state().loadDamage, 0);
}

// A draw of 0.55 gives 5 tenths on top of 7 cents, and 40000 pounds at 7.5 cents make 3000. Damage
// costs 5 percent a point, so 3 points take 450 and leave 2550.
TEST(Oranges, RateDrawnAtDeliveryAndDamageSubtracted) {
    Arrival a(1, 80);
    a.state().loadDamage = 3;
    EXPECT_EQ(a.deliver([](Game& g) { g.random.setState(stateDrawing(0.55)); }), 0);
    EXPECT_TRUE(contains(a.sent(), "Collect 7.5 cents/lb. for good Oranges!"));
    EXPECT_TRUE(contains(a.sent(), "Total for your load: $ 3,000.00"));
    EXPECT_TRUE(contains(a.sent(), "Part of your LOAD is damaged!  Subtract 15 percent.\r\n"));
    EXPECT_TRUE(contains(a.sent(), "NET payment is $ 2,550.00"));
}

TEST(Oranges, PayBetweenSevenAndSevenPointNineCents) {
    // The two ends of the range: 0.0 adds no tenths, and 0.95 adds 9, so 40000 pounds at 7.9 cents
    // make 3160.
    for (double draw : {0.0, 0.95}) {
        Arrival a(1, 80);
        a.deliver([&](Game& g) { g.random.setState(stateDrawing(draw)); });
        EXPECT_TRUE(contains(a.sent(), draw == 0 ? "Total for your load: $ 2,800.00" : "Total for your load: $ 3,160.00"));
    }
}

struct SpoilCase {
    float clockHours;
    double number;  // lastRandom at delivery
    float damageAfter;
};

class Spoiling : public ::testing::TestWithParam<SpoilCase> {};

// Starting from 3 damage points: each day past the fourth can add up to 2 more.
TEST_P(Spoiling, DaysOnTheRoadAddDamage) {
    const SpoilCase& c = GetParam();
    Arrival a(1, c.clockHours);
    a.state().loadDamage = 3;
    // Spoiling uses the number drawn last, not a new one, so it is set with setLast where the rate
    // tests use setState. It has to be read before the rate draw replaces it.
    EXPECT_EQ(a.deliver([&](Game& g) { g.random.setLast(c.number); }), 0);
    EXPECT_EQ(a.state().loadDamage, c.damageAfter);
    // The load is lost above 6 points; 5 points still leave it fit to sell.
    const bool spoiled = c.damageAfter > 6;
    EXPECT_EQ(contains(a.sent(), "Your Oranges have SPOILED!  Haul them to the dump!"), spoiled);
    EXPECT_EQ(contains(a.sent(), "You are now bankrupt !!!"), spoiled);
}

// The number picks 0, 1 or 2, which is multiplied by the days past the fourth. At hour 144 that is
// two days: 0.5 picks 1 and adds 2, while 0.9 picks 2 and adds 4, so 3 becomes 7.
INSTANTIATE_TEST_SUITE_P(Days, Spoiling,
                         ::testing::Values(SpoilCase{96, 0.9, 3},      // day 4: never
                                           SpoilCase{120, 0.2, 3},     // day 5: 0, 1 or 2
                                           SpoilCase{120, 0.9, 5},
                                           SpoilCase{144, 0.5, 5},     // day 6: 0, 2 or 4
                                           SpoilCase{144, 0.9, 7}),
                         [](const auto& tested) {
                             return caseName(tested.index, "hour", tested.param.clockHours, "draw",
                                             tested.param.number);
                         });

TEST(Oranges, LoungeWinningsArePaidWithTheLoad) {
    Arrival oranges(1, 80);
    oranges.state().pocketMoney = 400;
    oranges.deliver([](Game& g) { g.random.setState(stateDrawing(0.55)); });
    EXPECT_TRUE(contains(oranges.sent(), "You made 75 bucks gambling!"));
    EXPECT_TRUE(contains(oranges.sent(), "Total for your load: $ 3,075.00"));

    // The same purse with freight changes nothing: the profit is still 2200 - 530 = 1670.
    Arrival freight(2, 80);
    freight.state().pocketMoney = 400;
    freight.deliver();
    EXPECT_FALSE(contains(freight.sent(), "gambling"));
    EXPECT_TRUE(contains(freight.sent(), "Your net profit this trip is $ 1,670.00"));
}

TEST(Settlement, LossIsBankruptcyAndNeverReachesTheBoard) {
    Arrival a(2, 80);
    // 3000 + 340 for the truck is 3340 against 2200 earned, a loss of 1140.
    a.state().tripExpenses = 3000;
    EXPECT_EQ(a.deliver(), 0);
    EXPECT_TRUE(contains(a.sent(), "Its been a BAD trip....  you lost $ 1,140.00\r\n"));
    EXPECT_TRUE(contains(a.sent(), "You are now bankrupt !!!\r\n \r\nYour Rig has just been repossessed!"));
    EXPECT_FALSE(contains(a.sent(), "Your net profit"));
    EXPECT_FALSE(a.t.h.exists("TARMADE.DAT"));
    // The loss is stored as a positive amount, so the sign of tripProfit does not tell a loss from
    // a gain.
    EXPECT_EQ(a.state().tripProfit, 1140);
}

struct ProfitCase {
    float profit;
    bool praised, dishes;
};

class ProfitRemarks : public ::testing::TestWithParam<ProfitCase> {};

TEST_P(ProfitRemarks, PraiseAbove99AndDishesBelow100) {
    const ProfitCase& c = GetParam();
    Arrival a(2, 80);
    // Works back from the wanted profit: for 99 the expenses are 2200 - 340 - 99 = 1761. The
    // halves and whole numbers used are exact in a float, so EXPECT_EQ is enough. At 99.5 both
    // remarks appear.
    a.state().tripExpenses = 2200 - 340 - c.profit;
    EXPECT_EQ(a.deliver(), 0);
    EXPECT_EQ(a.state().tripProfit, c.profit);
    EXPECT_EQ(contains(a.sent(), "----==]>>> G O O D   W O R K !! <<<[==----"), c.praised);
    EXPECT_EQ(a.t.h.exists("TARMADE.DAT"), c.praised);
    // The pause prompt is part of the text, which pins the dishes remark to the line right after
    // the key.
    EXPECT_EQ(contains(a.sent(), "Press key to continue... \r\nYou'd make a LOT more money washing dishes!\r\n"),
              c.dishes);
}

INSTANTIATE_TEST_SUITE_P(Profits, ProfitRemarks,
                         ::testing::Values(ProfitCase{99, false, true}, ProfitCase{99.5f, true, true},
                                           ProfitCase{100, true, false}),
                         [](const auto& tested) { return caseName(tested.index, "profit", tested.param.profit); });

TEST(ArrivalPicture, NightOrDayInColourPlainOtherwise) {
    struct Case {
        bool colour, night;
        const char* shown;
    };
    for (const Case& c : {Case{true, true, "NEWYORK1.SCR"}, Case{true, false, "NEWYORK2.SCR"},
                          Case{false, false, "NEWYORK.ASC"}}) {
        Arrival a(3, 80);
        if (c.colour) a.t.colourPlay();
        a.state().nightTime = c.night ? -1 : 0;
        EXPECT_EQ(a.deliver(), 0);
        // A picture is recognised by its file name in the sent text, and the other two names must
        // be absent.
        for (const char* name : {"NEWYORK1.SCR", "NEWYORK2.SCR", "NEWYORK.ASC"})
            EXPECT_EQ(contains(a.sent(), name), name == std::string(c.shown)) << name;
    }
}

TEST(ArrivalPicture, MissingIsAnErrorForTheTrap) {
    for (bool colour : {false, true}) {
        Arrival a(3, 80);
        if (colour) a.t.colourPlay();
        // Goes to the harness's run directly instead of through deliver, and expects 1, the error
        // ending, not the 0 of a finished trip.
        EXPECT_EQ(a.t.h.run([](Game& g) {
                      readRouteTable(g);
                      deliverLoad(g);
                  }),
                  1);
        // nightTime is left alone here, so colour play looks for the day picture.
        const char* name = colour ? "NEWYORK2.SCR" : "NEWYORK.ASC";
        EXPECT_TRUE(contains(a.t.h.screenText(), std::string(name) + " not found")) << name;
        EXPECT_TRUE(contains(a.t.h.readFile("TARMADE.ERR"), "Error# 53"));
    }
}

}  // namespace
}  // namespace tarm::test
