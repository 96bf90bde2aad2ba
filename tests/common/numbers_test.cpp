/*
 * Pins down how numbers are turned into text and back, rounded, shown as money, split into days
 * and hours, and drawn at random. Most tests run a small table of inputs and exact results through
 * one function. The random tests also fix the generator's starting state and how a reseed mixes in
 * a new value, so a change in either shows up as a different sequence.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "common/errors.h"
#include "common/numbers.h"
#include "common/random.h"

namespace tarm {
namespace {

TEST(NumberText, FollowsTheNumberRules) {
    struct Case {
        float x;
        const char* text;
    } cases[] = {
        {0, " 0"},          {5, " 5"},           {-5, "-5"},         {0.5f, " .5"},
        {-0.25f, "-.25"},   {2850, " 2850"},     {190.16f, " 190.16"}, {1234567, " 1234567"},
        {12345678, " 1.234568E+07"}, {1.0f / 3.0f, " .3333333"}, {99.5f, " 99.5"},
    };
    // A number that is not negative gets a blank where the minus sign would be, and a fraction has
    // no zero before its point. Past seven digits the exponent form takes over: 12345678 becomes
    // 1.234568E+07.
    for (const Case& c : cases) EXPECT_EQ(numberText(c.x), c.text) << c.x;
    EXPECT_EQ(numberTextBare(41), "41");
    EXPECT_EQ(numberTextBare(-3), "-3");
}

TEST(ReadNumber, SkipsBlanksAndStopsAtOtherCharacters) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"65", 65},   {" 4 0000", 40000}, {"3x", 3},     {"12", 12},      {"", 0},
        {"abc", 0},   {"-12.5", -12.5},   {"1.5.5", 1.5}, {"\t\n7", 7},   {"2E3", 2000},
        {"+8", 8},    {"q", 0},           {".5", 0.5},   {"1e999999", 0},
    };
    // Blanks are skipped even between digits, so " 4 0000" reads as 40000, while text with no
    // leading number gives 0.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(readNumber(c.text), c.value) << c.text;
}

TEST(ReadQuantity, HoldsWhatASingleCannotToItsLargest) {
    struct Case {
        const char* text;
        float value;
    } cases[] = {
        {"65", 65}, {"40000", 40000}, {"1e39", FLT_MAX}, {"-1e39", -FLT_MAX}, {"3.4e38", 3.4e38f}, {"q", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(readQuantity(c.text), c.value) << c.text;
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(roundToInt16(2.5), 2);
    EXPECT_EQ(roundToInt16(3.5), 4);
    EXPECT_EQ(roundToInt16(-2.5), -2);
    EXPECT_EQ(roundToInt16(2.51), 3);
    EXPECT_EQ(roundToInt32(100000.5), 100000);
    // 40000 is above 32767, the largest 16-bit value, and must raise an error rather than wrap
    // round.
    EXPECT_THROW(roundToInt16(40000), GameError);
    // Whole parts go down, not towards zero.
    EXPECT_EQ(wholePart(-0.5f), -1.0f);
}

TEST(FormatMoney, TwoDecimalsDroppedNotRoundedAndThousandsCommas) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {" 1234.5", "$ 1,234.50"}, {" 7", "$ 7.00"},       {" 12.345", "$ 12.34"},
        {" 12.349", "$ 12.34"},    {" 3.5", "$ 3.50"},     {" 12345", "$ 12,345.00"},
        {" 999.5", "$ 999.50"},    {" 1000", "$ 1,000.00"}, {"-1500", "$ -1,500.00"},
        {" 1234567", "$ 1,234,567.00"}, {" .5", "$ .50"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatMoney(c.in), c.out) << c.in;
    EXPECT_EQ(moneyOf(190), "$ 190.00");
}

TEST(ShortDate, KeepsFirstSixAndLastTwo) { EXPECT_EQ(shortDate("03-14-1991"), "03-14-91"); }
TEST(SortableDate, PutsTheFourDigitYearFirst) {
    EXPECT_EQ(sortableDate("03-14-1991"), "1991-03-14");
    EXPECT_EQ(sortableDate("bad"), "bad");
}

TEST(RandomSource, StartsFromTheSameStateEveryRun) {
    RandomSource r;
    // Reading the last value does not advance the generator, so asking twice gives the same
    // answer.
    EXPECT_FLOAT_EQ(r.lastRandom(), 0.01953125f);
    EXPECT_FLOAT_EQ(r.lastRandom(), 0.01953125f);
    EXPECT_FLOAT_EQ(r.drawRandom(), 11837123.0f / 16777216.0f);
    EXPECT_FLOAT_EQ(r.lastRandom(), 11837123.0f / 16777216.0f);
}

TEST(RandomSource, ReseedReplacesBitsEightToTwentyThree) {
    RandomSource r;
    r.setState(0xABCDEF);
    r.reseedRandom(36000.0);  // 36000.0 = 0x40E1940000000000: words 40E1 and 9400
    // The two words are XORed to D4E1 and placed above the old low byte EF, which gives D4E1EF.
    EXPECT_EQ(r.state(), ((0x40E1u ^ 0x9400u) << 8) | 0xEFu);
}

TEST(Numbers, HoursSplitIntoWholeDaysAndTheHourOfTheLast) {
    struct Split { float hours, days, hour; };
    // 57 hours are two days of 24 and 9 hours over; exactly 24 already counts as day 1, hour 0.
    for (const Split& c : {Split{0, 0, 0}, Split{23.5f, 0, 23.5f}, Split{24, 1, 0}, Split{57, 2, 9}, Split{176, 7, 8}}) {
        EXPECT_EQ(wholeDays(c.hours), c.days) << c.hours;
        EXPECT_EQ(hourOfDay(c.hours), c.hour) << c.hours;
    }
}

TEST(Numbers, Blanks) {
    EXPECT_EQ(blanks(0), "");
    EXPECT_EQ(blanks(3), "   ");
}

}  // namespace
}  // namespace tarm
