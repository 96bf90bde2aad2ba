/*
 * Runs sysopChat with scripted typing from both sides and compares what the caller was sent with
 * what the local screen shows. Each script ends with F9, the key that closes the chat. The number
 * after some keys is the second at which they arrive, which settles who types first.
 */
#include <gtest/gtest.h>

#include "support/harness.h"
#include "terminal/chat.h"

namespace tarm {
namespace {

using test::contains;
using test::Harness;

TEST(Chat, GreetsEchoesBothSidesAndCloses) {
    Harness h;
    h.connectCaller();
    h.g().door.sysopName = "Local";
    // The leading backspace falls on an empty line, so it erases nothing and sends nothing.
    h.keys("\bhi\r");
    h.callerBytes("yo", 1);
    h.key(test::f9(), 2);
    sysopChat(h.g());
    EXPECT_EQ(h.callerText(), "\r\nSysop Local now on line!\r\n\r\nhi\r\r\nyo\r\nChat Mode Now Terminated!\r\n\r\n");
    std::string screen = h.screenText();
    EXPECT_TRUE(contains(screen, "Sysop Chat Mode now on!        [F9] = Chat Mode Exit"));
    EXPECT_TRUE(contains(screen, "\nhi\nyo\n"));
}

TEST(Chat, CallersLineBreaksAtTheFirstSpaceAfterColumnSixtyNineOrWrapsAtEighty) {
    Harness spaced;
    spaced.connectCaller();
    // The space is the 70th character, the first after column 69, so the line breaks right behind
    // it.
    spaced.keys(std::string(69, 'a') + " b");
    spaced.key(test::f9());
    sysopChat(spaced.g());
    EXPECT_TRUE(contains(spaced.callerText(), std::string(69, 'a') + " \r\nb"));

    Harness solid;
    solid.connectCaller();
    solid.keys(std::string(85, 'x'));
    solid.key(test::f1());  // other extended keys print their scan code
    solid.key(test::f9());
    sysopChat(solid.g());
    // The semicolon is F1, whose scan code 59 is that character. With no space to break at, no
    // line break is sent among the x's.
    EXPECT_TRUE(contains(solid.callerText(), std::string(85, 'x') + ";\r\nChat"));
    EXPECT_FALSE(contains(solid.callerText(), "x\r\nx"));
}

TEST(Chat, BackspaceAndDeleteBothErase) {
    for (const char* erase : {"\b", "\x7f"}) {
        Harness h;
        h.connectCaller();
        h.callerBytes(std::string("ab") + erase + "c");
        h.key(test::f9(), 1);
        sysopChat(h.g());
        // Either erase key goes out as backspace, space, backspace, so the caller does not get the
        // 127 itself.
        EXPECT_TRUE(contains(h.callerText(), "ab\b \bc\r\nChat")) << int(erase[0]);
        EXPECT_FALSE(contains(h.callerText(), "\x7f"));
        EXPECT_TRUE(contains(h.screenText(), "\nac\n")) << int(erase[0]);
    }
}

struct ControlCase {
    const char* name;
    char code;
};

class ChatControlCharacters : public testing::TestWithParam<ControlCase> {};

// A form feed would clear the other side's screen, a bell ring it, ESC start a colour
// or cursor code there: neither side's control characters reach the other.
TEST_P(ChatControlCharacters, AreDroppedFromEitherSide) {
    // Joined as a char, not as text, so that even the NUL stays in the string.
    const std::string typed = std::string("a") + GetParam().code + "b";
    for (bool fromCaller : {true, false}) {
        Harness h;
        h.connectCaller();
        if (fromCaller) h.callerBytes(typed);
        else h.keys(typed);
        h.key(test::f9(), 1);
        sysopChat(h.g());
        EXPECT_TRUE(contains(h.callerText(), "on line!\r\n\r\nab\r\nChat Mode")) << fromCaller;
        EXPECT_TRUE(contains(h.screenText(), "\nab\n")) << fromCaller << "\n" << h.screenText();
        EXPECT_EQ(h.g().screen().bells(), 0u) << fromCaller;
    }
}

// Backspace and Enter are not listed because the chat acts on them. Escape belongs here: in the
// chat the sysop's ESC is dropped, while in a key wait it ends the game.
INSTANTIATE_TEST_SUITE_P(Table, ChatControlCharacters,
                         testing::Values(ControlCase{"Nul", '\0'}, ControlCase{"Bell", '\a'},
                                         ControlCase{"Tab", '\t'}, ControlCase{"LineFeed", '\n'},
                                         ControlCase{"FormFeed", '\f'}, ControlCase{"CtrlZ", '\x1a'},
                                         ControlCase{"Escape", '\x1b'}, ControlCase{"UnitSeparator", '\x1f'}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace tarm
