/*
 * Runs leaveGame against a Harness of fakes and checks what the caller, the local screen and the
 * log receive as a game closes. The state is set first in door and term. The call then goes
 * through h.run, whose status is 0 for a normal goodbye and 1 for a trapped error. An exit screen
 * must be written beforehand, or the goodbye is never reached.
 */
#include <gtest/gtest.h>

#include "support/harness.h"
#include "terminal/leave_game.h"

namespace tarm {
namespace {

using test::contains;
using test::Harness;

TEST(LeaveGame, ExitScreenKeyAndCentredReturnLine) {
    Harness h;
    h.connectCaller();
    h.writeFile("EXITTRUK.ASC", "So long, driver!\r\n");
    h.g().door.logFlag = -1;
    h.g().door.logDevice = "LPT1";
    // Fifty-nine seconds online is logged as 0 minutes, since only whole minutes count.
    h.g().term.startTimer = static_cast<float>(h.platform.fakeClock().now - 59);
    EXPECT_EQ(h.run([](Game& g) { leaveGame(g); }), 0);
    // The line has 29 characters, and (80 - 29) / 2 rounds down to 25 spaces.
    EXPECT_TRUE(contains(h.callerText(), "\r\n" + std::string(25, ' ') + "Please wait, returning to DOS\r\n"));
    ASSERT_FALSE(h.platform.fakeLog().lines.empty());
    EXPECT_EQ(h.platform.fakeLog().lines[0], "LPT1|Tarmacade! online 0 min(s).");
}

// The last words reach the caller before the ending's pause, not as the line closes.
TEST(LeaveGame, TheReturnLineIsSentBeforeTheLastPause) {
    Harness h;
    h.connectCaller();
    h.writeFile("EXITTRUK.ASC", "So long, driver!\r\n");
    double sleptWhenSent = -1;
    h.platform.fakeChannel().onWrite = [&](std::string_view bytes) {
        if (bytes.find("Please wait, returning to DOS") != std::string_view::npos)
            sleptWhenSent = h.platform.fakeClock().slept;
    };
    EXPECT_EQ(h.run([](Game& g) { leaveGame(g); }), 0);
    ASSERT_GE(sleptWhenSent, 0);
    EXPECT_GE(h.platform.fakeClock().slept - sleptWhenSent, 2);
}

TEST(LeaveGame, LongSystemNamesAreNotIndented) {
    Harness h;
    h.writeFile("EXITTRUK.ASC", "So long, driver!\r\n");
    h.g().door.bbsName = std::string(52, 'B');
    EXPECT_EQ(h.run([](Game& g) { leaveGame(g); }), 0);
    EXPECT_TRUE(contains(h.screenText(), "\nPlease wait, returning to " + std::string(52, 'B')));
}

TEST(LeaveGame, MissingExitScreenIsTrapped) {
    Harness h;
    // Colour play asks for the .SCR picture, which is not written here.
    h.g().term.colourMode = -1;
    EXPECT_EQ(h.run([](Game& g) { leaveGame(g); }), 1);
    EXPECT_TRUE(contains(h.screenText(), "EXITTRUK.SCR not found"));
    EXPECT_FALSE(contains(h.screenText(), "Please wait, returning"));
}

}  // namespace
}  // namespace tarm
