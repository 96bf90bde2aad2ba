/*
 * Checks the bytes sent to a caller for one piece of game output: leftover probe bytes first, then
 * the text in the caller's charset, with 0xFF doubled when a telnet filter is given. Each table
 * row is one call of lineBytes, its telnet flag choosing between a filter and a null pointer.
 */
#include "platform/caller_output.h"

#include <gtest/gtest.h>

namespace tarm {
namespace {

struct OutputCase {
    const char* name;
    Charset charset;
    bool telnet;
    std::string probeLeft;
    std::string game;
    std::string sent;
};

const OutputCase outputCases[] = {
    {"Cp437AsItIs", Charset::cp437, false, "", "A\xdb", "A\xdb"},
    {"Utf8Caller", Charset::utf8, false, "", "A\xdb", "A\xe2\x96\x88"},
    {"ProbeEraseRidesFirst", Charset::cp437, false, "\r   \r", "Hi", "\r   \rHi"},
    {"TelnetDoublesIac", Charset::cp437, true, "", "\xff", "\xff\xff"},
    // The escape works on what goes out: a UTF-8 character holds no 0xFF to double.
    {"TelnetAfterUtf8", Charset::utf8, true, "", "\xff", "\xc2\xa0"},
};

class LineBytes : public testing::TestWithParam<OutputCase> {};

TEST_P(LineBytes, AreWhatTheCallerIsSent) {
    const OutputCase& c = GetParam();
    TelnetFilter telnet;
    // A local copy, because lineBytes empties the string it is given and the table row is const.
    std::string probeLeft = c.probeLeft;
    EXPECT_EQ(lineBytes(c.game, c.charset, c.telnet ? &telnet : nullptr, probeLeft), c.sent);
    EXPECT_TRUE(probeLeft.empty());
    // Once only.
    EXPECT_EQ(lineBytes("", c.charset, nullptr, probeLeft), "");
}

INSTANTIATE_TEST_SUITE_P(Table, LineBytes, testing::ValuesIn(outputCases),
                         [](const testing::TestParamInfo<OutputCase>& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace tarm
