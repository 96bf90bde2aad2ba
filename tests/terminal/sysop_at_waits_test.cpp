#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/harness.h"
#include "terminal/input.h"
#include "terminal/output.h"

namespace tarm {
namespace {

using test::contains;
using test::Harness;

// The sysop's chat starts a little into the wait and lasts this long, longer than any
// wait's own time: a wait that counted the chat against the caller would give up.
constexpr double chatStart = 5;
constexpr double chatLength = 100;

struct WaitCase {
    const char* name;
    std::function<void(Game&)> ask;  // shows the question and waits
    double waitSeconds;
    const char* typedBefore;  // by the caller, before the chat
    const char* answer;       // by the caller, after it
    const char* askedAgain;   // what the caller is shown again after the chat
    std::function<void(const Game&)> check;
};

void askKey(Game& g) {
    text(g, "Pick one (1-3): ");
    getKey(g);
}

void askLine(Game& g) {
    colour(g, 11);
    text(g, "How many? ");
    colour(g, 15);
    inputLine(g);
}

void askYesNoWith(Game& g, bool yesByDefault) {
    text(g, yesByDefault ? "Stop here? (Y/n) " : "Quit? (y/n) ");
    g.term.defaultYes = yesByDefault ? -1 : 0;
    askYesNo(g);
}

const WaitCase waitCases[] = {
    {"KeyWait", askKey, 90, "", "2", "Pick one (1-3): ",
     [](const Game& g) { EXPECT_EQ(g.term.keyText, "2"); }},
    {"KeyToContinue", waitForKey, 20, "", " ",
     "\x1b[0;1;37;40m                            Press key to continue...\x1b[0;2;37;40m",
     [](const Game& g) { EXPECT_EQ(g.term.keyText, " "); }},
    {"YesNoDefaultYes", [](Game& g) { askYesNoWith(g, true); }, 60, "", "n", "Stop here? (Y/n) ",
     [](const Game& g) { EXPECT_EQ(g.term.yesAnswer, 0); }},
    {"YesNoNoDefault", [](Game& g) { askYesNoWith(g, false); }, 60, "", "y", "Quit? (y/n) ",
     [](const Game& g) { EXPECT_EQ(g.term.yesAnswer, -1); }},
    // The line keeps what was typed before the chat, and shows it again with its colours.
    {"Line", askLine, 90, "4", "2\r", "\x1b[0;1;36;40mHow many? \x1b[0;1;37;40m4",
     [](const Game& g) { EXPECT_EQ(g.term.inputText, "42"); }},
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class ChatAtAWait : public testing::TestWithParam<WaitCase> {};

TEST_P(ChatAtAWait, WaitsOnForTheCallersOwnAnswer) {
    const WaitCase& c = GetParam();
    Harness h;
    h.connectCaller();
    h.g().term.colourMode = -1;
    if (*c.typedBefore) h.callerBytes(c.typedBefore);
    h.key(test::f9(), chatStart);
    h.keys("hi");
    h.key(test::f9(), chatLength);
    // Half the wait's own time after the chat: within a deadline started afresh.
    h.callerBytes(c.answer, chatStart + chatLength + c.waitSeconds / 2);

    c.ask(h.g());

    c.check(h.g());
    EXPECT_EQ(h.g().term.inputTimedOut, 0);
    EXPECT_EQ(h.g().term.chatHappened, 0);
    const std::string& sent = h.callerText();
    EXPECT_TRUE(contains(sent, std::string("Chat Mode Now Terminated!\r\n\r\n") + c.askedAgain)) << sent;
    EXPECT_FALSE(contains(h.screenText(), "HI")) << "the chat's keys became an answer";
}

// The shell takes the screen from the question as a chat does: the question, and what
// was typed of its answer, are shown again once the sysop is back.
TEST_P(ChatAtAWait, ShellAsksAgainAsAChatDoes) {
    const WaitCase& c = GetParam();
    Harness h;
    h.connectCaller();
    h.platform.env = {"TARMADE_SHELL=/bin/sh"};
    h.g().door.sysopShell = true;
    h.g().term.colourMode = -1;
    if (*c.typedBefore) h.callerBytes(c.typedBefore);
    h.key(test::f5(), chatStart);
    h.callerBytes(c.answer, chatStart + c.waitSeconds / 2);

    c.ask(h.g());

    c.check(h.g());
    EXPECT_EQ(h.platform.fakeConsole().shellRuns, 1);
    EXPECT_EQ(h.g().term.inputTimedOut, 0);
    const std::string& sent = h.callerText();
    EXPECT_TRUE(contains(sent, std::string("Ok!\r\n") + c.askedAgain)) << sent;
}

INSTANTIATE_TEST_SUITE_P(EveryWait, ChatAtAWait, testing::ValuesIn(waitCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// At a yes/no question whose default is yes, a sysop key is never the answer: the
// question waits on for the caller.
TEST(AskYesNo, NoSysopKeyIsAnAnswer) {
    const struct {
        const char* name;
        std::vector<std::string> keys;
    } cases[] = {{"F1", {test::f1()}},
                 {"F5", {test::f5()}},
                 {"F9", {test::f9(), "o", "k", test::f9()}},
                 {"ESC", {"\x1b"}},
                 {"arrow", {test::extendedKey(72)}}};
    for (const auto& c : cases) {
        Harness h;
        h.connectCaller();
        h.platform.env = {"TARMADE_SHELL=/bin/sh"};
        for (const std::string& k : c.keys) h.key(k);
        h.callerBytes("n", 1);
        askYesNoWith(h.g(), true);
        EXPECT_EQ(h.g().term.yesAnswer, 0) << c.name;
        EXPECT_FALSE(contains(h.callerText(), "Yes!")) << c.name;
        EXPECT_TRUE(contains(h.callerText(), "No!\r\n")) << c.name;
        EXPECT_EQ(h.g().term.defaultYes, -1) << c.name;
    }
}

}  // namespace
}  // namespace tarm
