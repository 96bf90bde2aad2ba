// The sysop's list of nodes: what it shows of each, within 80 columns, and which sockets
// it trusts: only a game of the user who runs the list, checked on the connection.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/posix/attach_client.h"
#include "platform/posix/screen_socket.h"
#include "sysop/node_table.h"
#include "support/harness.h"

namespace tarm::posix {
namespace {

using tarm::test::TempDir;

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

// Columns on the sysop's terminal: UTF-8 characters, not bytes.
std::size_t columns(const std::string& utf8) {
    std::size_t n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return n;
}

std::vector<std::string> rowsOf(const std::string& table) {
    std::vector<std::string> rows;
    for (std::size_t at = 0, end; (end = table.find('\n', at)) != std::string::npos; at = end + 1)
        rows.push_back(table.substr(at, end - at));
    return rows;
}

// Every field the game publishes, at its widest: the rows stay within 80 columns and
// a cut entry says so; a usual game is shown whole.
TEST(NodeTable, FitsEightyColumns) {
    auto game = [](const std::string& node, const std::string& player, const std::string& speed,
                   const std::string& where, const std::string& sysop) {
        NodeStatus n;
        n.fields = {{"Node", node},   {"Player", player},   {"Speed", speed},       {"Left", "120"},
                    {"Where", where}, {"Charset", "utf-8"}, {"Playing", "999 min"}, {"Sysop", sysop}};
        return n;
    };
    const std::string padded = "Road Hog            ";  // the game pads names to 20
    const std::string table =
        nodeTable({game("2", padded, "115200", "choosing the weight", "attached"),
                   game("0-4194304", "Maximilian Trucker\x82", "115200", "driving on I-85 in North Carolina", "-")});
    for (const std::string& row : rowsOf(table)) EXPECT_LE(columns(row), nodeTableWidth) << row;
    EXPECT_NE(table.find("Road Hog  "), std::string::npos) << table;
    EXPECT_NE(table.find("driving on"), std::string::npos) << table;
    EXPECT_NE(table.find("~"), std::string::npos) << table;

    const std::string usual = nodeTable({game("2", padded, "38400", "choosing the weight", "attached"),
                                         game("12", "Lead Foot", "9600", "driving on Route 66", "-")});
    for (const std::string& row : rowsOf(usual)) EXPECT_LE(columns(row), nodeTableWidth) << row;
    EXPECT_NE(usual.find("choosing the weight"), std::string::npos) << usual;
    EXPECT_EQ(usual.find("~"), std::string::npos) << usual;
}

// A socket planted in the folder by a process of the test's own: whatever connects is
// sent `says`, and what it was sent comes back through a pipe when the plant is let go.
class PlantedSocket {
public:
    PlantedSocket(const std::string& name, const std::string& says, uid_t fileOwner = static_cast<uid_t>(-1)) {
        int ready[2];
        if (::pipe(heard_) != 0 || ::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            struct sockaddr_un addr {};
            addr.sun_family = AF_UNIX;
            std::strncpy(addr.sun_path, name.c_str(), sizeof addr.sun_path - 1);
            int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) _exit(2);
            if (fileOwner != static_cast<uid_t>(-1) && ::chown(name.c_str(), fileOwner, static_cast<gid_t>(-1)) != 0)
                _exit(3);
            (void)!::write(ready[1], "r", 1);
            for (;;) {
                int c = ::accept(fd, nullptr, nullptr);
                if (c < 0) continue;
                struct pollfd p {c, POLLIN, 0};
                char buf[256];
                ssize_t n = ::poll(&p, 1, 200) > 0 ? ::read(c, buf, sizeof buf) : 0;
                if (n > 0) (void)!::write(heard_[1], buf, static_cast<std::size_t>(n));
                (void)!::send(c, says.data(), says.size(), MSG_NOSIGNAL);
                ::close(c);
            }
        }
        ::close(heard_[1]);
        ::close(ready[1]);
        char c;
        (void)!::read(ready[0], &c, 1);
        ::close(ready[0]);
    }
    ~PlantedSocket() { heard(); }
    // What connections sent it, once it is stopped.
    std::string heard() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            char buf[1024];
            for (ssize_t n; (n = ::read(heard_[0], buf, sizeof buf)) > 0;) heard_text_.append(buf, static_cast<std::size_t>(n));
            ::close(heard_[0]);
        }
        return heard_text_;
    }

private:
    pid_t pid_ = -1;
    int heard_[2] = {-1, -1};
    std::string heard_text_;
};

const std::string hostile = "Player\t\x1b[2J\x1b]0;OWNED\x07Road\x1b]52;c;ZWNobyBoaQ==\x07 Hog\x07\n\x1b[H\tx\n";
bool gameName(const std::string& name) { return name.starts_with("TARMAD") && name.ends_with(".SOK"); }

// A game of the user's own is listed, without one control character of what it said.
TEST(LiveNodes, WhatAGameSaysIsListedWithoutControlCharacters) {
    TempDir dir;
    PlantedSocket game("TARMAD2.SOK", hostile);
    const NodeList list = liveNodes(gameName);
    ASSERT_EQ(list.nodes.size(), 1u);
    EXPECT_TRUE(list.skipped.empty());
    const std::string table = nodeTable(list.nodes);
    for (char c : table) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 32) << static_cast<int>(c);
    EXPECT_NE(table.find("[2J]0;OWNEDRoad]52;c;ZWNobyBoaQ== Hog"), std::string::npos) << table;
    EXPECT_EQ(game.heard(), "Q");
}

// Another user's socket (faked by naming another user as the one who asks) is listed
// as skipped and is neither asked nor attached to: not one byte goes to it.
TEST(LiveNodes, AnotherUsersSocketIsSkippedAndSentNothing) {
    TempDir dir;
    PlantedSocket planted("TARMAD3.SOK", hostile);
    const uid_t someoneElse = ::geteuid() + 1;
    const NodeList list = liveNodes(gameName, someoneElse);
    EXPECT_TRUE(list.nodes.empty());
    ASSERT_EQ(list.skipped.size(), 1u);
    EXPECT_EQ(list.skipped[0].socketName, "TARMAD3.SOK");
    EXPECT_NE(skippedText(list.skipped).find("skipped TARMAD3.SOK: its game runs as"), std::string::npos)
        << skippedText(list.skipped);
    int keys[2];
    ASSERT_EQ(::pipe(keys), 0);
    ASSERT_EQ(::write(keys[1], "secret\r", 7), 7);
    ::close(keys[1]);
    int shown[2];
    ASSERT_EQ(::pipe(shown), 0);
    EXPECT_EQ(attachToScreen("TARMAD3.SOK", keys[0], shown[1], someoneElse), 1);
    ::close(shown[1]);
    char buf[64];
    EXPECT_EQ(::read(shown[0], buf, sizeof buf), 0);
    ::close(shown[0]);
    ::close(keys[0]);
    EXPECT_EQ(planted.heard(), "");
}

// A socket file that is the user's own but whose listener is not: the connection's own
// credentials decide, so a name swapped under the list is still caught.
TEST(LiveNodes, TheConnectionsCredentialsDecideNotTheFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a socket file away";
    TempDir dir;
    const uid_t user = 4321;
    PlantedSocket planted("TARMAD4.SOK", hostile, user);
    const NodeList list = liveNodes(gameName, user);
    EXPECT_TRUE(list.nodes.empty());
    ASSERT_EQ(list.skipped.size(), 1u);
    EXPECT_NE(list.skipped[0].why.find("uid 0"), std::string::npos) << list.skipped[0].why;
    // Still a game playing, for the tools that only need to know that.
    EXPECT_EQ(answeringSockets(gameName).size(), 1u);
    EXPECT_EQ(planted.heard(), "");
}

// A folder that cannot be listed (here: no descriptor left to open it with) is an
// error, never a folder with no game in it.
TEST(LiveNodes, AListingThatFailsIsAnErrorNotAnEmptyFolder) {
    TempDir dir;
    struct rlimit had {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &had), 0);
    struct rlimit none = had;
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    // The errors are read once descriptors can be had again (a sanitizer's checks
    // need them too).
    std::exception_ptr nodes, answering;
    try {
        liveNodes(gameName);
    } catch (...) {
        nodes = std::current_exception();
    }
    try {
        answeringSockets(gameName);
    } catch (...) {
        answering = std::current_exception();
    }
    const std::optional<std::string> orphans = removeOrphanSockets([](const std::string&) { return std::optional<int>(1); });
    ::setrlimit(RLIMIT_NOFILE, &had);
    auto told = [](const std::exception_ptr& e) -> std::string {
        try {
            if (e) std::rethrow_exception(e);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "";
    };
    const std::string nodesError = told(nodes), answeringError = told(answering);
    EXPECT_NE(nodesError.find("this folder cannot be listed ("), std::string::npos) << nodesError;
    EXPECT_NE(answeringError.find("this folder cannot be listed ("), std::string::npos) << answeringError;
    EXPECT_NE(orphans.value_or("").find("this folder cannot be listed ("), std::string::npos);
}

}  // namespace
}  // namespace tarm::posix
