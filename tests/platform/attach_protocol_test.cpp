#include <gtest/gtest.h>

#include <string>

#include "platform/attach_protocol.h"

namespace tarm {
namespace {

struct RefusalCase {
    const char* name;
    std::string sent;
    std::string shown;
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

// What the attach tools show of a node's refusal: one line, no mark, nothing a
// terminal would act on.
TEST_P(Refusal, ShowsOneSafeLine) { EXPECT_EQ(refusalText(GetParam().sent), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(Table, Refusal,
                         ::testing::Values(RefusalCase{"OneLine", "\x15" "busy\n", "busy"},
                                           RefusalCase{"ScreenBytesAfterTheLine", "\x15" "busy\n\x1b[2Jscreen", "busy"},
                                           RefusalCase{"NoLineFeed", "\x15" "gone", "gone"},
                                           RefusalCase{"EscapesTakenOut", "\x15" "a\x1b]0;x\x07" "b\n", "a]0;xb"},
                                           RefusalCase{"Empty", "\x15", ""}),
                         [](const ::testing::TestParamInfo<RefusalCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace tarm
