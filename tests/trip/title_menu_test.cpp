/*
 * Runs titleMenu on a scripted harness and checks how the run ended, what the caller was sent and
 * what stayed in the game state. A test builds a Menu, writes picture files and sets state, queues
 * its answers and then calls run, which plays the whole script in one go. Answers must be queued
 * in the order the questions come, since a menu wait that finds no key runs out and ends the game
 * with the driver asleep. The colour mode decides which form of a picture is expected: .ASC when
 * it is 0, .SCR when it is -1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/harness.h"
#include "trip/title_menu.h"

namespace tarm::test {
namespace {

// The title menu on its own, local or with a caller. Each answer's first key comes a
// second after the program starts waiting for it, so the purge before each question
// leaves it alone.
struct Menu {
    // Tests that read callerText() must pass true; the local ones look at the screen or the game
    // state instead.
    explicit Menu(bool caller = false) {
        h.writeFile("EXITTRUK.ASC", "So long\r\n");
        h.writeFile("EXITTRUK.SCR", "So long\r\n");
        if (caller) h.connectCaller();
    }
    // Calls add to what is already queued, so a test can append a closing "P" to a case's own
    // keys. One string is one answer and may hold several keys, such as "1\r"; only its first key
    // is delayed.
    void answers(const std::vector<std::string>& keys) {
        for (const std::string& k : keys) h.keys(k, 1);
    }
    // -2: play was chosen (titleMenu returned); 0: the game was left.
    int run() {
        return h.run([](Game& g) { titleMenu(g); });
    }
    Harness h;
    Game& g() { return h.g(); }
};

struct KeyCase {
    const char* keys;
    int status;
};

class MenuKeys : public testing::TestWithParam<KeyCase> {};

// A case's keys arrive as a single answer. "xZ9 p" therefore ends in -2 only if x, Z, 9 and the
// space are passed over and the p behind them is still taken. In "\r?q" Enter must not count as a
// default choice.
TEST_P(MenuKeys, OnlyMenuKeysCountInAnyCase) {
    Menu m;
    m.answers({GetParam().keys});
    EXPECT_EQ(m.run(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Table, MenuKeys,
                         testing::Values(KeyCase{"P", -2}, KeyCase{"p", -2}, KeyCase{"q", 0}, KeyCase{"Q", 0},
                                         KeyCase{"xZ9 p", -2}, KeyCase{"\r?q", 0}),
                         [](const auto& tested) { return caseName(tested.index, "keys", tested.param.keys); });

// Every field is first set to something other than its starting value, so a field the menu failed
// to reset would show. The 12 in pocketMoney has to survive.
TEST(TitleMenu, ResetsTheTripButNotThePurse) {
    Menu m;
    TripState& t = m.g().trip;
    t.tripExpenses = 999;
    t.odometerMiles = 1200;
    t.hoursAwake = 30;
    t.hoursSlept = 1;
    t.clockHours = 40;
    t.hourOfDay = 3;
    t.sameSpeedCrash = -1;
    t.pocketMoney = 12;
    m.answers({"P"});
    EXPECT_EQ(m.run(), -2);
    EXPECT_EQ(t.tripExpenses, 190);
    EXPECT_EQ(t.odometerMiles, 0);
    EXPECT_EQ(t.hoursAwake, 3);
    EXPECT_EQ(t.hoursSlept, 7);
    EXPECT_EQ(t.clockHours, 0);
    EXPECT_EQ(t.hourOfDay, 8);
    EXPECT_EQ(t.sameSpeedCrash, 0);
    EXPECT_EQ(t.pocketMoney, 12);
}

TEST(TitleMenu, TitlePictureBellsAndPrompt) {
    Menu m(true);
    m.h.writeFile("TARMADE.ASC", "PLAIN TITLE\r\n");
    m.h.writeFile("TARMADE.SCR", "ANSI TITLE\r\n");
    m.answers({"P"});
    EXPECT_EQ(m.run(), -2);
    const std::string& sent = m.h.callerText();
    EXPECT_TRUE(contains(sent, "PLAIN TITLE"));
    EXPECT_FALSE(contains(sent, "ANSI TITLE"));
    // Counted over everything sent, so a bell rung anywhere besides the question would fail too.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), 6);
    EXPECT_TRUE(contains(sent, "\a\a\a\a\a\a           (P)lay, (I)nstructions, (S)etups or (Q)uit? [P,I,S,Q]: "));
    EXPECT_GE(m.h.platform.fakeClock().slept, 4);
}

TEST(TitleMenu, TheBellsGoOutInOneSendWithTheQuestion) {
    Menu m(true);
    m.g().term.colourMode = -1;
    m.h.writeFile("TARMADE.SCR", "ANSI TITLE\r\n");
    m.answers({"P"});
    EXPECT_EQ(m.run(), -2);
    const FakeChannel& line = m.h.platform.fakeChannel();
    std::size_t start = 0;
    std::vector<std::string> sends;
    // writeSizes holds the length of each write and sent holds all the bytes run together, so a
    // running offset cuts them apart again: sizes 5 and 7 give bytes 0-4 and 5-11.
    for (std::size_t size : line.writeSizes) {
        sends.push_back(line.sent.substr(start, size));
        start += size;
    }
    const auto withBells = std::find_if(sends.begin(), sends.end(), [](const std::string& s) { return contains(s, "\a"); });
    ASSERT_NE(withBells, sends.end());
    // The entire send is compared, so a bell written separately, or other text joined to the
    // question, would fail.
    EXPECT_EQ(*withBells, "\x1b[0;1;36;40m\a\a\a\a\a\a           (P)lay, (I)nstructions, (S)etups or (Q)uit? [P,I,S,Q]: ");
}

// With the bell string emptied, the colour sequence must be followed directly by the prompt's
// padding.
TEST(TitleMenu, ColourTitleAndSilencedBell) {
    Menu m(true);
    m.g().term.colourMode = -1;
    m.g().door.bell.clear();
    m.h.writeFile("TARMADE.SCR", "ANSI TITLE\r\n");
    m.answers({"P"});
    EXPECT_EQ(m.run(), -2);
    EXPECT_TRUE(contains(m.h.callerText(), "ANSI TITLE"));
    EXPECT_EQ(m.h.callerText().find('\a'), std::string::npos);
    EXPECT_TRUE(contains(m.h.callerText(), "\x1b[0;1;36;40m           (P)lay"));
}

TEST(TitleMenu, MissingTitlePictureStillGivesTheMenu) {
    Menu m;
    m.answers({"P"});
    EXPECT_EQ(m.run(), -2);
    EXPECT_TRUE(contains(m.h.screenText(), "(P)lay, (I)nstructions"));
}

// A sysop chat ends the key wait with an empty key, which the menu reads as play.
// A chat is no choice: the menu asks again and takes the caller's key.
TEST(TitleMenu, AChatIsNoChoice) {
    Menu m(true);
    // The first F9 opens the chat, the p is typed inside it and the second F9 closes it. Only the
    // caller's later q may count: status 0 shows it was taken, while a p or an empty key read as
    // play would give -2.
    m.h.key(f9(), 1);
    m.h.keys("p");
    m.h.key(f9());
    m.h.callerBytes("q", 2);
    EXPECT_EQ(m.run(), 0);
    const std::string& sent = m.h.callerText();
    const std::size_t chatEnd = sent.find("Chat Mode Now Terminated!\r\n\r\n");
    ASSERT_NE(chatEnd, std::string::npos);
    const std::size_t askedAgain = sent.find("(P)lay, (I)nstructions, (S)etups or (Q)uit? [P,I,S,Q]: ", chatEnd);
    ASSERT_NE(askedAgain, std::string::npos);
    // The question is shown again; its bells rang when it was first asked, not again.
    EXPECT_EQ(sent.substr(chatEnd, askedAgain - chatEnd).find('\a'), std::string::npos);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), 6);
}

// No keys are queued, so the first menu wait runs out.
TEST(TitleMenu, NoAnswerIsTheDriverFallingAsleep) {
    Menu m;
    m.run();
    EXPECT_EQ(m.g().trip.fatigueFactor, 100);
    EXPECT_NE(m.g().term.inputTimedOut, 0);
}

// A yes/no time-out leaves -1 behind; the menu's own time-out after it is still one,
// not a key that chose play.
TEST(TitleMenu, NoAnswerAfterAYesNoTimeOutIsStillAsleep) {
    Menu m;
    // Choice 1 asks a yes/no question that gets no key, and the title menu after it gets none
    // either. Reading that second silence as play would end in -2 instead of 0.
    m.answers({"s", "1\r"});
    EXPECT_EQ(m.run(), 0);
    EXPECT_EQ(m.g().trip.fatigueFactor, 100);
    EXPECT_EQ(m.g().door.ending, GameEnding::asleep);
}

TEST(Instructions, ShownThenBackToTheTitle) {
    Menu m(true);
    m.h.writeFile("TARMHLP.ASC", "HOW TO DRIVE\r\n");
    // The x answers the key prompt below the help text. The searches below start at the help, so
    // the first title's menu cannot satisfy them.
    m.answers({"I", "x", "P"});
    EXPECT_EQ(m.run(), -2);
    const std::string& sent = m.h.callerText();
    std::size_t help = sent.find("HOW TO DRIVE");
    ASSERT_NE(help, std::string::npos);
    EXPECT_NE(sent.find("Press key to continue...", help), std::string::npos);
    EXPECT_NE(sent.find("(P)lay", help), std::string::npos);  // the title again
}

TEST(Instructions, MissingFileIsNamed) {
    Menu m(true);
    m.g().term.colourMode = -1;
    m.answers({"I", "P"});
    EXPECT_EQ(m.run(), -2);
    EXPECT_TRUE(contains(m.h.callerText(), "Cannot locate TARMHLP.SCR\r\n"));
}

TEST(SetupMenu, ShowsTheChoices) {
    Menu m(true);
    m.answers({"S", "5\r", "P"});
    EXPECT_EQ(m.run(), -2);
    const std::string& sent = m.h.callerText();
    // Each row is looked for on its own, so order is not checked, and a failure prints the missing
    // row. The last one ends in 5 because the typed choice is echoed.
    for (const char* choice : {"        User Game Config Menu\r\n", "--------------------------------------\r\n",
                               "(1) Text only          - NO graphics\r\n", "(2) IBM ASCII graphics - Monochrome\r\n",
                               "(3) IBM ANSI graphics  - Color!\r\n", "(4) View Scoreboard    - Mono/Color\r\n",
                               "(5) EXIT to Game       - Start Game\r\n", "(6) QUIT Game          - Return to BBS\r\n",
                               " \r\nEnter Choice (1-6): 5"})
        EXPECT_TRUE(contains(sent, choice)) << choice;
}

// answers covers only the setup part, as the test adds the final P. The mode before is chosen per
// case so that a change, or the lack of one, can be seen.
struct SetupCase {
    std::vector<std::string> answers;
    int16_t colourBefore;
    int16_t colourAfter;
    float textOnlyAfter;
};

class SetupChoices : public testing::TestWithParam<SetupCase> {};

// Cases with no y or n also check that no yes/no question is asked, since it would meet the P
// meant for the title menu.
TEST_P(SetupChoices, DisplayModes) {
    Menu m;
    m.g().term.colourMode = GetParam().colourBefore;
    m.answers(GetParam().answers);
    m.answers({"P"});
    EXPECT_EQ(m.run(), -2);
    EXPECT_EQ(m.g().term.colourMode, GetParam().colourAfter);
    EXPECT_EQ(m.g().trip.textOnly, GetParam().textOnlyAfter);
}

// In the last case, 1 and y give colour 0 and textOnly -1, then 3 and y give 1 and 0, so choosing
// colour must also clear textOnly.
INSTANTIATE_TEST_SUITE_P(
    Table, SetupChoices,
    testing::Values(SetupCase{{"S", "1\r", "y"}, -1, 0, -1},               // text only
                    SetupCase{{"S", "1\r", "n"}, -1, -1, 0},               // declined
                    SetupCase{{"S", "2\r", "Y"}, -1, 0, 0},                // monochrome
                    SetupCase{{"S", "3x\r", "y"}, 0, 1, 0},                // 3x reads as 3
                    SetupCase{{"S", "12\r"}, 0, 0, 0},                     // 12 is no choice
                    SetupCase{{"S", "-3\r"}, 0, 0, 0},                     // nor is a negative one
                    SetupCase{{"S", "\r"}, -1, -1, 0},                     // nothing typed
                    SetupCase{{"S", "1\r", "y", "S", "3\r", "y"}, 0, 1, 0}  // text only, then colour
                    ),
    [](const auto& tested) { return caseName(tested.index, "answers", tested.param.answers); });

// Both forms exist, so the choice between them rests on the colour mode alone.
TEST(SetupMenu, ScoreboardShownInTheChosenForm) {
    Menu m(true);
    m.h.writeFile("SCORBORD.ASC", "PLAIN BOARD\r\n");
    m.h.writeFile("SCORBORD.SCR", "COLOUR BOARD\r\n");
    m.g().term.colourMode = -1;
    m.answers({"S", "4\r", "x", "P"});
    EXPECT_EQ(m.run(), -2);
    EXPECT_TRUE(contains(m.h.callerText(), "COLOUR BOARD"));
    EXPECT_FALSE(contains(m.h.callerText(), "PLAIN BOARD"));
}

// A board in a league: its own board, a key, then the league's, in the same form.
TEST(SetupMenu, ALeagueBoardShowsTheLeagueAfterItsOwn) {
    // The league pictures exist in both passes; only LEAGUE.CFG differs, so it alone must bring up
    // the second board. That board has its own key prompt, hence the extra x.
    for (const bool inLeague : {false, true}) {
        Menu m(true);
        m.h.writeFile("SCORBORD.SCR", "COLOUR BOARD\r\n");
        m.h.writeFile("LEAGUE.SCR", "LEAGUE COLOUR\r\n");
        m.h.writeFile("LEAGUE.ASC", "LEAGUE PLAIN\r\n");
        if (inLeague) m.h.writeFile("LEAGUE.CFG", "league = ROUTE66\r\n");
        m.g().term.colourMode = -1;
        m.answers(inLeague ? std::vector<std::string>{"S", "4\r", "x", "x", "P"} : std::vector<std::string>{"S", "4\r", "x", "P"});
        EXPECT_EQ(m.run(), -2);
        const std::string& sent = m.h.callerText();
        const std::size_t own = sent.find("COLOUR BOARD"), league = sent.find("LEAGUE COLOUR");
        ASSERT_NE(own, std::string::npos);
        EXPECT_FALSE(contains(sent, "LEAGUE PLAIN"));
        if (!inLeague) {
            EXPECT_EQ(league, std::string::npos);
            EXPECT_EQ(occurrences(sent, "Press key to continue..."), 1);
            continue;
        }
        ASSERT_NE(league, std::string::npos);
        const std::size_t key = sent.find("Press key to continue...", own);
        // If no prompt followed the first board, find would return npos, the largest value, and
        // this would fail as well.
        EXPECT_LT(key, league);
        EXPECT_NE(sent.find("Press key to continue...", league), std::string::npos);
    }
}

// Unlike missing instructions, a missing scoreboard still waits for a key, which the x supplies.
TEST(SetupMenu, MissingScoreboardIsNamed) {
    Menu m(true);
    m.answers({"S", "4\r", "x", "P"});
    EXPECT_EQ(m.run(), -2);
    std::size_t missing = m.h.callerText().find("Cannot locate SCORBORD.ASC\r\n");
    ASSERT_NE(missing, std::string::npos);
    EXPECT_NE(m.h.callerText().find("Press key to continue...", missing), std::string::npos);
}

// Leaving shows in two places: status 0 from the run and -1 in quitRequested. The single y is
// echoed as "Yes!".
TEST(SetupMenu, QuitAnsweredYesLeavesTheGame) {
    Menu m(true);
    m.answers({"S", "6\r", "y"});
    EXPECT_EQ(m.run(), 0);
    EXPECT_EQ(m.g().trip.quitRequested, -1);
    EXPECT_TRUE(contains(m.h.callerText(), "Do you want to quit game? (y/n) Yes!"));
}

// The P is taken only if the refusal leads back to the title, and quitRequested must stay 0.
TEST(SetupMenu, QuitAnsweredNoGoesBackToTheTitle) {
    Menu m;
    m.answers({"S", "6\r", "n", "P"});
    EXPECT_EQ(m.run(), -2);
    EXPECT_EQ(m.g().trip.quitRequested, 0);
}

}  // namespace
}  // namespace tarm::test
