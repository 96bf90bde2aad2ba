#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/key_decoder.h"

namespace tarm::posix {
namespace {

// The keys as text: a printable character as itself, a control character as #code,
// an extended key as s<scan code>; separated by blanks.
std::string spell(KeyDecoder& d) {
    std::string out;
    while (d.hasKey()) {
        std::string k = d.takeKey();
        if (!out.empty()) out += ' ';
        if (k.size() == 2 && k[0] == '\0') out += "s" + std::to_string(static_cast<uint8_t>(k[1]));
        else if (static_cast<uint8_t>(k[0]) >= 32 && static_cast<uint8_t>(k[0]) < 127) out += k;
        else out += "#" + std::to_string(static_cast<uint8_t>(k[0]));
    }
    return out;
}

struct Script {
    const char* name;
    std::string bytes;
    bool quietAfter;  // no further byte came in time
    const char* keys;
};

class KeyScripts : public testing::TestWithParam<Script> {};

TEST_P(KeyScripts, DecodeToKeys) {
    KeyDecoder d;
    d.feed(GetParam().bytes);
    if (GetParam().quietAfter) d.timeout();
    EXPECT_EQ(spell(d), GetParam().keys);
}

const Script scripts[] = {
    {"plain", "aZ5 ", false, "a Z 5  "},
    {"enter_cr_and_lf", "\r\n", false, "#13 #13"},
    {"backspace_del_and_bs", "\x7f\b", false, "#8 #8"},
    {"xterm_f1_f5_f9", "\x1bOP\x1b[15~\x1b[20~", false, "s59 s63 s67"},
    {"linux_f1_f5_f9", "\x1b[[A\x1b[[E\x1b[20~", false, "s59 s63 s67"},
    {"rxvt_f1_f5", "\x1b[11~\x1b[15~", false, "s59 s63"},
    {"arrows_both_forms", "\x1b[A\x1b[B\x1b[D\x1b[C\x1bOA", false, "s72 s80 s75 s77 s72"},
    {"other_keys", "\x1b[5~\x1b[3~\x1b[H", false, "s73 s83 s71"},
    {"unknown_dropped_whole", "\x1b[1;5Ax\x1b[200~\x1bOzy", false, "x y"},
    {"alt_key_dropped", "\x1bxq", false, "q"},
    {"lone_esc_after_quiet", "\x1b", true, "#27"},
    {"lone_esc_waits", "\x1b", false, ""},
    {"esc_esc", "\x1b\x1b", true, "#27 #27"},
    {"esc_then_enter", "\x1b\r", false, "#27 #13"},
    {"partial_sequence_dropped", "\x1b[1", true, ""},
    {"sequence_broken_by_new_one", "\x1b[1\x1bOP", false, "s59"},
    {"endless_parameters_dropped", "\x1b[" + std::string(40, '1') + "~z", false, "z"},
    {"utf8_upper_half", "\xc3\xa9\xe2\x95\x90", false, "#130 #205"},
    {"utf8_never_a_control", "\xe2\x98\xba\xe2\x82\xac", false, ""},
    {"stray_continuation", "\x80" "a", false, "a"},
    {"mixed", "ab\x1bOPc", false, "a b s59 c"},
    {"control_characters_pass", std::string("\x03\x00\t", 3), false, "#3 #0 #9"},
};

INSTANTIATE_TEST_SUITE_P(Terminals, KeyScripts, testing::ValuesIn(scripts),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(KeyDecoder, SequenceSplitAcrossReads) {
    KeyDecoder d;
    d.feed("\x1b[1");
    EXPECT_TRUE(d.pending());
    EXPECT_FALSE(d.hasKey());
    d.feed("5~");
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(spell(d), "s63");
}

}  // namespace
}  // namespace tarm::posix
