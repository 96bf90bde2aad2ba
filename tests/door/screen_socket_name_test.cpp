// The names of the games' screen sockets and the labels the sysop's tools take for them.
#include <gtest/gtest.h>

#include <optional>

#include "door/screen_socket_name.h"
#include "support/case_name.h"

namespace tarm::test {
namespace {

// One game and its two names. The process number shows in them only when the node is 0: node 2
// gives TARMAD2.SOK whatever its process is.
struct NameCase {
    int16_t node;
    int processId;
    const char* socket;
    const char* label;
};

class SocketNames : public testing::TestWithParam<NameCase> {};

// Each game's socket, and back and forth between the socket and its label.
TEST_P(SocketNames, LabelNamesTheGamesOwnSocket) {
    const NameCase& c = GetParam();
    DoorState d;
    d.nodeNumber = c.node;
    // Three separate functions have to agree here: the game makes the name, and the tools turn it
    // into a label and back. Changing the form in one of them breaks the round trip.
    EXPECT_EQ(screenSocketName(d, c.processId), c.socket);
    EXPECT_EQ(nodeLabel(c.socket), c.label);
    EXPECT_EQ(labelSocket(c.label), c.socket);
}

// Node 0 takes the TARMADE- form with the process number, as in TARMADE-4711.SOK for label 0-4711.
// A negative node keeps its minus sign in both names.
INSTANTIATE_TEST_SUITE_P(Table, SocketNames,
                         testing::Values(NameCase{2, 4711, "TARMAD2.SOK", "2"}, NameCase{12, 4711, "TARMAD12.SOK", "12"},
                                         NameCase{99, 1, "TARMAD99.SOK", "99"}, NameCase{-3, 1, "TARMAD-3.SOK", "-3"},
                                         NameCase{0, 4711, "TARMADE-4711.SOK", "0-4711"},
                                         NameCase{0, 1, "TARMADE-1.SOK", "0-1"},
                                         NameCase{0, 4194304, "TARMADE-4194304.SOK", "0-4194304"}),
                         [](const auto& tested) { return caseName(tested.index, tested.param.label); });

// A node's game that found its node's name held by a game still running.
TEST(SocketNames, ANodesSecondGameIsNamedAfterItsProcess) {
    const struct {
        int16_t node;
        const char* socket;
        const char* label;
    } cases[] = {{2, "TARMAD2-4711.SOK", "2-4711"}, {99, "TARMAD99-1.SOK", "99-1"}, {-3, "TARMAD-3-4711.SOK", "-3-4711"}};
    for (const auto& c : cases) {
        DoorState d;
        d.nodeNumber = c.node;
        // Works out to process 1 for node 99 and 4711 for the others, as the table's names expect.
        EXPECT_EQ(clashSocketName(d, 4711 - (c.node == 99 ? 4710 : 0)), c.socket);
        EXPECT_EQ(nodeLabel(c.socket), c.label);
        EXPECT_EQ(labelSocket(c.label), c.socket);
        // A dash and a process number do not make a label nodeless; the node in front of them must
        // be 0. In -3-4711 the first dash is the node's sign.
        EXPECT_FALSE(isNodelessLabel(c.label));
    }
}

// Two games without a node number never share a name.
TEST(SocketNames, GamesWithoutANodeEachHaveTheirOwn) {
    DoorState d;
    EXPECT_NE(screenSocketName(d, 100), screenSocketName(d, 101));
}

class NotOurs : public testing::TestWithParam<const char*> {};

TEST_P(NotOurs, SocketNoGameMakesHasNoLabel) { EXPECT_EQ(nodeLabel(GetParam()), std::nullopt) << GetParam(); }

// Near misses of the real forms: leading zeros, nodes 0 and 100, a process that is missing, zero
// or not all digits, lower case, and text after the ending. Refusing them leaves each game a
// single spelling, so a label and its socket always lead back to each other.
INSTANTIATE_TEST_SUITE_P(Table, NotOurs,
                         testing::Values("TARMADE.SOK", "TARMAD.SOK", "TARMAD02.SOK", "TARMAD100.SOK", "TARMAD0.SOK",
                                         "TARMADX.SOK", "TARMADE-.SOK", "TARMADE-0.SOK", "TARMADE-12a.SOK",
                                         "TARMAD2.SOK.TMP", "tarmad2.sok", "TARMADE.CFG", "TARMAD-0.SOK",
                                         "TARMAD2-.SOK", "TARMAD02-5.SOK", "TARMAD2-012.SOK", "TARMAD0-5.SOK",
                                         "TARMAD100-5.SOK", "TARMAD2-5-6.SOK", "TARMAD2--5.SOK"),
                         [](const auto& tested) { return caseName(tested.index, tested.param); });

class NotALabel : public testing::TestWithParam<const char*> {};

TEST_P(NotALabel, NamesNoSocket) { EXPECT_EQ(labelSocket(GetParam()), std::nullopt) << GetParam(); }

// The same strictness from the label's side. A label becomes part of a file name, so "../x" must
// give none. A bare "0" is refused because it means a whole group of games and not one socket.
INSTANTIATE_TEST_SUITE_P(Table, NotALabel,
                         testing::Values("", "0", "x", "100", "02", "-0", "--1", "0-", "0-0", "0-12x", "0-012",
                                         "2 ", "../x", "0-12345678901"),
                         [](const auto& tested) { return caseName(tested.index, tested.param); });

// A game without a node number, and a node's second game, are tied to their process by
// their socket's name.
TEST(SocketNames, ProcessOfAGameWithoutANode) {
    // 2147483647 is the largest 32-bit int. One more must give no process at all, not a wrapped or
    // shortened number that could belong to some other program.
    struct Case {
        const char* socket;
        std::optional<int> process;
    } cases[] = {{"TARMADE-4711.SOK", 4711}, {"TARMADE-2147483647.SOK", 2147483647},
                 {"TARMADE-2147483648.SOK", std::nullopt}, {"TARMADE-9999999999.SOK", std::nullopt},
                 {"TARMAD2-4711.SOK", 4711}, {"TARMAD-3-12.SOK", 12},
                 {"TARMAD2.SOK", std::nullopt}, {"TARMADE-0.SOK", std::nullopt}, {"TARMADE.CFG", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(socketProcess(c.socket), c.process) << c.socket;
}

// "0" alone stands for the group and "0-4711" for one member of it, so exactly one of the two
// questions is true for each.
TEST(SocketNames, ZeroStandsForEveryGameWithoutANode) {
    EXPECT_TRUE(namesEveryNodelessGame("0"));
    EXPECT_FALSE(namesEveryNodelessGame("0-4711"));
    EXPECT_TRUE(isNodelessLabel("0-4711"));
    EXPECT_FALSE(isNodelessLabel("2"));
    EXPECT_FALSE(isNodelessLabel("0"));
}

}  // namespace
}  // namespace tarm::test
