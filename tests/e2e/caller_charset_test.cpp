// The real program on a loopback telnet socket with callers whose terminals speak CP437
// or UTF-8, measured by the door itself (TARMADE_CHARSET unset) or named by the sysop.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "caller_ends.h"
#include "common/cp437_table.h"

namespace tarm::test {
namespace {

const std::string namePrompt = "Enter name for game: ";
const std::string titlePrompt = "(P)lay, (I)nstructions, (S)etups or (Q)uit?";
const std::string probe = "\r\xC3\xA9\x1b[6n";
const std::string probeErased = probe + "\r      \r";

// The CP437 bytes a UTF-8 text shows, or nothing when one of its characters is no CP437.
std::optional<std::string> asCp437(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<uint8_t>(s[i]);
        std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (i + n > s.size()) return std::nullopt;
        char32_t cp = n == 1 ? b : b & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
        i += n;
        if (cp < 128) {
            out += static_cast<char>(cp);
            continue;
        }
        std::size_t at = 128;
        while (at < 256 && cp437CodePoints[at] != cp) ++at;
        if (at == 256) return std::nullopt;
        out += static_cast<char>(at);
    }
    return out;
}

class CallerCharset : public testing::Test {
protected:
    CallerCharset() {
        dir.seedFrom(TARMACADE_DATA_DIR);
        std::ofstream(dir.path() / "TARMADE.CFG").flush();
    }
    // A game for a caller on that terminal, with TARMADE_CHARSET as given.
    struct Call {
        Call(const ScratchDir& dir, bool utf8, const std::optional<std::string>& charset, bool answers = true) {
            ScopedEnv mapping("TARMADE_COM1", "telnet");
            std::optional<ScopedEnv> set;
            if (charset) set.emplace("TARMADE_CHARSET", *charset);
            else ::unsetenv("TARMADE_CHARSET");
            game = std::make_unique<Spawned>(std::vector<std::string>{TARMADE_BINARY, "/GEN", "COM1", "9", "AN"},
                                             dir.path(), tcp.door);
            ::close(tcp.door);
            caller = std::make_unique<TerminalCaller>(tcp.caller, utf8, answers);
        }
        LoopbackPair tcp;
        std::unique_ptr<Spawned> game;
        std::unique_ptr<TerminalCaller> caller;
    };
    // What the caller is sent from the start to the title menu's question.
    std::string toTheTitle(Call& c) {
        EXPECT_TRUE(c.caller->waitForText(namePrompt)) << c.caller->screen().text();
        c.caller->send("ROAD HOG\r\n");
        EXPECT_TRUE(c.caller->waitForText(titlePrompt)) << c.caller->screen().text();
        const std::string& t = c.caller->text();
        return t.substr(0, t.find(titlePrompt) + titlePrompt.size());
    }
    ScratchDir dir;
};

TEST_F(CallerCharset, ACp437TerminalGetsTodaysBytes) {
    Call named(dir, false, "cp437");
    const std::string today = toTheTitle(named);
    EXPECT_EQ(named.caller->reports(), 0) << "a set the sysop names is not measured";
    Call measured(dir, false, std::nullopt);
    const std::string got = toTheTitle(measured);
    EXPECT_EQ(measured.caller->reports(), 1);
    ASSERT_EQ(got.substr(0, probeErased.size()), probeErased);
    EXPECT_TRUE(got.substr(probeErased.size()) == today) << "the bytes after the probe differ from today's";
}

TEST_F(CallerCharset, AUtf8TerminalGetsTheSameScreenInUtf8) {
    Call named(dir, false, "cp437");
    const std::string today = toTheTitle(named);
    Call measured(dir, true, std::nullopt);
    const std::string got = toTheTitle(measured);
    ASSERT_EQ(got.substr(0, probeErased.size()), probeErased);
    auto shown = asCp437(got.substr(probeErased.size()));
    ASSERT_TRUE(shown) << "the door sent something that is not UTF-8 for CP437";
    EXPECT_TRUE(*shown == today) << "the UTF-8 screen differs from the CP437 one";
    // The title's route bar, as the caller's screen shows it.
    EXPECT_TRUE(measured.caller->screen().contains("\u25a0\u2550\u2550\u2550")) << measured.caller->screen().text();
}

TEST_F(CallerCharset, TheSysopCanNameUtf8AndAWordItDoesNotKnowIsRefused) {
    Call forced(dir, false, "UTF-8");  // a CP437 terminal, but the sysop said so
    const std::string got = toTheTitle(forced);
    EXPECT_EQ(forced.caller->reports(), 0);
    EXPECT_NE(got.find("\u2588"), std::string::npos);
    EXPECT_EQ(got.find('\xdb'), std::string::npos);
    Call wrong(dir, true, "latin1");
    EXPECT_EQ(wrong.game->waitExit(20), 2);
    std::ifstream log(dir.path() / "TARMADE.ERR");
    std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("TARMADE_CHARSET=latin1"), std::string::npos) << all;
}

TEST_F(CallerCharset, ASilentTerminalGetsCp437) {
    Call c(dir, true, std::nullopt, false);
    const std::string got = toTheTitle(c);
    EXPECT_EQ(got.substr(0, probeErased.size()), probeErased);
    EXPECT_NE(got.find("\xdb"), std::string::npos);
    EXPECT_EQ(got.find("\u2588"), std::string::npos);
}

// As a BBS runs a native door: the caller on the door's standard input/output, a
// pseudo-terminal, whose terminal answers the probe as a UTF-8 one does.
TEST_F(CallerCharset, StandardIoUnderAPseudoTerminalMeasuresTheTerminal) {
    ::unsetenv("TARMADE_CHARSET");
    PtySession game(TARMADE_BINARY, {"/GEN", "COM1", "9", "AN"}, dir.path(), 25, 80);
    ASSERT_TRUE(game.waitFor([&](const VtScreen&) { return game.transcript().find("\x1b[6n") != std::string::npos; }))
        << game.transcript();
    // The terminal stands one column on: the two bytes were one character.
    game.send("\x1b[1;2R");
    ASSERT_TRUE(game.waitForText(namePrompt)) << game.screen().text();
    EXPECT_FALSE(game.screen().contains("\u00e9")) << "the probe was left on the screen";
    game.send("ROAD HOG\r");
    ASSERT_TRUE(game.waitForText(titlePrompt)) << game.screen().text();
    EXPECT_TRUE(game.screen().contains("\u25a0\u2550\u2550\u2550")) << game.screen().text();
    EXPECT_EQ(game.transcript().find('\xdb'), std::string::npos);
    // The menu throws away what comes with its question: ask again until it takes it.
    bool quitting = false;
    for (int i = 0; i < 10 && !quitting; ++i) {
        game.send("q");
        quitting = game.waitForText("Press key to continue...", 3);
    }
    ASSERT_TRUE(quitting) << game.screen().text();
    game.send(" ");
    EXPECT_EQ(game.waitExit(), 0);
}

// The answers the game asks for on the way to the first hour's speed question.
bool driveToTheSpeedQuestion(TerminalCaller& caller) {
    const std::pair<std::string, std::string> answers[] = {
        {namePrompt, "ROAD HOG\r\n"}, {titlePrompt, "p"},        {"(1, 2, or 3)", "2"},
        {"How many pounds", "30000\r\n"}, {"(Y/n)", "n"},         {"[N/M/S]", "m"},
        {"Press key to continue", " "},
    };
    const double deadline = monotonicNow() + 60;
    while (monotonicNow() < deadline) {
        if (!caller.pump(50)) return false;
        std::string_view fresh = std::string_view(caller.received()).substr(caller.markAt());
        if (fresh.find("[20-110 mph] ") != std::string_view::npos) return true;
        for (const auto& [question, answer] : answers)
            if (fresh.find(question) != std::string_view::npos) {
                caller.pump(100);  // the question purges what came with it
                caller.mark();
                caller.send(answer);
                break;
            }
    }
    return false;
}

TEST_F(CallerCharset, KeysThatAreNoCharactersLeaveTheSpeedAlone) {
    Call c(dir, true, std::nullopt);
    ASSERT_TRUE(driveToTheSpeedQuestion(*c.caller)) << c.caller->screen().text();
    // The question throws away what comes with it: a key echoed and erased again shows
    // that it reads now.
    c.caller->mark();
    // (A letter is echoed in capitals, and no colour code holds an X.)
    for (int i = 0; i < 15; ++i) {
        c.caller->send("x");
        if (c.caller->waitForNew("X", 2)) break;
    }
    c.caller->pump(100);
    const std::string echoed = c.caller->received().substr(c.caller->markAt());
    const auto typed = std::count(echoed.begin(), echoed.end(), 'X');
    ASSERT_GT(typed, 0) << c.caller->screen().text();
    c.caller->send(std::string(static_cast<std::size_t>(typed), '\b'));
    std::string erased;
    for (long i = 0; i < typed; ++i) erased += "\b \b";
    ASSERT_TRUE(c.caller->waitForNew(erased)) << c.caller->screen().text();
    c.caller->mark();
    // Cursor, Home/End, Insert/Delete and F-keys in the VT100, xterm, VT220 and
    // Linux console forms, then a speed.
    c.caller->send("\x1b[A\x1bOB\x1b[C\x1bOD\x1b[1~\x1b[4~\x1b[H\x1bOF\x1b[2~\x1b[3~\x1b[5~\x1b[6~");
    c.caller->send("\x1bOP\x1bOQ\x1b[11~\x1b[15~\x1b[24~\x1b[[A\x1b[[E\x1b[1;5C");
    c.caller->send("6");
    ASSERT_TRUE(c.caller->waitForNew("6")) << c.caller->screen().text() << "\nafter the question: "
                                           << c.caller->received().substr(c.caller->markAt());
    EXPECT_EQ(c.caller->received().substr(c.caller->markAt()), "6") << "the keys were echoed";
    c.caller->send("5\r\n");
    EXPECT_TRUE(c.caller->waitForText("Speed: 65 mph")) << c.caller->screen().text();
    EXPECT_FALSE(c.caller->screen().contains("Come on!")) << c.caller->screen().text();
}

}  // namespace
}  // namespace tarm::test
