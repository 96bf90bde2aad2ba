/*
 * Drives the truck stop from the roadside offer to the return to the highway, with scripted keys,
 * a fake clock and a chosen generator state. Tests of the whole visit go through offerTruckStop,
 * which reseeds the generator on entry, so they fix their draws with pinVisitDraws. Tests of a
 * single service call it directly after setting the state. The services leave their effects in the
 * trip and stop fields, and some, such as wasted hours and the fuel limit, are settled only when
 * the visit ends. Text shown to the caller adds up over all runs within a test.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <functional>

#include "support/case_name.h"
#include "common/tables.h"
#include "common/numbers.h"
#include "stop_fixture.h"
#include "truckstop/stop_services.h"
#include "truckstop/truck_stop.h"

namespace tarm::test {
namespace {

// Mirrors how the game turns a draw into a whole number: 10 x 0.57 gives 5.
int whole(float x) { return static_cast<int>(std::floor(x)); }

// The tests tell three statuses apart: -2 when offerTruckStop returns, 0 when the game ends with
// the driver asleep, and 1 when a required picture file is missing.
int offer(Harness& h) {
    return h.run([](Game& g) { offerTruckStop(g); });
}

// ---- The offer and leaving ----------------------------------------------------

class OfferAnswer : public StopTest, public ::testing::WithParamInterface<const char*> {};

// An empty script lets the question time out, which counts as no. Declining sets the hours since a
// truck stop from 4 to 0 but adds no hour awake, since that hour belongs to a visit.
TEST_P(OfferAnswer, NoOrNoAnswerDrivesOnAndRestartsTheCount) {
    pressNow(GetParam());
    EXPECT_EQ(offer(h), -2);
    EXPECT_TRUE(contains(sent(), "You see a Truck Stop up ahead.  Want to stop? (Y/n) "));
    EXPECT_FALSE(contains(sent(), "Truck Stop Choice"));
    EXPECT_EQ(g().trip.hoursSinceTruckStop, 0);
    EXPECT_EQ(g().trip.hoursAwake, 6);
}
INSTANTIATE_TEST_SUITE_P(Declined, OfferAnswer, ::testing::Values("n", "N", ""),
                         [](const auto& tested) { return caseName(tested.index, "answer", tested.param); });

// speedLimit is the road's limit before the stop, and copPictureAlt the flag expected after
// leaving.
struct LeaveCase {
    const char* typed;
    float speedLimit;
    float speed;
    float copPictureAlt;
};

class LeavingSpeed : public StopTest, public ::testing::WithParamInterface<LeaveCase> {};

// The speed is neither capped nor kept positive: 500 and -20 are stored as they are, text without
// a number gives 0, and 9E99, too large for a float, becomes FLT_MAX. The flag for the alternative
// picture follows the speed limit and not the speed: it is set at 35 and 44 and clear at 45 and
// 65.
TEST_P(LeavingSpeed, IsTakenAsTyped) {
    const LeaveCase& c = GetParam();
    g().trip.speedLimit = c.speedLimit;
    // Both fields start with the opposite of what leaving should produce, so the checks below fail
    // if the way out does not touch them.
    g().trip.nightShown = 3;
    g().trip.dashboardFresh = FALSE_;
    pressNow("y");
    press("Q");
    press(std::string(c.typed) + "\r");
    EXPECT_EQ(offer(h), -2);

    EXPECT_TRUE(contains(sent(), "  == TRUCK STOP ==\r\n"));
    EXPECT_TRUE(contains(sent(), "OK, We're back to the on ramp and 'truckin'...\r\nHow fast to drive now? "));
    EXPECT_EQ(g().trip.speedMph, c.speed);
    EXPECT_EQ(g().events.copPictureAlt, c.copPictureAlt);
    EXPECT_EQ(g().trip.dashboardFresh, TRUE_);
    EXPECT_EQ(g().trip.nightShown, 0);
    // The visit's hour of wakefulness, then halved on the way out.
    EXPECT_EQ(g().trip.hoursAwake, 3.5f);
    // The count was 4 before the offer. It is started again and then gains the visit's one hour.
    EXPECT_EQ(g().trip.hoursSinceTruckStop, 1);
    EXPECT_EQ(g().trip.clockHours, 30);
}
INSTANTIATE_TEST_SUITE_P(Speeds, LeavingSpeed,
                         ::testing::Values(LeaveCase{"65", 65, 65, FALSE_}, LeaveCase{"0", 65, 0, FALSE_},
                                           LeaveCase{"fast", 65, 0, FALSE_}, LeaveCase{"500", 35, 500, TRUE_},
                                           LeaveCase{"-20", 44, -20, TRUE_}, LeaveCase{"99999999999999999", 45, 1e17f, FALSE_},
                                           LeaveCase{"9E99", 65, FLT_MAX, FALSE_}),
                         [](const auto& tested) {
                             return caseName(tested.index, "typed", tested.param.typed, "limit",
                                             tested.param.speedLimit);
                         });

// ---- Time-outs at the menu ------------------------------------------------------

struct TimeOutCase {
    // Used as the test's name, so it has to consist of letters, digits or underscores.
    const char* name;
    std::function<void(Harness&)> script;  // keys after the yes to the offer
    int warnings;
};

class MenuTimeOuts : public StopTest, public ::testing::WithParamInterface<TimeOutCase> {};

// A wrong key counts towards the two just as a time-out does, but gives no warning. So X followed
// by silence ends the game without a warning, while silence followed by X ends it after one.
TEST_P(MenuTimeOuts, TheSecondInARowEndsTheGameAsFallingAsleep) {
    pressNow("y");
    GetParam().script(h);
    EXPECT_EQ(offer(h), 0);
    EXPECT_EQ(count("\aWarning!You are falling asleep..\r\n"), GetParam().warnings);
    EXPECT_EQ(count(std::string(18, ' ') + "You fell asleep and missed your deadline...\r\n"), 1);
    EXPECT_TRUE(contains(sent(), "You fell asleep at the wheel..."));
    // This is the same factor that rateCondition gives an exhausted driver.
    EXPECT_EQ(g().trip.fatigueFactor, 100);
}
INSTANTIATE_TEST_SUITE_P(
    Scripts, MenuTimeOuts,
    ::testing::Values(
        TimeOutCase{"NoKeyAtAll", [](Harness&) {}, 1},
        TimeOutCase{"WrongKeyThenTimeOut", [](Harness& h) { h.key("X", 1); }, 0},
        TimeOutCase{"TimeOutThenWrongKey", [](Harness& h) { h.key("X", 95); }, 1},
        // A key in between starts the count again.
        TimeOutCase{"KeyBetweenTimeOuts",
                    [](Harness& h) {
                        // At 95 seconds the menu has already timed out once and given its warning.
                        // The rest room visit then clears the count, so two more time-outs are
                        // needed, the first with a second warning.
                        h.key("R", 95);
                        h.key(" ", 1);
                    },
                    2},
        // A time-out at the sleep question must not make the next one at the menu vanish.
        TimeOutCase{"AfterAYesNoTimeOut", [](Harness& h) { h.key("S", 1); }, 1}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- The screens ----------------------------------------------------------------

TEST_F(StopTest, TheMenuComesInTwoColumnsUnderThePicture) {
    pressNow("y");
    press("Q");
    press("60\r");
    ASSERT_EQ(offer(h), -2);
    EXPECT_TRUE(contains(sent(),
                         "  == TRUCK STOP ==\r\n"
                         "   [B]uy..........a new or recap tire.   [E]at......a grease-burger and fries.\r\n"
                         "   [F]uel..........gas up the old rig.   [T]ry......and flirt with a Waitress.\r\n"
                         "   [R]est room...........nature break.   [S]leep............get some shut eye.\r\n"
                         "   [M]echanics Lounge........gambling.   [Q]uit...........back out to highway.\r\n"
                         " \r\nTruck Stop Choice: Q\r\n"));
    EXPECT_EQ(g().stop.stopChoice, 7);
}

TEST_F(StopTest, InMonochromeTheMenuAfterAServiceStartsOnALineOfItsOwn) {
    pressNow("y");
    // R chooses the rest room and the blank answers its key wait, after which the menu appears for
    // the second time.
    press("R ");
    press("Q");
    press("60\r");
    ASSERT_EQ(offer(h), -2);
    EXPECT_TRUE(contains(sent(), "Press key to continue... \r\n   [B]uy..."));
    // The raw text shows the line end was sent; the screen text shows that the two really stand on
    // different rows.
    EXPECT_FALSE(contains(h.screenText(), "continue...   [B]uy"));
}

// Each case leaves the menu's last line already ended, one by a wrong key and one by a "no" to the
// sleep question.
struct EndedLineCase {
    const char* name;
    const char* keys;       // typed at the menu, before Q
    const char* lastLine;  // what stands before the menu shows again
};

class MonochromeMenuAfterAnEndedLine : public StopTest, public ::testing::WithParamInterface<EndedLineCase> {};

// Only a line left open by "Press key to continue..." needs ending; after a line that
// ended the menu follows at once.
TEST_P(MonochromeMenuAfterAnEndedLine, GetsNoBlankLine) {
    pressNow("y");
    for (char c : std::string(GetParam().keys)) press(std::string(1, c));
    press("Q");
    press("60\r");
    ASSERT_EQ(offer(h), -2);
    // The match runs from the last line straight into the menu with a single line end between, so
    // an extra blank line would break it.
    EXPECT_TRUE(contains(sent(), std::string(GetParam().lastLine) + "\r\n   [B]uy"));
}

INSTANTIATE_TEST_SUITE_P(Lines, MonochromeMenuAfterAnEndedLine,
                         ::testing::Values(EndedLineCase{"WrongKey", "X", "Truck Stop Choice: X"},
                                           EndedLineCase{"No", "Sn", "(Y/n) No!"}),
                         [](const auto& p) { return std::string(p.param.name); });

// In colour the picture stays on the screen and only the rows beneath it are rewritten, which is
// why the entry picture must not be sent again for the second menu.
TEST_F(StopTest, InColourTheServicesWriteFromRowFifteen) {
    g().term.colourMode = -1;
    h.writeFile("TRUKSTOP.SCR", "\x1b[2J\x1b[1;33mTRUCK STOP\r\n");
    pressNow("y");
    press("R ");
    press("Q");
    press("60\r");
    ASSERT_EQ(offer(h), -2);
    // Rows are cleared by overwriting them with 78 blanks. The checks look for the last row
    // cleared, followed by the jump back to row 15 where writing starts.
    const std::string blankRow(78, ' ');
    // Before the service rows 15 to 20 are cleared; before the menu comes again, 15 to 22.
    EXPECT_TRUE(contains(sent(), "\x1b[20H" + blankRow + "\x1b[15HGoing to the can..."));
    EXPECT_TRUE(contains(sent(), "\x1b[22H" + blankRow + "\x1b[15H\x1b[0;1;37;40m   [B]uy"));
    EXPECT_TRUE(contains(sent(), "\x1b[1;33mTRUCK STOP"));
    // rfind with position 0 can match only at the start, so this asks whether the row begins with
    // the menu line.
    EXPECT_EQ(h.screenRow(15).rfind("   [B]uy..........a new or recap tire.", 0), 0u);
}

// file names the one picture that exists for the case, and status is what the offer should return.
struct PictureCase {
    int16_t colourMode;
    float textOnly;
    const char* file;  // written when not empty
    int status;
};

class EntryPicture : public StopTest, public ::testing::WithParamInterface<PictureCase> {};

// Text-only play does without the picture only in monochrome. With colourMode -1 a missing
// TRUKSTOP.SCR gives status 1 even when textOnly is set.
TEST_P(EntryPicture, IsRequiredExceptInTextOnlyPlay) {
    const PictureCase& c = GetParam();
    // The fixture's constructor has written this file, so it has to go before a case can run
    // without it.
    std::filesystem::remove(h.dir.path() / "TRUKSTOP.ASC");
    g().term.colourMode = c.colourMode;
    g().trip.textOnly = c.textOnly;
    if (*c.file) h.writeFile(c.file, "PICTURE\r\n");
    pressNow("y");
    press("Q");
    press("60\r");
    EXPECT_EQ(offer(h), c.status);
}
INSTANTIATE_TEST_SUITE_P(Modes, EntryPicture,
                         ::testing::Values(PictureCase{0, TRUE_, "", -2}, PictureCase{0, FALSE_, "", 1},
                                           PictureCase{-1, FALSE_, "", 1}, PictureCase{-1, TRUE_, "", 1},
                                           PictureCase{-1, TRUE_, "TRUKSTOP.SCR", -2}),
                         [](const auto& tested) {
                             return caseName(tested.index, "colour", tested.param.colourMode, "textOnly",
                                             tested.param.textOnly, tested.param.file);
                         });

// ---- Restarting the visit -------------------------------------------------------

// A chat at a question of the visit is no answer: the question is asked again and
// the caller's own answer buys the fuel.
TEST_F(StopTest, ASysopChatAtAQuestionAsksItAgain) {
    pressNow("y");
    press("F");
    h.key(f9(), 1);
    // These digits are typed during the chat, between the two F9 keys. If they counted as the
    // answer, the tank would end at 140 and not at 150.
    h.keys("40");
    h.key(f9(), 1);
    press("50\r");
    press(" ");
    press("Q");
    press("60\r");
    ASSERT_EQ(offer(h), -2);
    // One picture shows that only the question was repeated and the visit was not started again.
    EXPECT_EQ(count("  == TRUCK STOP ==\r\n"), 1);
    EXPECT_EQ(count("How many gallons:"), 2);
    EXPECT_EQ(g().trip.fuelGallons, 150);
}

TEST_F(StopTest, TheLoungeEndsByStartingTheVisitAgain) {
    pressNow("y");
    press("M");
    // The first Q leaves the lounge and the second one the menu that follows.
    press("Q");
    press("Q");
    press("60\r");
    ASSERT_EQ(offer(h), -2);
    EXPECT_EQ(count("Welcome to the Mechanics Lounge 'Pit' gambling!"), 1);
    EXPECT_EQ(count("  == TRUCK STOP ==\r\n"), 2);
    // Each start of the visit adds an hour awake and leaving halves the total: (6 + 1 + 1) / 2 =
    // 4.
    EXPECT_EQ(g().trip.hoursAwake, 4);
}

// ---- Tires ----------------------------------------------------------------------

struct TireCase {
    // The trip starts with tire wear 10, expenses 190 and clock 30, so a case with these figures
    // unchanged is one where nothing was bought or mounted.
    double draw;
    float sparesBefore;
    const char* key;
    const char* prices;
    float wear, expenses, spares, clock;
};

class TireShop : public StopTest, public ::testing::WithParamInterface<TireCase> {};

// The prices in the cases fit 200 + floor(50 x draw) for a new tire and 100 + floor(70 x draw) for
// a retread: 0.5 gives 225 and 135. Buying a new tire brings the wear to 6 and a retread to 7. The
// tire bought is also counted as a spare, and the price is added to the 190 already spent.
TEST_P(TireShop, PricesAndMounting) {
    const TireCase& c = GetParam();
    g().trip.spareTires = c.sparesBefore;
    g().random.setState(stateDrawing(c.draw));
    pressNow(std::string("y") + c.key);
    press(" ");
    ASSERT_EQ(h.run([](Game& g) { EXPECT_EQ(buyTire(g), StopNext::menu); }), -2);
    EXPECT_TRUE(contains(sent(), c.prices));
    EXPECT_EQ(g().trip.tireWear, c.wear);
    EXPECT_EQ(g().trip.tripExpenses, c.expenses);
    EXPECT_EQ(g().trip.spareTires, c.spares);
    EXPECT_EQ(g().trip.clockHours, c.clock);
    // Mounting is the only thing here that moves the clock, so the clock tells whether the
    // mechanic's message and the reset of the hours since a truck stop are due.
    const bool mounted = c.clock != 30;
    EXPECT_EQ(contains(sent(), "Takes the mechanic 1 hour to mount, balance and install tire!"), mounted);
    EXPECT_EQ(g().trip.hoursSinceTruckStop, mounted ? 0 : 4);
}
INSTANTIATE_TEST_SUITE_P(
    Keys, TireShop,
    ::testing::Values(
        TireCase{0.5, 0, "N", "A new tire costs $ 225.00, and retread tire costs $ 135.00\r\n", 6, 415, 1, 31},
        TireCase{0.5, 0, "r", "Which type do you want, [N]ew or [R]etread? R\r\n", 7, 325, 1, 31},
        // One number sets both prices.
        TireCase{0.999, 0, "N", "A new tire costs $ 249.00, and retread tire costs $ 169.00\r\n", 6, 439, 1, 31},
        TireCase{0.0, 0, "R", "A new tire costs $ 200.00, and retread tire costs $ 100.00\r\n", 7, 290, 1, 31},
        TireCase{0.5, 0, "X", "[R]etread? X\r\n", 10, 190, 0, 30},
        // A spare already on board is mounted though nothing was bought.
        TireCase{0.5, 1, "X", "[R]etread? X\r\n", 10, 190, 1, 31},
        TireCase{0.5, 2, "N", "You got 2 spare tires, you don't need more now!\r\n", 10, 190, 2, 30}),
    [](const auto& tested) {
        return caseName(tested.index, "key", tested.param.key, "draw", tested.param.draw, "spares",
                        tested.param.sparesBefore);
    });

// Neither a refusal nor silence at the type question may cost money or time. The first check has
// to precede the second run, which does show the type question.
TEST_F(StopTest, NoTireWhenDeclinedOrNoTypeIsChosen) {
    pressNow("n");
    ASSERT_EQ(h.run([](Game& g) { buyTire(g); }), -2);
    EXPECT_FALSE(contains(sent(), "Which type"));

    pressNow("y");  // then the type question and the key wait time out
    ASSERT_EQ(h.run([](Game& g) { buyTire(g); }), -2);
    EXPECT_TRUE(contains(sent(), "Which type do you want, [N]ew or [R]etread? "));
    EXPECT_EQ(g().trip.tripExpenses, 190);
    EXPECT_EQ(g().trip.spareTires, 0);
    EXPECT_EQ(g().trip.clockHours, 30);
}

// ---- Food and the rest room -----------------------------------------------------

struct MealCase {
    // chiliBefore and chiliAfter are the burger count kept at the stop, which decides whether the
    // burning warning comes later.
    double draw;
    float chiliBefore;
    const char* shown;
    float chiliAfter;
};

class Meal : public StopTest, public ::testing::WithParamInterface<MealCase> {};

TEST_P(Meal, BurgersByTheDraw) {
    const MealCase& c = GetParam();
    g().stop.chiliBurgers = c.chiliBefore;
    g().random.setState(stateDrawing(c.draw));
    press(" ");
    ASSERT_EQ(h.run([](Game& g) { eatMeal(g); }), -2);
    EXPECT_TRUE(contains(sent(), c.shown)) << sent();
    EXPECT_EQ(g().stop.chiliBurgers, c.chiliAfter);
    EXPECT_EQ(g().trip.clockHours, 30);
    EXPECT_EQ(g().trip.tripExpenses, 190);
}
const char* const badFood = "   The food smells BAD here, you wouldn't dare try'n eat it!\r\n";
INSTANTIATE_TEST_SUITE_P(
    Draws, Meal,
    ::testing::Values(MealCase{0.05, 0, badFood, 0}, MealCase{0.75, 5, badFood, 5},
                      MealCase{0.35, 5,
                               "You eat 3 Double Cheese Chili Onion and Slaw Burgers and a large order\r\n"
                               "of fries and 2 cokes...  Man, you were 'starving'!\r\n",
                               5},
                      MealCase{0.45, 0, "You eat 4 Double", 4}, MealCase{0.65, 0, "You eat 6 Double", 6}),
    [](const auto& tested) {
        return caseName(tested.index, "draw", tested.param.draw, "chili", tested.param.chiliBefore);
    });

// The warning belongs to the offer and not to the visit, so it comes even when the driver
// declines. Declining leaves the count alone; only the rest room sets it to zero.
TEST_F(StopTest, ChiliBurgersBurnAtEveryOfferUntilTheRestRoom) {
    const std::string warning =
        "OOOoooh...  Those Chili burgers are begining to BURN!!\r\n"
        "I think that I need to get to a rest room FAST!\r\n";
    g().stop.chiliBurgers = 5;
    pressNow("n");
    ASSERT_EQ(offer(h), -2);
    pressNow("n");
    ASSERT_EQ(offer(h), -2);
    EXPECT_EQ(count(warning), 2);

    press(" ");
    ASSERT_EQ(h.run([](Game& g) { useRestRoom(g); }), -2);
    EXPECT_TRUE(contains(sent(),
                         "Going to the can... \r\nBoy!!!  Did that ever feel good... Them burgers burned!\r\n"
                         "Next time I should try not to eat so much!\r\n"));
    EXPECT_EQ(g().stop.chiliBurgers, 0);

    pressNow("n");
    press(" ");
    ASSERT_EQ(h.run([](Game& g) {
                  offerTruckStop(g);
                  useRestRoom(g);
              }),
              -2);
    // Still the two from before the rest room: the third offer added none.
    EXPECT_EQ(count(warning), 2);
    EXPECT_TRUE(contains(sent(), "Going to the can...OK! Took care of business there!\r\n"));
}

// ---- Fuel -----------------------------------------------------------------------

struct FuelCase {
    // typed is the answer to the gallons question, and tankAfterVisit is read once the visit has
    // ended, not straight after the pump.
    const char* typed;
    const char* bill;  // empty: nothing bought
    const char* spilled;
    float tankAfterVisit, expenses, clock;
};

class FuelPump : public StopTest, public ::testing::WithParamInterface<FuelCase> {};

// The bill covers all gallons typed, including those that spill: 150 x 1.02 = 153, though only 100
// fit. Of a longer answer the first three characters count, so "1234" buys 123 gallons and spills
// 23. Text and negative amounts buy nothing and take no time, while a purchase takes an hour.
TEST_P(FuelPump, BillsWhatWasTypedAndSpillsWhatDoesNotFit) {
    const FuelCase& c = GetParam();
    // The price is set by the number the entry's reseed leaves: $ 1.02 a gallon.
    pinVisitDraws([](RandomSource& r) { return whole(35 * r.lastRandom()) + 85 == 102; });
    pressNow("y");
    press("F");
    press(std::string(c.typed) + "\r");
    press(" ");
    press("Q");
    press("60\r");
    ASSERT_EQ(offer(h), -2);
    EXPECT_TRUE(contains(sent(), "A gal. of diesel fuel costs $ 1.02  How many gallons:"));
    EXPECT_EQ(contains(sent(), "Pay "), *c.bill != 0);
    if (*c.bill) {
        EXPECT_TRUE(contains(sent(), std::string("\r\nPay ") + c.bill + "\r\n"));
    }
    // The total is shown whether or not anything was bought.
    EXPECT_TRUE(contains(sent(), " \r\n   Ok, so far this trip, you've spent " + moneyOf(c.expenses) + "\r\n"));
    EXPECT_EQ(contains(sent(), "gallons spilled!"), *c.spilled != 0);
    if (*c.spilled) {
        EXPECT_TRUE(contains(sent(), c.spilled));
    }
    // With 101 gallons the tank stands one above 200; no spill is reported, and the end of the
    // visit brings it back to 200.
    EXPECT_EQ(g().trip.fuelGallons, c.tankAfterVisit);
    // Prices with cents have no exact binary form, so the total is compared with a tolerance of a
    // few float steps.
    EXPECT_FLOAT_EQ(g().trip.tripExpenses, c.expenses);
    EXPECT_EQ(g().trip.clockHours, c.clock);
}
INSTANTIATE_TEST_SUITE_P(
    Gallons, FuelPump,
    ::testing::Values(
        FuelCase{"150", "$ 153.00", "Your fuel tank only holds 200 gals -- 50 gallons spilled!\r\n", 200, 343, 31},
        FuelCase{"101", "$ 103.02", "", 200, 293.02f, 31},
        FuelCase{"50", "$ 51.00", "", 150, 241, 31},
        FuelCase{"1234", "$ 125.46", "Your fuel tank only holds 200 gals -- 23 gallons spilled!\r\n", 200, 315.46f, 31},
        FuelCase{"lots", "", "", 100, 190, 30}, FuelCase{"-40", "", "", 100, 190, 30}),
    [](const auto& tested) { return caseName(tested.index, "typed", tested.param.typed); });

// The empty answer buys nothing, so the line shows the 190 already spent. The local row must then
// stand on the row after it, 16, for whatever is written next.
TEST_F(StopTest, InDosConsoleModeTheFuelBillIsShownFromRowFifteen) {
    g().term.ansiLocal = -1;
    press("\r");
    press(" ");
    ASSERT_EQ(h.run([](Game& g) { buyFuel(g); }), -2);
    EXPECT_EQ(h.screenRow(15), "   Ok, so far this trip, you've spent $ 190.00");
    EXPECT_EQ(g().term.localRow, 16);
}

// ---- The waitress ---------------------------------------------------------------

// A generator state whose next two draws give these tenths.
uint32_t flirtDraws(int hairTenth, int moodTenth) {
    return findState([=](RandomSource& r) {
        // && works from left to right, so the first draw is always the hair and the second the
        // mood, the order in which the game takes them.
        return whole(10 * r.drawRandom()) == hairTenth && whole(10 * r.drawRandom()) == moodTenth;
    });
}

// hair and mood are the first decimals of the two draws; the other fields are the state expected
// after one flirt.
struct FlirtCase {
    int hair, mood;
    const char* shown;
    float fuel, flirtHours, hoursSlept, headache;
    int16_t ticket;
};

class Waitress : public StopTest, public ::testing::WithParamInterface<FlirtCase> {};

// Moods 0 and 3 cost half an hour, 5 ends in an hour out cold that counts as sleep and leaves a
// headache, and 7 to 9 bring a ticket. The hair sets the ticket's size: 0 gives 25 gallons, 1
// gives 50, 3 gives 150 and 5 gives 200. Fuel from the ticket goes into the tank at once, up to
// 201.
TEST_P(Waitress, MoodDecides) {
    const FlirtCase& c = GetParam();
    g().random.setState(flirtDraws(c.hair, c.mood));
    press(" ");
    ASSERT_EQ(h.run([](Game& g) { EXPECT_EQ(flirtWithWaitress(g), StopNext::menu); }), -2);
    EXPECT_TRUE(contains(sent(), c.shown)) << sent();
    EXPECT_EQ(g().trip.fuelGallons, c.fuel);
    EXPECT_EQ(g().stop.flirtHours, c.flirtHours);
    EXPECT_EQ(g().trip.hoursSlept, c.hoursSlept);
    EXPECT_EQ(g().stop.headache, c.headache);
    EXPECT_EQ(g().stop.freeFuelGallons, c.ticket);
}
INSTANTIATE_TEST_SUITE_P(
    Moods, Waitress,
    ::testing::Values(
        FlirtCase{2, 0,
                  "You *EYE* an attractive Brunette waitress and start up conversation...\r\n"
                  "She totally ignores your 'sweet-talk' and walks away!\r\n",
                  100, 0.5f, 7, 0, 0},
        FlirtCase{9, 3, "You *EYE* an attractive Blonde waitress", 100, 0.5f, 7, 0, 0},
        FlirtCase{1, 5,
                  "Her mechanic Boyfriend catches on, gets jealous and PUNCHES your lights out!\r\n"
                  "You are out cold...  For a solid hour...  some sleep!\r\n",
                  100, 1, 8, TRUE_, 0},
        FlirtCase{0, 7,
                  "Raven-hair waitress and start up conversation...\r\n"
                  "She really gets TURNED ON by you and gives you a ticket for 25 gallons\r\nof FREE Fuel!!\r\n",
                  125, 0, 7, 0, 25},
        FlirtCase{1, 8, "a ticket for 50 gallons", 150, 0, 7, 0, 50},
        FlirtCase{3, 9, "Redhead waitress", 201, 0, 7, 0, 150},
        // The ticket can be worth 200 gallons, but the tank takes 201 at most.
        FlirtCase{5, 7, "a ticket for 200 gallons", 201, 0, 7, 0, 200}),
    [](const auto& tested) { return caseName(tested.index, "hair", tested.param.hair, "mood", tested.param.mood); });

class PutDown : public StopTest, public ::testing::WithParamInterface<int> {};

// The put-down is chosen after a reseed from the clock, so fixing the state alone would not show
// which one comes. The search repeats the game's steps on each candidate: a draw for the hair, a
// draw for the mood, the reseed and the draw for the line.
TEST_P(PutDown, ComesFromTheReseededGenerator) {
    const int wanted = GetParam();
    // The clock is read before the run because the reseed in the search must use the time the game
    // will see.
    const double clock = h.platform.fakeClock().secondsSinceMidnight();
    g().random.setState(findState([&](RandomSource& r) {
        r.drawRandom();
        const int mood = whole(10 * r.drawRandom());
        // Moods 1 to 3 are the ones answered with a put-down; with another mood the line would
        // never be picked.
        if (mood < 1 || mood > 3) return false;
        r.reseedRandom(clock);
        return whole(10 * r.drawRandom()) == wanted;
    }));
    press(" ");
    ASSERT_EQ(h.run([](Game& g) { flirtWithWaitress(g); }), -2);
    EXPECT_TRUE(contains(sent(), "She doesn't like your come-on and tells you... " +
                                     std::string(putDown[static_cast<std::size_t>(wanted)]) + "\r\n"));
    EXPECT_EQ(g().stop.flirtHours, 0.5f);
}
// Range leaves out its upper end, so this runs items 0 to 9, one for each first decimal of the
// draw.
INSTANTIATE_TEST_SUITE_P(Index, PutDown, ::testing::Range(0, 10),
                         [](const auto& tested) { return caseName(tested.index, "item", tested.param); });

// Hair 2 gives a ticket for 100 gallons, which fills the tank to 200, and 30 more make 230. Losing
// the ticket puts the tank back to the 100 it held before the ticket; taking off just the 100
// gallons would leave 130.
TEST_F(StopTest, TheBoyfriendTakesTheTicketAndTheFuelBoughtSince) {
    g().random.setState(flirtDraws(2, 7));
    press(" ");
    ASSERT_EQ(h.run([](Game& g) { flirtWithWaitress(g); }), -2);
    ASSERT_EQ(g().trip.fuelGallons, 200);
    g().trip.fuelGallons += 30;  // bought afterwards

    g().random.setState(flirtDraws(2, 4));
    press(" ");
    ASSERT_EQ(h.run([](Game& g) { flirtWithWaitress(g); }), -2);
    EXPECT_TRUE(contains(sent(),
                         "While you're out, the boyfriend pulls the ticket for your FREE gas out\r\n"
                         "of your pocket!  Now you gotta Pay...\r\n"));
    EXPECT_EQ(g().trip.fuelGallons, 100);
    EXPECT_EQ(g().stop.freeFuelGallons, 0);
    // The ticket had cleared the wasted time, so only the hour spent out cold is counted.
    EXPECT_EQ(g().stop.flirtHours, 1);
}

// A second mood that would give a ticket, while one is still held, ends the visit. The service
// then asks for the driving speed itself, which the 55 answers, and returns leave so that the menu
// does not come back.
TEST_F(StopTest, AskingForMoreFuelGetsTheDriverKickedOut) {
    g().random.setState(flirtDraws(4, 8));
    press(" ");
    ASSERT_EQ(h.run([](Game& g) { flirtWithWaitress(g); }), -2);
    ASSERT_EQ(g().stop.freeFuelGallons, 200);

    g().random.setState(flirtDraws(4, 9));
    press("55\r");
    ASSERT_EQ(h.run([](Game& g) { EXPECT_EQ(flirtWithWaitress(g), StopNext::leave); }), -2);
    EXPECT_TRUE(contains(sent(),
                         "You already sweet-talked her outa some gas, you get too GREEDY and she\r\n"
                         "gets real MAD and takes back her gas ticket!  You're kicked out of the\r\n"
                         "Truck Stop!  You now have to LEAVE...\r\n"
                         "OK, We're back to the on ramp and 'truckin'...\r\n"));
    // The ticket for 200 had raised the tank only to 201. The level from before it is restored,
    // since subtracting 200 would leave 1.
    EXPECT_EQ(g().trip.fuelGallons, 100);
    EXPECT_EQ(g().stop.flirtHours, 1);
    EXPECT_EQ(g().trip.speedMph, 55);
}

TEST_F(StopTest, WastedHoursAndTheHeadacheAreSettledWhenTheVisitEnds) {
    // The visit reseeds on entry, so a state set beforehand would not last. The draw thrown away
    // is the hair, and the next one must give mood 5, the jealous boyfriend.
    pinVisitDraws([](RandomSource& r) {
        r.drawRandom();
        return whole(10 * r.drawRandom()) == 5;
    });
    pressNow("y");
    press("T ");
    press("Q");
    press("60\r");
    ASSERT_EQ(offer(h), -2);
    EXPECT_TRUE(contains(sent(),
                         "You wasted 1 hours flirting with the waitress!\r\n"
                         "For some strange reason, you also have a NASTY headache!\r\n"));
    // The flirt itself does not move the clock; the wasted hour is added on the way out.
    EXPECT_EQ(g().trip.clockHours, 31);
    EXPECT_EQ(g().trip.hoursAwake, 7.5f);  // (6 + 1) / 2 + 4
}

// The four draws are hair and mood for each flirt. The first mood, 5, leaves an hour wasted and a
// headache, and the second, 7, clears both before the visit is settled.
TEST_F(StopTest, FreeFuelWipesOutTheWastedHoursAndTheHeadache) {
    pinVisitDraws([](RandomSource& r) {
        r.drawRandom();
        const int first = whole(10 * r.drawRandom());
        r.drawRandom();
        const int second = whole(10 * r.drawRandom());
        return first == 5 && second == 7;
    });
    pressNow("y");
    press("T ");
    press("T ");
    press("Q");
    press("60\r");
    ASSERT_EQ(offer(h), -2);
    EXPECT_TRUE(contains(sent(), "PUNCHES your lights out!"));
    EXPECT_TRUE(contains(sent(), "of FREE Fuel!!"));
    EXPECT_FALSE(contains(sent(), "You wasted"));
    EXPECT_FALSE(contains(sent(), "headache"));
    EXPECT_EQ(g().trip.clockHours, 30);
    EXPECT_EQ(g().trip.hoursAwake, 3.5f);
    // The hour out cold still counts as sleep, 7 + 1, although its headache is gone.
    EXPECT_EQ(g().trip.hoursSlept, 8);
    // The second hair draw is not fixed, so the size of the ticket is unknown. Only the limit of
    // 200 that holds after a visit can be checked.
    EXPECT_LE(g().trip.fuelGallons, 200);
}

// ---- Sleep ----------------------------------------------------------------------

struct SleepCase {
    // cargo 1 is the load of oranges that needs its cooling unit running; the other cases carry 2
    // and use no fuel while asleep.
    float clockBefore;
    const char* typed;
    float cargo;
    float clockAfter, sleptAfter, awakeAfter, fuelAfter;
    const char* shown;  // empty: the sleep did not happen
};

class Sleep : public StopTest, public ::testing::WithParamInterface<SleepCase> {};

// The clock moves by the hours typed, but daytime sleep counts only half, and at least 1: 6 hours
// from trip hour 30 end at 36 with 7 + 3 = 10 hours slept. Sleep begun at hour 46 is by day, at 45
// or 36 by night. Up to 3 real hours halve the 6 hours awake, while 4 or more clear them. The
// cooling unit burns 7 gallons an hour, so 3 hours take 100 to 79.
TEST_P(Sleep, DaytimeNoiseAndTheReefer) {
    const SleepCase& c = GetParam();
    g().trip.clockHours = c.clockBefore;
    g().trip.cargoType = c.cargo;
    pressNow("y");
    press(std::string(c.typed) + "\r");
    press(" ");
    ASSERT_EQ(h.run([](Game& g) { EXPECT_EQ(sleepAtStop(g), StopNext::menu); }), -2);
    EXPECT_EQ(g().trip.clockHours, c.clockAfter);
    EXPECT_EQ(g().trip.hoursSlept, c.sleptAfter);
    EXPECT_EQ(g().trip.hoursAwake, c.awakeAfter);
    EXPECT_EQ(g().trip.fuelGallons, c.fuelAfter);
    // Answers of 0, 13 or text cancel the sleep, while 12 is still accepted; the cancelled cases
    // must leave clock, sleep and fuel as they were.
    EXPECT_EQ(contains(sent(), "Sleeping...     ZZZZZzzzzzzzzz....!\r\n"), *c.shown != 0);
    if (*c.shown) {
        EXPECT_TRUE(contains(sent(), c.shown)) << sent();
    }
}
INSTANTIATE_TEST_SUITE_P(
    Hours, Sleep,
    ::testing::Values(
        // Trip hour 30 is 2 pm, 14 is 10 pm, 46 is 6 am, 36 is 8 pm.
        SleepCase{30, "6", 2, 36, 10, 3, 100,
                  "Thanks to the daytime noises, you only get 3 hours real sleep\r\n"
                  "Time to hit the ON RAMP!  Lets EXIT outa here.\r\n"},
        SleepCase{14, "6", 2, 20, 13, 0, 100, "ZZZZZzzzzzzzzz....!\r\nTime to hit the ON RAMP!"},
        SleepCase{30, "1", 2, 31, 8, 3, 100, "you only get 1 hours real sleep"},
        SleepCase{46, "8", 2, 54, 11, 0, 100, "you only get 4 hours real sleep"},
        SleepCase{45, "6", 2, 51, 13, 0, 100, "ZZZZZzzzzzzzzz....!\r\nTime to hit the ON RAMP!"},
        SleepCase{36, "12", 2, 48, 19, 0, 100, "ZZZZZzzzzzzzzz....!\r\nTime to hit the ON RAMP!"},
        SleepCase{14, "3", 1, 17, 10, 3, 79,
                  "You had to leave the refrigeration unit running while resting.\r\n"
                  "You now have 79 gallons of fuel left.\r\n"},
        SleepCase{30, "13", 2, 30, 7, 6, 100, ""}, SleepCase{30, "0", 2, 30, 7, 6, 100, ""},
        SleepCase{30, "nap", 2, 30, 7, 6, 100, ""}),
    [](const auto& tested) {
        return caseName(tested.index, "clock", tested.param.clockBefore, "typed", tested.param.typed);
    });

// Six hours at 7 gallons need 42 and the tank has 30, so the fuel stops at 0 and does not go
// negative. The load is then damaged by an amount taken from the generator's last number, which is
// why that number is set and no draw is arranged.
TEST_F(StopTest, TheReeferCanRunTheTankDryWhileTheDriverSleeps) {
    g().trip.cargoType = 1;
    g().trip.fuelGallons = 30;
    g().trip.clockHours = 14;
    g().random.setLast(0.9);  // the oranges take floor(3 x 0.9) = 2 points
    pressNow("y");
    press("6\r");
    // Two key waits follow: one after the message about the oranges and one at the end.
    press("  ");
    ASSERT_EQ(h.run([](Game& g) { sleepAtStop(g); }), -2);
    EXPECT_TRUE(contains(sent(), "Your RAN out of Gas while asleep!!!\r\n"));
    EXPECT_TRUE(contains(sent(), "HEY, sitting with the refer unit OFF is damaging the Oranges!"));
    EXPECT_TRUE(contains(sent(), "Press key to continue... \r\nTime to hit the ON RAMP!"));
    EXPECT_TRUE(contains(sent(), "You now have 0 gallons of fuel left.\r\n"));
    EXPECT_EQ(g().trip.fuelGallons, 0);
    EXPECT_EQ(g().trip.loadDamage, 2);
}

}  // namespace
}  // namespace tarm::test
