/*
 * Checks how speeding leads to a stop and what the stop costs, from the radar trap's odds through
 * the hearing and fine to the bribe and jail. stopForPolice is driven by the offence count: up to
 * the third offence the driver is fined, the fourth brings the bribe question, and the fifth goes
 * straight to jail. Fines are drawn after a reseed from the clock, so those tests choose the clock
 * with pinReseed, while the bribe tests set the generator state directly. run gives -2 when the
 * trip goes on, 0 when the game ends and 1 when an error is trapped.
 */
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "event_harness.h"
#include "events/milestones.h"
#include "events/police.h"

namespace tarm::test {
namespace {

// The pull-over and the hearing pause 4 + 2 seconds before the fine's reseed.
constexpr double secondsToReseed = 6;

// Takes the generator by value, so trying a candidate does not use up its draws. The first range
// is for the dollars per mph and the second for the base fine, in the order the fine draws them;
// each includes its low end and excludes its high end.
bool drawsIn(RandomSource r, float lo1, float hi1, float lo2, float hi2) {
    float a = r.drawRandom(), b = r.drawRandom();
    return a >= lo1 && a < hi1 && b >= lo2 && b < hi2;
}

// The milestone tests have a RadarCase with other fields. Both sit in unnamed namespaces, which
// keeps the two types apart in one program.
struct RadarCase {
    float routeIndex, routeFactor, over, lastRandom;
    bool stopped;
};

class RadarTrap : public ::testing::TestWithParam<RadarCase> {};

// The squared figure is the excess moved by +3 on route 1, -1 on route 0 and -3 on route 2, then
// divided by 900. Seven over on route 1 gives 10 x 10 / 900 = 0.1111, so 0.111 is stopped and
// 0.1115 is not. On route 2, 32 over gives 841 / 900, which still loses to 0.9999.
TEST_P(RadarTrap, StopsWhenTheSquaredExcessReachesTheDraw) {
    const RadarCase c = GetParam();
    EventHarness h;
    Game& g = h.g();
    g.trip.routeIndex = c.routeIndex;
    g.trip.routeFactor = c.routeFactor;
    // Set relative to the limit, so the rows hold the excess itself and do not depend on the
    // starting limit.
    g.trip.speedMph = g.trip.speedLimit + c.over;
    g.random.setLast(c.lastRandom);
    EXPECT_EQ(h.run([](Game& game) { testRadarTrap(game); }), -2);
    EXPECT_EQ(g.events.offenseCount, c.stopped ? 1 : 0);
    EXPECT_EQ(h.sentCount("There's 'Smokey' behind you"), c.stopped ? 1 : 0);
}

// At 1 mph above the tested speed the chance is 100, 64 and 49 in 900; certain at 27,
// 31 and 33 over.
INSTANTIATE_TEST_SUITE_P(ByRoute, RadarTrap,
                         ::testing::Values(RadarCase{1, 4, 7, 0.111f, true}, RadarCase{1, 4, 7, 0.1115f, false},
                                           RadarCase{0, 2, 9, 0.0711f, true}, RadarCase{0, 2, 9, 0.0712f, false},
                                           RadarCase{2, 1, 10, 0.0544f, true}, RadarCase{2, 1, 10, 0.0545f, false},
                                           RadarCase{1, 4, 27, 0.9999f, true}, RadarCase{0, 2, 31, 0.9999f, true},
                                           RadarCase{2, 1, 33, 0.9999f, true}, RadarCase{2, 1, 32, 0.9999f, false}),
                         [](const auto& tested) {
                             return caseName(tested.index, "route", tested.param.routeIndex, "over", tested.param.over,
                                             "draw", tested.param.lastRandom);
                         });

TEST(PoliceStop, FirstOffenseWorkedExample) {
    EventHarness h;
    Game& g = h.g();
    g.trip.speedMph = 75;
    // The rate is 10 times the first draw and the base 50 times the second, cents dropped: 0.37
    // gives 3 and 0.53 gives 26. Ten over then costs 10 x 3 + 26 = 56. Nothing may move the clock
    // between this call and run, or the reseed would fall on another second.
    h.pinReseed(secondsToReseed, 0, [](RandomSource r) { return drawsIn(r, 0.37f, 0.38f, 0.53f, 0.54f); });
    EXPECT_EQ(h.run([](Game& game) { stopForPolice(game); }), -2);

    const std::string& sent = h.callerText();
    EXPECT_TRUE(contains(sent, "UH Oh...  There's 'Smokey' behind you with his lights on!  Pull it Over!\r\n"));
    EXPECT_TRUE(contains(sent, "You see a Justice of the Peace for your first offense.\r\n"));
    EXPECT_TRUE(contains(sent, "You have to wait 1 hours for your hearing.\r\n"));
    EXPECT_TRUE(contains(sent, "The fine is $ 26.00, plus $ 3.00 for each mph over the 65 mph speed limit.\r\n"));
    EXPECT_TRUE(contains(sent, "Your fine totals to $ 56.00\r\n"));
    EXPECT_FLOAT_EQ(g.trip.tripExpenses, 190 + 56);
    EXPECT_FLOAT_EQ(g.trip.clockHours, 11);
    EXPECT_FLOAT_EQ(g.trip.hoursAwake, 6);
    // Text play: no picture, so no key is awaited before the hearing.
    EXPECT_LT(sent.find("Justice of the Peace"), sent.find("Press key to continue..."));
}

// The multipliers grow with the offence: 10 and 50 times its number. For the third offence 0.5 x
// 30 gives 15 a mph and 0.2 x 150 gives 30, to which the southern route adds 10, so the total is
// 40 + 150 = 190.
struct FineCase {
    float priorOffenses, routeIndex;
    float lo1, hi1, lo2, hi2;  // the two draws after the reseed
    const char* fineLine;
    float total;               // at 10 mph over
};

class Fine : public ::testing::TestWithParam<FineCase> {};

TEST_P(Fine, RateAndBaseFollowTheOffenseAndTheRoute) {
    const FineCase c = GetParam();
    EventHarness h;
    Game& g = h.g();
    // The stop itself counts as one more offence, so this holds one less than the offence being
    // tested.
    g.events.offenseCount = c.priorOffenses;
    g.trip.routeIndex = c.routeIndex;
    g.trip.speedMph = 75;
    h.pinReseed(secondsToReseed, 0, [&](RandomSource r) { return drawsIn(r, c.lo1, c.hi1, c.lo2, c.hi2); });
    EXPECT_EQ(h.run([](Game& game) { stopForPolice(game); }), -2);
    EXPECT_TRUE(contains(h.callerText(), c.fineLine)) << h.callerText();
    EXPECT_FLOAT_EQ(g.trip.tripExpenses, 190 + c.total);
    // The hearing takes as many hours as the offence's number, which is why one is added to the
    // prior count.
    EXPECT_FLOAT_EQ(g.trip.clockHours, 10 + c.priorOffenses + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fine,
    ::testing::Values(
        // Draws that give 0 are raised to $1.
        FineCase{0, 0, 0, 0.1f, 0, 0.02f, "The fine is $ 1.00, plus $ 1.00 for each mph", 11},
        // The southern route's base starts at 10 dollars.
        FineCase{0, 2, 0, 0.1f, 0, 0.02f, "The fine is $ 10.00, plus $ 1.00 for each mph", 20},
        // Third offense: 30 times the draws.
        FineCase{2, 2, 0.5f, 0.533f, 0.2f, 0.2066f, "The fine is $ 40.00, plus $ 15.00 for each mph", 190}),
    [](const auto& tested) {
        return caseName(tested.index, "offenses", tested.param.priorOffenses, "route", tested.param.routeIndex);
    });

TEST(PoliceStop, RadarStopIsFinedOnTheTrueExcess) {
    EventHarness h;
    Game& g = h.g();
    g.trip.speedMph = 67.5;
    // Set by hand because clockByRadar is entered directly, without passStop to copy the code from
    // a stop.
    g.trip.eventCode = 4;
    // The state's high bits make the radar read 3.75 over; the fine draws follow the reseed.
    h.pinReseed(secondsToReseed, 0xC00000, [](RandomSource r) { return drawsIn(r, 0.3f, 0.4f, 0.52f, 0.54f); });
    EXPECT_EQ(h.run([](Game& game) { clockByRadar(game); }), -2);
    // 0xC00000 out of 2^24 is 0.75, so the reading is 67.5 + 3.75 - 2 = 69.25. The low byte is
    // whatever the search settled on and may add further digits, so the match stops before "mph".
    EXPECT_TRUE(contains(h.callerText(), "You were just clocked by RADAR at 69.25")) << h.callerText();
    EXPECT_TRUE(contains(h.callerText(), "Your fine totals to $ 33.50"));  // 3 x 2.5 + 26
    EXPECT_FLOAT_EQ(g.trip.tripExpenses, 190 + 33.5f);
}

TEST(PoliceStop, FourthOffenseBribeThatWorks) {
    EventHarness h;
    Game& g = h.g();
    g.events.offenseCount = 3;
    g.trip.speedMph = 80;
    // No reseed needs pinning here, because the bribe depends on the next draw from this state:
    // 0.8 succeeds, while the jail test's 0.3 fails.
    g.random.setState(stateDrawing(0.8));
    h.keys("y");
    EXPECT_EQ(h.run([](Game& game) { stopForPolice(game); }), -2);
    const std::string& sent = h.callerText();
    EXPECT_TRUE(contains(sent, "You have to wait 4 hours for your hearing."));
    EXPECT_TRUE(contains(sent, "You're in ..DEEP.. trouble now!\r\nWant to try and bribe the Judge? (Y/N): Yes!"));
    EXPECT_TRUE(contains(sent, "You are successful! Be more careful, you might not so lucky next TIME!!"));
    EXPECT_FALSE(contains(sent, "The fine is"));
    // The bribe costs 100 dollars and replaces the fine, so 190 becomes 290.
    EXPECT_FLOAT_EQ(g.trip.tripExpenses, 290);
    EXPECT_FLOAT_EQ(g.trip.clockHours, 14);
}

// The test draws the middle of the range, 0.3 and 0.8. The second row would have bribed the judge
// successfully, so refusing is enough by itself to bring the sentence.
struct JailCase {
    float lo, hi;
    const char* keys;
    const char* before;  // shown before the sentence
};

class FourthOffenseJail : public ::testing::TestWithParam<JailCase> {};

TEST_P(FourthOffenseJail, EndsTheGameThroughTheRepossession) {
    const JailCase c = GetParam();
    EventHarness h;
    Game& g = h.g();
    g.events.offenseCount = 3;
    g.trip.speedMph = 80;
    g.random.setState(stateDrawing((c.lo + c.hi) / 2));
    h.keys(c.keys);
    EXPECT_EQ(h.run([](Game& game) { stopForPolice(game); }), 0);
    const std::string& sent = h.callerText();
    EXPECT_TRUE(contains(sent, std::string(c.before) + "\r\nYou are sentenced to 30 days in the slammer for RECKLESS driving!\r\n"
                                                       "OH NO!  Now your I.C.C. driver's license has been REVOKED!!!\r\n"))
        << sent;
    EXPECT_TRUE(contains(sent, "Your Rig has just been repossessed!"));
    EXPECT_TRUE(contains(sent, "EXIT SCREEN"));
    // A failed bribe is not paid for: neither the 100 dollars nor a fine reaches the expenses.
    EXPECT_FLOAT_EQ(g.trip.tripExpenses, 190);
}

INSTANTIATE_TEST_SUITE_P(Answers, FourthOffenseJail,
                         ::testing::Values(JailCase{0, 0.6f, "Y", "UH OH!  It doesn't work and the Judge gets REAL mad!"},
                                           JailCase{0.6f, 1, "n", "No!"}),
                         [](const auto& tested) { return caseName(tested.index, "keys", tested.param.keys); });

TEST(PoliceStop, BribeQuestionRepeatsAfterATimeOut) {
    EventHarness h;
    Game& g = h.g();
    g.events.offenseCount = 3;
    g.trip.speedMph = 80;
    // The answer comes 70 seconds in, after the first question has timed out, so it is the
    // repeated question that gets it.
    h.key("N", 70);
    EXPECT_EQ(h.run([](Game& game) { stopForPolice(game); }), 0);
    EXPECT_EQ(h.sentCount("Want to try and bribe the Judge? (Y/N): "), 2);
    EXPECT_TRUE(contains(h.callerText(), "Your Rig has just been repossessed!"));
}

// Nobody answering the bribe question: asked once more, then the driver is asleep.
TEST(PoliceStop, BribeQuestionUnansweredTwiceIsTheDriverAsleep) {
    EventHarness h;
    Game& g = h.g();
    g.events.offenseCount = 3;
    g.trip.speedMph = 80;
    EXPECT_EQ(h.run([](Game& game) { stopForPolice(game); }), 0);
    // Two askings are the limit. The ending that follows is the sleep crash and not the jail
    // sentence, so silence is not taken as a No.
    EXPECT_EQ(h.sentCount("Want to try and bribe the Judge? (Y/N): "), 2);
    EXPECT_TRUE(contains(h.callerText(), "You fell asleep at the wheel..."));
    EXPECT_FALSE(contains(h.callerText(), "Your Rig has just been repossessed!"));
    EXPECT_EQ(g.door.ending, GameEnding::asleep);
}

TEST(PoliceStop, FifthOffenseGoesStraightToJail) {
    EventHarness h;
    Game& g = h.g();
    g.events.offenseCount = 4;
    g.trip.speedMph = 80;
    EXPECT_EQ(h.run([](Game& game) { stopForPolice(game); }), 0);
    const std::string& sent = h.callerText();
    EXPECT_TRUE(contains(sent, "Pull it Over!\r\nYou are sentenced to 30 days in the slammer")) << sent;
    EXPECT_FALSE(contains(sent, "Justice of the Peace"));
    // There is no hearing, so no hours pass, yet the offence is still counted.
    EXPECT_FLOAT_EQ(g.trip.clockHours, 10);
    EXPECT_EQ(g.events.offenseCount, 5);
}

struct PictureCase {
    float nightTime, copPictureAlt;
    const char* picture;
};

class CopPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(CopPicture, ColourPlayShowsThePictureOfTheHour) {
    const PictureCase c = GetParam();
    EventHarness h;
    Game& g = h.g();
    g.term.colourMode = 1;
    g.trip.nightTime = c.nightTime;
    // Both values are ones the picture must change, so the checks below cannot pass on leftovers
    // from the setup.
    g.trip.nightShown = 3;
    g.trip.dashboardFresh = 0;
    g.events.copPictureAlt = c.copPictureAlt;
    g.events.offenseCount = 4;  // straight to jail after the picture
    // All three pictures exist, so a wrong choice shows up as the wrong name in the text instead
    // of ending in a trapped error.
    for (const char* name : {"COPNITE.SCR", "COPDAY.SCR", "FUZZ2.SCR"}) h.writeFile(name, std::string("<") + name + ">");
    h.writeFile("EXITTRUK.SCR", "EXIT SCREEN");
    EXPECT_EQ(h.run([](Game& game) { stopForPolice(game); }), 0);
    const std::string& sent = h.callerText();
    EXPECT_TRUE(contains(sent, std::string("<") + c.picture + ">"));
    // The exit screen's text has no such ending, so the count covers the police pictures alone and
    // fails if a second one is shown.
    EXPECT_EQ(h.sentCount(".SCR>"), 1);
    // Either way the dashboard is drawn whole next time.
    if (c.nightTime != 0) EXPECT_EQ(g.trip.nightShown, 0);
    else EXPECT_NE(g.trip.dashboardFresh, 0);
    EXPECT_LT(sent.find(".SCR>"), sent.find("Press key to continue..."));
}

// The alternate flag matters only by day: at night both of its values give COPNITE.SCR.
INSTANTIATE_TEST_SUITE_P(Pictures, CopPicture,
                         ::testing::Values(PictureCase{-1, 0, "COPNITE.SCR"}, PictureCase{-1, -1, "COPNITE.SCR"},
                                           PictureCase{0, 0, "COPDAY.SCR"}, PictureCase{0, -1, "FUZZ2.SCR"}),
                         [](const auto& tested) {
                             return caseName(tested.index, "night", tested.param.nightTime, "alt",
                                             tested.param.copPictureAlt);
                         });

TEST(PoliceStop, MissingPictureInColourPlayIsTrapped) {
    EventHarness h;
    h.g().term.colourMode = 1;
    // Unlike a missing CRASH.SCR, which colour play passes over, a missing police picture stops
    // the run: the result is 1 and the error goes to the log.
    EXPECT_EQ(h.run([](Game& game) { stopForPolice(game); }), 1);
    EXPECT_TRUE(contains(h.readFile(h.g().door.errorLogName), "53"));
}

}  // namespace
}  // namespace tarm::test
