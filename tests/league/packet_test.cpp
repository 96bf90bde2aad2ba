/*
 * Checks that a league packet survives writing and reading, and that each kind of damaged or
 * foreign packet is refused with its own reason. Packets are built from sample board states,
 * written by packetBytes with a signer and read by readPacket for the league ROUTE66. The refusal
 * cases start from a good packet and alter its text. An altered packet that is signed again gets
 * past the signature check, so its refusal must come from the content.
 */
#include <gtest/gtest.h>

#include <string>

#include "league/packet.h"

namespace tarm::test {
namespace {

const HmacSigner leagueSigner("the-league-secret-of-route-66");

// The name goes into the first entry only. The refusal cases search the written packet for "ACE",
// "1500.00" and "Board 2", so changing these values breaks their replacements.
BoardState stateOf(int board, uint64_t number, const std::string& name = "ACE") {
    return BoardState{board, number, "Board " + std::to_string(board), {{name, "12-20-26", "1500.00"}, {"BOB", "12-19-26", "900.50"}}};
}

Packet packetOf(std::vector<BoardState> states, int from = 2) { return Packet{"ROUTE66", from, std::move(states)}; }

TEST(Packet, ReadsBackWhatWasWritten) {
    const Packet p = packetOf({stateOf(2, 7), stateOf(5, 20261221094012ULL)});
    const std::string bytes = packetBytes(p, leagueSigner);
    const PacketReading r = readPacket(bytes, "ROUTE66", leagueSigner);
    ASSERT_EQ(r.refusal, PacketRefusal::none) << refusalText(r);
    EXPECT_EQ(r.packet.from, 2);
    EXPECT_EQ(r.packet.states, p.states);
    EXPECT_LT(bytes.size(), 2048u);
}

TEST(Packet, TheSignatureIsHmacSha256OfEverythingBeforeIt) {
    // RFC 4231 test case 2: key "Jefe", data "what do ya want for nothing?".
    const HmacSigner jefe("Jefe");
    const PacketSignature s = jefe.sign("what do ya want for nothing?");
    std::string hex;
    for (uint8_t b : s) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
    EXPECT_EQ(hex, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    const std::string bytes = packetBytes(packetOf({stateOf(2, 1)}), leagueSigner);
    // The signature line comes last, so the search runs from the end. Its label is 10 characters
    // long and each byte takes two hex digits: byte 3 is read from at + 16.
    const auto at = bytes.rfind("signature ");
    PacketSignature own{};
    for (std::size_t i = 0; i < own.size(); ++i)
        own[i] = static_cast<uint8_t>(std::stoi(bytes.substr(at + 10 + 2 * i, 2), nullptr, 16));
    EXPECT_TRUE(leagueSigner.matches(bytes.substr(0, at), own));
}

// Changes the first occurrence only. Text that is not found is reported as a failure, since the
// unchanged packet would otherwise be tested as if it were damaged.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// Re-signs a packet whose content was changed, as a league member with the secret could.
std::string resigned(const std::string& content) {
    const PacketSignature s = leagueSigner.sign(content);
    std::string hex;
    for (uint8_t b : s) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
    return content + "signature " + hex + "\n";
}

// Drops the signature line but keeps the newline before it, so that resigned can append a fresh
// one in the same place.
std::string content(const std::string& bytes) { return bytes.substr(0, bytes.rfind("signature ")); }

struct RefusalCase {
    const char* name;
    std::string bytes;
    PacketRefusal refusal;
    const char* words;
};

std::vector<RefusalCase> refusalCases() {
    // The cases also fix the order of the checks: UnknownVersion is changed without being signed
    // again, yet the version is to be reported and not the bad signature.
    const std::string good = packetBytes(packetOf({stateOf(2, 7)}), leagueSigner);
    const HmacSigner forger("a-guessed-secret-that-is-wrong");
    return {
        {"TooLarge", good + std::string(packetByteLimit, ' '), PacketRefusal::tooLarge, "larger than 64 kB"},
        {"AnotherLeague", packetBytes(Packet{"ROUTE1", 2, {stateOf(2, 7)}}, leagueSigner), PacketRefusal::anotherLeague, "another league: league ROUTE1"},
        {"UnknownVersion", replaced(good, "LEAGUE 1\n", "LEAGUE 2\n"), PacketRefusal::unknownVersion, "format version 2"},
        {"Forged", packetBytes(packetOf({stateOf(2, 7)}), forger), PacketRefusal::badSignature, "bad signature"},
        {"ChangedOnTheWay", replaced(good, "1500.00", "9500.00"), PacketRefusal::badSignature, "bad signature"},
        {"CutShort", good.substr(0, good.size() / 2), PacketRefusal::malformed, "no signature at its end"},
        {"CutInTheSignature", good.substr(0, good.size() - 5), PacketRefusal::malformed, "no signature at its end"},
        {"Empty", "", PacketRefusal::malformed, "not a league packet"},
        {"NotOurs", "PK\x03\x04 an archive", PacketRefusal::malformed, "not a league packet"},
        {"NoState", resigned("TARMACADE LEAGUE 1\nleague ROUTE66\nfrom 2\n"), PacketRefusal::malformed, "no board state"},
        {"ElevenEntries", [&] {
             BoardState s = stateOf(2, 7);
             // The state starts with two entries, so this adds nine copies and ends one above the
             // ten allowed.
             s.entries.resize(11, {"X", "12-20-26", "100.00"});
             return resigned(content(packetBytes(packetOf({s}), leagueSigner)).replace(0, 0, ""));
         }(), PacketRefusal::malformed, "more than ten entries"},
        {"BadProfit", resigned(replaced(content(good), "1500.00", "1e9")), PacketRefusal::malformed, "an entry out of shape"},
        {"BoardTwice", packetBytes(packetOf({stateOf(2, 7), stateOf(2, 8)}), leagueSigner), PacketRefusal::malformed, "board 2 twice"},
        {"EscapeInName", resigned(replaced(content(good), "ACE", "\x1b[2JACE")), PacketRefusal::controlText, "control characters"},
        {"CarriageReturnInBoardName", resigned(replaced(content(good), "Board 2", "Board\r2")), PacketRefusal::controlText, "control characters"},
    };
}

class PacketRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(PacketRefusals, AreRefusedWithTheirReason) {
    const RefusalCase& c = GetParam();
    const PacketReading r = readPacket(c.bytes, "ROUTE66", leagueSigner);
    EXPECT_EQ(r.refusal, c.refusal) << refusalText(r);
    EXPECT_NE(refusalText(r).find(c.words), std::string::npos) << refusalText(r);
    // A refused packet must hand over no states, even when the fault lies after some that could be
    // read.
    EXPECT_TRUE(r.packet.states.empty());
    // The refusal text may be shown to people, so it must not contain the start of the signing
    // secret.
    EXPECT_EQ(refusalText(r).find("the-league-secret"), std::string::npos);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Packets, PacketRefusals, testing::ValuesIn(refusalCases()),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace tarm::test
