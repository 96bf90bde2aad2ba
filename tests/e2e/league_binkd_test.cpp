// The league over the real binkp mailer: a hub and two members, each a door folder with
// its own binkd daemon on a free loopback port, one session password and one filebox
// per link, as a sysop sets them up. The door only writes into fileboxes and reads the
// secure inbound; binkd moves the files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "league/packet.h"
#include "pty_session.h"
#include "support/loopback.h"
#include "support/shell_command.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

CommandOutput shell(const std::string& command) { return runCommand(command + " 2>&1"); }

// The result is a full path because Process starts it with execv, which does not search PATH. An
// empty result makes SetUp skip the test.
std::string binkdProgram() {
    for (const char* p : {"/usr/sbin/binkd", "/usr/bin/binkd"})
        if (::access(p, X_OK) == 0) return p;
    return {};
}

// The socket is bound just long enough to learn its port number, then closed so that the board's
// binkd can listen there itself.
int freePort() {
    sockaddr_in at{};
    const int fd = loopbackSocket(SOCK_STREAM, false, &at);
    const int port = ntohs(at.sin_port);
    ::close(fd);
    return port;
}

// A completed connect is the proof that something listens on the port. The connection is dropped
// at once, with nothing sent.
bool accepting(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// Waits, a short nap at a time, until `done` or a minute passed.
template <class Done>
bool eventually(Done done) {
    // 1200 naps of 50 ms make the minute. The check comes before the nap, so a condition already
    // true costs no wait.
    for (int i = 0; i < 1200; ++i) {
        if (done()) return true;
        ::poll(nullptr, 0, 50);
    }
    // One last look, for a condition that came true during the final nap.
    return done();
}

// Opening for output empties an existing file, so each call replaces the whole content. Binary
// mode keeps the CR LF line ends and the high bytes as given.
void writeText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// A file that cannot be opened reads as an empty string, so a failure message may quote a log that
// was never written.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sorted, since a directory is listed in no fixed order and the tests compare whole lists. A
// folder that does not exist counts as empty.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> out;
    if (fs::exists(dir))
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A program of its own process group, ended with its children when it goes.
class Process {
public:
    Process(const std::vector<std::string>& args, const fs::path& log) {
        // Both sides of the fork call setpgid: whichever runs first, the group exists before the
        // parent can signal it and before the child becomes the new program.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            // execv wants a null-terminated array of pointers. They point into args, which the
            // child has as its own copy after the fork. The first argument must be a path, and if
            // it cannot be run the child ends with 127.
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::setpgid(pid_, pid_);
    }
    ~Process() { stop(SIGTERM); }
    void stop(int signal) {
        // Covers a failed fork as well as a second stop. Without it, a pid_ of -1 would be negated
        // to 1 and the signal would go to process 1.
        if (pid_ <= 0) return;
        ::kill(-pid_, signal);
        // Reaps the child, so it is really gone when stop returns and its files can be examined.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Forgets the reaped process, so the destructor does not signal a number that the system
        // may have given to another one.
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// One board: its door folder, its mailer's folders and its binkd.
struct Board {
    // The first four fields are filled by position in addBoard, so their order matters. The port
    // follows later.
    int number;
    std::string name;
    fs::path door, ftn;
    int port = 0;
    fs::path inbound() const { return ftn / "inbound"; }
    fs::path nonsecure() const { return ftn / "inbound-nonsecure"; }
    // The outgoing filebox for one link. LEAGUE.CFG and binkd.conf both take the path from here,
    // so what the door writes is what binkd sends. On the hub, box(3) ends in boxes/to3.
    fs::path box(int to) const { return ftn / "boxes" / ("to" + std::to_string(to)); }
    fs::path config() const { return ftn / "binkd.conf"; }
};

class LeagueOverBinkd : public testing::Test {
protected:
    ScratchDir scratch;
    std::string binkd = binkdProgram();
    std::map<int, Board> boards;
    // Declared after scratch, so destroyed before it: the daemons are stopped while their folders
    // still exist.
    std::vector<std::unique_ptr<Process>> daemons;

    void SetUp() override {
        if (binkd.empty()) GTEST_SKIP() << "no binkd here (the test command installs it)";
        addBoard(1, "Hub Central");
        addBoard(2, "Night Owl BBS");
        addBoard(3, "Truckers Rest");
        for (int n : {1, 2, 3}) writeLeagueConfig(n, {2, 3});
        for (int n : {1, 2, 3}) writeBinkdConfig(n, false);
        for (int n : {1, 2, 3}) startDaemon(n);
    }

    static std::string password(int a, int b) { return "pw" + std::to_string(std::min(a, b)) + "x" + std::to_string(std::max(a, b)); }
    std::vector<int> links(int n) const { return n == 1 ? std::vector<int>{2, 3} : std::vector<int>{1}; }
    std::map<int, std::string> publicKeys;

    void addBoard(int n, const std::string& name) {
        Board b{n, name, scratch.path() / ("door" + std::to_string(n)), scratch.path() / ("ftn" + std::to_string(n))};
        b.port = freePort();
        const CommandOutput init = shell(quoted(TARMADE_BINARY) + " --init " + quoted(b.door));
        ASSERT_EQ(init.status, 0) << init.text;
        ASSERT_TRUE(fs::exists(b.door / "LEAGUE.CFG.example"));
        for (const char* dir : {"inbound", "inbound-nonsecure", "temp-inbound", "outbound"}) fs::create_directories(b.ftn / dir);
        boards[n] = b;
        for (int to : links(n)) fs::create_directories(b.box(to));
        // Each board makes its key pair and hands the public key to the coordinator.
        const CommandOutput key = shell("cd " + quoted(b.door) + " && " + quoted(TARMADE_BINARY) + " --league-key");
        ASSERT_EQ(key.status, 0) << key.text;
        publicKeys[n] = key.text.substr(0, key.text.find('\n'));
    }

    // LEAGUE.CFG as the guide shows it: a member names the hub's key, the hub each
    // member's it sends to.
    void writeLeagueConfig(int n, const std::vector<int>& members) {
        const Board& b = boards[n];
        std::string cfg = "# The league of this test\nleague = ROUTE66\nboard = " + std::to_string(n) + "\nname = " +
                          b.name + "\nhub = 1\ninbound = " + b.inbound().string() + "\n";
        for (int to : n == 1 ? members : std::vector<int>{1})
            cfg += "send " + std::to_string(to) + " = " + b.box(to).string() + "\nkey " + std::to_string(to) + " = " +
                   publicKeys[to] + "\n";
        writeText(b.door / "LEAGUE.CFG", cfg);
    }

    // A board's key pair as its LEAGUE.KEY holds it: what a cheating sysop has of his own.
    BoardKey keyOf(int n) { return *BoardKey::fromFile(readText(boards[n].door / "LEAGUE.KEY")); }

    // A packet made by hand with `key`, claiming to be from `from`, holding `state`
    // signed by `stateKey`.
    std::string forged(const BoardKey& key, int from, BoardState state, const BoardKey& stateKey,
                       const std::string& leagueName = "ROUTE66") {
        state.signature = stateKey.sign(stateContent(leagueName, state));
        return packetBytes(Packet{leagueName, from, 90000000000000ULL, 1, std::nullopt, {}, {state}}, key);
    }

    // Now as the door's own state numbers run (yyyymmddhhmmss), plus `hours`.
    static uint64_t stampIn(int hours) {
        const std::time_t t = std::time(nullptr) + hours * 3600;
        std::tm tm{};
        ::localtime_r(&t, &tm);
        char text[16];
        std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &tm);
        return std::stoull(text);
    }

    // binkd.conf: node 1:100/N for board N; `slow` sends at 40 bytes a second in small
    // blocks, so a transfer can be caught half done.
    void writeBinkdConfig(int n, bool slow) {
        const Board& b = boards[n];
        std::string c = "domain fidonet " + (b.ftn / "outbound").string() + " 1\n" + "address 1:100/" +
                        std::to_string(n) + "@fidonet\nsysname \"" + b.name + "\"\nsysop \"Sysop " + std::to_string(n) +
                        "\"\nlocation \"Loopback\"\nnodeinfo 115200,TCP,BINKP\nlisten 127.0.0.1:" + std::to_string(b.port) +
                        "\nlog " + (b.ftn / "binkd.log").string() + "\nloglevel 4\nconlog 0\n" +
                        "inbound " + b.inbound().string() + "\ninbound-nonsecure " + b.nonsecure().string() +
                        "\ntemp-inbound " + (b.ftn / "temp-inbound").string() + "\npid-file " +
                        (b.ftn / "binkd.pid").string() + "\n";
        if (slow) c += "oblksize 128\n";
        // One node line for each link, with the other board's port, the password both ends share
        // and the filebox to empty. The bandwidth limit sits here, so it holds for the files this
        // board sends.
        for (int to : links(n))
            c += "node 1:100/" + std::to_string(to) + "@fidonet " + (slow ? "-bw 40 " : "") + "127.0.0.1:" +
                 std::to_string(boards[to].port) + " " + password(n, to) + " - " + b.box(to).string() + " -\n";
        writeText(b.config(), c);
    }

    void startDaemon(int n) {
        // With -s binkd only answers calls, so packets move when a test polls and not at a moment
        // of the daemon's choosing.
        daemons.push_back(std::make_unique<Process>(std::vector<std::string>{binkd, "-s", boards[n].config().string()},
                                                    boards[n].ftn / "daemon.out"));
        // Waits for the port to answer, because a poll sent before the daemon listens would fail.
        ASSERT_TRUE(eventually([&] { return accepting(boards[n].port); })) << readText(boards[n].ftn / "daemon.out");
    }

    // The member calls the hub: what each has for the other changes hands.
    void poll(int member) {
        // With -p binkd makes its call and quits, so the files have been moved when this returns.
        // The timeout turns a hung session into a failed status.
        const CommandOutput p = shell("timeout 120 " + binkd + " -p -P 1:100/1@fidonet " + quoted(boards[member].config()));
        ASSERT_EQ(p.status, 0) << p.text << readText(boards[member].ftn / "binkd.log");
    }

    // Run from inside the board's folder, so the door works on that board's files.
    CommandOutput tarmade(int n, const std::string& args) {
        return shell("cd " + quoted(boards[n].door) + " && " + quoted(TARMADE_BINARY) + " " + args);
    }

    // One league run of the door: it takes the packets in the inbound and writes its own into the
    // fileboxes. The returned line counts the packets taken, set aside and sent.
    std::string league(int n) {
        const CommandOutput r = tarmade(n, "--league");
        EXPECT_EQ(r.status, 0) << r.text;
        return r.text;
    }

    // Replaces the board's score file with these drivers, in the door's fixed columns.
    void record(int n, const std::vector<std::pair<std::string, std::string>>& drivers) {
        std::string dat;
        for (const auto& [name, profit] : drivers) {
            std::string line = name;
            // Pads a short name to 20 columns, and would cut a longer one.
            line.resize(20, ' ');
            std::string p = profit;
            // Right-aligns the profit in 7 columns: 150.50 gets one space, 3000.00 none. The min
            // keeps the unsigned subtraction from wrapping when the text is longer than 7.
            p.insert(0, 7 - std::min<std::size_t>(7, p.size()), ' ');
            dat += line + "\xba  12-20-26  $" + p + "\r\n";
        }
        writeText(boards[n].door / "TARMADE.DAT", dat);
    }

    // The order carries every score everywhere: the members write packets, the polls bring them to
    // the hub, the hub merges and answers, and the second polls bring the answers back for the
    // members to read.
    void wholeRound() {
        league(2);
        league(3);
        poll(2);
        poll(3);
        league(1);
        poll(2);
        poll(3);
        league(2);
        league(3);
    }
};

TEST_F(LeagueOverBinkd, EveryBoardEndsWithTheSameLeagueTopTen) {
    record(1, {{"HUB HANK", "1100.00"}});
    record(2, {{"ACE TRUCKER", "3000.00"}, {"BOB", "150.50"}});
    record(3, {{"CANDY CANE", "2000.00"}, {"DUSTY ROADS", "1200.00"}});
    EXPECT_EQ(league(2), "League ROUTE66: 0 packets taken, 0 set aside, 1 sent.\n");
    EXPECT_EQ(league(3), "League ROUTE66: 0 packets taken, 0 set aside, 1 sent.\n");
    poll(2);
    poll(3);
    EXPECT_EQ(namesIn(boards[1].inbound()).size(), 2u);
    EXPECT_EQ(league(1), "League ROUTE66: 2 packets taken, 0 set aside, 2 sent.\n");
    poll(2);
    poll(3);
    // The hub's own state and the other member's, in one packet.
    EXPECT_EQ(league(2), "League ROUTE66: 1 packet taken, 0 set aside, 0 sent.\n");
    EXPECT_EQ(league(3), "League ROUTE66: 1 packet taken, 0 set aside, 0 sent.\n");

    const CommandOutput hub = tarmade(1, "--scores --league");
    ASSERT_EQ(hub.status, 0) << hub.text;
    for (int n : {2, 3}) EXPECT_EQ(tarmade(n, "--scores --league").text, hub.text) << n;
    for (const char* driver : {"HUB HANK", "ACE TRUCKER", "BOB", "CANDY CANE", "DUSTY ROADS"})
        EXPECT_NE(hub.text.find(driver), std::string::npos) << driver << "\n" << hub.text;
    EXPECT_NE(hub.text.find(" 1. ACE TRUCKER          \u2551 Night Owl BBS        \u2551  12-20-26  $3000.00"), std::string::npos) << hub.text;
    for (int n : {1, 2, 3}) {
        EXPECT_TRUE(namesIn(boards[n].inbound()).empty()) << n;
        EXPECT_FALSE(fs::exists(boards[n].door / "bad")) << n;
        EXPECT_NE(readText(boards[n].door / "LEAGUE.ASC").find("CANDY CANE"), std::string::npos) << n;
        // Every board knows every board, by the same key.
        const std::string known = tarmade(n, "--league-boards").text;
        for (int b : {1, 2, 3})
            EXPECT_NE(known.find(boards[b].name), std::string::npos) << n << "\n" << known;
    }
    // Nothing of the hub's changed: a member's next state goes to the other member only.
    record(2, {{"ACE TRUCKER", "3000.00"}, {"BOB", "150.50"}, {"CAL", "99.00"}});
    EXPECT_EQ(league(2), "League ROUTE66: 0 packets taken, 0 set aside, 1 sent.\n");
    poll(2);
    EXPECT_EQ(league(1), "League ROUTE66: 1 packet taken, 0 set aside, 1 sent.\n");
    EXPECT_TRUE(namesIn(boards[1].box(2)).empty());
}

TEST_F(LeagueOverBinkd, FaultsLoseNothingAndDoubleNothing) {
    record(2, {{"ACE TRUCKER", "3000.00"}});
    record(3, {{"CANDY CANE", "2000.00"}});
    league(2);
    ASSERT_EQ(namesIn(boards[2].box(1)).size(), 1u);
    const std::string firstPacket = namesIn(boards[2].box(1))[0];
    const std::string firstState = readText(boards[2].box(1) / firstPacket);
    wholeRound();

    // binkd killed in the middle of a transfer: nothing half-sent reaches the inbound.
    writeBinkdConfig(2, true);
    record(2, {{"ACE TRUCKER", "3000.00"}, {"SLOW SAM", "2500.00"}});
    league(2);
    ASSERT_EQ(namesIn(boards[2].box(1)).size(), 1u);
    const std::string slowPacket = namesIn(boards[2].box(1))[0];
    {
        Process slowPoll({binkd, "-p", "-P", "1:100/1@fidonet", boards[2].config().string()}, boards[2].ftn / "poll.out");
        ASSERT_TRUE(eventually([&] { return !namesIn(boards[1].ftn / "temp-inbound").empty(); }))
            << readText(boards[2].ftn / "binkd.log");
        slowPoll.stop(SIGKILL);
    }
    // A mailer killed leaves its busy flags; its sysop's start-up removes them.
    for (const std::string& flag : namesIn(boards[2].ftn / "outbound")) fs::remove(boards[2].ftn / "outbound" / flag);
    EXPECT_TRUE(namesIn(boards[1].inbound()).empty());
    EXPECT_EQ(namesIn(boards[2].box(1)), std::vector<std::string>{slowPacket});
    EXPECT_EQ(league(1), "League ROUTE66: 0 packets taken, 0 set aside, 0 sent.\n");
    writeBinkdConfig(2, false);
    poll(2);
    EXPECT_EQ(namesIn(boards[1].inbound()).size(), 1u);
    EXPECT_TRUE(namesIn(boards[2].box(1)).empty());

    // The same packet delivered twice.
    const std::string newer = readText(boards[1].inbound() / slowPacket);
    EXPECT_EQ(league(1), "League ROUTE66: 1 packet taken, 0 set aside, 1 sent.\n");
    writeText(boards[2].box(1) / slowPacket, newer);
    poll(2);
    EXPECT_EQ(league(1), "League ROUTE66: 1 packet taken, 0 set aside, 0 sent.\n");

    // Forged packets, another league's, a cut one, an older door's: set aside, each with
    // its line naming the board, and nothing changes anywhere.
    const BoardKey stranger = BoardKey::generate(), board2 = keyOf(2), board3 = keyOf(3);
    const BoardState fred{2, stampIn(1), "Night Owl BBS", {{"FORGER FRED", "12-20-26", "9999.00"}}};
    const BoardState grab{3, stampIn(1), "Truckers Rest", {{"GRABBER GUS", "12-20-26", "99999.00"}}};
    const BoardState wrong{2, stampIn(1), "Night Owl BBS", {{"WRONG KEY", "12-20-26", "9999.00"}}};
    const BoardState ahead{2, 99991231235959ULL, "Night Owl BBS", {{"FUTURE FAY", "12-20-26", "9999.00"}}};
    const std::string whole = forged(board2, 2, BoardState{2, stampIn(1), "Night Owl BBS", {{"HALF PACKET", "12-20-26", "9999.00"}}}, board2);
    const std::vector<std::pair<std::string, const char*>> bad = {
        {forged(stranger, 2, fred, stranger), "from board 2 refused, a bad signature"},
        {forged(board3, 2, fred, board2), "from board 2 refused, a bad signature"},  // the wrong board's key
        {forged(board2, 2, fred, board2, "ROUTE1"), "another league"},
        {whole.substr(0, whole.size() / 2), "cut short or malformed"},
        {forged(board2, 2, grab, board3), "a state of board 3 in a packet from board 2: a member sends only its own"},
        {forged(board2, 2, wrong, board3), "board 2's state is not signed with board 2's key"},
        {forged(board2, 2, ahead, board2), "board 2's state 99991231235959 is more than a day ahead of this board's clock"},
        {"TARMACADE LEAGUE 1\nleague ROUTE66\nfrom 2\nstate 2 9\nname X\nend\nsignature 00\n", "an older door: update"},
    };
    const std::string before = tarmade(1, "--scores --league").text;
    for (std::size_t k = 0; k < bad.size(); ++k)
        writeText(boards[2].box(1) / ("TL0002-9000000000000" + std::to_string(k + 1) + ".TLP"), bad[k].first);
    poll(2);
    EXPECT_EQ(league(1), "League ROUTE66: 0 packets taken, " + std::to_string(bad.size()) + " set aside, 0 sent.\n");
    EXPECT_EQ(namesIn(boards[1].door / "bad").size(), bad.size());
    EXPECT_EQ(tarmade(1, "--scores --league").text, before);
    const std::string errors = readText(boards[1].door / "TARMADE.ERR");
    for (const auto& [bytes, said] : bad) EXPECT_NE(errors.find(said), std::string::npos) << said << "\n" << errors;
    const std::string played = readText(boards[1].door / "TARMADE.LOG");
    EXPECT_NE(played.find("| league ROUTE66 | packet from board 2 refused: a state of board 3"), std::string::npos) << played;

    // A valid packet from a session without a password lands in the non-secure inbound,
    // which the door never looks at.
    const fs::path rogue = scratch.path() / "rogue";
    fs::create_directories(rogue / "box");
    fs::create_directories(rogue / "out");
    writeText(rogue / "box" / "TL0002-90000000000009.TLP",
              forged(board2, 2, BoardState{2, stampIn(1), "Night Owl BBS", {{"ROGUE RAY", "12-20-26", "9999.00"}}}, board2));
    writeText(rogue / "binkd.conf", "domain fidonet " + (rogue / "out").string() + " 1\naddress 1:100/9@fidonet\n"
              "sysname \"Rogue\"\nsysop \"Nobody\"\nlocation \"Nowhere\"\nnodeinfo 115200,TCP,BINKP\nconlog 0\n"
              "log " + (rogue / "binkd.log").string() + "\ninbound " + (rogue / "in").string() + "\n"
              "node 1:100/1@fidonet 127.0.0.1:" + std::to_string(boards[1].port) + " - - " + (rogue / "box").string() + " -\n");
    fs::create_directories(rogue / "in");
    ASSERT_EQ(shell("timeout 120 " + binkd + " -p -P 1:100/1@fidonet " + quoted(rogue / "binkd.conf")).status, 0);
    EXPECT_EQ(namesIn(boards[1].nonsecure()), std::vector<std::string>{"TL0002-90000000000009.TLP"});
    EXPECT_EQ(league(1), "League ROUTE66: 0 packets taken, 0 set aside, 0 sent.\n");
    EXPECT_EQ(namesIn(boards[1].nonsecure()), std::vector<std::string>{"TL0002-90000000000009.TLP"});

    // Board 2's first state, arriving after its newer ones: changes nothing but an
    // answer with the roster, which tells board 2 the number the hub holds.
    writeText(boards[2].box(1) / firstPacket, firstState);
    poll(2);
    EXPECT_EQ(league(1), "League ROUTE66: 1 packet taken, 0 set aside, 1 sent.\n");

    poll(2);
    poll(3);
    league(2);
    league(3);
    const std::string hub = tarmade(1, "--scores --league").text;
    for (int n : {2, 3}) EXPECT_EQ(tarmade(n, "--scores --league").text, hub) << n;
    for (const char* driver : {"ACE TRUCKER", "SLOW SAM", "CANDY CANE"}) {
        const auto at = hub.find(driver);
        EXPECT_NE(at, std::string::npos) << driver << "\n" << hub;
        EXPECT_EQ(hub.find(driver, at + 1), std::string::npos) << driver << " twice\n" << hub;
    }
    for (const char* never : {"FORGER", "GRABBER", "WRONG KEY", "FUTURE FAY", "HALF PACKET", "ROGUE RAY"})
        EXPECT_EQ(hub.find(never), std::string::npos) << never << "\n" << hub;
}

TEST_F(LeagueOverBinkd, TheHubDropsABoardAndAMemberThatLostItsFileGoesOn) {
    record(1, {{"HUB HANK", "1100.00"}});
    record(2, {{"ACE TRUCKER", "3000.00"}});
    record(3, {{"CANDY CANE", "2000.00"}});
    // Board 2's last state before it loses its file was numbered by a clock twelve
    // hours ahead of the one it has now.
    const BoardKey board2 = keyOf(2);
    const BoardState early{2, stampIn(12), "Night Owl BBS", {{"ACE TRUCKER", "12-20-26", "3000.00"}}};
    wholeRound();
    writeText(boards[2].box(1) / "TL0002-90000000000001.TLP", forged(board2, 2, early, board2));
    poll(2);
    EXPECT_EQ(league(1), "League ROUTE66: 1 packet taken, 0 set aside, 1 sent.\n");
    poll(3);
    league(3);

    fs::remove(boards[2].door / "LEAGUE.DAT");
    record(2, {{"ACE TRUCKER", "3000.00"}, {"ANN ARBOR", "2600.00"}});
    EXPECT_EQ(league(2), "League ROUTE66: 0 packets taken, 0 set aside, 1 sent.\n");
    poll(2);
    // Older than the one the hub holds: the hub takes nothing and answers with the roster.
    EXPECT_EQ(league(1), "League ROUTE66: 1 packet taken, 0 set aside, 1 sent.\n");
    EXPECT_EQ(tarmade(1, "--scores --league").text.find("ANN ARBOR"), std::string::npos);
    poll(2);
    EXPECT_EQ(league(2), "League ROUTE66: 1 packet taken, 0 set aside, 1 sent.\n");
    poll(2);
    EXPECT_EQ(league(1), "League ROUTE66: 1 packet taken, 0 set aside, 1 sent.\n");
    poll(3);
    league(3);
    for (int n : {1, 3}) EXPECT_NE(tarmade(n, "--scores --league").text.find("ANN ARBOR"), std::string::npos) << n;

    // The coordinator drops board 3: it leaves every board at the next exchange.
    writeLeagueConfig(1, {2});
    EXPECT_EQ(league(1), "League ROUTE66: 0 packets taken, 0 set aside, 1 sent.\n");
    poll(2);
    league(2);
    const std::string hub = tarmade(1, "--scores --league").text;
    EXPECT_EQ(tarmade(2, "--scores --league").text, hub);
    EXPECT_EQ(hub.find("CANDY CANE"), std::string::npos) << hub;
    EXPECT_EQ(tarmade(2, "--league-boards").text.find("Truckers Rest"), std::string::npos);
    for (const char* driver : {"HUB HANK", "ACE TRUCKER", "ANN ARBOR"})
        EXPECT_NE(hub.find(driver), std::string::npos) << driver << "\n" << hub;
    // Board 3 goes on sending; the hub sets its packets aside.
    record(3, {{"CANDY CANE", "2500.00"}});
    league(3);
    poll(3);
    EXPECT_EQ(league(1), "League ROUTE66: 0 packets taken, 1 set aside, 0 sent.\n");
    EXPECT_EQ(tarmade(1, "--scores --league").text, hub);
}

}  // namespace
}  // namespace tarm::test
