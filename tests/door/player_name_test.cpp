/*
 * Checks the two clean-ups a caller's name goes through: properName, which recases it in place,
 * and stripControls, which returns a copy without control codes. Both are plain string functions,
 * so the tests need no harness.
 */
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "door/player_name.h"

namespace tarm::test {
namespace {

struct NameCase {
    const char* before;
    const char* after;
};

class ProperName : public testing::TestWithParam<NameCase> {};

TEST_P(ProperName, RecasesAfterTheFirstBlank) {
    std::string name = GetParam().before;
    properName(name);
    EXPECT_EQ(name, GetParam().after);
}

// A third word gets no capital: "MARY ANN SMITH" ends in "smith". With the blank in the first two
// places the name is cut to 18 characters and ten blanks are added, so the 28 characters of the X
// row come out as 18 + 10.
INSTANTIATE_TEST_SUITE_P(
    Table, ProperName,
    testing::Values(NameCase{"JOHN SMITH", "John Smith"},
                    NameCase{"MARY ANN SMITH", "Mary Ann smith"},
                    NameCase{"john smith", "john smith"},     // first letters are never raised
                    NameCase{"JOHN ", "John "},                // nothing after the blank
                    NameCase{"BOB", "BOB"},                    // no blank: unchanged
                    NameCase{"J SMITH", "J SMITH          "},  // blank at 2: padded, not re-cased
                    NameCase{" BOB", " BOB          "},        // blank at 1
                    NameCase{"X ABCDEFGHIJKLMNOPQRSTUVWXYZ", "X ABCDEFGHIJKLMNOP          "},
                    NameCase{"\x8e\x80LLO W\x99RLD", "\x8e\x80llo W\x99rld"},  // only A to Z change
                    NameCase{"", ""}),
    [](const auto& tested) { return caseName(tested.index, tested.param.before); });

TEST(StripControls, RemovesCodesBelow32And127Only) {
    // Only the ESC byte of the screen code goes; its printable rest, "[2J", stays in the name.
    EXPECT_EQ(stripControls("BO\x1b[2JB\x07\r\n\t\x7f SMITH"), "BO[2JB SMITH");
    // The length is given because a plain literal would end at the NUL.
    EXPECT_EQ(stripControls(std::string("A\0B", 3)), "AB");
    EXPECT_EQ(stripControls("\x80\xff\xb3 ok"), "\x80\xff\xb3 ok");
    EXPECT_EQ(stripControls("\x01\x1f"), "");
}

}  // namespace
}  // namespace tarm::test
