/*
 * Feeds byte sequences to a TelnetFilter and checks the two strings that receive appends to: keys
 * for the game and replies for the caller. One table of scripts runs through two suites, first in
 * the default mode after a greeting, then in quiet mode, where the keys must match and the replies
 * must stay empty. The other tests cover encoding, the greeting and its answers, the window size,
 * and two filters answering each other. A filter remembers option states and half-read commands
 * between calls, so the order of reads matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/telnet_filter.h"

namespace tarm {
namespace {

// Telnet bytes written readably: "IAC", "WILL", ... and option numbers as words, the
// rest as they are.
std::string tn(std::initializer_list<int> bytes) {
    // Bytes are appended one by one, so a 0 (BINARY, or the NUL after a CR) stays in the string,
    // where a plain literal would end at it.
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}
constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240, NOP = 241,
              GA = 249, AYT = 246, ECHO = 1, SGA = 3, TTYPE = 24, NAWS = 31, LINEMODE = 34, BINARY = 0;

struct Script {
    const char* name;
    std::vector<std::string> reads;  // what arrives, one element per read
    // Expected totals over all the reads together, not per read.
    std::string keys;
    std::string replies;
};

class TelnetScripts : public testing::TestWithParam<Script> {};

TEST_P(TelnetScripts, KeysAndReplies) {
    TelnetFilter f;
    // Makes ECHO and SGA offers of ours, so a DO ECHO in a script counts as an agreement and needs
    // no reply. The greeting's own bytes are not added to replies.
    f.greeting();
    std::string keys, replies;
    // The strings are shared by all reads: receive must append, or "a" from the first read of
    // iac_iac_split would be lost.
    for (const std::string& r : GetParam().reads) f.receive(r, keys, replies);
    EXPECT_EQ(keys, GetParam().keys);
    EXPECT_EQ(replies, GetParam().replies);
}

// Replies mark a change of state, not each request. In echo_back_on_after_dont, ECHO starts on:
// DONT turns it off and draws WONT, the first DO turns it on and draws WILL, and the second DO
// changes nothing and draws silence. Literals such as "a\xff" "b" are split because a hex escape
// would otherwise take in the b.
const Script scripts[] = {
    {"plain_bytes", {"abc \x80\xfe"}, "abc \x80\xfe", ""},
    {"iac_iac_is_one_ff", {tn({'a', IAC, IAC, 'b'})}, "a\xff" "b", ""},
    {"iac_iac_split", {tn({'a', IAC}), tn({IAC, 'b'})}, "a\xff" "b", ""},
    {"cr_nul_is_cr", {tn({'x', 13, 0, 'y'})}, "x\ry", ""},
    {"cr_lf_is_cr", {"x\r\ny"}, "x\ry", ""},
    {"cr_nul_split", {"x\r", tn({0}), "y"}, "x\ry", ""},
    {"cr_cr", {"\r\r\n"}, "\r\r", ""},
    {"lone_lf_kept", {"\n"}, "\n", ""},
    {"cr_then_command", {tn({13, IAC, NOP, 'a'})}, "\ra", ""},
    {"agreements_to_our_offers_need_no_answer", {tn({IAC, DO, ECHO, IAC, DO, SGA, IAC, WILL, SGA})}, "", ""},
    {"commands_dropped", {tn({'a', IAC, NOP, IAC, GA, IAC, AYT, 'b'})}, "ab", ""},
    {"refuse_do", {tn({IAC, DO, TTYPE})}, "", tn({IAC, WONT, TTYPE})},
    {"refuse_will", {tn({IAC, WILL, LINEMODE})}, "", tn({IAC, DONT, LINEMODE})},
    {"refuse_binary_both_ways", {tn({IAC, DO, BINARY, IAC, WILL, BINARY})}, "", tn({IAC, WONT, BINARY, IAC, DONT, BINARY})},
    {"refused_once_only", {tn({IAC, DO, TTYPE, IAC, DO, TTYPE}), tn({IAC, WILL, LINEMODE, IAC, WILL, LINEMODE})},
     "", tn({IAC, WONT, TTYPE, IAC, DONT, LINEMODE})},
    {"wont_for_an_off_option_is_silent", {tn({IAC, WONT, TTYPE, IAC, DONT, TTYPE})}, "", ""},
    {"dont_echo_acknowledged_once", {tn({IAC, DONT, ECHO, IAC, DONT, ECHO})}, "", tn({IAC, WONT, ECHO})},
    {"echo_back_on_after_dont", {tn({IAC, DONT, ECHO, IAC, DO, ECHO, IAC, DO, ECHO})}, "",
     tn({IAC, WONT, ECHO, IAC, WILL, ECHO})},
    {"command_split_every_byte", {tn({'a', IAC}), tn({DO}), tn({TTYPE, 'b'})}, "ab", tn({IAC, WONT, TTYPE})},
    {"naws_accepted", {tn({IAC, WILL, NAWS, IAC, SB, NAWS, 0, 80, 0, 24, IAC, SE, 'k'})}, "k", tn({IAC, DO, NAWS})},
    {"subnegotiation_split", {tn({IAC, SB, TTYPE, 0}), tn({'V', 'T', IAC}), tn({SE, 'z'})}, "z", ""},
    {"subnegotiation_with_iac_iac", {tn({IAC, SB, NAWS, 0, IAC, IAC, 0, 24, IAC, SE, 'q'})}, "q", ""},
    {"endless_subnegotiation_swallowed", {tn({IAC, SB, TTYPE}) + std::string(5000, 'x') + tn({IAC, SE, 'y'})}, "y", ""},
};

// Row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, TelnetScripts, testing::ValuesIn(scripts),
                         [](const auto& p) { return std::string(p.param.name); });

// A separate fixture lets the same rows run against other expectations; the replies column goes
// unused here.
class QuietTelnetScripts : public testing::TestWithParam<Script> {};

// Quiet, on a socket whose BBS does the telnet: the same keys, and never an answer.
TEST_P(QuietTelnetScripts, SameKeysNoReplies) {
    TelnetFilter f(TelnetFilter::Mode::quiet);
    EXPECT_EQ(f.greeting(), "");
    std::string keys, replies;
    for (const std::string& r : GetParam().reads) f.receive(r, keys, replies);
    EXPECT_EQ(keys, GetParam().keys);
    EXPECT_EQ(replies, "");
}

INSTANTIATE_TEST_SUITE_P(Table, QuietTelnetScripts, testing::ValuesIn(scripts),
                         [](const auto& p) { return std::string(p.param.name); });

struct EncodeCase {
    std::string bytes, negotiating, quiet;
};

TEST(TelnetFilter, EncodeDoublesFfOrSendsABlankWhenQuiet) {
    // Quiet mode keeps the length, the default mode grows it: x FF FF y FE stays five bytes with
    // two blanks, or becomes seven with each FF doubled. FE passes unchanged in both.
    const EncodeCase cases[] = {
        {"ab", "ab", "ab"},
        {"", "", ""},
        {tn({IAC}), tn({IAC, IAC}), " "},
        {tn({'x', IAC, IAC, 'y', 0xfe}), tn({'x', IAC, IAC, IAC, IAC, 'y', 0xfe}), tn({'x', ' ', ' ', 'y', 0xfe})},
    };
    const TelnetFilter negotiating, quiet(TelnetFilter::Mode::quiet);
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(negotiating.encode(c.bytes), c.negotiating);
        EXPECT_EQ(quiet.encode(c.bytes), c.quiet);
    }
}

TEST(TelnetFilter, GreetingOffersEchoAndGoAheadSuppression) {
    TelnetFilter f;
    EXPECT_EQ(f.greeting(), tn({IAC, WILL, ECHO, IAC, WILL, SGA, IAC, DO, SGA}));
}

// The greeting counts as answered once each offer has its answer, yes or no, and only
// answers to those offers count.
TEST(TelnetFilter, GreetingAnsweredOnceEveryOfferIs) {
    // The steps add up on one filter. The greeting makes three offers: DO ECHO answers the first,
    // DONT SGA the second, and WONT SGA, split over the last two reads, the third.
    const std::vector<std::pair<std::string, bool>> steps = {
        {tn({IAC, DO, TTYPE, IAC, WILL, NAWS}), false},  // not what the door offered
        {tn({IAC, DO, ECHO}), false},
        {tn({IAC, DONT, SGA}), false},
        {tn({IAC, DO, ECHO}), false},  // the same answer twice is still one
        {tn({IAC, WONT}), false},
        {tn({SGA}), true},             // split across reads
    };
    TelnetFilter f;
    EXPECT_TRUE(f.greetingAnswered()) << "no greeting, nothing to wait for";
    f.greeting();
    EXPECT_FALSE(f.greetingAnswered());
    std::string keys, replies;
    for (const auto& [bytes, answered] : steps) {
        f.receive(bytes, keys, replies);
        EXPECT_EQ(f.greetingAnswered(), answered) << testing::PrintToString(bytes);
    }
    EXPECT_EQ(keys, "");
}

TEST(TelnetFilter, WindowSizeTakenFromNaws) {
    TelnetFilter f;
    f.greeting();
    std::string keys, replies;
    // Zero stands for a size not yet known.
    EXPECT_EQ(f.columns(), 0);
    f.receive(tn({IAC, WILL, NAWS, IAC, SB, NAWS, 0, 132, 0, 43, IAC, SE}), keys, replies);
    EXPECT_EQ(f.columns(), 132);
    EXPECT_EQ(f.rows(), 43);
    // A width of 255 comes doubled.
    f.receive(tn({IAC, SB, NAWS, 0, IAC, IAC, 0, 50, IAC, SE}), keys, replies);
    // The doubled IAC counts as one byte, so the size reads 0 255 0 50: width 0 * 256 + 255,
    // height 50.
    EXPECT_EQ(f.columns(), 255);
    EXPECT_EQ(f.rows(), 50);
}

TEST(TelnetFilter, EscapeDoublesEveryFf) {
    EXPECT_EQ(TelnetFilter::escape("ab"), "ab");
    EXPECT_EQ(TelnetFilter::escape(tn({IAC})), tn({IAC, IAC}));
    EXPECT_EQ(TelnetFilter::escape(tn({'x', IAC, IAC, 'y', IAC})), tn({'x', IAC, IAC, IAC, IAC, 'y', IAC, IAC}));
    EXPECT_EQ(TelnetFilter::escape(""), "");
}

// Two filters wired back to back settle: whatever one end asks, the answers stop.
TEST(TelnetFilter, TwoEndsNeverLoop) {
    TelnetFilter a, b;
    // The extra requests reach b as if a had sent them, though a has no record of them, so b's
    // answers to them come to a unasked.
    std::string toB = a.greeting() + tn({IAC, DO, TTYPE, IAC, WILL, LINEMODE, IAC, DONT, ECHO});
    std::string toA = b.greeting();
    int rounds = 0;
    // The cap turns an endless exchange into a failed check below instead of a hung test.
    while ((!toA.empty() || !toB.empty()) && rounds < 10) {
        std::string keys, nextA, nextB;
        // Both ends read the current round before either sees the new answers; what b replies goes
        // to a, and the other way round.
        b.receive(toB, keys, nextA);
        a.receive(toA, keys, nextB);
        EXPECT_EQ(keys, "");
        toA = nextA;
        toB = nextB;
        ++rounds;
    }
    EXPECT_LT(rounds, 10);
}

}  // namespace
}  // namespace tarm
