#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "common/cp437_table.h"
#include "platform/caller_input.h"
#include "common/cp437_utf8.h"

namespace tarm {
namespace {

// An independent UTF-8 reader: the code points of well-formed text, nothing for a
// broken one.
std::optional<std::u32string> codePoints(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<uint8_t>(s[i]);
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return std::nullopt;
        char32_t cp = n == 1 ? b : b & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<uint8_t>(s[i + k]);
            if ((c & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (c & 0x3F);
        }
        out += cp;
        i += n;
    }
    return out;
}

// The keys a caller's bytes become, all at once and after every wait.
std::string keysOf(CallerInput& in) {
    in.expire(1e9);
    std::string keys;
    while (!in.empty()) keys += in.take();
    return keys;
}

TEST(CallerCharset, EveryByteToUtf8AndBack) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string out = cp437TextUtf8(byte);
        auto cps = codePoints(out);
        ASSERT_TRUE(cps && cps->size() == 1) << b;
        // Control bytes and ASCII go as they are; the upper half as the glyph CP437 shows.
        EXPECT_EQ((*cps)[0], b < 128 ? static_cast<char32_t>(b) : cp437CodePoints[static_cast<std::size_t>(b)]) << b;
        if (b == 27) continue;  // the start of a key sequence, read on its own below
        CallerInput in(Charset::utf8);
        in.feed(out, 0);
        EXPECT_EQ(keysOf(in), byte) << b;
    }
    // A few the pictures are made of, spelled out.
    EXPECT_EQ(cp437TextUtf8("\xdb\xcd\xfe\xb0\xff"), "\u2588\u2550\u25a0\u2591\u00a0");
    EXPECT_EQ(cp437TextUtf8("\x1b[1;33m\r\n"), "\x1b[1;33m\r\n");
}

TEST(CallerCharset, TheTitleScreenReadsAsTheCharactersCp437Shows) {
    std::ifstream f(std::string(TARMACADE_DATA_DIR) + "/TARMADE.SCR", std::ios::binary);
    const std::string screen((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(screen.size(), 1000u);
    std::u32string shown;
    std::size_t upper = 0;
    for (char c : screen) {
        const auto b = static_cast<uint8_t>(c);
        shown += b < 128 ? static_cast<char32_t>(b) : cp437CodePoints[b];
        upper += b >= 128;
    }
    ASSERT_GT(upper, 100u);  // it is a picture
    auto decoded = codePoints(cp437TextUtf8(screen));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(*decoded == shown);
}

// A terminal's bytes while it is measured, in the reads they came in.
struct Measuring {
    const char* name;
    std::vector<std::string> reads;  // before the wait ends
    Charset found;
    std::string keys;
    std::string afterWait = "";  // arriving once the wait is over
};

class MeasuringScripts : public testing::TestWithParam<Measuring> {};

TEST_P(MeasuringScripts, FindTheSetAndKeepTheKeys) {
    const Measuring& m = GetParam();
    CallerInput in;
    in.startMeasuring();
    bool settled = false;
    double t = 0;
    for (const std::string& read : m.reads) {
        in.feed(read, t += 0.01);
        // The line ends the wait as soon as the answer is in.
        if (!settled && in.measured()) {
            in.finishMeasuring(t);
            settled = true;
        }
    }
    if (!settled) in.finishMeasuring(t);
    in.feed(m.afterWait, t + 0.01);
    EXPECT_EQ(in.charset(), m.found);
    EXPECT_EQ(keysOf(in), m.keys);
}

const Measuring measurings[] = {
    {"utf8_answer", {"\x1b[1;2R"}, Charset::utf8, ""},
    {"cp437_answer", {"\x1b[24;3R"}, Charset::cp437, ""},
    {"no_answer", {}, Charset::cp437, ""},
    {"answer_split_over_reads", {"\x1b", "[1", "0;", "2", "R"}, Charset::utf8, ""},
    // What was typed while the answer was awaited is read in the set the answer shows.
    {"utf8_keys_before_and_after", {"ab\xc3", "\xa9\x1b[1;2Rc", "\xc3\xa9"}, Charset::utf8, "ab\x82" "c\x82"},
    {"cp437_keys_before_and_after", {"x\x82", "\x1b[3;3R", "\x82y"}, Charset::cp437, "x\x82\x82y"},
    {"cursor_key_before_the_answer", {"\x1b[A5\x1b", "OP", "\x1b[1;2R6"}, Charset::utf8, "56"},
    {"esc_before_the_answer", {"\x1b", "\x1b[1;2R"}, Charset::utf8, "\x1b"},
    {"enter_and_delete_kept", {"\r\x1b[3~\x7f", "\x1b[1;3R"}, Charset::cp437, "\r\b\x7f"},
    {"column_no_terminal_gives", {"\x1b[1;9R"}, Charset::cp437, ""},
    {"garbage_is_no_answer", {"\x1b[?1;2c\x1b[5R\x1b[;2R"}, Charset::cp437, ""},
    {"answer_after_garbage", {"\x1b[1;x", "\x1b[2;2R"}, Charset::utf8, ""},
    {"late_answer_never_a_key", {"7"}, Charset::cp437, "78", "\x1b[1;2R8"},
};

INSTANTIATE_TEST_SUITE_P(Terminals, MeasuringScripts, testing::ValuesIn(measurings),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CallerInput, ASetGivenBySysopIsUsedAsItIs) {
    CallerInput in;
    in.setCharset(Charset::utf8);
    in.feed("\xe2\x95\x90\x1b[C", 0);
    EXPECT_EQ(keysOf(in), "\xcd");
    in.setCharset(Charset::cp437);
    in.feed("\xb0\xdb!", 0);
    EXPECT_EQ(keysOf(in), "\xb0\xdb!");
    // But for a UTF-8 character, which a BBS that converts the door's output passes on.
    in.feed("\xe2\x95\x90", 0);
    EXPECT_EQ(keysOf(in), "\xcd");
}

}  // namespace
}  // namespace tarm
