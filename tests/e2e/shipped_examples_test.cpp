// The examples the package ships (systemd socket units, an inetd line, a logrotate
// snippet), each used as written: only the door folder's path and the port are the
// test's own.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "caller_ends.h"
#include "support/loopback.h"
#include "support/shell_command.h"
#include "telnet_caller.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

const std::string examplesFolder = "/opt/tarmade";
const std::string namePrompt = "Enter name for game: ";

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// The lines of a file that are not comments or blank.
std::vector<std::string> settings(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

// The values of KEY= lines in a unit file, in order.
std::vector<std::string> unitValues(const std::string& unit, const std::string& key) {
    std::vector<std::string> out;
    for (const std::string& line : settings(unit))
        if (line.starts_with(key + "=")) out.push_back(line.substr(key.size() + 1));
    return out;
}

class ShippedExample : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"telnet"})
            ASSERT_TRUE(onPath(tool)) << tool << " is missing; ./tools/run-tests installs it";
        CommandOutput init = runCommand(std::string(TARMADE_BINARY) + " --init '" + door.string() + "' 2>&1");
        ASSERT_EQ(init.status, 0) << init.text;
    }
    // An example as shipped, pointed at the test's door folder.
    std::string example(const char* name) const {
        return replaced(readAll(fs::path(TARMACADE_EXAMPLES_DIR) / name), examplesFolder, door.string());
    }
    ScratchDir scratch;
    fs::path door = scratch.path() / "door";
};

// systemd's own socket activation, as tarmacade.socket (Accept=yes) starts
// tarmacade@.service for each connection: the connection on standard input and output.
TEST_F(ShippedExample, SystemdSocketUnitsStartADoorPerTelnetCaller) {
    ASSERT_TRUE(onPath("systemd-socket-activate")) << "systemd-socket-activate is missing; ./tools/run-tests installs it";
    const std::string socket = example("tarmacade.socket");
    const std::string service = example("tarmacade@.service");
    ASSERT_NE(service.find(door.string()), std::string::npos) << service;
    EXPECT_EQ(unitValues(socket, "Accept"), std::vector<std::string>{"yes"});
    ASSERT_EQ(unitValues(socket, "ListenStream").size(), 1u);
    EXPECT_EQ(unitValues(service, "StandardInput"), std::vector<std::string>{"socket"});
    EXPECT_EQ(unitValues(service, "StandardOutput"), std::vector<std::string>{"socket"});
    const std::vector<std::string> exec = unitValues(service, "ExecStart");
    ASSERT_EQ(exec.size(), 1u);
    // Split as systemd splits a line without quotes or specifiers.
    ASSERT_EQ(exec[0].find_first_of("\"'%$\\"), std::string::npos) << exec[0];

    // systemd's own reading of the pair finds nothing wrong, the door's command included.
    for (const char* unit : {"tarmacade.socket", "tarmacade@.service"})
        std::ofstream(scratch.path() / unit) << example(unit);
    CommandOutput verify = runCommand("cd '" + scratch.path().string() +
                                      "' && systemd-analyze verify ./tarmacade.socket ./tarmacade@.service 2>&1");
    EXPECT_EQ(verify.status, 0) << verify.text;
    EXPECT_EQ(verify.text, "");

    const int port = freePort();
    std::vector<std::string> args = {"systemd-socket-activate", "--inetd", "--accept",
                                     "--listen=127.0.0.1:" + std::to_string(port)};
    for (const std::string& env : unitValues(service, "Environment")) args.push_back("--setenv=" + env);
    for (const std::string& w : words(exec[0])) args.push_back(w);
    Spawned listener(args, scratch.path());
    auto caller = telnetCaller(port, scratch.path(), namePrompt);
    ASSERT_TRUE(caller->screen().contains(namePrompt)) << caller->screen().text();
    callToTheTitleMenuAndQuit(*caller);
}

// inetd hands the connection over as standard input, output and error and starts the
// line's program with the line's arguments (the first of them the program's name).
TEST_F(ShippedExample, InetdLineStartsADoorPerTelnetCaller) {
    const std::string conf = example("inetd.conf");
    ASSERT_NE(conf.find(door.string()), std::string::npos) << conf;
    const std::vector<std::string> lines = settings(conf);
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::string> fields = words(lines[0]);
    ASSERT_GE(fields.size(), 7u) << lines[0];
    EXPECT_EQ(fields[1], "stream");
    EXPECT_EQ(fields[2], "tcp");
    EXPECT_EQ(fields[3], "nowait");  // one door per connection
    const std::string program = fields[5];
    const std::vector<std::string> argv(fields.begin() + 6, fields.end());

    sockaddr_in at{};
    const int listening = loopbackSocket(SOCK_STREAM, true, &at);
    const pid_t inetd = ::fork();
    ASSERT_GE(inetd, 0);
    if (inetd == 0) {
        const int line = ::accept(listening, nullptr, nullptr);
        if (line < 0) _exit(126);
        for (int fd = 0; fd < 3; ++fd) ::dup2(line, fd);
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        ::setsid();
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(program.c_str(), args.data());
        _exit(127);
    }
    ::close(listening);
    auto caller = telnetCaller(ntohs(at.sin_port), scratch.path(), namePrompt);
    ASSERT_TRUE(caller->screen().contains(namePrompt)) << caller->screen().text();
    callToTheTitleMenuAndQuit(*caller);
    int status = -1;
    ASSERT_EQ(::waitpid(inetd, &status, 0), inetd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// logrotate moves the logs aside, and the door's next line starts a new log: nothing
// is lost and nothing is written into a log already moved.
TEST_F(ShippedExample, LogrotateSnippetRotatesTheLogsTheDoorWrites) {
    ASSERT_TRUE(onPath("logrotate") || fs::exists("/usr/sbin/logrotate"))
        << "logrotate is missing; ./tools/run-tests installs it";
    const fs::path snippet = scratch.path() / "tarmacade.logrotate";
    const std::string rules = example("tarmacade.logrotate");
    ASSERT_NE(rules.find(door.string()), std::string::npos) << rules;
    std::ofstream(snippet) << rules;
    // The logs of earlier games: the play log, the error logs of the door and of node 2.
    std::ofstream(door / "TARMADE.LOG", std::ios::binary) << "an earlier game\r\n";
    std::ofstream(door / "TARMADE.ERR", std::ios::binary) << "an earlier error\r\n";
    std::ofstream(door / "TARMAD2.ERR", std::ios::binary) << "node 2's earlier error\r\n";

    const fs::path state = scratch.path() / "logrotate.state";
    CommandOutput rotate = runCommand("PATH=$PATH:/usr/sbin logrotate -f -s '" + state.string() + "' '" +
                                      snippet.string() + "' 2>&1");
    ASSERT_EQ(rotate.status, 0) << rotate.text;
    for (const char* name : {"TARMADE.LOG", "TARMADE.ERR", "TARMAD2.ERR"}) {
        EXPECT_FALSE(fs::exists(door / name)) << name << " was left in place";
        EXPECT_TRUE(fs::exists(door / (std::string(name) + ".1"))) << name << " was not rotated";
    }

    // A game after the rotation writes a new play log of its own line alone.
    PtySession s(TARMADE_BINARY, {"/LOCAL"}, door);
    ASSERT_TRUE(s.waitForText("Enter Name for game: ")) << s.screen().text();
    s.send("ROAD HOG\r");
    ASSERT_TRUE(s.waitForText("(P)lay, (I)nstructions, (S)etups or (Q)uit?")) << s.screen().text();
    s.send("q");
    ASSERT_TRUE(s.waitForText("Press key to continue...")) << s.screen().text();
    s.send(" ");
    EXPECT_EQ(s.waitExit(), 0);
    const std::string fresh = readAll(door / "TARMADE.LOG");
    EXPECT_NE(fresh.find("| Road Hog |"), std::string::npos) << fresh;
    EXPECT_EQ(fresh.find("an earlier game"), std::string::npos) << fresh;
    EXPECT_EQ(readAll(door / "TARMADE.LOG.1"), "an earlier game\r\n");
}

}  // namespace
}  // namespace tarm::test
