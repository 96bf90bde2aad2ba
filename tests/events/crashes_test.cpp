/*
 * Plays truck crashes through a scripted game and checks the text the caller receives. The table
 * suite enters at crashTruck and pairs fatigue, weather, route and speed with the story that must
 * follow, while single tests also enter at reportCrash or loseTruck to check one stage alone. Each
 * round builds its own EventHarness, sets the trip before calling run, and expects 0, the result
 * these tests see when the game ends.
 */
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "event_harness.h"
#include "events/crashes.h"

namespace tarm::test {
namespace {

const std::string asleep = std::string(23, ' ') + "You fell asleep at the wheel...";
const std::string hypnotized = std::string(20, ' ') + "You've become HYPNOTIZED by the road!";
const std::string ditch = "You drove off the road... into a snow filled ditch!";
const std::string redneck = "You rear-ended a redneck in a pick-up truck... with no tail lights!";
const std::string speedKills = "--->Speed kills! You've Lost control!";
const std::string slick = "UH OH... You've hit a slick spot, and skidded off the road!!";
const std::string drunk = std::string(14, ' ') + "A DRUNK driver has just rammed your Rig!  Tough luck...";
const std::string lost = std::string(19, ' ') + "You lose your truck and the all profits!";

struct CrashCase {
    float fatigue, weather, route, speed;
    std::string story;  // every line of the story, in order
};

class CrashStory : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashStory, FirstMatchingRuleTellsTheCrash) {
    const CrashCase c = GetParam();
    EventHarness h;
    Game& g = h.g();
    g.trip.fatigueFactor = c.fatigue;
    g.trip.weatherFactor = c.weather;
    g.trip.routeIndex = c.route;
    g.trip.speedMph = c.speed;
    EXPECT_EQ(h.run([](Game& game) { crashTruck(game); }), 0);
    const std::string& sent = h.callerText();
    const std::string banner = " ****[ C R A S H !! ]**** ";
    // One unbroken match covers the banner, the story and the loss line, so a stray line between
    // them fails the row as surely as a missing one.
    EXPECT_TRUE(contains(sent, banner + banner + banner + " \r\n" + c.story + "\r\n \r\n" + lost + "\r\n")) << sent;
    EXPECT_TRUE(contains(sent, "EXIT SCREEN"));
}

// Some rows differ in a single input to pin a boundary. At fatigue 4, weather 1 and route 1, speed
// 70 still blames the drunk driver but 71 blames speed. At fatigue 8, weather 50 and speed 90,
// route 1 ends in the ditch and route 0 does not.
INSTANTIATE_TEST_SUITE_P(
    Rules, CrashStory,
    ::testing::Values(CrashCase{100, 1, 0, 60, asleep},
                      // Fatigued below 65: hypnotized, then asleep (the same-speed crash).
                      CrashCase{25, 1, 0, 60, hypnotized + "\r\n" + asleep},
                      // Fatigued at 65 or more: the weather or the speed decides.
                      CrashCase{25, 1, 0, 65, drunk}, CrashCase{25, 5, 0, 80, speedKills},
                      CrashCase{8, 50, 1, 90, ditch}, CrashCase{8, 50, 0, 90, speedKills},
                      CrashCase{8, 50, 2, 60, slick},
                      // Fog beats speed.
                      CrashCase{1, 10, 0, 110, redneck}, CrashCase{1, 3, 0, 70, slick},
                      CrashCase{4, 1, 1, 70, drunk}, CrashCase{4, 1, 1, 71, speedKills}),
    [](const auto& tested) {
        return caseName(tested.index, "fatigue", tested.param.fatigue, "weather", tested.param.weather, "route",
                        tested.param.route, "speed", tested.param.speed);
    });

TEST(Crash, AfterATimeOutNoKeyIsAwaitedBeforeLeaving) {
    // If the prompt is never sent, find gives npos, which is larger than any position, so the
    // comparison below is false without a separate check for absence.
    for (float timedOut : {0.0f, 1.0f}) {
        EventHarness h;
        Game& g = h.g();
        g.trip.fatigueFactor = 100;
        g.term.inputTimedOut = timedOut;
        EXPECT_EQ(h.run([](Game& game) { loseTruck(game); }), 0);
        const std::string& sent = h.callerText();
        // The exit screen's own key wait comes after the picture.
        EXPECT_EQ(sent.find("Press key to continue...") < sent.find("EXIT SCREEN"), timedOut == 0) << sent;
    }
}

TEST(Crash, EnteringAtTheReportKeepsTheColourLastSet) {
    EventHarness h;
    Game& g = h.g();
    g.term.colourMode = 1;
    g.trip.fatigueFactor = 100;
    h.writeFile("EXITTRUK.SCR", "EXIT SCREEN");
    EXPECT_EQ(h.run([](Game& game) { reportCrash(game); }), 0);
    // rfind from position 0 can match only at the very start, so this also fails if a colour
    // sequence is sent ahead of the story.
    EXPECT_EQ(h.callerText().rfind(asleep, 0), 0u) << h.callerText();
}

TEST(Crash, ColourPlayShowsThePictureWhenThereIsOne) {
    for (bool picture : {true, false}) {
        EventHarness h;
        Game& g = h.g();
        g.term.colourMode = 1;
        g.trip.fatigueFactor = 100;
        h.writeFile("EXITTRUK.SCR", "EXIT SCREEN");
        if (picture) h.writeFile("CRASH.SCR", "<CRASH PICTURE>");
        EXPECT_EQ(h.run([](Game& game) { crashTruck(game); }), 0);
        EXPECT_EQ(contains(h.callerText(), "<CRASH PICTURE>"), picture);
        EXPECT_TRUE(contains(h.callerText(), asleep));
        // EXITTRUK.SCR exists in both rounds, so the round without a picture also shows that
        // leaving the game does not overwrite the answer found for CRASH.SCR.
        EXPECT_EQ(g.door.fileExists != 0, picture);
    }
}

// Monochrome play pauses 4 seconds where colour play would show the picture; colour
// play without the picture goes on at once.
TEST(Crash, OnlyPlayWithoutColourPausesForThePicture) {
    double spent[2];
    for (int colourMode : {0, 1}) {
        EventHarness h;
        h.g().term.colourMode = static_cast<int16_t>(colourMode);
        h.g().trip.fatigueFactor = 100;
        h.writeFile("EXITTRUK.SCR", "EXIT SCREEN");
        // Both rounds get the same two keys and neither has CRASH.SCR, so the waits they share
        // cancel in the subtraction and only the pause for the picture is left.
        h.key(" ", 1);
        h.key(" ", 1);
        const double before = h.platform.fakeClock().now;
        EXPECT_EQ(h.run([](Game& game) { crashTruck(game); }), 0);
        spent[colourMode] = h.platform.fakeClock().now - before;
    }
    EXPECT_DOUBLE_EQ(spent[0] - spent[1], 4);
}

}  // namespace
}  // namespace tarm::test
