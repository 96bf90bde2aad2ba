/*
 * Plays whole visits to the mechanics lounge from scripted keys and checks the text sent to the
 * caller together with the purse, the net winnings and the gambling minutes. A test first sets the
 * generator so that the coin or the house's number is known, then queues its keys, runs
 * visitLounge, and reads the results. Text from several runs in one test adds up, so a check that
 * something was not shown must come before a later run that might show it. The purse starts at 325
 * unless a test changes it.
 */
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "common/numbers.h"
#include "stop_fixture.h"
#include "truckstop/lounge.h"

namespace tarm::test {
namespace {

class Lounge : public StopTest {
protected:
    // The tests here expect -2, the status of a visit that returns to its caller instead of ending
    // the game.
    int play() {
        return h.run([](Game& g) { visitLounge(g); });
    }
    // The next coin comes up heads (draw 0.75) or tails (0.25).
    void nextToss(bool heads) { g().random.setState(stateDrawing(heads ? 0.75 : 0.25)); }
};

// typed is the stake as entered, bet the amount the game should play for.
struct StakeCase {
    const char* typed;
    float bet;
};

class CoinStake : public Lounge, public ::testing::WithParamInterface<StakeCase> {};

// "100" is read as "10" and so bets 10, while "75" is read whole and cut to 50. Each case wins its
// toss, so the bet shows in the message, the purse and the net winnings alike.
TEST_P(CoinStake, OnlyTheFirstTwoCharactersCountAndFiftyIsTheCap) {
    nextToss(true);
    pressNow("C");
    press(std::string(GetParam().typed) + "\r");
    press("H\r");
    press("\r");  // no stake: back to the lounge
    press("Q");
    ASSERT_EQ(play(), -2);
    const float bet = GetParam().bet;
    // numberText brings its own leading blank for a number that is not negative, which is why the
    // text before it ends without one.
    EXPECT_TRUE(contains(sent(), "Tossing...  Its heads you WIN!  I pay you" + numberText(bet) + " bucks...\r\n"));
    EXPECT_TRUE(contains(sent(), "You now have" + numberText(325 + bet) + " bucks in your pocket!\r\n"));
    EXPECT_EQ(g().trip.pocketMoney, 325 + bet);
    EXPECT_EQ(g().stop.gamblingNet, bet);
    // Each toss counts as two minutes of gambling.
    EXPECT_EQ(g().stop.gamblingMinutes, 2);
    // The welcome shows once on entry and again when the empty stake leads back to the lounge.
    EXPECT_EQ(count("Welcome to the Mechanics Lounge 'Pit' gambling!"), 2);
}
INSTANTIATE_TEST_SUITE_P(Typed, CoinStake,
                         ::testing::Values(StakeCase{"100", 10}, StakeCase{"50.00", 50}, StakeCase{"75", 50},
                                           StakeCase{"1", 1}),
                         [](const auto& tested) { return caseName(tested.index, "typed", tested.param.typed); });

TEST_F(Lounge, TheLoungeEntryShowsThePurseAndTheQuestion) {
    pressNow("Q");
    ASSERT_EQ(play(), -2);
    EXPECT_TRUE(contains(sent(),
                         std::string(15, ' ') + "Welcome to the Mechanics Lounge 'Pit' gambling!\r\n"
                         "The mechanics here run a little 'friendly' gambling for bored truck drivers.\r\n \r\n"
                         "You're carrying 325 bucks in pocket money...\r\n\r\n"
                         "Play (C)oin Toss, or (N)umbers game, or (Q)uit? (C/N/Q): "));
}

// The coin falls heads and the driver calls tails, so the stake of 40, equal to the purse and
// therefore allowed, is lost. A lower-case call is accepted.
TEST_F(Lounge, LosingTheWholePurseLeavesTheDriverBroke) {
    g().trip.pocketMoney = 40;
    nextToss(true);
    pressNow("C");
    press("40\r");
    press("t\r");
    press(" ");  // after the loss
    press(" ");  // after the broke message
    ASSERT_EQ(play(), -2);
    EXPECT_TRUE(contains(sent(),
                         "Tossing...  Its heads you loose!  I'll take 40 bucks please...\r\n"
                         "You now have 0 bucks in your pocket!\r\n"));
    EXPECT_TRUE(contains(sent(), "Oopps, you are now BROKE!\r\n"));
    // Only the text from BROKE onwards is searched, because the question was properly shown once
    // before the game.
    EXPECT_FALSE(contains(sent().substr(sent().find("BROKE")), "Play (C)oin Toss"));
    EXPECT_EQ(g().trip.pocketMoney, 0);
    EXPECT_EQ(g().stop.gamblingNet, -40);
}

// A refused stake costs nothing and leads back to the stake question, not to the toss; the empty
// second answer then gives up the game.
TEST_F(Lounge, AStakeAboveThePurseIsRefused) {
    g().trip.pocketMoney = 20;
    pressNow("C");
    press("30\r");
    press(" ");
    press("\r");
    press("Q");
    ASSERT_EQ(play(), -2);
    EXPECT_TRUE(contains(sent(), "Hey!  You don't have that much money!\r\n \r\n"));
    EXPECT_EQ(count("How much you want to bet? (max = 50.00): "), 2);
    EXPECT_FALSE(contains(sent(), "Tossing"));
    EXPECT_EQ(g().trip.pocketMoney, 20);
}

// The whole answer has to be one letter: "HEADS" is turned down although it begins with H. The
// stake of 5 stays in play while the question is repeated, and the win brings 325 to 330.
TEST_F(Lounge, OnlyHOrTAnswersTheCall) {
    nextToss(false);
    pressNow("C");
    press("5\r");
    press("HEADS\r");
    press("x\r");
    press("t\r");
    press("\r");
    press("Q");
    ASSERT_EQ(play(), -2);
    EXPECT_EQ(count("What you want, <H>eads or <T>ails? (H/T): "), 3);
    EXPECT_TRUE(contains(sent(), "Its tails you WIN!"));
    EXPECT_EQ(g().trip.pocketMoney, 330);
}

// The first toss here is the 30th and brings the minutes to 60 without a charge. The 31st goes
// past 60, which moves the clock from 30 to 31, adds two to the 6 hours awake and starts the
// minutes again from zero. The generator is not set because neither result matters to the checks.
TEST_F(Lounge, TheThirtyFirstTossCostsAnHour) {
    g().stop.gamblingMinutes = 58;  // 29 tosses so far, maybe at earlier truck stops
    g().trip.clockHours = 30;
    pressNow("C");
    press("1\rH\r");
    press("1\rH\r");
    press(" ");
    press("\r");
    press("Q");
    ASSERT_EQ(play(), -2);
    EXPECT_EQ(count("You have wasted an HOUR gambling, I think its time to move on!\r\n"), 1);
    EXPECT_EQ(g().trip.clockHours, 31);
    EXPECT_EQ(g().trip.hoursAwake, 8);
    EXPECT_EQ(g().stop.gamblingMinutes, 0);
}

TEST_F(Lounge, AfterWinningFiveHundredOnlyTheNumbersGameIsLeft) {
    g().stop.gamblingNet = 501;
    pressNow("C");
    press(" ");
    ASSERT_EQ(play(), -2);
    EXPECT_TRUE(contains(sent(),
                         "You have BROKE the Mechanics!  They're getting MAD at your luck!\r\n"
                         "I think is time to get outa here, fast!  Time to move on to another TruckStop...\r\n \r\n"));
    // This has to be checked before the second visit adds its text to the same buffer.
    EXPECT_FALSE(contains(sent(), "How much you want to bet?"));

    g().random.setState(stateDrawing(0.5));  // the house picks floor(5 x 0.5) + 1 = 3
    pressNow("N");
    press("3\r");
    press("10\r");
    press(" ");
    press("Q");
    ASSERT_EQ(play(), -2);
    EXPECT_TRUE(contains(sent(), "I picked number 3 and you picked number 3\r\nYou WIN!  You get 50 bucks...\r\n"));
    EXPECT_EQ(g().trip.pocketMoney, 375);
    // The numbers game goes on adding to the net winnings after the coin toss is closed: 501 + 50
    // = 551.
    EXPECT_EQ(g().stop.gamblingNet, 551);
}

struct PurseCase {
    float pocket;
    bool offered;
};

class Purse : public Lounge, public ::testing::WithParamInterface<PurseCase> {};

// The limits themselves still allow play: 5000 and 1 get the question, 5001 and 0.5 do not. The
// same keys are sent in each case, so only the purse decides what appears.
TEST_P(Purse, TheRichAndTheBrokeFindNoGame) {
    g().trip.pocketMoney = GetParam().pocket;
    pressNow("Q");
    press(" ");
    ASSERT_EQ(play(), -2);
    EXPECT_EQ(contains(sent(), "Play (C)oin Toss"), GetParam().offered);
    if (GetParam().pocket > 5000) {
        EXPECT_TRUE(contains(sent(), "Uh oh!, the words out at Truck Stops... no one will gamble with you!\r\n \r\n"));
    }
    if (GetParam().pocket < 1) {
        EXPECT_TRUE(contains(sent(), "Oopps, you are now BROKE!\r\n \r\n"));
    }
}
INSTANTIATE_TEST_SUITE_P(Pockets, Purse,
                         ::testing::Values(PurseCase{5001, false}, PurseCase{5000, true}, PurseCase{1, true},
                                           PurseCase{0.5f, false}),
                         [](const auto& tested) { return caseName(tested.index, "pocket", tested.param.pocket); });

// houseDraw fixes the house's number as floor(5 x draw) + 1, so 0.9 gives 5 and 0.0 gives 1. The
// pocket afterwards is 325 + 50 for a win with a wager of 10, or 325 - 10 for a loss.
struct NumbersCase {
    const char* typed;
    double houseDraw;
    const char* picked;
    float pocketAfter;
};

class NumbersGame : public Lounge, public ::testing::WithParamInterface<NumbersCase> {};

// A pick above 5 counts as 5, so "7" can win against a house number of 5. A negative pick is kept
// as typed and loses, since the house picks from 1 to 5.
TEST_P(NumbersGame, PaysFiveToOne) {
    const NumbersCase& c = GetParam();
    g().random.setState(stateDrawing(c.houseDraw));
    pressNow("N");
    press(std::string(c.typed) + "\r");
    press("10\r");
    press(" ");
    press("Q");
    ASSERT_EQ(play(), -2);
    EXPECT_TRUE(contains(sent(), c.picked)) << sent();
    EXPECT_EQ(g().trip.pocketMoney, c.pocketAfter);
    // Unlike a toss, a round of this game adds no gambling minutes.
    EXPECT_EQ(g().stop.gamblingMinutes, 0);
}
INSTANTIATE_TEST_SUITE_P(
    Picks, NumbersGame,
    ::testing::Values(NumbersCase{"3", 0.5, "I picked number 3 and you picked number 3\r\nYou WIN!  You get 50 bucks...", 375},
                      NumbersCase{"2", 0.5, "You LOST!  Pay up 10 bucks please...", 315},
                      NumbersCase{"7", 0.9, "I picked number 5 and you picked number 5\r\n", 375},
                      NumbersCase{"-3", 0.0, "I picked number 1 and you picked number-3\r\nYou LOST!", 315},
                      NumbersCase{"123", 0.1, "you picked number 5\r\n", 315}),
    [](const auto& tested) {
        return caseName(tested.index, "typed", tested.param.typed, "draw", tested.param.houseDraw);
    });

// The refusal repeats only the wager question; the pick of 1 stands. A wager equal to the purse is
// accepted, and as the house has 3 it takes the remaining 20.
TEST_F(Lounge, TheNumbersGameAsksAgainForAWagerAboveThePurse) {
    g().trip.pocketMoney = 20;
    g().random.setState(stateDrawing(0.5));
    pressNow("N");
    press("1\r");
    press("30\r");
    press("20\r");
    press(" ");
    press("Q");
    ASSERT_EQ(play(), -2);
    EXPECT_TRUE(contains(sent(), "How much to wager? [max = 50.00]: 30 \r\nYou don't have that much!\r\n"
                                 "How much to wager? [max = 50.00]: 20"));
    EXPECT_EQ(g().trip.pocketMoney, 0);
}

TEST_F(Lounge, NoPickOrNoWagerGoesBackToTheLounge) {
    pressNow("N");
    press("\r");
    press("N");
    press("4\r");
    press("0\r");
    press("Q");
    ASSERT_EQ(play(), -2);
    EXPECT_EQ(count("How much to wager?"), 1);
    // Once on entry, once after the empty pick and once after the wager of 0.
    EXPECT_EQ(count("Play (C)oin Toss"), 3);
    EXPECT_FALSE(contains(sent(), "I picked number"));
    EXPECT_EQ(g().trip.pocketMoney, 325);
}

class LoungeExit : public Lounge, public ::testing::WithParamInterface<const char*> {};

// The empty script sends no key at all, so that visit ends when the question times out. In "xZ5 "
// the blank is the key that leaves.
TEST_P(LoungeExit, ABlankAQOrNoAnswerLeaves) {
    pressNow(GetParam());
    ASSERT_EQ(play(), -2);
    EXPECT_EQ(count("Play (C)oin Toss"), 1);  // other keys are echoed, the question is not asked again
    EXPECT_FALSE(contains(sent(), "How much"));
}
// The sysop's list of nodes shows the lounge while the driver gambles, and the truck
// stop again when the lounge is left for its menu.
TEST_F(Lounge, TheNodeListFollowsTheDriverInAndOut) {
    // visitLounge runs here without the truck stop visit around it, so the place is set by hand.
    // Comparing the whole list also rules out any further change of place.
    g().term.whereNow = "truck stop";
    pressNow(" ");
    ASSERT_EQ(play(), -2);
    EXPECT_EQ(h.platform.placesShown, (std::vector<std::string>{"mechanics lounge", "truck stop"}));
}

INSTANTIATE_TEST_SUITE_P(Keys, LoungeExit, ::testing::Values(" ", "q", "", "xZ5 "),
                         [](const auto& tested) { return caseName(tested.index, "keys", tested.param); });

}  // namespace
}  // namespace tarm::test
