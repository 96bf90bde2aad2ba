#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/case_name.h"
#include "common/numbers.h"
#include "common/random.h"
#include "support/trip_script.h"
#include "common/tables.h"
#include "trip/dashboard.h"
#include "trip/driving_loop.h"
#include "trip/preparation.h"

namespace tarm::test {
namespace {

// A prepared middle-route trip (no tires bought), then `setUp`, then the loop. The
// first number the loop draws is `firstDraw`: the passing car's, which the hour's
// crash, blowout and radar tests share.
int drive(TripScript& t, double firstDraw, const std::function<void(Game&)>& setUp = {}) {
    return t.run([&](Game& g) {
        prepareTrip(g);
        if (setUp) setUp(g);
        g.random.setState(stateDrawing(firstDraw));
        driveTrip(g);
    });
}

std::size_t find(const std::string& s, const std::string& needle, std::size_t from = 0) { return s.find(needle, from); }

constexpr double quietHour = 0.95;  // no crash, blowout, radar stop or passing car

struct SameSpeedCase {
    const char* speed;
    int questions;  // answered when the rule strikes
    bool strikes;
};

class SameSpeed : public ::testing::TestWithParam<SameSpeedCase> {};

// Refused speeds count too: nine 19s strike within one hour.
TEST_P(SameSpeed, NinthRepeatCrashes) {
    TripScript t;
    const std::string speed = GetParam().speed;
    t.answer("How fast do you wish to drive? [20-110 mph]", [&](Game&) {
        ++t.speedQuestions;
        return t.speedQuestions <= 12 ? speed + "\r" : std::string("q\r");
    });
    t.g().random.setState(81006);
    EXPECT_EQ(t.run([](Game& g) {
                  prepareTrip(g);
                  driveTrip(g);
              }),
              0);
    const std::string& sent = t.h.callerText();
    EXPECT_EQ(contains(sent, "You've been driving at the same speed too long!"), GetParam().strikes);
    if (GetParam().strikes) {
        EXPECT_EQ(t.speedQuestions, GetParam().questions);
        EXPECT_TRUE(contains(sent, "You've become HYPNOTIZED by the road!"));
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, SameSpeed,
                         ::testing::Values(SameSpeedCase{"65", 9, true}, SameSpeedCase{"19", 9, true}),
                         [](const auto& tested) { return caseName(tested.index, "speed", tested.param.speed); });

TEST(SameSpeedRule, TakingTurnsNeverStrikes) {
    TripScript t;
    t.speeds = {"65", "64", "65", "64", "65", "64", "65", "64", "65", "64", "65", "q"};
    t.g().random.setState(81006);
    EXPECT_EQ(t.play(), 0);
    EXPECT_EQ(t.speedQuestions, 12);
    EXPECT_FALSE(contains(t.h.callerText(), "same speed too long"));
}

struct RoadMaximumCase {
    float limit;
    const char* typed;
    float driven;
    bool warned;
};

class RoadMaximum : public ::testing::TestWithParam<RoadMaximumCase> {};

TEST_P(RoadMaximum, CutsTheSpeedToTheRoad) {
    const RoadMaximumCase& c = GetParam();
    TripScript t;
    t.speeds = {c.typed, "q"};
    EXPECT_EQ(drive(t, quietHour, [&](Game& g) { g.trip.speedLimit = c.limit; }), 0);
    EXPECT_EQ(t.g().trip.odometerMiles, c.driven);
    EXPECT_EQ(contains(t.h.callerText(), "Hey!  This old rig can only go " + std::to_string(int(c.driven)) +
                                             " mph on this road!"),
              c.warned);
}

// 1.75 times the limit, and never above 110.
INSTANTIATE_TEST_SUITE_P(Limits, RoadMaximum,
                         ::testing::Values(RoadMaximumCase{35, "70", 61, true}, RoadMaximumCase{45, "80", 78, true},
                                           RoadMaximumCase{65, "500", 110, false},
                                           RoadMaximumCase{65, "61", 61, false},
                                           // Beyond a single: the largest one, then cut to 110.
                                           RoadMaximumCase{65, "1e39", 110, false}),
                         [](const auto& tested) {
                             return caseName(tested.index, "limit", tested.param.limit, "typed", tested.param.typed);
                         });

TEST(SpeedQuestion, BelowTwentyIsAskedAgain) {
    TripScript t;
    t.speeds = {"19", "thirty", "30", "q"};
    EXPECT_EQ(drive(t, quietHour), 0);
    const std::string& sent = t.h.callerText();
    const std::size_t first = find(sent, "Come on!  You have to go at least 20 mph!");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(find(sent, "Come on!  You have to go at least 20 mph!", first + 1), std::string::npos);
    EXPECT_EQ(t.g().trip.odometerMiles, 30);
    EXPECT_EQ(t.g().trip.clockHours, 2);
}

TEST(SpeedQuestion, QuitLeavesBeforeTheHourIsDriven) {
    TripScript t;
    t.speeds = {"quit"};
    EXPECT_EQ(drive(t, quietHour), 0);
    EXPECT_EQ(t.g().trip.clockHours, 1);
    EXPECT_TRUE(contains(t.h.callerText(), "Please wait, returning to DOS"));
}

TEST(SpeedQuestion, NoAnswerIsFallingAsleep) {
    TripScript t;
    t.silence("How fast do you wish to drive? [20-110 mph]");
    EXPECT_EQ(drive(t, quietHour), 0);
    EXPECT_EQ(t.g().trip.fatigueFactor, 100);
    EXPECT_EQ(t.g().trip.clockHours, 1);
    EXPECT_TRUE(contains(t.h.callerText(), "You fell asleep at the wheel..."));
}

struct FuelCase {
    float limit, speed, used;
};

class Mileage : public ::testing::TestWithParam<FuelCase> {};

TEST_P(Mileage, BurnsBySpeedAgainstTheLimit) {
    const FuelCase& c = GetParam();
    TripScript t;
    t.speeds = {numberTextBare(c.speed), "q"};
    EXPECT_EQ(drive(t, quietHour, [&](Game& g) { g.trip.speedLimit = c.limit; }), 0);
    EXPECT_FLOAT_EQ(t.g().trip.hourFuelUse, c.used);
    EXPECT_FLOAT_EQ(t.g().trip.fuelGallons, 190 - c.used);
}

// 4.5 mpg at the limit, 0.2 less per mph off it, 2 from 13 off. A construction limit
// is lifted to 45 before the hour's mileage is worked out.
INSTANTIATE_TEST_SUITE_P(Speeds, Mileage,
                         ::testing::Values(FuelCase{65, 65, 65 / 4.5f}, FuelCase{65, 53, 53 / 2.1f},
                                           FuelCase{65, 78, 39}, FuelCase{65, 20, 10},
                                           FuelCase{35, 45, 10}),
                         [](const auto& tested) {
                             return caseName(tested.index, "limit", tested.param.limit, "speed", tested.param.speed);
                         });

TEST(CrashTest, RiskIsSpeedSquaredTimesFactorsAgainstTenMillion) {
    for (double draw : {0.00035, 0.00037}) {
        TripScript t;
        t.speeds = {"60", "q"};
        EXPECT_EQ(drive(t, draw), 0);
        const bool crashed = draw * 1e7 < 3600;
        EXPECT_EQ(contains(t.h.callerText(), "C R A S H"), crashed) << draw;
        EXPECT_EQ(t.g().trip.clockHours == 1, crashed) << draw;
    }
}

struct BlowoutCase {
    const char* route;
    float odometer, nextStop;
    double draw;
    bool blows;
};

class Blowout : public ::testing::TestWithParam<BlowoutCase> {};

TEST_P(Blowout, RiskGrowsWithTheMilesAndFallsWithTheRouteFactor) {
    const BlowoutCase& c = GetParam();
    TripScript t;
    t.route = c.route;
    t.speeds = {"60", "q"};
    EXPECT_EQ(drive(t, c.draw,
                    [&](Game& g) {
                        g.trip.odometerMiles = c.odometer;
                        g.trip.nextStop = c.nextStop;
                    }),
              0);
    EXPECT_EQ(contains(t.h.callerText(), "K A P O W"), c.blows);
    EXPECT_EQ(t.g().trip.spareTires, c.blows ? 0 : 1);
}

// Risk 100 at the start (middle route: numbers below 100 / 50000), about 557 at 3000
// miles (southern route: below 556.8 / 25000).
INSTANTIATE_TEST_SUITE_P(Risks, Blowout,
                         ::testing::Values(BlowoutCase{"M", 0, 1, 0.00199, true},
                                           BlowoutCase{"M", 0, 1, 0.00201, false},
                                           BlowoutCase{"S", 3000, 24, 0.0222, true},
                                           BlowoutCase{"S", 3000, 24, 0.0224, false}),
                         [](const auto& tested) {
                             return caseName(tested.index, "route", tested.param.route, "draw", tested.param.draw);
                         });

TEST(Blowout, WithoutASpareTheTowTruckComes) {
    TripScript t;
    t.speeds = {"60", "q"};
    EXPECT_EQ(drive(t, 0.001, [](Game& g) { g.trip.spareTires = 0; }), 0);
    EXPECT_TRUE(contains(t.h.callerText(), "Your spare has already been used"));
    EXPECT_EQ(t.g().trip.clockHours, 6);
    EXPECT_EQ(t.g().trip.tripExpenses, 590);
}

TEST(Fuel, RunningDryStopsTheTruckWhereTheFuelEnded) {
    TripScript t;
    t.speeds = {"66", "q"};
    EXPECT_EQ(drive(t, quietHour, [](Game& g) { g.trip.fuelGallons = 5; }), 0);
    EXPECT_TRUE(contains(t.h.callerText(), "UH OH!!  After 22.5 more miles, you run out of fuel!!"));
    EXPECT_EQ(t.g().trip.odometerMiles, 22);
    EXPECT_EQ(t.g().trip.fuelGallons, 55);
}

TEST(TruckStopHour, SpeedZeroAsksToQuit) {
    for (const char* reply : {"y", "n"}) {
        TripScript t;
        t.answer("Do you want to quit game? (y/n)", std::string(reply) + "\r");
        t.speeds = {"q"};
        EXPECT_EQ(drive(t, quietHour, [](Game& g) { g.trip.hoursSinceTruckStop = 3; }), 0);
        const bool quit = *reply == 'y';
        EXPECT_EQ(t.g().trip.quitRequested != 0, quit) << reply;
        // Declined: an hour at 0 mph, with no speed question before it.
        EXPECT_EQ(t.g().trip.clockHours, quit ? 1 : 2) << reply;
        EXPECT_EQ(t.g().trip.odometerMiles, 0) << reply;
        EXPECT_EQ(t.speedQuestions, quit ? 0 : 1) << reply;
    }
}

TEST(NextStop, AtMostOneStopPerHour) {
    TripScript t;
    t.speeds = {"73", "20", "q"};
    EXPECT_EQ(drive(t, quietHour,
                    [](Game& g) {
                        g.trip.speedLimit = 65;
                        g.trip.odometerMiles = 2045;
                        g.trip.nextStop = 13;
                    }),
              0);
    const std::string& sent = t.h.callerText();
    const std::size_t indianapolis = find(sent, "You have just passed Indianapolis.");
    const std::size_t secondHour = find(sent, "How fast do you wish to drive?", indianapolis);
    const std::size_t ohio = find(sent, "You have just passed Ohio Border.");
    ASSERT_NE(indianapolis, std::string::npos);
    ASSERT_NE(ohio, std::string::npos);
    EXPECT_LT(secondHour, ohio);
    EXPECT_EQ(t.g().trip.nextStop, 15);
}

TEST(Delivery, OnlyOncePastTheRouteLength) {
    TripScript t;
    t.speeds = {"60", "61"};
    EXPECT_EQ(drive(t, quietHour,
                    [](Game& g) {
                        g.trip.speedLimit = 65;
                        g.trip.odometerMiles = 2790;
                        g.trip.nextStop = 21;
                    }),
              0);
    const std::string& sent = t.h.callerText();
    const std::size_t atLength = find(sent, "Miles left: 0   ");
    ASSERT_NE(atLength, std::string::npos);
    EXPECT_GT(find(sent, "Welcome to New York City"), atLength);
    EXPECT_EQ(t.g().trip.odometerMiles, 2911);
}

// The passing car: a number from 0.4 to 0.5 shows a convertible; after a reseed from
// the time of day the next draw picks the hair, and only the blonde brings the
// encounter at the next prompt.
TEST(PassingCar, OnlyTheBlondeArmsTheEncounter) {
    // When is the reseed? The speed question follows it without a pause.
    double reseedAt = 0;
    {
        TripScript t;
        t.answer("How fast do you wish to drive? [20-110 mph]", [&](Game& g) {
            reseedAt = g.clock().secondsSinceMidnight();
            return std::string("q\r");
        });
        drive(t, 0.45);
        ASSERT_TRUE(contains(t.h.callerText(), "A fabulous looking "));
    }
    // Numbers from 0.4 to 0.5 differ in the low byte the reseed keeps.
    auto hairAfter = [&](uint32_t state) {
        RandomSource r;
        r.setState(state);
        r.reseedRandom(reseedAt);
        return static_cast<int>(std::floor(r.drawRandom() * 5));
    };
    const uint32_t base = static_cast<uint32_t>(0.45 * 16777216) & ~0xFFu;
    uint32_t blonde = 0, other = 0;
    for (uint32_t low = 0; low < 256; ++low) (hairAfter(base | low) == 4 ? blonde : other) = base | low;
    ASSERT_NE(blonde, 0u);

    for (uint32_t state : {blonde, other}) {
        TripScript t;
        t.speeds = {"60", "q"};
        drive(t, state / 16777216.0);
        const std::string& sent = t.h.callerText();
        const std::size_t passed = find(sent, "A fabulous looking ");
        ASSERT_NE(passed, std::string::npos);
        const bool isBlonde = state == blonde;
        EXPECT_EQ(contains(sent, "A fabulous looking Blonde in a convertable smiles at you and passes..."), isBlonde);
        const std::size_t encounter = std::min(find(sent, "You hear a strange noise"), find(sent, "You spot a convertable"));
        EXPECT_EQ(encounter != std::string::npos, isBlonde);
        if (isBlonde) {
            EXPECT_GT(encounter, find(sent, "Day is:", passed));
        }
    }
}

// The radar test runs only above speedLimit - routeFactor + 10. The number 0.03 stops
// the truck whenever the test runs at these speeds (the excess plus twice the factor,
// less 5, squared, is 27 or more) and fires nothing else.
struct RadarGateCase {
    const char* route;
    float routeFactor;
    const char* speed;
    bool tested;
};

class RadarGate : public ::testing::TestWithParam<RadarGateCase> {};

TEST_P(RadarGate, OnlyAboveTheMargin) {
    const RadarGateCase& c = GetParam();
    TripScript t;
    t.route = c.route;
    t.speeds = {c.speed, "q"};
    EXPECT_EQ(drive(t, 0.03, [](Game& g) { g.trip.speedLimit = 65; }), 0);
    const Game& g = t.g();
    ASSERT_EQ(g.trip.routeFactor, c.routeFactor);
    ASSERT_EQ(g.trip.odometerMiles, std::stof(c.speed));  // driven as typed, no crash or blowout
    EXPECT_EQ(g.events.offenseCount, c.tested ? 1 : 0);
    EXPECT_EQ(contains(t.h.callerText(), "You see a Justice of the Peace"), c.tested);
}

// At exactly 65 - factor + 10, and one above.
INSTANTIATE_TEST_SUITE_P(Routes, RadarGate,
                         ::testing::Values(RadarGateCase{"M", 2, "73", false}, RadarGateCase{"M", 2, "74", true},
                                           RadarGateCase{"N", 4, "71", false}, RadarGateCase{"N", 4, "72", true},
                                           RadarGateCase{"S", 1, "74", false}, RadarGateCase{"S", 1, "75", true}),
                         [](const auto& tested) {
                             return caseName(tested.index, "route", tested.param.route, "speed", tested.param.speed);
                         });

// With five minutes left every check warns once more when the last warning is forgotten,
// so each warning shown is one check made.
TEST(TimeLimit, CheckedInEveryOrdinaryHourAndNeverAtATruckStop) {
    TripScript t;
    const auto forgetWarning = [](Game& g) { g.term.lastWarnedMinutes = 99; };
    int hours = 0;
    t.answer("How fast do you wish to drive? [20-110 mph]", [&](Game& g) {
        forgetWarning(g);
        ++hours;
        return std::string(hours < 9 ? (hours % 2 ? "60\r" : "61\r") : "q\r");
    });
    t.answer("Want to stop? (Y/n)", [&](Game& g) {
        forgetWarning(g);
        return std::string("n");
    });
    EXPECT_EQ(drive(t, quietHour, [](Game& g) { g.door.minutesLeft = 5; }), 0);
    EXPECT_EQ(hours, 9);
    const std::string& sent = t.h.callerText();
    EXPECT_FALSE(contains(sent, "run out of TIME"));
    // Hour by hour: a warning before each speed question, none in the truck-stop hours.
    int ordinary = 0, truckStops = 0;
    for (std::size_t at = find(sent, "You're cruising on "); at != std::string::npos;) {
        const std::size_t next = find(sent, "You're cruising on ", at + 1);
        const std::string hour = sent.substr(at, next == std::string::npos ? std::string::npos : next - at);
        const bool truckStop = contains(hour, "Want to stop?");
        (truckStop ? truckStops : ordinary) += 1;
        EXPECT_EQ(occurrences(hour, "You have only"), truckStop ? 0 : 1) << hour;
        EXPECT_NE(contains(hour, "How fast do you wish to drive?"), truckStop) << hour;
        at = next;
    }
    EXPECT_EQ(ordinary, 9);
    EXPECT_EQ(truckStops, 2);  // the 4th and 8th prompts
}

// The minutes run out: the game ends at the next ordinary hour, before its speed question.
struct TimeOutCase {
    float hoursSinceTruckStop;
    float hoursDriven;  // before the end
};

class TimeRunsOut : public ::testing::TestWithParam<TimeOutCase> {};

TEST_P(TimeRunsOut, AtTheSpeedQuestion) {
    const TimeOutCase& c = GetParam();
    TripScript t;
    t.speeds = {"60", "q"};
    EXPECT_EQ(drive(t, quietHour,
                    [&](Game& g) {
                        g.door.minutesLeft = 0;
                        g.trip.hoursSinceTruckStop = c.hoursSinceTruckStop;
                    }),
              0);
    const std::string& sent = t.h.callerText();
    const std::size_t sorry = find(sent, "Sorry...  You've run out of TIME!");
    ASSERT_NE(sorry, std::string::npos);
    EXPECT_EQ(t.speedQuestions, 0);
    EXPECT_FALSE(contains(sent, "How fast do you wish to drive?"));
    EXPECT_EQ(t.g().trip.clockHours, 1 + c.hoursDriven);
    EXPECT_NE(find(sent, "Please wait, returning to DOS", sorry), std::string::npos);
}

// A truck-stop hour makes no check: it is driven, and the next hour ends the game.
INSTANTIATE_TEST_SUITE_P(Hours, TimeRunsOut, ::testing::Values(TimeOutCase{0, 0}, TimeOutCase{3, 1}),
                         [](const auto& tested) {
                             return caseName(tested.index, "hoursSinceTruckStop", tested.param.hoursSinceTruckStop);
                         });

// A truck-stop hour has no passing car: its crash, blowout and radar tests share the
// number the visit left behind.
struct AfterStopCase {
    const char* name;
    const char* speed;
    double left;  // lastRandom as the visit ends
    const char* shows;
    bool happens;
};

class AfterATruckStop : public ::testing::TestWithParam<AfterStopCase> {};

TEST_P(AfterATruckStop, TheHourUsesTheNumberTheVisitLeft) {
    const AfterStopCase& c = GetParam();
    TripScript t;
    t.speeds = {"q"};
    t.answer("Want to stop? (Y/n)", "y");
    t.answer("Truck Stop Choice:", "Q");
    t.answer("How fast to drive now?", [&](Game& g) {
        g.random.setLast(c.left);
        return std::string(c.speed) + "\r";
    });
    EXPECT_EQ(drive(t, quietHour,
                    [](Game& g) {
                        g.trip.speedLimit = 65;
                        g.trip.hoursSinceTruckStop = 3;
                    }),
              0);
    ASSERT_TRUE(contains(t.h.callerText(), "OK, We're back to the on ramp"));
    EXPECT_EQ(contains(t.h.callerText(), c.shows), c.happens);
}

// Crash risk 3600 at 60 mph (below 0.00036), blowout risk 100 on the middle route at the
// start (below 0.002), radar stop at 74 mph (0.0711 and below).
INSTANTIATE_TEST_SUITE_P(
    Tests, AfterATruckStop,
    ::testing::Values(AfterStopCase{"CrashBelow", "60", 0.00035, "C R A S H", true},
                      AfterStopCase{"CrashAbove", "60", 0.00037, "C R A S H", false},
                      AfterStopCase{"BlowoutBelow", "60", 0.00199, "K A P O W", true},
                      AfterStopCase{"BlowoutAbove", "60", 0.00201, "K A P O W", false},
                      AfterStopCase{"RadarBelow", "74", 0.07, "You see a Justice of the Peace", true},
                      AfterStopCase{"RadarAbove", "74", 0.072, "You see a Justice of the Peace", false}),
    [](const ::testing::TestParamInfo<AfterStopCase>& p) { return std::string(p.param.name); });

// A sysop chat at a question: once the chat is over the question waits for its answer
// again, in every display mode and at night, when the redraw clears no screen.
struct ChatCase {
    const char* name;
    const char* mode;      // "text", "mono" or "colour"
    bool night;            // 9 pm, the night picture already shown
    const char* prompt;    // where the chat happens
    const char* answer;    // typed after it
    const char* expected;  // what the answer leads to
};

class ChatAtAQuestion : public ::testing::TestWithParam<ChatCase> {};

TEST_P(ChatAtAQuestion, TheQuestionTakesItsAnswerAfterwards) {
    const ChatCase& c = GetParam();
    TripScript t;
    if (std::string(c.mode) == "text") t.textOnlyPlay();
    if (std::string(c.mode) == "colour") t.colourPlay();
    t.h.writeFile("NITE1.SCR", "\x1b[2JNIGHT\x1b[11;1H");
    t.speeds = {"q\r"};
    t.answer("Want to stop? (Y/n)", "y");
    t.answer("How fast to drive now?", "0\r");
    int asked = 0;
    t.answer(c.prompt, [&](Game&) -> std::string {
        ++asked;
        if (asked == 1) {
            t.h.key(f9(), 0);
            t.h.key(f9(), 0);
            return {};
        }
        // A question that ignores its answers is ended by the sysop's ESC.
        return asked < 6 ? c.answer : "\x1b";
    });
    const int status = drive(t, quietHour, [&](Game& g) {
        const std::string prompt = c.prompt;
        g.trip.hoursSinceTruckStop = prompt == quitPrompt || prompt == "Truck Stop Choice:" ? 3 : 0;
        if (c.night) {
            g.trip.clockHours = 13;
            drawDashboard(g);
        }
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(contains(t.h.screenText(), "Game Terminated..."));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(t.g().term.chatHappened, 0);
    EXPECT_TRUE(contains(t.h.callerText(), "Chat Mode Now Terminated!"));
    EXPECT_TRUE(contains(t.h.callerText(), c.expected));
}

const char speedQuestion[] = "How fast do you wish to drive? [20-110 mph]";
const char weightQuestion[] = "[Legal Limit = 40000 lbs.]";

INSTANTIATE_TEST_SUITE_P(
    EveryKind, ChatAtAQuestion,
    ::testing::Values(ChatCase{"SpeedTextOnly", "text", false, speedQuestion, "q\r", "Q \r\n"},
                      ChatCase{"SpeedMonochrome", "mono", false, speedQuestion, "q\r", "Q \r\n"},
                      ChatCase{"SpeedMonochromeNight", "mono", true, speedQuestion, "q\r", "Q \r\n"},
                      ChatCase{"SpeedColour", "colour", false, speedQuestion, "q\r", "Q \r\n"},
                      ChatCase{"SpeedColourNight", "colour", true, speedQuestion, "q\r", "Q \r\n"},
                      ChatCase{"Weight", "mono", false, weightQuestion, "40000\r",
                               "[Legal Limit = 40000 lbs.] 40000 \r\n"},
                      ChatCase{"QuitAfterATruckStop", "mono", false, quitPrompt.data(), "y\r",
                               "(y/n) Y \r\n"},
                      ChatCase{"TruckStopMenu", "mono", false, "Truck Stop Choice:", "Q",
                               "OK, We're back to the on ramp"}),
    [](const ::testing::TestParamInfo<ChatCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tarm::test
