/*
 * Checks how bytes from a local terminal or a caller's line become keys. Bytes go in through feed
 * or feedAt, a quiet spell is reported by timeout or expire, and finished keys are taken out and
 * spelled as text. Two tables share one test; the source in each row decides how line ends, Del,
 * Esc pairs and upper-half bytes are read. An unfinished sequence stays in the decoder between
 * calls, so the order of feeds and waits matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_decoder.h"

namespace tarm {
namespace {

// The keys as text: a printable character as itself, a control character as #code,
// an extended key as s<scan code>; separated by blanks.
std::string spell(KeyDecoder& d) {
    std::string out;
    // This drains the decoder, so a later call spells only keys finished since.
    while (d.hasKey()) {
        std::string k = d.takeKey();
        if (!out.empty()) out += ' ';
        // The length tells an extended key, a zero plus its scan code, from a typed zero, which is
        // one character and comes out as #0.
        if (k.size() == 2 && k[0] == '\0') out += "s" + std::to_string(static_cast<uint8_t>(k[1]));
        else if (static_cast<uint8_t>(k[0]) >= 32 && static_cast<uint8_t>(k[0]) < 127) out += k;
        else out += "#" + std::to_string(static_cast<uint8_t>(k[0]));
    }
    return out;
}

struct Script {
    const char* name;
    // A std::string can hold a zero byte: control_characters_pass gives its length, 3, to keep the
    // one in the middle.
    std::string bytes;
    bool quietAfter;  // no further byte came in time
    const char* keys;
    KeyDecoder::Source source = KeyDecoder::Source::terminal;
};

class KeyScripts : public testing::TestWithParam<Script> {};

TEST_P(KeyScripts, DecodeToKeys) {
    KeyDecoder d(GetParam().source);
    d.feed(GetParam().bytes);
    // Without this call a possible start of a sequence stays held: a lone Esc gives no key until
    // the timeout makes it #27, while an unfinished Esc [ 1 is thrown away.
    if (GetParam().quietAfter) d.timeout();
    EXPECT_EQ(spell(d), GetParam().keys);
}

// Here CR and LF are both Enter, and 0x7F and 0x08 both Backspace. UTF-8 text becomes its CP437
// byte, but E2 98 BA, whose glyph sits at control code 1, gives no key, so it cannot pass for a
// control key. Unknown sequences are swallowed up to their final byte: Esc [ 1 ; 5 A x gives only
// x.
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
    {"overlong_forms_dropped", "\xc0\xa9\xe0\x83\xa9\xf0\x80\x83\xa9x", false, "x"},
    {"impossible_code_points_dropped", "\xed\xa0\x80\xf4\x90\x80\x80y", false, "y"},
    {"utf8_cut_short", "\xe2\x95" "a\xc3", true, "a"},
    {"position_report_dropped", "\x1b[12;3Rz", false, "z"},
};

using Source = KeyDecoder::Source;
// Callers' CR, LF, Del and Backspace stay distinct. On a CP437 line, bytes that form a valid UTF-8
// character are read as one, so C3 A9 gives #130, while C3 before a plain letter stays #195. Esc
// and a letter are two keys here; the terminal table drops that pair.
const Script callerScripts[] = {
    {"lf_and_del_as_sent", "\r\n\x7f\b", false, "#13 #10 #127 #8", Source::callerCp437},
    {"cp437_upper_half_as_sent", "\x82\xdb" "a\xb0\xc3" "a\xff", false, "#130 #219 a #176 #195 a #255", Source::callerCp437},
    // Keys a BBS passed on from its UTF-8 caller while it converts the door's output.
    {"utf8_on_a_cp437_line", "\xc3\xa9\xe2\x95\x90\xc3\x89", false, "#130 #205 #144", Source::callerCp437},
    {"utf8_without_a_cp437_byte_on_a_cp437_line", "\xe2\x82\xac\xf0\x9f\x9a\x9aq", false, "q",
     Source::callerCp437},
    // What is no UTF-8 stays the CP437 characters typed, a lead byte left alone too.
    {"no_utf8_on_a_cp437_line", "\xe0\x83\xa9\xdb\xdb\xe2\x95" "b\xdb", true, "#224 #131 #169 #219 #219 #226 #149 b #219",
     Source::callerCp437},
    {"cp437_lead_byte_then_escape", "\xc3\x1b[A", false, "#195 s72", Source::callerCp437},
    {"utf8_to_cp437", "\xc3\xa9\xe2\x96\x88\xdb", false, "#130 #219", Source::callerUtf8},
    {"utf8_without_a_cp437_byte", "\xe2\x82\xac\xf0\x9f\x9a\x9aq", false, "q", Source::callerUtf8},
    {"esc_then_a_key_is_two", "\x1bq\x1b" "5", false, "#27 q #27 5", Source::callerCp437},
    {"lone_esc", "\x1b", true, "#27", Source::callerUtf8},
    {"cursor_keys_each_form", "\x1b[A\x1bOB\x1b[1~\x1b[4~\x1b[H\x1bOF", false, "s72 s80 s71 s79 s71 s79",
     Source::callerCp437},
    {"function_keys_each_form", "\x1bOP\x1b[11~\x1b[[A\x1b[24~", false, "s59 s59 s59 s134", Source::callerUtf8},
    {"insert_delete", "\x1b[2~\x1b[3~", false, "s82 s83", Source::callerCp437},
    {"late_position_report", "\x1b[5;3R7", false, "7", Source::callerCp437},
};

// Instantiations of one suite need different prefixes, and the row name becomes part of the test
// name, so it must be unique in its table and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Callers, KeyScripts, testing::ValuesIn(callerScripts),
                         [](const auto& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(Terminals, KeyScripts, testing::ValuesIn(scripts),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(KeyDecoder, SequenceSplitAcrossReads) {
    KeyDecoder d;
    // The read ends inside Esc [ 15 ~; if the decoder lost its place, 5 and ~ would come out as
    // typed keys.
    d.feed("\x1b[1");
    EXPECT_TRUE(d.pending());
    EXPECT_FALSE(d.hasKey());
    d.feed("5~");
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(spell(d), "s63");
}

// The wait for a sequence's next byte, on times the test gives.
TEST(KeyDecoder, ALoneEscWaitsOutTheSequenceWait) {
    KeyDecoder d;
    EXPECT_EQ(d.waitMs(5.0), -1);
    d.feedAt("\x1b", 10.0);
    // The Esc came at 10.0 and is held until 10.4, so 300 ms remain at 10.1 and the expire at 10.3
    // comes too early.
    EXPECT_EQ(d.waitMs(10.1), 300);
    d.expire(10.3);
    EXPECT_FALSE(d.hasKey());
    d.feedAt("[", 10.35);  // the rest of a split key restarts the wait
    // This is past the Esc's own limit of 10.4 but within that of the bracket, 10.75, so B can
    // still complete the cursor key.
    d.expire(10.5);
    EXPECT_TRUE(d.pending());
    d.feedAt("B", 10.6);
    EXPECT_EQ(spell(d), "s80");
    d.feedAt("\x1b", 11.0);
    // Reaching the limit exactly already counts as expired.
    d.expire(11.0 + KeyDecoder::sequenceWait);
    EXPECT_EQ(spell(d), "#27");
    EXPECT_EQ(d.waitMs(12.0), -1);
}

}  // namespace
}  // namespace tarm
