/*
 * Feeds parseLeagueConfig lists of lines and checks either the settings it returns or the exact
 * problem text. The tests start from a member's or a hub's good lines and spoil, drop or add some,
 * so a problem can be put down to that one change. A table of faults drives one parameterised
 * test, while separate tests cover the hub's pairing of keys with sends, a league of 9999 boards
 * and the built-in example.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/files.h"
#include "league/league_config.h"
#include "support/league_keys.h"

namespace tarm::test {
namespace {

// The board named and the owner of the key are separate, so a line can give a board a wrong key:
// keyLine(1, 4) names board 1 with key 4.
std::string keyLine(int board, int keyOf) { return "key " + std::to_string(board) + " = " + keyText(publicKeyOf(keyOf)); }

std::vector<std::string> memberLines() {
    return {"# a member", "league = ROUTE66", "board = 2", "name = Night Owl BBS", "hub = 1",
            keyLine(1, 1), "inbound = /srv/ftn/in", "send 1 = /srv/ftn/boxes/hub"};
}

TEST(LeagueConfig, ReadsAMemberAndAHub) {
    const LeagueConfigReading member = parseLeagueConfig(memberLines());
    ASSERT_EQ(member.problem, "");
    EXPECT_EQ(member.config.league, "ROUTE66");
    EXPECT_EQ(member.config.board, 2);
    EXPECT_EQ(member.config.name, "Night Owl BBS");
    EXPECT_EQ(member.config.hub, 1);
    EXPECT_EQ(member.config.keys, (std::map<int, PublicKey>{{1, publicKeyOf(1)}}));
    EXPECT_EQ(member.config.inbound, "/srv/ftn/in");
    // Stops the test here if the list is empty, since the next checks index its first element.
    ASSERT_EQ(member.config.sends.size(), 1u);
    EXPECT_EQ(member.config.sends[0].board, 1);
    EXPECT_EQ(member.config.sends[0].path, "/srv/ftn/boxes/hub");
    EXPECT_FALSE(member.config.isHub());

    // The hub's lines vary the spelling on purpose: keys in capitals, leading blanks, no blanks
    // around the equals sign, several blanks before a board number, and key lines out of board
    // order. A '#' inside a value belongs to the value, while one that starts a line makes it a
    // comment.
    const LeagueConfigReading hub = parseLeagueConfig({"LEAGUE = ROUTE66", "  board=1", "name = Hub # of it all",
                                                       "hub = 1", "inbound = in", "send 2 = b2", "SEND   3 = b3",
                                                       "KEY 3 = " + keyText(publicKeyOf(3)), keyLine(2, 2)});
    ASSERT_EQ(hub.problem, "");
    EXPECT_EQ(hub.config.name, "Hub # of it all");
    EXPECT_TRUE(hub.config.isHub());
    EXPECT_EQ(hub.config.keys, (std::map<int, PublicKey>{{2, publicKeyOf(2)}, {3, publicKeyOf(3)}}));
}

TEST(LeagueConfig, ANameTypedInUtf8IsKeptInCodePage437) {
    std::vector<std::string> lines = memberLines();
    // Index 3 is the name line. The two UTF-8 bytes C3 BC become the single byte 81, and the three
    // bytes E2 95 91 become BA.
    lines[3] = "name = Z\xc3\xbcrich \xe2\x95\x91 BBS";
    const LeagueConfigReading r = parseLeagueConfig(lines);
    ASSERT_EQ(r.problem, "");
    EXPECT_EQ(r.config.name, "Z\x81rich \xba BBS");
}

// One way to spoil memberLines() and the whole problem text it must give. The name ends up in the
// test's name, so it must be unique and made of letters, digits or underscores.
struct ConfigFault {
    const char* name;
    int line;  // 1-based line of memberLines() replaced, 0 to add `text` at the end, -n to drop line n
    std::string text;
    std::string problem;
};

// Must stand before the table, which uses it: objects at this level are initialised in the order
// they are defined.
const std::string keyOf3 = keyText(publicKeyOf(3));
const ConfigFault faults[] = {
    {"NoEquals", 3, "board 2", "LEAGUE.CFG line 3: not 'key = value'"},
    {"UnknownKey", 0, "colour = red", "LEAGUE.CFG line 9: unknown key (the keys are league, board, name, hub, inbound, send N and key N)"},
    {"ASecretLine", 6, "secret = the-old-shared-secret", "LEAGUE.CFG line 6: the league now uses a key pair for each board, not a shared secret: make this board's with tarmade --league-key, give its public key to the hub's coordinator, and put the hub's in place of this line as 'key N = ...' (N: the hub's board number)"},
    {"KeyWithoutBoard", 6, "key = " + keyOf3, "LEAGUE.CFG line 6: 'key N' needs a board number N from 1 to 9999"},
    {"KeyCutShort", 6, "key 1 = " + keyOf3.substr(1), "LEAGUE.CFG line 6: 'key 1' is not a public key as tarmade --league-key prints it"},
    {"KeyInHex", 6, "key 1 = 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", "LEAGUE.CFG line 6: 'key 1' is not a public key as tarmade --league-key prints it"},
    {"KeyTwice", 0, keyLine(1, 4), "LEAGUE.CFG line 9: 'key 1' again (first on line 6)"},
    {"AMemberNamesAnotherKey", 0, keyLine(3, 3), "LEAGUE.CFG line 9: a member names its hub's key only (key 1 = ...)"},
    {"OwnKeyInTheFile", 0, keyLine(2, 2), "LEAGUE.CFG line 9: this board's own key is its LEAGUE.KEY: LEAGUE.CFG names the keys of the others"},
    {"OneKeyForTwoBoards", 0, keyLine(3, 1), "LEAGUE.CFG line 9: the key of board 3 is board 1's too (line 6)"},
    {"NoKey", -6, "", "LEAGUE.CFG: no 'key 1 = ...' line (the hub's public key, from the league's coordinator)"},
    {"Repeated", 0, "board = 3", "LEAGUE.CFG line 9: 'board' again (first on line 3)"},
    {"RepeatedSend", 0, "send 1 = /elsewhere", "LEAGUE.CFG line 9: 'send 1' again (first on line 8)"},
    {"LeagueWithBlank", 2, "league = ROUTE 66", "LEAGUE.CFG line 2: the league's name is 1 to 16 letters and digits"},
    {"LeagueTooLong", 2, "league = ABCDEFGHIJKLMNOPQ", "LEAGUE.CFG line 2: the league's name is 1 to 16 letters and digits"},
    {"BoardZero", 3, "board = 0", "LEAGUE.CFG line 3: 'board' is a board number from 1 to 9999"},
    {"BoardTooHigh", 3, "board = 10000", "LEAGUE.CFG line 3: 'board' is a board number from 1 to 9999"},
    {"HubNotANumber", 5, "hub = one", "LEAGUE.CFG line 5: 'hub' is a board number from 1 to 9999"},
    {"NameTooLong", 4, "name = A Name Of Twenty-One C", "LEAGUE.CFG line 4: the board's name is at most 20 characters, none of them a control character"},
    {"NameWithEscape", 4, "name = Evil\x1b[2J", "LEAGUE.CFG line 4: the board's name is at most 20 characters, none of them a control character"},
    {"EmptyValue", 7, "inbound =", "LEAGUE.CFG line 7: 'inbound' has no value"},
    {"SendWithoutBoard", 8, "send = /x", "LEAGUE.CFG line 8: 'send N' needs a board number N from 1 to 9999"},
    {"MemberSendsToAnother", 8, "send 3 = /x", "LEAGUE.CFG line 8: a member sends to its hub only (send 1 = PATH)"},
    {"MemberSendsToTwo", 0, "send 3 = /x", "LEAGUE.CFG line 8: a member sends to its hub only (send 1 = PATH)"},
    {"SendsToItself", 0, "send 2 = /x", "LEAGUE.CFG line 9: this board does not send to itself"},
    {"NoLeague", -2, "", "LEAGUE.CFG: no 'league = ...' line"},
    {"NoSend", -8, "", "LEAGUE.CFG: no 'send N = PATH' line (the folder your mailer sends from to board N)"},
};

class LeagueConfigFaults : public testing::TestWithParam<ConfigFault> {};

TEST_P(LeagueConfigFaults, NameTheLine) {
    const ConfigFault& f = GetParam();
    std::vector<std::string> lines = memberLines();
    if (f.line > 0) lines[static_cast<std::size_t>(f.line - 1)] = f.text;
    if (f.line == 0) lines.push_back(f.text);
    // For -6 this erases index 5, the key line; the lines after it move up by one.
    if (f.line < 0) lines.erase(lines.begin() + (-f.line - 1));
    const LeagueConfigReading r = parseLeagueConfig(lines);
    EXPECT_EQ(r.problem, f.problem);
}

// The last argument names each test after its row, so a failure shows NoEquals or KeyTwice instead
// of an index.
INSTANTIATE_TEST_SUITE_P(Faults, LeagueConfigFaults, testing::ValuesIn(faults),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(LeagueConfig, NoProblemEverShowsWhatWasTypedBeforeItsEquals) {
    // A value pasted without its key reads as a key: it must not reach a log.
    for (const char* line : {"my-pasted-password = 1", "my-pasted-password =", "send my-pasted-password = x",
                             "key my-pasted-password = x"}) {
        std::vector<std::string> lines = memberLines();
        lines.push_back(line);
        const LeagueConfigReading r = parseLeagueConfig(lines);
        // An empty problem would pass the search below without showing anything, so it has to be
        // ruled out first.
        ASSERT_NE(r.problem, "") << line;
        EXPECT_EQ(r.problem.find("pasted"), std::string::npos) << r.problem;
    }
}

TEST(LeagueConfig, AHubNamesAKeyForEachMemberItSendsTo) {
    const std::vector<std::string> head = {"league = ROUTE66", "board = 1", "name = Hub", "hub = 1", "inbound = in"};
    const auto problem = [&](std::vector<std::string> more) {
        std::vector<std::string> lines = head;
        lines.insert(lines.end(), more.begin(), more.end());
        return parseLeagueConfig(lines).problem;
    };
    EXPECT_EQ(problem({"send 2 = b2", keyLine(2, 2), "send 3 = b3"}),
              "LEAGUE.CFG: no 'key 3 = ...' line (the public key board 3's sysop gave you)");
    // The pairing holds both ways: a send without a key is a problem, and so is a key without a
    // send.
    EXPECT_EQ(problem({"send 2 = b2", keyLine(2, 2), keyLine(3, 3)}),
              "LEAGUE.CFG line 8: a key of board 3, which has no 'send 3 = PATH' line");
    EXPECT_EQ(problem({"send 2 = b2", keyLine(2, 2)}), "");
}

TEST(LeagueConfig, AFullLeagueOfBoardsReads) {
    std::vector<std::string> lines = {"league = ROUTE66", "board = 1", "name = Hub", "hub = 1", "inbound = in"};
    for (int b = 2; b <= 9999; ++b) {
        PublicKey k{};
        // Two bytes of the board number make each key different, as one key for two boards is
        // refused. Board 300 gets 44 and 1.
        k[0] = static_cast<uint8_t>(b & 255);
        k[1] = static_cast<uint8_t>(b >> 8);
        lines.push_back("send " + std::to_string(b) + " = /srv/ftn/boxes/board" + std::to_string(b));
        lines.push_back("key " + std::to_string(b) + " = " + keyText(k));
    }
    const LeagueConfigReading r = parseLeagueConfig(lines);
    EXPECT_EQ(r.problem, "");
    // Boards 2 to 9999 make 9998 keys; the hub's own key is not in the file.
    EXPECT_EQ(r.config.keys.size(), 9998u);
}

TEST(LeagueConfig, TheExampleReadsAsAMember) {
    // The example is one text, so it is split into lines before parsing. A change to the reader's
    // keys that the example does not follow fails here.
    const TextLines lines = textLines(exampleLeagueConfig(), TextLimits{100, 1024, 1 << 20});
    const LeagueConfigReading r = parseLeagueConfig(lines.lines);
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.config.board, 2);
    EXPECT_EQ(r.config.hub, 1);
}

}  // namespace
}  // namespace tarm::test
