#pragma once
#include <gtest/gtest.h>

#include "pty_session.h"

namespace tarm::test {

// A local game from its name question to the board a sysop's folder starts with: a
// name, the title's Setups, its 4. The board shows with no picture missing.
inline void walkToTheBoard(PtySession& s) {
    ASSERT_TRUE(s.waitForText("Enter Name for game: ")) << s.transcript();
    s.send("ROAD HOG\r");
    ASSERT_TRUE(s.waitForText("(P)lay, (I)nstructions, (S)etups or (Q)uit?")) << s.screen().text();
    s.send("S");
    ASSERT_TRUE(s.waitForText("View Scoreboard")) << s.screen().text();
    s.send("4\r");
    EXPECT_TRUE(s.waitForText("Ten Drivers Log")) << s.screen().text();
    EXPECT_EQ(s.transcript().find("Cannot locate"), std::string::npos) << s.screen().text();
}

}  // namespace tarm::test
