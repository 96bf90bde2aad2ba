#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/trip_script.h"
#include "trip/preparation.h"

namespace tarm::test {
namespace {

int prepare(TripScript& t) {
    return t.run([](Game& g) { prepareTrip(g); });
}

struct TireCase {
    const char *answer, *type, *count;
    float expenses, tireWear, spareTires;
    const char* tireType;
};

class TirePurchase : public ::testing::TestWithParam<TireCase> {};

TEST_P(TirePurchase, SetsExpensesWearAndSpares) {
    const TireCase& c = GetParam();
    TripScript t;
    t.tires = c.answer;
    t.tireType = c.type;
    t.tireCount = c.count;
    ASSERT_EQ(prepare(t), -2);
    EXPECT_EQ(t.g().trip.tripExpenses, c.expenses);
    EXPECT_EQ(t.g().trip.tireWear, c.tireWear);
    EXPECT_EQ(t.g().trip.spareTires, c.spareTires);
    if (*c.tireType) {
        EXPECT_EQ(t.g().trip.tireType, c.tireType);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TirePurchase,
    ::testing::Values(TireCase{"n", "", "", 190, 10, 1, ""},       // declined
                      TireCase{"\r", "R", "1", 290, 7, 1, "R"},    // Enter is yes
                      TireCase{"y", "N", "1", 390, 6, 1, "N"},
                      TireCase{"y", "R", "2", 390, 4, 1, "R"},
                      TireCase{"y", "N", "2", 590, 2, 1, "N"},
                      TireCase{"y", "R", "3", 490, 4, 2, "R"},     // the third is a second spare
                      TireCase{"y", "N", "3", 790, 2, 2, "N"},
                      TireCase{"y", "N", "4", 190, 10, 1, "N"},    // buys nothing
                      TireCase{"y", "x", "1", 290, 7, 1, "R"}),  // anything but N is a retread
    [](const auto& tested) {
        return caseName(tested.index, "answer", tested.param.answer, tested.param.type, tested.param.count);
    });

TEST(Preparation, LoadsTheTruckAndDrawsTheFirstDashboardAtNine) {
    TripScript t;
    t.cargo = "3";
    ASSERT_EQ(prepare(t), -2);
    const TripState& s = t.g().trip;
    EXPECT_EQ(s.cargoType, 3);
    EXPECT_EQ(s.cargoPounds, 35000);
    EXPECT_EQ(s.clockHours, 1);
    EXPECT_EQ(s.fuelGallons, 190);
    EXPECT_EQ(s.nextStop, 1);
    EXPECT_EQ(s.speedLimit, 66);
    EXPECT_EQ(t.g().routes.stopCount(2), 25);  // the route table is read
    const std::string& sent = t.h.callerText();
    EXPECT_TRUE(contains(sent, "Which cargo do you want to haul today? (1, 2, or 3) 3\r\n"));
    EXPECT_TRUE(contains(sent, "                    Day is: Monday               Time: 9 am" + std::string(10, ' ') + "\r\n"));
    EXPECT_TRUE(contains(sent, "Miles left: 2850   \r\n"));
}

// The sysop's list of nodes follows the caller through every question.
TEST(Preparation, TheNodeListShowsEachQuestionInTurn) {
    TripScript t;
    ASSERT_EQ(prepare(t), -2);
    EXPECT_EQ(t.h.platform.placesShown,
              (std::vector<std::string>{"choosing the cargo", "choosing the weight", "loading the truck",
                                        "fuel and tires", "choosing the route"}));
}

TEST(Preparation, WeightBelowHalfALoadIsRefusedAndAboveAFullOneIsCut) {
    TripScript t;
    t.answer("[Legal Limit = 40000 lbs.]", [n = 0](Game&) mutable { return ++n == 1 ? "24999\r" : "60000\r"; });
    ASSERT_EQ(prepare(t), -2);
    const std::string& sent = t.h.callerText();
    EXPECT_TRUE(contains(sent, "Hey, you can't make a living on half a load!!"));
    EXPECT_TRUE(contains(sent, "                50,000 lbs. of cargo has filled your trailer!"));
    EXPECT_EQ(t.g().trip.cargoPounds, 50000);
}

TEST(Preparation, FortyThousandPoundsPassWithoutComment) {
    TripScript t;
    t.weight = "40000";
    ASSERT_EQ(prepare(t), -2);
    EXPECT_EQ(t.g().trip.cargoPounds, 40000);
    EXPECT_FALSE(contains(t.h.callerText(), "half a load"));
    EXPECT_FALSE(contains(t.h.callerText(), "filled your trailer"));
}

TEST(Preparation, NoWeightOffersToQuit) {
    TripScript t;
    t.weight = "lots";
    t.answer("Do you want to quit game? (y/n)", "y");
    EXPECT_EQ(prepare(t), 0);
    EXPECT_TRUE(contains(t.h.callerText(), "Please wait, returning to DOS"));
    EXPECT_EQ(t.g().trip.clockHours, 0);  // never loaded
}

// The weight and the quit question each count a time-out as no answer and ask the
// other; the second time-out in a row, at either, is the driver asleep, so an empty
// chair does not hold the node for the caller's whole time.
struct UnansweredWeight {
    const char* name;
    std::vector<std::string> weights;  // typed at the weight question in turn; "" is none
    std::vector<std::string> quits;    // the same at the quit question
    int weightsAsked;
};

void PrintTo(const UnansweredWeight& c, std::ostream* os) { *os << c.name; }

class WeightTimeOuts : public testing::TestWithParam<UnansweredWeight> {};

TEST_P(WeightTimeOuts, TheSecondInARowIsTheDriverAsleep) {
    const UnansweredWeight& c = GetParam();
    TripScript t;
    t.g().door.minutesLeft = 10000;
    auto inTurn = [](std::vector<std::string> keys) {
        return [keys, n = std::size_t{0}](Game&) mutable { return n < keys.size() ? keys[n++] : std::string(); };
    };
    t.answer("[Legal Limit = 40000 lbs.]", inTurn(c.weights));
    t.answer("Do you want to quit game? (y/n)", inTurn(c.quits));
    EXPECT_EQ(prepare(t), 0);
    EXPECT_EQ(t.h.sentCount("How many pounds will you carry?"), c.weightsAsked);
    EXPECT_TRUE(contains(t.h.callerText(), "You fell asleep at the wheel...")) << t.h.callerText();
    EXPECT_EQ(t.g().door.ending, GameEnding::asleep);
    EXPECT_EQ(t.g().trip.clockHours, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WeightTimeOuts,
    testing::Values(UnansweredWeight{"NothingAtAll", {}, {}, 1},
                    // A typed nothing is an answer; the two time-outs after it end the game.
                    UnansweredWeight{"ZeroThenSilence", {"0\r"}, {}, 2},
                    // An answer between two time-outs starts the count again.
                    UnansweredWeight{"AnswerBetween", {"", ""}, {"n"}, 2},
                    UnansweredWeight{"QuitAnsweredThenSilence", {"0\r", "", ""}, {"n", "n"}, 3}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Nobody there: the weight question waits 90 seconds, the quit question it offers 60,
// and then the driver is asleep at the wheel.
TEST(Preparation, AnEmptyChairAtTheWeightQuestionSleepsAfter90And60Seconds) {
    TripScript t;
    t.g().door.minutesLeft = 10000;
    double weightAsked = -1, quitAsked = -1;
    t.answer("[Legal Limit = 40000 lbs.]", [&](Game& g) {
        if (weightAsked < 0) weightAsked = g.clock().secondsSinceMidnight();
        return std::string();
    });
    t.answer("Do you want to quit game? (y/n)", [&](Game& g) {
        if (quitAsked < 0) quitAsked = g.clock().secondsSinceMidnight();
        return std::string();
    });
    EXPECT_EQ(prepare(t), 0);
    ASSERT_GE(weightAsked, 0);
    ASSERT_GE(quitAsked, 0);
    EXPECT_NEAR(quitAsked - weightAsked, 90, 1.5);
    const std::string shown = t.h.callerText();
    const std::size_t quit = shown.find("Do you want to quit game? (y/n)");
    ASSERT_NE(quit, std::string::npos);
    EXPECT_EQ(shown.find("How many pounds will you carry?", quit), std::string::npos) << "asked the weight again";
    EXPECT_NE(shown.find("You fell asleep at the wheel...", quit), std::string::npos) << shown;
    EXPECT_GE(t.g().clock().secondsSinceMidnight() - quitAsked, 60);
}

TEST(Preparation, FallingAsleepAtTheCargoQuestion) {
    TripScript t;
    t.silence("(1, 2, or 3)");
    EXPECT_EQ(prepare(t), 0);
    EXPECT_EQ(t.g().trip.fatigueFactor, 100);
    EXPECT_TRUE(contains(t.h.callerText(), "You fell asleep at the wheel..."));
    EXPECT_FALSE(contains(t.h.callerText(), "How many pounds"));
}

struct RouteCase {
    const char* key;
    float routeIndex, routeFactor;
};

class RouteChoice : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteChoice, MapsTheKey) {
    TripScript t;
    t.route = GetParam().key;
    ASSERT_EQ(prepare(t), -2);
    EXPECT_EQ(t.g().trip.routeIndex, GetParam().routeIndex);
    EXPECT_EQ(t.g().trip.routeFactor, GetParam().routeFactor);
}

// A route wait that runs out leaves an empty key, which is taken as found: south.
INSTANTIATE_TEST_SUITE_P(Keys, RouteChoice,
                         ::testing::Values(RouteCase{"n", 1, 4}, RouteCase{"M", 0, 2}, RouteCase{"s", 2, 1},
                                           RouteCase{"", 2, 1}),
                         [](const auto& tested) { return caseName(tested.index, "key", tested.param.key); });

}  // namespace
}  // namespace tarm::test
