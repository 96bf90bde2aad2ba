/*
 * Drives roadsideEncounter through a simulated caller session and checks the text sent, the trip's
 * figures and the return value. A test picks a random state whose next two draws are known and
 * queues the caller's key if a question is expected; both must be in place before the run. The
 * first draw decides between a passing noise and a meeting, the second how helping ends. The
 * harness starts a trip with 190 in expenses, so 190 is the expected figure wherever the encounter
 * leaves the money alone.
 */
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "event_harness.h"
#include "events/roadside.h"

namespace tarm::test {
namespace {

// The state whose next two draws give the encounter's roll and the outcome's number.
uint32_t stateForEncounter(int roll, int outcome) {
    // The predicate takes the source by value, so its trial draws are made on a copy. A draw of
    // 0.73 becomes 7 after the multiplication and the cut to int.
    return findState([=](RandomSource r) {
        const int first = static_cast<int>(r.drawRandom() * 10);
        const int second = static_cast<int>(r.drawRandom() * 10);
        return first == roll && second == outcome;
    });
}

// What the caller receives for one outcome line: double-spaced.
std::string told(const std::string& s) { return s + "\r\n\r\n"; }

const std::string question = "Do you wish to stop and help the Blonde out? (Y/n) ";
// Must stay above the cases that copy it: strings at namespace scope are built in the order they
// are defined.
const std::string dejected = "You climb back in the old Rig and drive away dejected...";

struct OutcomeCase {
    int outcome;
    std::string first, last;
    float expenses;
};

class Outcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(Outcome, HelpingEndsAsTheDrawSays) {
    const OutcomeCase c = GetParam();
    EventHarness h;
    Game& g = h.g();
    // Both fields start at values the encounter must change, so the checks after the run cannot
    // pass on untouched fields.
    g.trip.encounterPending = -1;
    g.trip.dashboardFresh = 0;
    g.random.setState(stateForEncounter(7, c.outcome));
    // Enter alone takes the prompt's capital Y and is echoed as "Yes!".
    h.keys("\r");
    EXPECT_EQ(h.run([](Game& game) { roadsideEncounter(game); }), -2);
    const std::string& sent = h.callerText();
    EXPECT_TRUE(contains(sent, "You spot a convertable broke down on the roadside!\r\n" + question + "Yes!\r\n"));
    EXPECT_TRUE(contains(sent, told(c.first))) << sent;
    // After the double-spaced last line comes one more line holding a single blank.
    EXPECT_TRUE(contains(sent, told(c.last) + " \r\n"));
    EXPECT_FLOAT_EQ(g.trip.tripExpenses, c.expenses);
    EXPECT_EQ(g.trip.encounterPending, 0);
    EXPECT_NE(g.trip.dashboardFresh, 0);
    EXPECT_EQ(g.events.encounterRoll, 7);
    EXPECT_EQ(g.events.encounterResult, 0);
}

const OutcomeCase brushOff{0, "She say 'thanks, but my car is not really broken down...'", dejected, 190};
const OutcomeCase insult{0, "Man, I don't want your greasy hands touching my car, so go and get a", dejected, 190};
const OutcomeCase kiss{0, "I'm waiting for a tow truck now but thanks for stopping!", "your cheek!  You drive away feeling GREAT!",
                       190};
// Helping pays here: the expenses drop by 100, from 190 to 90.
const OutcomeCase tip{0, "You change her flat tire and she is so grateful that she lays a SUPER KISS",
                      "You climb back up in the old right and drive away feeling SUPER!!", 90};

// Takes the case by value, so several draws can share one text while the constant keeps its own
// number.
OutcomeCase at(int outcome, OutcomeCase c) {
    c.outcome = outcome;
    return c;
}

// Draw 4 is absent because it ends the game and has its own test below. The other nine draws share
// four endings, for example 3, 5 and 9 all lead to the tip.
INSTANTIATE_TEST_SUITE_P(Draws, Outcome,
                         ::testing::Values(at(0, brushOff), at(8, brushOff), at(1, insult), at(7, insult), at(2, kiss),
                                           at(6, kiss), at(3, tip), at(5, tip), at(9, tip)),
                         [](const auto& tested) { return caseName(tested.index, "outcome", tested.param.outcome); });

TEST(Roadside, InsultKeepsItsDoubleQuestionMarks) {
    EventHarness h;
    h.g().random.setState(stateForEncounter(5, 1));
    h.keys("y");
    EXPECT_EQ(h.run([](Game& game) { roadsideEncounter(game); }), -2);
    EXPECT_TRUE(contains(h.callerText(), told("LIFE, Ok?\?!!  I don't want you to help me... so get lost.")));
}

TEST(Roadside, TheRobberyEndsTheGame) {
    EventHarness h;
    Game& g = h.g();
    g.trip.tripExpenses = 0;
    g.random.setState(stateForEncounter(9, 4));
    h.keys(" ");
    // The robbery returns 0, where the endings that let the trip go on return -2.
    EXPECT_EQ(h.run([](Game& game) { roadsideEncounter(game); }), 0);
    const std::string& sent = h.callerText();
    // One joined string, so the three lines must arrive in this order with nothing between them.
    EXPECT_TRUE(contains(sent, told("You raise the HOOD to take a look and she COLD-Cocks you on the back of") +
                                   told("your head with a tire iron!  OOOUCH!  You're OUT COLD.....!") +
                                   told("....when you wake up, your RIG is GONE!!!!  Its been STOLEN!") + " \r\n"))
        << sent;
    EXPECT_TRUE(contains(sent, "You lose your truck and the all profits!"));
    EXPECT_TRUE(contains(sent, "EXIT SCREEN"));
    EXPECT_EQ(g.events.encounterResult, 100);
}

TEST(Roadside, HalfTheEncountersAreOnlyANoise) {
    EventHarness h;
    Game& g = h.g();
    g.trip.encounterPending = -1;
    // A roll of 4 is the highest that gives the noise; the insult test meets her with a 5. The
    // second number would be the tip, so expenses still at 190 show that it had no effect.
    g.random.setState(stateForEncounter(4, 3));
    EXPECT_EQ(h.run([](Game& game) { roadsideEncounter(game); }), -2);
    // Compares the whole text, not a part of it, so a question sent to the caller would fail here.
    EXPECT_EQ(h.callerText(), "You hear a strange noise in the engine but it goes away...\r\n");
    EXPECT_EQ(g.trip.encounterPending, 0);
    EXPECT_FLOAT_EQ(g.trip.tripExpenses, 190);
}

TEST(Roadside, OnlyNOrATimeOutDeclines) {
    struct Answer {
        const char* key;
        double delay;
        bool helps;
    };
    // The key "x" appears twice: at once it counts as yes, after a delay of 61 it comes too late
    // and the encounter is declined. The delay alone makes the difference.
    for (Answer a : {Answer{"n", 0, false}, Answer{"N", 0, false}, Answer{"x", 61, false}, Answer{"x", 0, true},
                     Answer{"Y", 0, true}}) {
        EventHarness h;
        Game& g = h.g();
        g.trip.dashboardFresh = 0;
        // Outcome 3 is the tip, so a yes shows in the money as well as in the text: 90 when
        // helping, 190 when declining.
        g.random.setState(stateForEncounter(6, 3));
        h.key(a.key, a.delay);
        EXPECT_EQ(h.run([](Game& game) { roadsideEncounter(game); }), -2);
        EXPECT_EQ(contains(h.callerText(), "You change her flat tire"), a.helps) << a.key;
        EXPECT_FLOAT_EQ(g.trip.tripExpenses, a.helps ? 90 : 190) << a.key;
        // Declining leaves the flag at the 0 set above; helping sets it.
        EXPECT_EQ(g.trip.dashboardFresh != 0, a.helps) << a.key;
    }
}

TEST(Roadside, ColourPlayShowsThePictureWhenThereIsOne) {
    for (bool picture : {true, false}) {
        EventHarness h;
        Game& g = h.g();
        g.term.colourMode = 1;
        // Written in the first pass only. The second pass checks that a missing picture is left
        // out without stopping the encounter.
        if (picture) h.writeFile("BLONDE.SCR", "<BLONDE PICTURE>");
        g.random.setState(stateForEncounter(6, 2));
        h.keys("y");
        EXPECT_EQ(h.run([](Game& game) { roadsideEncounter(game); }), -2);
        const std::string& sent = h.callerText();
        EXPECT_EQ(contains(sent, "<BLONDE PICTURE>"), picture);
        EXPECT_TRUE(contains(sent, told("I'm waiting for a tow truck now but thanks for stopping!")));
    }
}

TEST(Roadside, OutcomeLinesReachTheLocalScreenAndCountThreeRows) {
    EventHarness h;
    Game& g = h.g();
    g.random.setState(stateForEncounter(6, 0));
    h.keys("y");
    // Read before the run, because the check at the end is on the growth and not on a fixed row.
    const int16_t rowBefore = g.term.localRow;
    EXPECT_EQ(h.run([](Game& game) { roadsideEncounter(game); }), -2);
    // The local screen gets these lines single-spaced, while the caller gets them double-spaced.
    EXPECT_TRUE(contains(h.screenText(), "She say 'thanks, but my car is not really broken down...'\n"
                                         "Also, you're definitely not my 'type'...  so go get lost!\n" +
                                             dejected + "\n"))
        << h.screenText();
    EXPECT_EQ(g.term.localRow, rowBefore + 3);
}

TEST(Roadside, InDosConsoleModeTheCallerGetsThreeLineEnds) {
    EventHarness h;
    Game& g = h.g();
    g.term.ansiLocal = 1;
    g.random.setState(stateForEncounter(6, 0));
    h.keys("y");
    EXPECT_EQ(h.run([](Game& game) { roadsideEncounter(game); }), -2);
    // In this mode the closing line end has no blank before it, so three line ends follow the text
    // directly. The console bytes checked next need just one after the same text.
    EXPECT_TRUE(contains(h.callerText(), dejected + "\r\n\r\n\r\n"));
    EXPECT_TRUE(contains(h.platform.fakeConsole().consoleBytes, dejected + "\r\n"));
}

}  // namespace
}  // namespace tarm::test
