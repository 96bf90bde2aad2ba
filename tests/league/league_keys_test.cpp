/*
 * Writes keys, signatures, board ranges and roster lines as text and reads them back, expecting
 * the same value. Near misses of each text must be refused, so that a value has one accepted
 * spelling. Numbered test keys make the cases repeatable, and generated ones show that two new
 * keys differ.
 */
#include <gtest/gtest.h>

#include <set>

#include "league/league_keys.h"
#include "league/roster.h"
#include "support/league_keys.h"

namespace tarm::test {
namespace {

TEST(LeagueKeys, AKeyFileReadsBackToTheSameKeyPair) {
    const BoardKey made = BoardKey::generate();
    const std::optional<BoardKey> read = BoardKey::fromFile(made.fileBytes());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->publicKey(), made.publicKey());
    // Ed25519 signatures are deterministic, so equal signatures show that the secret half was read
    // back too, which the public key alone would not.
    EXPECT_EQ(read->sign("a state"), made.sign("a state"));
    EXPECT_NE(BoardKey::generate().publicKey(), made.publicKey());
}

TEST(LeagueKeys, AKeyFileOutOfShapeIsNoKey) {
    const std::string good = keyFileOf(7);
    // In turn: an empty file, one without its final newline, one whose seed lost its last
    // character, one with another version digit (the first 22 characters are the heading) and one
    // with text after the end.
    for (const std::string& bad : std::vector<std::string>{std::string(), good.substr(0, good.size() - 1), good.substr(0, good.size() - 2) + "\n",
                                   "TARMACADE LEAGUE KEY 2" + good.substr(22), good + "more\n"})
        EXPECT_FALSE(BoardKey::fromFile(bad)) << bad;
}

TEST(LeagueKeys, TheKeyFileNeverHoldsThePublicKeyAlone) {
    // What --league-key prints must not be enough to sign: the file holds the seed.
    const BoardKey k = boardKey(3);
    EXPECT_EQ(k.fileBytes().find(keyText(k.publicKey())), std::string::npos);
}

TEST(LeagueKeys, TextsReadBackAndRefuseAnythingElse) {
    const PublicKey key = publicKeyOf(4);
    const std::string text = keyText(key);
    // A key's 32 bytes are 256 bits; 43 characters of 6 bits hold 258, so two bits are left over
    // and must be zero. That is why a final 'B', whose lowest bit is set, is refused below.
    EXPECT_EQ(text.size(), 43u);
    EXPECT_EQ(text.find('='), std::string::npos);
    EXPECT_EQ(readKeyText(text), key);
    for (const std::string& bad : std::vector<std::string>{text.substr(1), text + "A", " " + text.substr(1), text.substr(0, 42) + "=",
                                   text.substr(0, 42) + "B" /* trailing bits set */})
        EXPECT_FALSE(readKeyText(bad)) << bad;
    const Signature s = boardKey(4).sign("x");
    EXPECT_EQ(readSignatureText(signatureText(s)), s);
    EXPECT_FALSE(readSignatureText(text));
}

TEST(LeagueKeys, FingerprintsAreShortAndTellKeysApart) {
    std::set<std::string> seen;
    for (int n = 1; n <= 50; ++n) {
        const std::string f = fingerprint(publicKeyOf(n));
        EXPECT_EQ(f.size(), 8u);
        seen.insert(f);
    }
    // A repeated fingerprint would leave the set smaller than 50.
    EXPECT_EQ(seen.size(), 50u);
}

TEST(Roster, BoardRangesReadBack) {
    struct Case {
        std::set<int> boards;
        std::string text;
    };
    for (const Case& c : {Case{{1}, "1"}, Case{{1, 2, 3}, "1-3"}, Case{{1, 2, 3, 5, 7, 8}, "1-3,5,7-8"},
                          Case{{9999}, "9999"}, Case{{}, ""}}) {
        EXPECT_EQ(boardRanges(c.boards), c.text);
        EXPECT_EQ(readBoardRanges(c.text), c.boards) << c.text;
    }
    // Besides bad numbers and order, these refuse longer spellings of a good set: "2-2" should be
    // "2", and "1-3,4" should be "1-4".
    for (const char* bad : {"0", "3,1", "1-3,3", "1-3,4", "2-2", "5-4", "1,", ",1", "1-10000", "01", "a"})
        EXPECT_FALSE(readBoardRanges(bad)) << bad;
}

TEST(Roster, LinesReadBack) {
    for (const RosterEntry& e : {RosterEntry{3, publicKeyOf(3), 20270103120000ULL, "Night Owl BBS"},
                                 RosterEntry{9999, publicKeyOf(9), 0, ""}}) {
        const auto back = readRosterLine(rosterLine(e));
        ASSERT_TRUE(back) << rosterLine(e);
        EXPECT_EQ(*back, e);
    }
    const std::string key = keyText(publicKeyOf(1));
    // Refused for board 0, a bad key, a control character in the name, a second blank before the
    // name, and a name of 21 characters.
    for (const std::string& bad : std::vector<std::string>{"0 0 " + key, "3 0 x", "3 0 " + key + " Name\x1b[2J", "3 0 " + key + "  Two",
                                   "3 0 " + key + " Twenty-one characters"})
        EXPECT_FALSE(readRosterLine(bad)) << bad;
}

}  // namespace
}  // namespace tarm::test
