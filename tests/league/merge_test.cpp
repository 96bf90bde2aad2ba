/*
 * Runs the hub's and the member's merge on packets of signed states, then the packets a hub sends
 * out, the ranking, the state numbers and the kept file. hubTakes and memberTakes change the
 * KeptLeague they are given and report what they did, so the tests compare it with a copy made
 * before or with the packet's states. Test keys go by board number: a state passes its signature
 * check when it was signed with the key of the board it names, for this league.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "league/league_file.h"
#include "league/league_table.h"
#include "league/merge.h"
#include "support/league_keys.h"

namespace tarm::test {
namespace {

const Ed25519Check check;
// The second value is the highest state number still accepted, one day after the first.
const ReceiverClock clock{20270103120000ULL, 20270104120000ULL};

// The key is chosen apart from the state's board so that a test can forge. The league's name is
// part of what is signed, so a signature made for ROUTE67 does not hold in ROUTE66. A state
// changed after this call no longer matches its signature.
BoardState signedBy(int key, BoardState s, const std::string& league = "ROUTE66") {
    s.signature = boardKey(key).sign(stateContent(league, s));
    return s;
}

// A good state, signed with its own board's key. The profit is kept as text with two decimals, so
// 250 becomes "250.00".
BoardState stateOf(int board, uint64_t number, float profit) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(profit));
    return signedBy(board, BoardState{board, number, "Board " + std::to_string(board), {{"DRIVER " + std::to_string(board), "12-20-26", text}}});
}

// The packet has no roster, as a member must not send one. A `knows` of 0 tells the hub that the
// member holds nothing, and the hub then answers with wantsAll.
Packet fromMember(int from, std::vector<BoardState> states, uint64_t knows = 1) {
    return Packet{"ROUTE66", from, 100, knows, std::nullopt, {}, std::move(states)};
}

// The hub, board 1, of members 2 to 4, holding a state of each.
KeptLeague hubLeague() {
    KeptLeague kept;
    kept.league = "ROUTE66";
    kept.ownBoard = 1;
    std::map<int, PublicKey> boards;
    for (int b = 1; b <= 4; ++b) boards[b] = publicKeyOf(b);
    bool changed = false;
    // The roster goes in before the states because applyHubRoster may erase states.
    applyHubRoster(kept, boards, changed);
    // Each state has number 10, so in the cases below 9 is older, 10 is the same and 11 is newer.
    for (int b = 1; b <= 4; ++b) kept.states[b] = stateOf(b, 10, static_cast<float>(100 * b));
    return kept;
}

struct HubCase {
    const char* name;
    Packet packet;
    int signedWith;  // the key the hub checks the packet's sender with
    const char* refusal;  // empty: taken or let be
    // The test compares older and wantsAll just for packets that are not refused.
    bool taken, older, wantsAll;
};

std::vector<HubCase> hubCases() {
    // Board 3's state is signed again with key 2, the sender's own, so the refusal must come from
    // the board named and not from a mismatch with the sender's key.
    BoardState forged = stateOf(3, 11, 99999);
    forged.signature = boardKey(2).sign(stateContent("ROUTE66", forged));
    // Signed with the right key but for another league.
    BoardState anotherLeague = signedBy(2, BoardState{2, 11, "Board 2", {}}, "ROUTE67");
    // The state itself is good, so the board list added on the next line is the sole ground for
    // refusal.
    Packet roster = fromMember(2, {stateOf(2, 11, 1)});
    roster.boards = std::set<int>{1, 2};
    // A single bad state refuses the whole packet: in ItsOwnAndAnothers board 2's newer state
    // comes first and is still not taken. The time limit is inclusive, since AStateJustWithinADay
    // has exactly the clock's latest number.
    return {
        {"ItsOwnNewerState", fromMember(2, {stateOf(2, 11, 250)}), 2, "", true, false, false},
        {"ItsOwnStateAgain", fromMember(2, {stateOf(2, 10, 200)}), 2, "", false, false, false},
        {"AnOlderStateOfItsOwn", fromMember(2, {stateOf(2, 9, 150)}), 2, "", false, true, false},
        {"AMemberHoldingNothing", fromMember(2, {stateOf(2, 11, 250)}, 0), 2, "", true, false, true},
        {"AnotherBoardsState", fromMember(2, {stateOf(3, 11, 99999)}), 2,
         "a state of board 3 in a packet from board 2: a member sends only its own", false, false, false},
        {"ItsOwnAndAnothers", fromMember(2, {stateOf(2, 11, 250), stateOf(3, 11, 99999)}), 2,
         "a state of board 3 in a packet from board 2: a member sends only its own", false, false, false},
        {"AStateOfAnotherBoardSignedByThatBoard", fromMember(2, {forged}), 2,
         "a state of board 3 in a packet from board 2: a member sends only its own", false, false, false},
        {"ItsStateSignedWithAnotherKey", fromMember(2, {signedBy(3, BoardState{2, 11, "Board 2", {}})}), 2,
         "board 2's state is not signed with board 2's key", false, false, false},
        {"ItsStateSignedForAnotherLeague", fromMember(2, {anotherLeague}), 2,
         "board 2's state is not signed with board 2's key", false, false, false},
        {"AStateFarInTheFuture", fromMember(2, {stateOf(2, 99990101000000ULL, 1)}), 2,
         "board 2's state 99990101000000 is more than a day ahead of this board's clock", false, false, false},
        {"AStateJustWithinADay", fromMember(2, {stateOf(2, 20270104120000ULL, 1)}), 2, "", true, false, false},
        {"ARosterFromAMember", roster, 2, "a roster in a packet from board 2: only the hub sends one", false, false, false},
    };
}

class HubRules : public testing::TestWithParam<HubCase> {};

TEST_P(HubRules, TakeOnlyAMembersOwnStateSignedByIt) {
    const HubCase& c = GetParam();
    KeptLeague kept = hubLeague();
    const KeptLeague before = kept;
    const HubTaking t = hubTakes(kept, c.packet, publicKeyOf(c.signedWith), clock, check);
    EXPECT_EQ(t.refusal, c.refusal);
    EXPECT_EQ(t.taken, c.taken);
    if (c.refusal[0] == '\0') {
        EXPECT_EQ(t.older, c.older);
        EXPECT_EQ(t.wantsAll, c.wantsAll);
    }
    if (!c.taken) EXPECT_EQ(kept.states, before.states);
    else EXPECT_EQ(kept.states.at(2), c.packet.states[0]);
    // Whatever the packet holds, a member cannot change the hub's own state or another member's.
    for (int b : {1, 3, 4}) EXPECT_EQ(kept.states.at(b), before.states.at(b)) << b;
}

INSTANTIATE_TEST_SUITE_P(Hub, HubRules, testing::ValuesIn(hubCases()),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(HubRules, AStateAlreadyHeldIsNeverCheckedAgain) {
    struct Counting : SignatureCheck {
        // Mutable because matches is const and still has to count.
        mutable int calls = 0;
        bool matches(std::string_view, const Signature&, const PublicKey&) const override { return ++calls, true; }
    } counting;
    KeptLeague kept = hubLeague();
    // Numbers 10 and 9 are not above the 10 held, so the hub can let them be without a signature
    // check. The first 11 is checked and kept; the second then equals the one held, which leaves
    // the count at 1.
    hubTakes(kept, fromMember(2, {stateOf(2, 10, 200)}), publicKeyOf(2), clock, counting);
    hubTakes(kept, fromMember(2, {stateOf(2, 9, 200)}), publicKeyOf(2), clock, counting);
    EXPECT_EQ(counting.calls, 0);
    hubTakes(kept, fromMember(2, {stateOf(2, 11, 200)}), publicKeyOf(2), clock, counting);
    hubTakes(kept, fromMember(2, {stateOf(2, 11, 200)}), publicKeyOf(2), clock, counting);
    EXPECT_EQ(counting.calls, 1);
}

TEST(HubRoster, ABoardDroppedOrReKeyedLosesItsState) {
    KeptLeague kept = hubLeague();
    bool changed = false;
    // Against the hub's roster, boards 1 and 2 are unchanged, 3 has a new key, 4 is gone and 5 is
    // new. The set returned holds the boards with a new or changed key, 3 and 5; the dropped board
    // 4 is not in it.
    std::map<int, PublicKey> boards{{1, publicKeyOf(1)}, {2, publicKeyOf(2)}, {3, publicKeyOf(33)}, {5, publicKeyOf(5)}};
    EXPECT_EQ(applyHubRoster(kept, boards, changed), (std::set<int>{3, 5}));
    EXPECT_TRUE(changed);
    EXPECT_EQ(kept.states.count(4), 0u);
    EXPECT_EQ(kept.roster.count(4), 0u);
    EXPECT_EQ(kept.states.count(3), 0u);
    EXPECT_EQ(kept.roster.at(3).entry.key, publicKeyOf(33));
    EXPECT_EQ(kept.states.count(2), 1u);
    // The same boards again are no change. `changed` is still true from the first call, so this
    // also shows that the function sets it to false.
    EXPECT_TRUE(applyHubRoster(kept, boards, changed).empty());
    EXPECT_FALSE(changed);
}

// What the hub sends a member, as boards of states and of roster lines per packet.
std::vector<std::pair<std::vector<int>, std::vector<int>>> sent(const KeptLeague& kept, const MemberSending& s,
                                                                std::size_t budget = 100000) {
    std::vector<std::pair<std::vector<int>, std::vector<int>>> out;
    HubPackets(kept).forMember(s, budget, [&](PacketLines& lines) {
        lines.number = out.size() + 1;  // as the writer numbers them
        // Each packet is written, signed with the hub's key and read back, so a packet that the
        // reader would refuse fails here.
        const PacketReading r = readPacket(packetBytes(lines, boardKey(1)), "ROUTE66", {{1, publicKeyOf(1)}}, check);
        // ASSERT_EQ returns from this lambda alone; the packets that follow are still handed over.
        ASSERT_EQ(r.refusal, PacketRefusal::none) << refusalText(r);
        const Packet& p = r.packet;
        std::vector<int> states, roster;
        for (const BoardState& st : p.states) states.push_back(st.board);
        for (const RosterEntry& e : p.roster) roster.push_back(e.board);
        // The board list is whole in each packet, even when few roster lines travel with it,
        // because a member drops the boards that the list leaves out.
        EXPECT_EQ(p.boards, (std::set<int>{1, 2, 3, 4}));
        out.push_back({states, roster});
    });
    return out;
}

TEST(HubPackets, CarryTheRosterLinesOfTheirStatesAndNeverTheMembersOwnState) {
    const KeptLeague kept = hubLeague();
    using Sent = std::vector<std::pair<std::vector<int>, std::vector<int>>>;
    EXPECT_EQ(sent(kept, {2, {3}, false}), (Sent{{{3}, {1, 2, 3}}}));
    EXPECT_EQ(sent(kept, {2, {1, 2, 3, 4}, true}), (Sent{{{1, 3, 4}, {1, 2, 3, 4}}}));
    // Taking out the member's own state leaves nothing to send, so no packet is made. With the
    // last field true, as in the next check, a packet goes out even without states.
    EXPECT_EQ(sent(kept, {2, {2}, false}), Sent{});
    EXPECT_EQ(sent(kept, {2, {}, true}), (Sent{{{}, {1, 2}}}));
    // Bounded packets: one state a packet here, each with the lines it needs.
    EXPECT_EQ(sent(kept, {2, {1, 3, 4}, false}, 100),
              (Sent{{{1}, {1, 2}}, {{3}, {1, 2, 3}}, {{4}, {1, 2, 4}}}));
}

// A member, board 2, of hub 1's league of boards 1 to 4.
KeptLeague memberLeague() {
    // The member starts with its own state and no roster, so what it learns of other boards comes
    // from the hub's packets.
    KeptLeague kept;
    kept.league = "ROUTE66";
    kept.ownBoard = 2;
    kept.states[2] = stateOf(2, 10, 200);
    return kept;
}

Packet fromHub(uint64_t number, std::vector<BoardState> states, std::set<int> boards = {1, 2, 3, 4}) {
    Packet p{"ROUTE66", 1, number, 0, boards, {}, std::move(states)};
    // The set is walked in board order, so with boards 1 to 4 roster[2] is board 3's line; the
    // tests that change a key rely on that. Board 2's line carries 10, the number of the state
    // memberLeague holds.
    for (int b : boards)
        p.roster.push_back({b, publicKeyOf(b), b == 2 ? 10u : 0u, ""});
    return p;
}

struct MemberCase {
    const char* name;
    Packet packet;
    const char* refusal;
};

std::vector<MemberCase> memberCases() {
    Packet wrongKey = fromHub(5, {stateOf(3, 11, 300)});
    wrongKey.roster[2].key = publicKeyOf(4);  // the hub says board 3's key is board 4's
    // Board 5's state is properly signed, but the default roster stops at board 4, so there is no
    // key to check it with.
    Packet notInRoster = fromHub(5, {stateOf(5, 11, 300)});
    // Signed by the hub in board 3's name: the hub passes states on but cannot make one for
    // another board.
    BoardState forgedByHub = signedBy(1, BoardState{3, 11, "Board 3", {{"FORGED", "12-20-26", "99999.00"}}});
    // A state of the member's own board is skipped without refusing the packet, even with a higher
    // number than the one held. The future state is twelve hours past the clock's latest.
    return {
        {"StatesOfTheRoster", fromHub(5, {stateOf(1, 11, 100), stateOf(3, 11, 300)}), ""},
        {"AStateOfThisBoardIsLeftBe", fromHub(5, {stateOf(2, 11, 99999), stateOf(3, 11, 300)}), ""},
        {"AStateSignedWithAnotherKeyThanTheRosters", wrongKey, "board 3's state is not signed with board 3's key"},
        {"AStateTheHubSignedForAnotherBoard", fromHub(5, {forgedByHub}), "board 3's state is not signed with board 3's key"},
        {"AStateOfABoardNotInTheRoster", notInRoster, "a state of board 5, which has no key in the hub's roster"},
        {"AStateFarInTheFuture", fromHub(5, {stateOf(3, 20270105000000ULL, 1)}),
         "board 3's state 20270105000000 is more than a day ahead of this board's clock"},
        {"NoRoster", Packet{"ROUTE66", 1, 5, 0, std::nullopt, {}, {stateOf(3, 11, 300)}},
         "no roster in a packet from board 1, which should be the hub"},
    };
}

class MemberRules : public testing::TestWithParam<MemberCase> {};

TEST_P(MemberRules, TakeOnlyStatesSignedByTheirOwnBoard) {
    const MemberCase& c = GetParam();
    KeptLeague kept = memberLeague();
    const KeptLeague before = kept;
    const MemberTaking t = memberTakes(kept, c.packet, 1, publicKeyOf(1), clock, check);
    EXPECT_EQ(t.refusal, c.refusal);
    if (c.refusal[0] != '\0') {
        EXPECT_EQ(kept.states, before.states);
        // A refused packet must not leave its roster behind either, so the roster's number is
        // compared too.
        EXPECT_EQ(kept.rosterNumber, before.rosterNumber);
    } else {
        std::size_t others = 0;
        for (const BoardState& s : c.packet.states) {
            // The member's own state is left be, so it does not count as taken:
            // AStateOfThisBoardIsLeftBe expects 1 for its two states.
            if (s.board == 2) continue;
            EXPECT_EQ(kept.states.at(s.board), s);
            ++others;
        }
        EXPECT_EQ(t.taken, others);
    }
    EXPECT_EQ(kept.states.at(2), before.states.at(2));
}

INSTANTIATE_TEST_SUITE_P(Member, MemberRules, testing::ValuesIn(memberCases()),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(MemberRules, ABoardTheRosterDropsIsDroppedAndAnOlderRosterChangesNothing) {
    KeptLeague kept = memberLeague();
    ASSERT_EQ(memberTakes(kept, fromHub(5, {stateOf(3, 11, 300), stateOf(4, 11, 400)}), 1, publicKeyOf(1), clock, check).refusal, "");
    // Packet 7 has no states; its shorter board list alone makes the member drop board 4 with its
    // state and key.
    const MemberTaking t = memberTakes(kept, fromHub(7, {}, {1, 2, 3}), 1, publicKeyOf(1), clock, check);
    EXPECT_EQ(t.dropped, std::vector<int>{4});
    EXPECT_EQ(kept.states.count(4), 0u);
    EXPECT_EQ(kept.roster.count(4), 0u);
    // A replay of the older roster brings nothing back.
    EXPECT_EQ(memberTakes(kept, fromHub(5, {stateOf(3, 11, 300), stateOf(4, 11, 400)}), 1, publicKeyOf(1), clock, check).refusal,
              "a state of board 4, which has no key in the hub's roster");
    EXPECT_EQ(kept.states.count(4), 0u);
    // The replayed packet 5 does list board 4, but the roster kept is that of packet 7, and the
    // states are checked against it.
    EXPECT_EQ(kept.rosterNumber, 7u);
    EXPECT_EQ(kept.roster.at(2).entry.newest, 10u);
}

TEST(MemberRules, ABoardReKeyedByTheHubLosesTheStateOfItsOldKey) {
    KeptLeague kept = memberLeague();
    ASSERT_EQ(memberTakes(kept, fromHub(5, {stateOf(3, 11, 300)}), 1, publicKeyOf(1), clock, check).refusal, "");
    Packet rekeyed = fromHub(6, {});
    // Index 2 is board 3's line; the packet brings a new key and no state.
    rekeyed.roster[2].key = publicKeyOf(33);
    const MemberTaking t = memberTakes(kept, rekeyed, 1, publicKeyOf(1), clock, check);
    ASSERT_EQ(t.refusal, "");
    EXPECT_EQ(kept.states.count(3), 0u);
    ASSERT_EQ(t.keyChanges.size(), 1u);
    EXPECT_EQ(t.keyChanges[0].board, 3);
    EXPECT_EQ(t.keyChanges[0].was, publicKeyOf(3));
    EXPECT_EQ(t.keyChanges[0].now, publicKeyOf(33));
    // Board 3's new state under its new key is taken, though its number is not higher.
    Packet again = fromHub(8, {signedBy(33, BoardState{3, 11, "Board 3", {}})});
    // fromHub fills in board 3's first key, so the new one has to be set again in this newer
    // roster.
    again.roster[2].key = publicKeyOf(33);
    EXPECT_EQ(memberTakes(kept, again, 1, publicKeyOf(1), clock, check).refusal, "");
    EXPECT_EQ(kept.states.count(3), 1u);
}

TEST(LeagueTable, TenBestOverEveryBoardTiesByBoardNumber) {
    LeagueStates states;
    for (int board = 1; board <= 4; ++board) {
        BoardState s{board, 1, "Board " + std::to_string(board), {}};
        // Each board has one 999.00 and then 500 - 10k + board: board 4 gets 494, 484 and 474.
        // After the four 999s come 494, 493, 492, 491, 484 and 483, which makes ten of the sixteen
        // entries.
        for (int k = 0; k < 4; ++k)
            s.entries.push_back({"D" + std::to_string(board) + std::to_string(k), "12-20-26", k == 0 ? "999.00" : std::to_string(500 - 10 * k + board) + ".00"});
        states[board] = s;
    }
    const std::vector<LeaguePlace> top = leagueTopTen(states);
    ASSERT_EQ(top.size(), 10u);
    // Four 999s, in board order, then the best of the rest.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(top[static_cast<std::size_t>(k)].board, k + 1);
    EXPECT_EQ(top[4].entry.name, "D41");
    EXPECT_EQ(top[4].entry.profit, "494.00");
    EXPECT_EQ(top[9].entry.profit, "483.00");
}

TEST(LeagueTable, StateNumbersOnlyGrow) {
    EXPECT_EQ(nextStateNumber(0, "12-21-2026", "09:40:12"), 20261221094012ULL);
    // The clock still shows the second already used, so the number goes up by one instead.
    EXPECT_EQ(nextStateNumber(20261221094012ULL, "12-21-2026", "09:40:12"), 20261221094013ULL);
    // A clock set back never takes the number back.
    EXPECT_EQ(nextStateNumber(20261221094012ULL, "01-01-2001", "00:00:00"), 20261221094013ULL);
    // A date that cannot be read counts for nothing, and the last number plus one is used.
    EXPECT_EQ(nextStateNumber(6, "garbage", ""), 7u);
}

TEST(LeagueFile, KeepsEveryStateWhole) {
    KeptLeague kept;
    kept.league = "ROUTE66";
    kept.ownBoard = 2;
    kept.states = {{2, stateOf(2, 20261221094012ULL, 120)}, {9999, stateOf(9999, 3, 5000)}};
    // A state without entries must survive too, signature included.
    kept.states[3] = signedBy(3, BoardState{3, 1, "Empty Board", {}});
    kept.lastPacket = 12;
    kept.rosterNumber = 40;
    kept.roster[3] = {RosterEntry{3, publicKeyOf(3), 1, "Empty Board"}, 20270103120000ULL};
    // A board in the roster that has sent no state yet: number 0, no name and no time of arrival.
    kept.roster[7] = {RosterEntry{7, publicKeyOf(7), 0, ""}, 0};
    const KeptLeagueReading r = readLeagueFile(leagueFileBytes(kept));
    ASSERT_EQ(r.problem, "");
    EXPECT_EQ(r.kept.league, "ROUTE66");
    EXPECT_EQ(r.kept.ownBoard, 2);
    EXPECT_EQ(r.kept.states, kept.states);
    EXPECT_EQ(r.kept.lastPacket, 12u);
    EXPECT_EQ(r.kept.rosterNumber, 40u);
    ASSERT_EQ(r.kept.roster.size(), 2u);
    EXPECT_EQ(r.kept.roster.at(3).entry, kept.roster.at(3).entry);
    EXPECT_EQ(r.kept.roster.at(3).came, 20270103120000ULL);
    // A file cut short must give a problem rather than pass as a smaller league.
    const std::string cut = leagueFileBytes(kept).substr(0, 60);
    EXPECT_NE(readLeagueFile(cut).problem, "");
}

}  // namespace
}  // namespace tarm::test

namespace tarm::test {
namespace {

TEST(LeagueFile, AFileOfTheSharedSecretDoorsReadsWithNoRoster) {
    // The older form has no signature and no roster lines. Its state is still read, and isSigned
    // tells it apart from a signed one.
    const KeptLeagueReading r = readLeagueFile(
        "TARMACADE LEAGUE STATES 1\nleague ROUTE66\nboard 2\npackets 0\nstate 2 7\nname B\nentry 1.00 12-20-26 A\nend\n");
    ASSERT_EQ(r.problem, "");
    EXPECT_EQ(r.kept.states.at(2).number, 7u);
    EXPECT_FALSE(r.kept.states.at(2).isSigned());
    EXPECT_TRUE(r.kept.roster.empty());
}

TEST(LeagueClock, ADayAheadCrossesMonthsYearsAndLeapDays) {
    struct Case {
        const char *date, *time;
        int days;
        uint64_t stamp;
    };
    // 2028 is a leap year, so a day after February 28 is the 29th, while in 2027 it is March 1. A
    // month 13 or a date that cannot be read gives 0.
    for (const Case& c : {Case{"01-03-2027", "21:45:12", 0, 20270103214512ULL}, Case{"01-03-2027", "21:45:12", 1, 20270104214512ULL},
                          Case{"12-31-2026", "23:59:59", 1, 20270101235959ULL}, Case{"02-28-2028", "00:00:00", 1, 20280229000000ULL},
                          Case{"02-28-2027", "00:00:00", 1, 20270301000000ULL}, Case{"13-01-2027", "00:00:00", 1, 0},
                          Case{"garbage!!!", "00:00:00", 1, 0}})
        EXPECT_EQ(clockStamp(c.date, c.time, c.days), c.stamp) << c.date << " +" << c.days;
}

}  // namespace
}  // namespace tarm::test
