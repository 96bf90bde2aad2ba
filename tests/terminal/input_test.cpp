/*
 * Drives the input routines with keys and caller bytes queued for set moments on a fake clock, so
 * waits of up to 90 seconds are measured without being sat through. getKey, waitForKey, askYesNo
 * and inputLine leave their results in the TerminalState (keyText, yesAnswer, inputText and the
 * shared inputTimedOut), and the tests read them there. Screen text and the bytes sent to the
 * caller are checked separately, because some output is meant for one side only. Calls that should
 * end the game go through Harness::run, which returns the exit code; the others are called
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/places.h"
#include "support/harness.h"
#include "terminal/input.h"
#include "terminal/output.h"

namespace tarm {
namespace {

using test::contains;
using test::FakeChannel;
using test::Harness;

// One pass of the wait takes a key from each side, so keyText can hold two characters: the
// caller's "a" and then the sysop's "b", both raised.
TEST(KeyWait, CallersKeyComesFirstAndLettersAreRaised) {
    Harness h;
    h.connectCaller();
    h.callerBytes("a");
    h.keys("b");
    getKey(h.g());
    EXPECT_EQ(h.g().term.keyText, "AB");
    EXPECT_EQ(h.g().term.inputTimedOut, 0);
}

TEST(KeyWait, TimesOutAfterNinetySecondsWithTwoBlankLines) {
    Harness h;
    h.connectCaller();
    // Starts 0.4 into a second on purpose: counted from 36000 the limit is 36090, so only about
    // 89.6 seconds pass, which is why the lower bound below is 89 and not 90.
    h.platform.fakeClock().now = 36000.4;
    double start = h.platform.fakeClock().now;
    getKey(h.g());
    EXPECT_EQ(h.g().term.keyText, "");
    EXPECT_EQ(h.g().term.inputTimedOut, 1);
    EXPECT_EQ(h.callerText(), " \r\n \r\n");
    // Counted from the whole second: between 89 and 90 seconds.
    double waited = h.platform.fakeClock().now - start;
    EXPECT_GT(waited, 89.0);
    EXPECT_LT(waited, 90.1);
    // A second silence adds to the count instead of setting it again, so 1 becomes 2; callers can
    // tell repeated time-outs from a single one.
    getKey(h.g());
    EXPECT_EQ(h.g().term.inputTimedOut, 2);
}

TEST(KeyWait, AKeyLateInTheWaitStillCounts) {
    Harness h;
    h.keys("p", 85);
    getKey(h.g());
    EXPECT_EQ(h.g().term.keyText, "P");
}

TEST(KeyWait, WaitAcrossMidnightStillEnds) {
    Harness h;
    // Thirty seconds before midnight, so the 90-second limit falls 60 seconds into the next day;
    // the bound below allows one second more.
    h.platform.fakeClock().now = 86400 - 30;
    getKey(h.g());
    EXPECT_EQ(h.g().term.inputTimedOut, 1);
    EXPECT_LT(h.platform.fakeClock().now, 86400 + 61);
}

// ESC at the sysop's keyboard is a normal end: exit code 0, no TARMADE.ERR, and not a byte to the
// caller.
TEST(KeyWait, LocalEscapeEndsTheGameOnTheLocalScreenOnly) {
    Harness h;
    h.connectCaller();
    h.key("\x1b");
    EXPECT_EQ(h.run([](Game& g) { getKey(g); }), 0);
    EXPECT_TRUE(contains(h.screenText(), "Game Terminated..."));
    EXPECT_EQ(h.callerText(), "");
    EXPECT_FALSE(h.exists("TARMADE.ERR"));
}

// The same byte from the line must not end the game, or a caller could do what only the sysop's
// keyboard may; it comes back as the key itself.
TEST(KeyWait, CallersEscapeIsAnOrdinaryKey) {
    Harness h;
    h.connectCaller();
    h.callerBytes("\x1b");
    getKey(h.g());
    EXPECT_EQ(h.g().term.keyText, "\x1b");
}

// The three parts share one Harness, so each getKey must use up its own keys and leave nothing
// behind for the next part.
TEST(KeyWait, FunctionKeys) {
    Harness h;
    h.key(test::f1());
    h.keys("x");
    getKey(h.g());
    EXPECT_EQ(h.g().term.keyText, "X");  // F1 only changed row 25
    EXPECT_TRUE(contains(h.screenRow(25), "F1 = Prompt line toggle"));

    // The shell and the chat are the sysop's: the wait goes on for the player's key.
    h.platform.env = {"TARMADE_SHELL=/bin/sh"};
    h.g().door.sysopShell = true;
    h.key(test::f5());
    h.keys("y");
    getKey(h.g());
    EXPECT_EQ(h.g().term.keyText, "Y");
    EXPECT_EQ(h.platform.fakeConsole().shellRuns, 1);
    EXPECT_TRUE(contains(h.screenText(), "Please wait...Ok!"));

    // The first F9 opens the chat and the second closes it. "hi" belongs to the chat, so only "z"
    // answers the wait, and chatHappened is back at 0 when getKey returns.
    h.key(test::f9());
    h.keys("hi");
    h.key(test::f9());
    h.keys("z");
    getKey(h.g());
    EXPECT_EQ(h.g().term.keyText, "Z");
    EXPECT_EQ(h.g().term.chatHappened, 0);
}

// What each way of setting inputTimedOut leaves, from each value the rules can meet.
struct TimeOutStep {
    const char* name;
    void (*step)(TerminalState&);
    float from, to;
};

// The value -1 marks a yes/no time-out and is not a count. Counting from it starts afresh at 1;
// simply adding one would give 0, which reads as no time-out at all. Forgetting it clears -1 only
// and leaves a real count such as 2 alone.
TEST(InputTimedOut, EachHelperFromEachValue) {
    const TimeOutStep cases[] = {
        {"clear after a count", clearTimeOut, 2, 0},
        {"clear after a yes/no time-out", clearTimeOut, -1, 0},
        {"key time-out from none", countKeyTimeOut, 0, 1},
        {"key time-out after one", countKeyTimeOut, 1, 2},
        {"key time-out after a yes/no time-out", countKeyTimeOut, -1, 1},
        {"wrong key from none", countWrongKey, 0, 1},
        {"wrong key after a time-out", countWrongKey, 1, 2},
        {"wrong key after a yes/no time-out", countWrongKey, -1, 1},
        {"forget a yes/no time-out", forgetYesNoTimeOut, -1, 0},
        {"a count is no yes/no time-out", forgetYesNoTimeOut, 2, 2},
        {"nothing to forget", forgetYesNoTimeOut, 0, 0},
    };
    for (const TimeOutStep& c : cases) {
        TerminalState t;
        t.inputTimedOut = c.from;
        c.step(t);
        EXPECT_EQ(t.inputTimedOut, c.to) << c.name;
    }
}

// The same rule through the real calls: with no key typed, askYesNo leaves -1, and the getKey
// after it must give 1, not 0.
TEST(InputTimedOut, AYesNoTimeOutIsMinusOneAndTheNextKeyTimeOutCountsOne) {
    Harness h;
    askYesNo(h.g());
    EXPECT_EQ(h.g().term.inputTimedOut, -1);
    getKey(h.g());
    EXPECT_EQ(h.g().term.inputTimedOut, 1);
}

TEST(WaitForKey, ShowsItsPromptAndGivesUpAfterTwentySeconds) {
    Harness h;
    h.connectCaller();
    h.g().term.colourMode = -1;
    double start = h.platform.fakeClock().now;
    waitForKey(h.g());
    // The prompt has 24 characters, so 28 blanks in front centre it on an 80-column row. The
    // colour codes are there because colourMode was set to -1 above.
    EXPECT_TRUE(contains(h.callerText(), "\x1b[0;1;37;40m" + std::string(28, ' ') + "Press key to continue...\x1b[0;2;37;40m"));
    EXPECT_LT(h.platform.fakeClock().now - start, 20.1);
    EXPECT_GT(h.platform.fakeClock().now - start, 19.0);
}

// "ab" is already waiting when the prompt comes and is thrown away; "c" arrives five seconds
// later, inside the 20-second wait, and is the key that counts.
TEST(WaitForKey, DiscardsKeysTypedBefore) {
    Harness h;
    h.keys("ab", 0);
    h.keys("c", 5);
    waitForKey(h.g());
    EXPECT_EQ(h.g().term.keyText, "C");
}

// A question discards what was typed before it was sent, and nothing typed after: a
// key the caller sends the moment the question reaches them counts, as does a key the
// sysop types the moment it is shown locally.
TEST(Purge, AKeyTypedAsTheQuestionArrivesCounts) {
    // The result is a pointer to a member, so one loop can read inputText after a line prompt and
    // keyText after a key prompt.
    const struct {
        const char* name;
        void (*ask)(Game&);
        const char* question;  // a piece of what it shows
        const char* typed;
        std::string TerminalState::*result;
        const char* expected;
    } cases[] = {
        {"line", [](Game& g) { text(g, "Enter name for game: "); inputLine(g); }, "Enter name", "J\r",
         &TerminalState::inputText, "J"},
        {"key to continue", waitForKey, "Press key", "x", &TerminalState::keyText, "X"},
    };
    for (const auto& c : cases) {
        for (bool fromCaller : {true, false}) {
            Harness h;
            h.connectCaller();
            // If this survived the purge, the line case would read "OLDJ" instead of "J".
            h.callerBytes("old", 0);  // typed ahead: discarded
            FakeChannel& line = h.platform.fakeChannel();
            if (fromCaller) {
                // The answer is queued from inside the write that carries the question, the
                // earliest moment a caller could react. A purge made after sending would swallow
                // it, so the purge has to come before the question.
                line.onWrite = [&](std::string_view bytes) {
                    if (bytes.find(c.question) != std::string_view::npos)
                        for (char k : std::string(c.typed)) line.input.push(std::string(1, k), 0);
                };
            } else {
                // At the keyboard the keys are queued during the first idle call. The Harness is
                // new in each round, so the count starts again and the keys are typed once.
                h.platform.onIdle = [&] {
                    if (h.platform.idleCalls == 1)
                        for (char k : std::string(c.typed)) h.platform.fakeConsole().keys.push(std::string(1, k), 0);
                };
            }
            c.ask(h.g());
            EXPECT_EQ(h.g().term.*c.result, c.expected) << c.name << (fromCaller ? " from the caller" : " at the keyboard");
        }
    }
}

// Yes is -1 and No is 0. Without a default, Enter and other keys are passed over, so "\rxY" is
// answered by the Y; with the default on, Enter or a blank means yes.
TEST(AskYesNo, Answers) {
    struct Case {
        const char* keys;
        bool defaultYes;
        float answer;
        const char* shown;
    } cases[] = {
        {"y", false, -1, "Yes!"}, {"N", false, 0, "No!"},  {"\rxY", false, -1, "Yes!"},
        {"\r", true, -1, "Yes!"}, {" ", true, -1, "Yes!"}, {"n", true, 0, "No!"},
    };
    for (const Case& c : cases) {
        Harness h;
        h.keys(c.keys);
        h.g().term.defaultYes = c.defaultYes ? -1 : 0;
        askYesNo(h.g());
        EXPECT_EQ(h.g().term.yesAnswer, c.answer) << c.keys;
        EXPECT_EQ(h.screenRow(1), c.shown) << c.keys;
        // A yes uses up the default and a no leaves it: started at -1, it is 0 after Enter and
        // still -1 after "n". Where it was off it stays 0.
        EXPECT_EQ(h.g().term.defaultYes, c.defaultYes && c.answer != 0 ? 0 : (c.defaultYes ? -1 : 0)) << c.keys;
    }
}

// The "x" is no answer, so the wait runs out. The answer is then 0, the same as a typed No; only
// the -1 in inputTimedOut tells the two apart.
TEST(AskYesNo, TimeOutIsNoWithMinusOne) {
    Harness h;
    h.keys("x");
    askYesNo(h.g());
    EXPECT_EQ(h.g().term.yesAnswer, 0);
    EXPECT_EQ(h.g().term.inputTimedOut, -1);
}

TEST(InputLine, EchoesAndRaisesWhatIsTyped) {
    Harness h;
    h.connectCaller();
    h.callerBytes("65 mph\r");
    inputLine(h.g());
    EXPECT_EQ(h.g().term.inputText, "65 MPH");
    // The echo is the raised text, not the bytes received, and Enter is sent as a blank with CR
    // LF.
    EXPECT_EQ(h.callerText(), "65 MPH \r\n");
}

// The nineteenth character ends the line without Enter, so the "\bZ" after it changes nothing.
// Erased characters still use up room, though the backspaces themselves do not count: five
// letters, five backspaces and 14 x make 19, so the line ends with 14 characters and the "q" is
// not taken.
TEST(InputLine, LimitOfNineteenCharactersAndBackspacesGiveNoRoomBack) {
    Harness nineteen;
    nineteen.keys(std::string(19, 'a') + "\bZ");
    inputLine(nineteen.g());
    EXPECT_EQ(nineteen.g().term.inputText, std::string(19, 'A'));

    Harness back;
    back.keys("abcde\b\b\b\b\b" + std::string(14, 'x') + "q");
    inputLine(back.g());
    EXPECT_EQ(back.g().term.inputText, std::string(14, 'X'));
}

TEST(InputLine, BackspaceErasesOnBothScreens) {
    Harness h;
    h.connectCaller();
    // The first backspace meets an empty line and must send nothing. The later one, byte 8 from
    // the keyboard, removes the B, and the caller's 127 removes the A; each sends "\b \b". The
    // times 0, 1 and 2 fix the order across the two sources.
    h.keys("\bab\b");
    h.callerBytes(std::string(1, 127), 1);
    h.keys("c\r", 2);
    inputLine(h.g());
    EXPECT_EQ(h.g().term.inputText, "C");
    EXPECT_EQ(h.callerText(), "AB\b \b\b \bC \r\n");
    EXPECT_EQ(h.screenRow(1), "C");
}

TEST(InputLine, ChatAndTimeOutAndFunctionKeys) {
    Harness chat;
    chat.keys("ab");
    // Opening and closing the chat in the middle of a line keeps what was typed: "ab" is still
    // there when "c" follows.
    chat.key(test::f9());
    chat.key(test::f9());
    chat.keys("c\r");
    inputLine(chat.g());
    EXPECT_EQ(chat.g().term.inputText, "ABC");

    // With nobody typing, the line prompt gives up by itself, leaving a blank in keyText and a
    // count of 1.
    Harness idle;
    inputLine(idle.g());
    EXPECT_EQ(idle.g().term.keyText, " ");
    EXPECT_EQ(idle.g().term.inputTimedOut, 1);

    // F5 runs the shell and, being no character, adds nothing to the line.
    Harness shell;
    shell.platform.env = {"TARMADE_SHELL=/bin/sh"};
    shell.g().door.sysopShell = true;
    shell.connectCaller();
    shell.key(test::f5());
    shell.keys("\r");
    inputLine(shell.g());
    EXPECT_EQ(shell.platform.fakeConsole().shellRuns, 1);
    EXPECT_EQ(shell.g().term.inputText, "");
    // No zero byte may slip out to the caller as an echo of the function key.
    EXPECT_EQ(shell.callerText().find('\0'), std::string::npos);
}

// A control character typed at a line prompt is neither kept nor echoed, whoever
// types it: echoed, the local screen would obey it (12 clears it, 11 homes the
// cursor, ESC starts colour and cursor codes).
TEST(InputLine, ControlCharactersAreDroppedFromCallerAndKeyboardAlike) {
    std::vector<std::string> controls;
    for (int c = 0; c < 32; ++c)
        if (c != 8 && c != 13) controls.emplace_back(1, static_cast<char>(c));
    for (bool fromCaller : {true, false}) {
        for (const std::string& control : controls) {
            if (!fromCaller && control == "\x1b") continue;  // the sysop's ESC ends the game
            // The code is printed as a number because the character itself would be unreadable in
            // a failure message.
            SCOPED_TRACE((fromCaller ? "caller byte " : "local key ") + std::to_string(static_cast<unsigned char>(control[0])));
            Harness h;
            h.connectCaller();
            // Puts a marker on row 5 and returns the cursor to the top. A control character that
            // the local screen obeyed would wipe the marker or move the echo away from row 1.
            localLocate(h.g(), 5, 1);
            localPrint(h.g(), "SYSOP'S SCREEN");
            localLocate(h.g(), 1, 1);
            if (fromCaller) h.callerBytes("a" + control + "b\r");
            else h.keys("a" + control + "b\r");
            inputLine(h.g());
            EXPECT_EQ(h.g().term.inputText, "AB");
            EXPECT_EQ(h.callerText(), "AB \r\n");
            EXPECT_EQ(h.screenRow(1), "AB");
            EXPECT_EQ(h.screenRow(5), "SYSOP'S SCREEN");
        }
    }
}

// A caller's character and a local control key can arrive in one pass, so the two have to be
// judged one by one: dropping both would lose the X, and keeping both would put the control key on
// screen. Enter comes a second later to keep it out of that pass.
TEST(InputLine, ControlKeysBesideACharacterInOnePassAreDroppedToo) {
    const std::string others[] = {"\x0c", "\x0b", test::extendedKey(60)};
    for (const std::string& local : others) {
        SCOPED_TRACE(static_cast<int>(local.back()));
        Harness h;
        h.connectCaller();
        localLocate(h.g(), 5, 1);
        localPrint(h.g(), "SYSOP'S SCREEN");
        localLocate(h.g(), 1, 1);
        h.callerBytes("x");
        h.key(local);
        h.keys("\r", 1);
        inputLine(h.g());
        EXPECT_EQ(h.g().term.inputText, "X");
        EXPECT_EQ(h.callerText(), "X \r\n");
        EXPECT_EQ(h.screenRow(5), "SYSOP'S SCREEN");
    }
}

TEST(Carrier, LossEndsTheGameWithTheMessage) {
    Harness h;
    h.connectCaller();
    // A port other than COM1 shows that the message takes its name from the door's settings. It
    // goes to the local screen alone; nothing is sent down the dead line.
    h.g().door.comPortName = "COM2:";
    h.platform.fakeChannel().carrierOn = false;
    EXPECT_EQ(h.run([](Game& g) { getKey(g); }), 0);
    EXPECT_TRUE(contains(h.screenRow(24), "...Lost Carrier on COM2:"));
    EXPECT_EQ(h.callerText(), "");
}

// One read fails and the next works. The purge must log the error, go on and still empty the
// queue, without the caller seeing anything.
TEST(Retry, DeviceErrorInPurgeInputIsLoggedAndRetried) {
    Harness h;
    h.connectCaller();
    h.platform.fakeChannel().failReadsWith = 57;
    h.platform.fakeChannel().failReadCount = 1;
    h.callerBytes("x", 0);
    purgeInput(h.g());
    EXPECT_TRUE(h.platform.fakeChannel().input.empty());
    EXPECT_TRUE(contains(h.readFile("TARMADE.ERR"), "Error# 57 in line 5600"));
    EXPECT_EQ(h.callerText(), "");
}

// The same single error during the key wait is not retried, although the next read would work: it
// is logged and the program ends with exit code 1.
TEST(Retry, DeviceErrorInTheKeyWaitEndsTheProgram) {
    Harness h;
    h.connectCaller();
    h.platform.fakeChannel().failReadsWith = 57;
    h.platform.fakeChannel().failReadCount = 1;
    EXPECT_EQ(h.run([](Game& g) { getKey(g); }), 1);
    EXPECT_TRUE(contains(h.readFile("TARMADE.ERR"), "Error# 57 in line 5621"));
}

}  // namespace
}  // namespace tarm
