// The board lock between nodes: how long it is held, and what a node does when
// another one keeps it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scoreboard/board_fixture.h"
#include "support/lock_holder.h"

namespace tarm::test {
namespace {

constexpr const char* lockName = "TARMADE.LCK";
constexpr const char* busy = "Scoreboard busy, your score was not recorded";

const std::vector<std::string> oldBoard = {boardLine("ACE", "01-02-25", "1000.00"), boardLine("BOB SMITH", "01-02-25", " 500.00")};

// A caller at the end of a trip whose profit makes the board, on a board other nodes
// recorded before.
struct BoardNode : Harness {
    explicit BoardNode(float profit = 750) {
        connectCaller();
        writeFile("TARMADE.DAT", fileOf(oldBoard));
        g().door.playerName = "BOB SMITH";
        g().trip.tripProfit = profit;
    }
    void expectBoardUntouched() {
        EXPECT_EQ(readFile("TARMADE.DAT"), fileOf(oldBoard));
        EXPECT_FALSE(exists("SCORBORD.ASC") || exists("SCORBORD.SCR"));
    }
};

// Another process holds the lock (stuck, stopped or hung) for longer than the node
// waits: the node gives up, says so on both screens and in the error log, and the
// trip goes on with the board as it was.
TEST(BoardLock, HeldByAnotherNodeTheScoreIsGivenUpWithAMessageAndALogLine) {
    BoardNode h;
    LockHolderProcess other(lockName);
    ASSERT_TRUE(other.holding());
    EXPECT_EQ(h.run(loadAndRecord), -2);
    other.letGo();

    EXPECT_TRUE(contains(h.callerText(), busy)) << h.callerText();
    EXPECT_TRUE(contains(h.screenText(), busy)) << h.screenText();
    EXPECT_FALSE(contains(h.callerText(), "Recording new score..."));
    EXPECT_FALSE(contains(h.callerText(), "Hey! You beat"));
    EXPECT_EQ(h.readFile("TARMADE.ERR"),
              "12-20-26 10:00:30  Error# 70 in line 6100 the board lock stayed held by another node\r\n");
    h.expectBoardUntouched();
}

// A holder that lets go within the wait only delays the record.
TEST(BoardLock, AHolderThatLetsGoWithinTheWaitDelaysTheRecordOnly) {
    BoardNode h;
    LockHolder other(lockName);
    ASSERT_TRUE(other.holding());
    const double start = h.platform.fakeClock().now;
    h.platform.onIdle = [&] {
        if (h.platform.fakeClock().now - start >= 20) other.letGo();
    };
    EXPECT_EQ(h.run(loadAndRecord), -2);
    EXPECT_FALSE(contains(h.callerText(), busy));
    EXPECT_TRUE(contains(h.callerText(), "Recording new score..."));
    EXPECT_EQ(linesOf(h.readFile("TARMADE.DAT")),
              (std::vector<std::string>{boardLine("ACE", "01-02-25", "1000.00"), boardLine("BOB SMITH", "12-20-26", " 750.00")}));
    EXPECT_FALSE(h.exists("TARMADE.ERR"));
}

// The wait for the lock is a wait like any other: the carrier and the sysop's ESC
// end the game there; typing does not end it early, nor keep it awake.
TEST(BoardLock, EndingsAreWatchedWhileWaiting) {
    struct Case {
        const char* what;
        void (*arrange)(BoardNode&);
        int status;
        const char* shown;  // on the local screen
    };
    const Case cases[] = {
        {"carrier lost", [](BoardNode& n) { n.platform.fakeChannel().carrierDropsAfter = 5; }, 0,
         "...Lost Carrier on COM1:"},
        {"sysop's escape", [](BoardNode& n) { n.key("\x1b", 3); }, 0, "Game Terminated..."},
        {"caller typing", [](BoardNode& n) { n.callerBytes(std::string(40, 'x'), 1); }, -2, busy},
        {"sysop typing", [](BoardNode& n) { n.keys("abc", 1); }, -2, busy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardNode h;
        LockHolder other(lockName);
        ASSERT_TRUE(other.holding());
        c.arrange(h);
        EXPECT_EQ(h.run(loadAndRecord), c.status);
        EXPECT_TRUE(contains(h.screenText(), c.shown)) << h.screenText();
        EXPECT_LT(h.platform.idleCalls, 200);
        h.expectBoardUntouched();
    }
}

// Nothing goes to the caller or the screen while the lock is held: a slow line must
// not stall the other nodes.
TEST(BoardLock, HeldForTheReadMergeAndWriteOnly) {
    struct Case {
        const char* player;
        float profit;
    };
    const Case cases[] = {{"BOB SMITH", 750}, {"BOB SMITH", 400}, {"NEWBIE", 600}};  // beaten, kept, entered
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player + std::string(" ") + std::to_string(c.profit));
        BoardNode h(c.profit);
        h.g().door.playerName = c.player;
        int writesWhileHeld = 0, writes = 0;
        h.platform.fakeChannel().onWrite = [&](std::string_view) {
            ++writes;
            if (!lockIsFree(lockName)) ++writesWhileHeld;
        };
        EXPECT_EQ(h.run(loadAndRecord), -2);
        EXPECT_GT(writes, 0);
        EXPECT_EQ(writesWhileHeld, 0);
    }
}

}  // namespace
}  // namespace tarm::test
