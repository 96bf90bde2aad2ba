#include <gtest/gtest.h>

#include <algorithm>

#include "scoreboard/board_fixture.h"
#include "scoreboard/recording_nodes.h"

namespace tarm::test {
namespace {

// Nodes that loaded the same board at start-up and record at the same moment all
// keep their lines.
TEST(ConcurrentRecord, NodesRecordingAtOnceLoseNoLine) {
    Harness h;
    h.writeFile("TARMADE.DAT", fileOf({boardLine("OLD TIMER", "01-02-25", " 150.00")}));
    StartGate gate;
    ASSERT_GE(gate.fds[0], 0);
    std::vector<pid_t> nodes;
    for (int n = 1; n <= 6; ++n) nodes.push_back(startRecordingNode({"NODE " + std::to_string(n), static_cast<float>(1000 + 10 * n)}, &gate));
    gate.open();
    for (pid_t pid : nodes) EXPECT_TRUE(nodeSucceeded(pid));

    std::vector<std::string> expected;
    for (int n = 6; n >= 1; --n) expected.push_back(boardLine("NODE " + std::to_string(n), "12-20-26", std::to_string(1000 + 10 * n) + ".00"));
    expected.push_back(boardLine("OLD TIMER", "01-02-25", " 150.00"));
    EXPECT_EQ(linesOf(h.readFile("TARMADE.DAT")), expected);
}

}  // namespace
}  // namespace tarm::test
