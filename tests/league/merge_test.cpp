/*
 * Checks how boards' states are merged, passed on, ranked and kept on disk. mergeStates updates
 * the table in place and reports what it took; forwardings then uses that report and the updated
 * table to decide what goes to whom, so the merge has to come first. A state's number alone
 * decides which of two states from one board is newer. The last tests cover the numbering that
 * this depends on and the round trip through the league file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "league/league_file.h"
#include "league/league_table.h"
#include "league/merge.h"

namespace tarm::test {
namespace {

// Makes a state with one driver, his name taken from the board number and the profit written as
// text with two decimals: 500 becomes "500.00". Different profits let a test see which state was
// kept.
BoardState stateOf(int board, uint64_t number, float profit) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(profit));
    return BoardState{board, number, "Board " + std::to_string(board), {{"DRIVER " + std::to_string(board), "12-20-26", text}}};
}

// Own board, hub and the boards sent to, in that order. A board is the hub when the first two are
// equal.
const LeagueLinks hub{1, 1, {2, 3, 4}};
const LeagueLinks member{2, 1, {1}};

// Whatever the order and however often states arrive, the newest of each board wins.
TEST(Merge, OrderAndDuplicatesChangeNothing) {
    std::vector<BoardState> arrivals;
    for (int board : {2, 3, 4})
        for (uint64_t n = 1; n <= 4; ++n) arrivals.push_back(stateOf(board, n, static_cast<float>(100 * board + n)));
    // A separate copy is needed because a vector may not insert a range of its own elements:
    // growing it would invalidate the iterators being read.
    const std::vector<BoardState> once = arrivals;
    arrivals.insert(arrivals.end(), once.begin(), once.end());  // everything twice
    // The fixed seed gives the same orders in each run, so a failure can be repeated.
    std::mt19937 shuffle(42);
    LeagueStates first;
    for (int round = 0; round < 20; ++round) {
        std::shuffle(arrivals.begin(), arrivals.end(), shuffle);
        LeagueStates states;
        // Merged one at a time, so the shuffled order really is the order of arrival.
        for (const BoardState& s : arrivals) mergeStates(states, {s});
        ASSERT_EQ(states.size(), 3u);
        for (const auto& [board, s] : states) EXPECT_EQ(s.number, 4u) << board;
        if (round == 0) first = states;
        EXPECT_EQ(states, first);
    }
}

TEST(Merge, AnOlderOrEqualStateIsADuplicate) {
    LeagueStates states;
    EXPECT_EQ(mergeStates(states, {stateOf(2, 5, 500)}).taken.size(), 1u);
    // Number 5 is already held and 4 is older, so neither is taken although their profits differ.
    // The 500.00 checked below shows that the first text stayed.
    const MergeOutcome again = mergeStates(states, {stateOf(2, 5, 900), stateOf(2, 4, 800)});
    EXPECT_TRUE(again.taken.empty());
    EXPECT_TRUE(again.firstHeard.empty());
    EXPECT_EQ(states.at(2).entries[0].profit, "500.00");
}

TEST(Merge, TheHubPassesStatesOnButNeverBack) {
    LeagueStates states{{1, stateOf(1, 9, 100)}, {3, stateOf(3, 1, 300)}, {4, stateOf(4, 1, 400)}};
    // Board 2 is new: it gets every state the hub holds; 3 and 4 get board 2's.
    const MergeOutcome m = mergeStates(states, {stateOf(2, 1, 200)});
    std::vector<std::pair<int, int>> sent;
    for (const Sending& s : forwardings(hub, states, 2, m)) sent.push_back({s.to, s.state.board});
    // Sorted because the test is about who gets what, not about the order of sending.
    std::sort(sent.begin(), sent.end());
    // Pairs of receiver and state: board 2 gets 1, 3 and 4 but not its own state back, and boards
    // 3 and 4 get board 2's.
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{2, 1}, {2, 3}, {2, 4}, {3, 2}, {4, 2}}));
    // Known now: a newer state goes to the others only.
    const MergeOutcome next = mergeStates(states, {stateOf(2, 2, 250)});
    sent.clear();
    for (const Sending& s : forwardings(hub, states, 2, next)) sent.push_back({s.to, s.state.board});
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{3, 2}, {4, 2}}));
    // A member passes nothing on.
    EXPECT_TRUE(forwardings(member, states, 1, mergeStates(states, {stateOf(3, 7, 1)})).empty());
}

TEST(Merge, LinksRefuseStatesThatCannotBeRight) {
    // An empty text means the packet is accepted; otherwise the text gives the reason.
    const auto refusal = [](const LeagueLinks& l, Packet p) { return linkRefusal(p, l); };
    EXPECT_EQ(refusal(hub, {"L", 2, {stateOf(2, 1, 1)}}), "");
    // A member accepts other boards' states, but only in packets from its hub: the same state for
    // board 3 sent by board 3 itself is refused at the end.
    EXPECT_EQ(refusal(member, {"L", 1, {stateOf(3, 1, 1), stateOf(1, 1, 1)}}), "");
    EXPECT_NE(refusal(member, {"L", 1, {stateOf(2, 1, 1)}}).find("this board's own number"), std::string::npos);
    EXPECT_NE(refusal(hub, {"L", 2, {stateOf(1, 1, 1)}}).find("this board's own number"), std::string::npos);
    // Packet sender and state are checked separately. Here board 2 may send, but the state is for
    // board 7, which is not among the hub's links.
    EXPECT_NE(refusal(hub, {"L", 2, {stateOf(7, 1, 1)}}).find("board 7, which this hub does not send to"), std::string::npos);
    EXPECT_NE(refusal(hub, {"L", 9, {stateOf(2, 1, 1)}}).find("from board 9"), std::string::npos);
    EXPECT_NE(refusal(member, {"L", 3, {stateOf(3, 1, 1)}}).find("from board 3"), std::string::npos);
}

TEST(LeagueTable, TenBestOverEveryBoardTiesByBoardNumber) {
    LeagueStates states;
    for (int board = 1; board <= 4; ++board) {
        BoardState s{board, 1, "Board " + std::to_string(board), {}};
        // Each board gets one 999.00 and three lower profits of 500 - 10 * k + board, sixteen
        // entries for ten places.
        for (int k = 0; k < 4; ++k)
            s.entries.push_back({"D" + std::to_string(board) + std::to_string(k), "12-20-26", k == 0 ? "999.00" : std::to_string(500 - 10 * k + board) + ".00"});
        states[board] = s;
    }
    const std::vector<LeaguePlace> top = leagueTopTen(states);
    ASSERT_EQ(top.size(), 10u);
    // Four 999s, in board order, then the best of the rest.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(top[static_cast<std::size_t>(k)].board, k + 1);
    // Board 4 with k = 1 gives 500 - 10 + 4 = 494, the best after the ties. Then come 493, 492,
    // 491, 484 and, in tenth place, 483.
    EXPECT_EQ(top[4].entry.name, "D41");
    EXPECT_EQ(top[4].entry.profit, "494.00");
    EXPECT_EQ(top[9].entry.profit, "483.00");
}

TEST(LeagueTable, StateNumbersOnlyGrow) {
    // The number is the date and time read as digits, year first, so a later moment gives a larger
    // number. If that is not above the previous number, the previous one plus 1 is used.
    EXPECT_EQ(nextStateNumber(0, "12-21-2026", "09:40:12"), 20261221094012ULL);
    EXPECT_EQ(nextStateNumber(20261221094012ULL, "12-21-2026", "09:40:12"), 20261221094013ULL);
    // A clock set back never takes the number back.
    EXPECT_EQ(nextStateNumber(20261221094012ULL, "01-01-2001", "00:00:00"), 20261221094013ULL);
    // A date that cannot be read also falls back to the previous number plus 1.
    EXPECT_EQ(nextStateNumber(6, "garbage", ""), 7u);
}

TEST(LeagueFile, KeepsEveryStateWhole) {
    KeptLeague kept{"ROUTE66", 2, {{2, stateOf(2, 20261221094012ULL, 120)}, {9999, stateOf(9999, 3, 5000)}}};
    // A board with no drivers yet must survive the round trip too, and not vanish for lack of
    // entries.
    kept.states[3] = BoardState{3, 1, "Empty Board", {}};
    const KeptLeagueReading r = readLeagueFile(leagueFileBytes(kept));
    ASSERT_EQ(r.problem, "");
    EXPECT_EQ(r.kept.league, "ROUTE66");
    EXPECT_EQ(r.kept.ownBoard, 2);
    EXPECT_EQ(r.kept.states, kept.states);
    // Cut off after 60 bytes, the file must be reported as a problem and not read as a shorter
    // league.
    const std::string cut = leagueFileBytes(kept).substr(0, 60);
    EXPECT_NE(readLeagueFile(cut).problem, "");
}

}  // namespace
}  // namespace tarm::test
