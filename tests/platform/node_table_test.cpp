#include <gtest/gtest.h>

#include "platform/posix/attach_client.h"

namespace tarm::posix {
namespace {

// Names are stored in CP437; the sysop's terminal shows them in UTF-8, columns still in line.
TEST(NodeTable, ShowsCp437NamesInUtf8AndKeepsTheColumns) {
    std::vector<NodeStatus> nodes(2);
    nodes[0].fields = {{"Node", "1"}, {"Player", "Jos\x82"}, {"Speed", "9600"}};
    nodes[1].fields = {{"Node", "2"}, {"Player", "Road Hog"}, {"Speed", "38400"}};
    EXPECT_EQ(nodeTable(nodes),
              "Node  Player    Speed\n"
              "1     Jos\xc3\xa9      9600\n"
              "2     Road Hog  38400\n");
}

}  // namespace
}  // namespace tarm::posix
