/*
 * Checks how parseLeagueConfig turns the lines of LEAGUE.CFG into settings or into one problem
 * text. Most tests start from the same valid member file, change a line or add one, and compare
 * the result. Problem texts are compared whole, line number included, so rewording a message or
 * reordering the base file breaks the fault table. A reading counts as good when its problem is
 * empty, which is why that is asserted before the settings are looked at.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/files.h"
#include "league/league_config.h"

namespace tarm::test {
namespace {

std::vector<std::string> memberLines() {
    return {"# a member", "league = ROUTE66", "board = 2", "name = Night Owl BBS", "hub = 1",
            "secret = sixteen-chars-at-least", "inbound = /srv/ftn/in", "send 1 = /srv/ftn/boxes/hub"};
}

TEST(LeagueConfig, ReadsAMemberAndAHub) {
    const LeagueConfigReading member = parseLeagueConfig(memberLines());
    ASSERT_EQ(member.problem, "");
    EXPECT_EQ(member.config.league, "ROUTE66");
    EXPECT_EQ(member.config.board, 2);
    EXPECT_EQ(member.config.name, "Night Owl BBS");
    EXPECT_EQ(member.config.hub, 1);
    EXPECT_EQ(member.config.secret, "sixteen-chars-at-least");
    EXPECT_EQ(member.config.inbound, "/srv/ftn/in");
    // Stops the test here if the list is empty, before its first element is read.
    ASSERT_EQ(member.config.sends.size(), 1u);
    EXPECT_EQ(member.config.sends[0].board, 1);
    EXPECT_EQ(member.config.sends[0].path, "/srv/ftn/boxes/hub");
    EXPECT_FALSE(member.config.links().isHub());

    // Covers the loose spelling the reader accepts: keys in capitals, blanks before the key, and
    // none or several around the parts. A # starts a comment at the head of a line but belongs to
    // the value further on, and only the first = divides key from value.
    const LeagueConfigReading hub = parseLeagueConfig({"LEAGUE = ROUTE66", "  board=1", "name = Hub # of it all",
                                                       "hub = 1", "secret = a secret with # and = in it",
                                                       "inbound = in", "send 2 = b2", "SEND   3 = b3"});
    ASSERT_EQ(hub.problem, "");
    EXPECT_EQ(hub.config.name, "Hub # of it all");
    EXPECT_EQ(hub.config.secret, "a secret with # and = in it");
    EXPECT_TRUE(hub.config.links().isHub());
    EXPECT_EQ(hub.config.links().sendTo, (std::vector<int>{2, 3}));
}

TEST(LeagueConfig, ANameTypedInUtf8IsKeptInCodePage437) {
    std::vector<std::string> lines = memberLines();
    // The two UTF-8 bytes C3 BC become the single byte 81, and the three bytes E2 95 91 become BA.
    // The hex escapes end correctly because the characters after them are not hex digits.
    lines[3] = "name = Z\xc3\xbcrich \xe2\x95\x91 BBS";
    const LeagueConfigReading r = parseLeagueConfig(lines);
    ASSERT_EQ(r.problem, "");
    EXPECT_EQ(r.config.name, "Z\x81rich \xba BBS");
}

// One edit to the member file and the exact problem it must give. The sign of the line number
// selects the kind of edit.
struct ConfigFault {
    const char* name;
    int line;  // 1-based line of memberLines() replaced, 0 to add `text` at the end, -n to drop line n
    const char* text;
    const char* problem;
};

const ConfigFault faults[] = {
    {"NoEquals", 3, "board 2", "LEAGUE.CFG line 3: not 'key = value'"},
    {"UnknownKey", 0, "colour = red", "LEAGUE.CFG line 9: unknown key 'colour'"},
    {"Repeated", 0, "board = 3", "LEAGUE.CFG line 9: 'board' again (first on line 3)"},
    {"RepeatedSend", 0, "send 1 = /elsewhere", "LEAGUE.CFG line 9: 'send 1' again (first on line 8)"},
    {"LeagueWithBlank", 2, "league = ROUTE 66", "LEAGUE.CFG line 2: the league's name is 1 to 16 letters and digits"},
    {"LeagueTooLong", 2, "league = ABCDEFGHIJKLMNOPQ", "LEAGUE.CFG line 2: the league's name is 1 to 16 letters and digits"},
    {"BoardZero", 3, "board = 0", "LEAGUE.CFG line 3: 'board' is a board number from 1 to 9999"},
    {"BoardTooHigh", 3, "board = 10000", "LEAGUE.CFG line 3: 'board' is a board number from 1 to 9999"},
    {"HubNotANumber", 5, "hub = one", "LEAGUE.CFG line 5: 'hub' is a board number from 1 to 9999"},
    {"NameTooLong", 4, "name = A Name Of Twenty-One C", "LEAGUE.CFG line 4: the board's name is at most 20 characters, none of them a control character"},
    {"NameWithEscape", 4, "name = Evil\x1b[2J", "LEAGUE.CFG line 4: the board's name is at most 20 characters, none of them a control character"},
    {"ShortSecret", 6, "secret = fifteen-chars!", "LEAGUE.CFG line 6: the secret must be at least 16 characters"},
    {"EmptyValue", 7, "inbound =", "LEAGUE.CFG line 7: 'inbound' has no value"},
    {"SendWithoutBoard", 8, "send = /x", "LEAGUE.CFG line 8: 'send N' needs a board number N from 1 to 9999"},
    {"MemberSendsToAnother", 8, "send 3 = /x", "LEAGUE.CFG line 8: a member sends to its hub only (send 1 = PATH)"},
    {"MemberSendsToTwo", 0, "send 3 = /x", "LEAGUE.CFG line 8: a member sends to its hub only (send 1 = PATH)"},
    {"SendsToItself", 0, "send 2 = /x", "LEAGUE.CFG line 9: this board does not send to itself"},
    {"NoSecret", -6, "", "LEAGUE.CFG: no 'secret = ...' line"},
    {"NoLeague", -2, "", "LEAGUE.CFG: no 'league = ...' line"},
    {"NoSend", -8, "", "LEAGUE.CFG: no 'send N = PATH' line (the folder your mailer sends from to board N)"},
};

class LeagueConfigFaults : public testing::TestWithParam<ConfigFault> {};

TEST_P(LeagueConfigFaults, NameTheLine) {
    const ConfigFault& f = GetParam();
    std::vector<std::string> lines = memberLines();
    if (f.line > 0) lines[static_cast<std::size_t>(f.line - 1)] = f.text;
    if (f.line == 0) lines.push_back(f.text);
    if (f.line < 0) lines.erase(lines.begin() + (-f.line - 1));
    const LeagueConfigReading r = parseLeagueConfig(lines);
    EXPECT_EQ(r.problem, f.problem);
}

// The names become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Faults, LeagueConfigFaults, testing::ValuesIn(faults),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(LeagueConfig, NoProblemEverShowsTheSecret) {
    const std::string secret = "do-not-show-me-anywhere";
    // Each added line causes a problem after a valid secret has been read: a second secret long
    // enough, a second one too short, and an unknown key.
    for (const char* later : {"secret = again-and-long-enough", "secret = short", "bogus key = 1"}) {
        std::vector<std::string> lines = memberLines();
        lines[5] = "secret = " + secret;
        lines.push_back(later);
        const LeagueConfigReading r = parseLeagueConfig(lines);
        ASSERT_NE(r.problem, "") << later;
        EXPECT_EQ(r.problem.find(secret), std::string::npos) << r.problem;
        // The repeated secret must stay out of the message as well, not just the first one.
        EXPECT_EQ(r.problem.find("again-and"), std::string::npos) << r.problem;
    }
}

// The example given to sysops must pass the reader's own rules, so a new required key or a
// stricter check also needs a change to the example.
TEST(LeagueConfig, TheExampleReadsAsAMember) {
    const TextLines lines = textLines(exampleLeagueConfig(), TextLimits{100, 1024, 1 << 20});
    const LeagueConfigReading r = parseLeagueConfig(lines.lines);
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.config.board, 2);
    EXPECT_EQ(r.config.hub, 1);
}

}  // namespace
}  // namespace tarm::test
