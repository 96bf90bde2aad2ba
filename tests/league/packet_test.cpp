/*
 * Checks that a league packet survives writing and reading, stays small, and is refused with the
 * right reason when something is wrong with it. Two signatures are in play: stateOf signs a
 * board's state with that board's key, and packetBytes signs the whole packet with the key it is
 * given. The refusal table starts from a good packet or a bare head and spoils one thing. Where
 * the fault lies in the content, the case signs the packet again, so that the reader gets past the
 * packet signature to the fault.
 */
#include <gtest/gtest.h>

#include <string>

#include "league/packet.h"
#include "support/league_keys.h"

namespace tarm::test {
namespace {

const Ed25519Check check;
// Packets are taken from boards 1 and 2 only. The board a state belongs to need not be listed: the
// hub packet below carries a state of board 3.
const std::map<int, PublicKey> senders{{1, publicKeyOf(1)}, {2, publicKeyOf(2)}};

BoardState stateOf(int board, uint64_t number, const std::string& name = "ACE") {
    BoardState s{board, number, "Board " + std::to_string(board), {{name, "12-20-26", "1500.00"}, {"BOB", "12-19-26", "900.50"}}};
    // Signed last, since the signature covers the fields set above; a field changed afterwards
    // leaves it stale.
    s.signature = boardKey(board).sign(stateContent("ROUTE66", s));
    return s;
}

Packet packetOf(std::vector<BoardState> states, int from = 2) {
    return Packet{"ROUTE66", from, 20270103120000ULL, 0, std::nullopt, {}, std::move(states)};
}

TEST(Packet, ReadsBackWhatWasWritten) {
    const Packet p = packetOf({stateOf(2, 7)});
    const std::string bytes = packetBytes(p, boardKey(2));
    const PacketReading r = readPacket(bytes, "ROUTE66", senders, check);
    ASSERT_EQ(r.refusal, PacketRefusal::none) << refusalText(r);
    EXPECT_EQ(r.packet.from, 2);
    EXPECT_EQ(r.packet.number, 20270103120000ULL);
    EXPECT_EQ(r.packet.states, p.states);
    // A packet written without a board list reads back with none, not with an empty set.
    EXPECT_FALSE(r.packet.boards);

    // Board 1 passes on a state signed by board 3, so sender and state owner differ here. Board 7
    // stands in the roster with a zero and an empty name, which must survive the trip too.
    Packet hub{"ROUTE66", 1, 5, 0, std::set<int>{1, 2, 3, 7}, {{3, publicKeyOf(3), 9, "Board 3"}, {7, publicKeyOf(7), 0, ""}},
               {stateOf(3, 9)}};
    const PacketReading fromHub = readPacket(packetBytes(hub, boardKey(1)), "ROUTE66", senders, check);
    ASSERT_EQ(fromHub.refusal, PacketRefusal::none) << refusalText(fromHub);
    EXPECT_EQ(fromHub.packet.boards, hub.boards);
    EXPECT_EQ(fromHub.packet.roster, hub.roster);
    EXPECT_EQ(fromHub.packet.states, hub.states);
}

TEST(Packet, AFullTopTenFitsInTwoKilobytes) {
    BoardState s{2, 20261221094012ULL, "Twenty Characters BB", {}};
    // Ten entries is the most a state may hold, and the names here are 20 characters long.
    for (int k = 0; k < 10; ++k) s.entries.push_back({"DRIVER NAME OF TWENT", "12-20-26", "99999.99"});
    s.signature = boardKey(2).sign(stateContent("ROUTE66", s));
    EXPECT_LT(packetBytes(packetOf({s}), boardKey(2)).size(), 2048u);
}

TEST(Packet, AStateIsSignedOverItsLeagueAndEveryLineButItsSignature) {
    const BoardState s = stateOf(2, 7);
    EXPECT_TRUE(check.matches(stateContent("ROUTE66", s), s.signature, publicKeyOf(2)));
    EXPECT_FALSE(check.matches(stateContent("ROUTE67", s), s.signature, publicKeyOf(2)));
    for (const auto& change : std::vector<std::function<void(BoardState&)>>{
             [](BoardState& t) { t.number = 8; }, [](BoardState& t) { t.board = 3; },
             [](BoardState& t) { t.boardName = "Board 9"; }, [](BoardState& t) { t.entries[1].profit = "901.50"; },
             [](BoardState& t) { t.entries.pop_back(); }}) {
        // Each change starts from a fresh copy with the old signature, so a field missing from
        // stateContent would fail its own case.
        BoardState t = s;
        change(t);
        EXPECT_FALSE(check.matches(stateContent("ROUTE66", t), t.signature, publicKeyOf(2)));
    }
    EXPECT_FALSE(check.matches(stateContent("ROUTE66", s), s.signature, publicKeyOf(3)));
}

// Replaces the first match only. A missing text fails the expectation and returns the string
// unchanged, so a case cannot quietly test an unspoiled packet.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// Re-signs a packet whose content was changed, as its sender could.
std::string resigned(const std::string& content, int by = 2) {
    // The signature is made over the digest, not the text itself. The content must end in a line
    // feed, or the signature would not start its own line.
    return content + "signature " + signatureText(boardKey(by).sign(contentDigest(content))) + "\n";
}

// Searches from the end, so that only the packet's own signature is cut and the states keep
// theirs.
std::string content(const std::string& bytes) { return bytes.substr(0, bytes.rfind("signature ")); }

// The words need only occur somewhere in the refusal text. The name becomes part of the test's
// name, so it must be unique and without spaces.
struct RefusalCase {
    const char* name;
    std::string bytes;
    PacketRefusal refusal;
    const char* words;
};

std::vector<RefusalCase> refusalCases() {
    const std::string good = packetBytes(packetOf({stateOf(2, 7)}), boardKey(2));
    // The lines before the board list and the states, each ended by a line feed, ready for more
    // lines and then resigned.
    const std::string head = "TARMACADE LEAGUE 2\nleague ROUTE66\nfrom 2\nnumber 5\nknows 0\n";
    // Several cases differ only in how far the reader gets. A changed profit of 9500.00 without a
    // new signature is a bad signature, while 1e9 signed again is an entry out of shape. Cutting
    // five bytes leaves no signature at the end; with a line feed put back, the short signature is
    // itself the fault.
    return {
        {"TooLarge", good + std::string(packetByteLimit, ' '), PacketRefusal::tooLarge, "larger than 256 kB"},
        {"AnOlderDoor", "TARMACADE LEAGUE 1\nleague ROUTE66\nfrom 2\nstate 2 7\nname B\nend\nsignature 00\n",
         PacketRefusal::olderDoor, "an older door: update"},
        {"AnotherLeague", packetBytes(Packet{"ROUTE1", 2, 5, 0, std::nullopt, {}, {stateOf(2, 7)}}, boardKey(2)),
         PacketRefusal::anotherLeague, "another league: league ROUTE1"},
        {"UnknownVersion", replaced(good, "LEAGUE 2\n", "LEAGUE 3\n"), PacketRefusal::unknownVersion, "format version 3"},
        {"FromAStranger", packetBytes(packetOf({stateOf(5, 7)}, 5), boardKey(5)), PacketRefusal::unknownSender,
         "from a board this board takes no packets from"},
        {"SignedWithAnotherBoardsKey", packetBytes(packetOf({stateOf(2, 7)}), boardKey(3)), PacketRefusal::badSignature,
         "bad signature"},
        {"ClaimsToBeAnotherBoard", resigned(replaced(content(good), "from 2", "from 1")), PacketRefusal::badSignature,
         "bad signature"},
        {"ChangedOnTheWay", replaced(good, "1500.00", "9500.00"), PacketRefusal::badSignature, "bad signature"},
        {"CutShort", good.substr(0, good.size() / 2), PacketRefusal::malformed, "no signature at its end"},
        {"CutInTheSignature", good.substr(0, good.size() - 5), PacketRefusal::malformed, "no signature at its end"},
        {"ASignatureCutShort", good.substr(0, good.size() - 5) + "\n", PacketRefusal::malformed, "a signature out of shape"},
        {"Empty", "", PacketRefusal::malformed, "not a league packet"},
        {"NotOurs", "PK\x03\x04 an archive", PacketRefusal::malformed, "not a league packet"},
        {"NoState", resigned(head), PacketRefusal::malformed, "no board state"},
        {"AnUnsignedState", resigned(head + "state 2 7\nname B\nend\n"), PacketRefusal::malformed,
         "a state without its signature"},
        {"ARosterLineOfNoBoardOfTheLeague",
         resigned(head + "boards 1-2\nboard 3 0 " + keyText(publicKeyOf(3)) + "\n", 2), PacketRefusal::malformed,
         "a roster line out of shape"},
        {"BoardsOutOfOrder", resigned(head + "boards 3,1\n"), PacketRefusal::malformed, "the league's boards out of shape"},
        {"ElevenEntries", [&] {
             // Growing two entries to eleven leaves the state's signature stale, yet the expected
             // reason is the count. The packet signature is good, as packetBytes signs what it is
             // given.
             BoardState s = stateOf(2, 7);
             s.entries.resize(11, {"X", "12-20-26", "100.00"});
             return packetBytes(packetOf({s}), boardKey(2));
         }(), PacketRefusal::malformed, "more than ten entries"},
        {"BadProfit", resigned(replaced(content(good), "1500.00", "1e9")), PacketRefusal::malformed, "an entry out of shape"},
        {"BoardTwice", packetBytes(packetOf({stateOf(2, 7), stateOf(2, 8)}), boardKey(2)), PacketRefusal::malformed, "board 2 twice"},
        {"EscapeInName", resigned(replaced(content(good), "ACE", "\x1b[2JACE")), PacketRefusal::controlText, "control characters"},
        {"CarriageReturnInBoardName", resigned(replaced(content(good), "Board 2", "Board\r2")), PacketRefusal::controlText, "control characters"},
    };
}

class PacketRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(PacketRefusals, AreRefusedWithTheirReason) {
    const RefusalCase& c = GetParam();
    const PacketReading r = readPacket(c.bytes, "ROUTE66", senders, check);
    EXPECT_EQ(r.refusal, c.refusal) << refusalText(r);
    EXPECT_NE(refusalText(r).find(c.words), std::string::npos) << refusalText(r);
    // No state is handed over on a refusal, even when a good one came before the fault, as in
    // BoardTwice.
    EXPECT_TRUE(r.packet.states.empty());
}

INSTANTIATE_TEST_SUITE_P(Packets, PacketRefusals, testing::ValuesIn(refusalCases()),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace tarm::test
