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

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pty_session.h"
#include "support/loopback.h"
#include "support/shell_command.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

// Goes into the LEAGUE.CFG of all three boards. The forged packets are made with it or without it,
// so a test can choose whether the hub finds a good signature or a bad one.
constexpr const char* leagueSecret = "route-66-binkd-league-secret";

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
        // The configs wait until every board has been added, because each names the ports of its
        // links. With one loop for both, the hub's would be written before boards 2 and 3 had a
        // port.
        for (int n : {1, 2, 3}) writeBinkdConfig(n, false);
        for (int n : {1, 2, 3}) startDaemon(n);
    }

    // Both ends of a link must write the same password, so the smaller number goes first:
    // password(1, 2) and password(2, 1) both give pw1x2.
    static std::string password(int a, int b) { return "pw" + std::to_string(std::min(a, b)) + "x" + std::to_string(std::max(a, b)); }
    // The league is a star: the hub links to both members, and a member links to the hub alone.
    // News from board 2 reaches board 3 through the hub's packets.
    std::vector<int> links(int n) const { return n == 1 ? std::vector<int>{2, 3} : std::vector<int>{1}; }

    void addBoard(int n, const std::string& name) {
        Board b{n, name, scratch.path() / ("door" + std::to_string(n)), scratch.path() / ("ftn" + std::to_string(n))};
        b.port = freePort();
        const CommandOutput init = shell(quoted(TARMADE_BINARY) + " --init " + quoted(b.door));
        ASSERT_EQ(init.status, 0) << init.text;
        ASSERT_TRUE(fs::exists(b.door / "LEAGUE.CFG.example"));
        for (const char* dir : {"inbound", "inbound-nonsecure", "temp-inbound", "outbound"}) fs::create_directories(b.ftn / dir);
        // Stored before the calls below, since writeLeagueConfig looks the board up by its number.
        boards[n] = b;
        for (int to : links(n)) fs::create_directories(b.box(to));
        writeLeagueConfig(n, "ROUTE66", leagueSecret);
    }

    // LEAGUE.CFG as the guide shows it.
    void writeLeagueConfig(int n, const std::string& league, const std::string& secret, int asBoard = 0) {
        const Board& b = boards[n];
        // An asBoard of 0 stands for the board's own number. The inbound line names the same
        // folder as the secure inbound in binkd.conf, which is how the door finds what the mailer
        // received.
        std::string cfg = "# The league of this test\nleague = " + league + "\nboard = " +
                          std::to_string(asBoard ? asBoard : n) + "\nname = " + b.name + "\nhub = 1\nsecret = " + secret +
                          "\ninbound = " + b.inbound().string() + "\n";
        for (int to : links(n)) cfg += "send " + std::to_string(to) + " = " + b.box(to).string() + "\n";
        writeText(b.door / "LEAGUE.CFG", cfg);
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
    // Two packets came in, one from each member, and two go out, one for each link.
    EXPECT_EQ(league(1), "League ROUTE66: 2 packets taken, 0 set aside, 2 sent.\n");
    poll(2);
    poll(3);
    // The hub's own state and the other member's, in one packet.
    EXPECT_EQ(league(2), "League ROUTE66: 1 packet taken, 0 set aside, 0 sent.\n");
    EXPECT_EQ(league(3), "League ROUTE66: 1 packet taken, 0 set aside, 0 sent.\n");

    const CommandOutput hub = tarmade(1, "--scores --league");
    ASSERT_EQ(hub.status, 0) << hub.text;
    // The whole text is compared, so order, board names and amounts must agree and not just the
    // set of drivers.
    for (int n : {2, 3}) EXPECT_EQ(tarmade(n, "--scores --league").text, hub.text) << n;
    for (const char* driver : {"HUB HANK", "ACE TRUCKER", "BOB", "CANDY CANE", "DUSTY ROADS"})
        EXPECT_NE(hub.text.find(driver), std::string::npos) << driver << "\n" << hub.text;
    // The board name comes from board 2's own LEAGUE.CFG, carried in its packet. The bar is byte
    // BA in the score file and U+2551 in this output.
    EXPECT_NE(hub.text.find(" 1. ACE TRUCKER          \u2551 Night Owl BBS        \u2551  12-20-26  $3000.00"), std::string::npos) << hub.text;
    for (int n : {1, 2, 3}) {
        // The door clears the inbound of packets it has taken, and makes the bad folder only when
        // it sets one aside.
        EXPECT_TRUE(namesIn(boards[n].inbound()).empty()) << n;
        EXPECT_FALSE(fs::exists(boards[n].door / "bad")) << n;
        EXPECT_NE(readText(boards[n].door / "LEAGUE.ASC").find("CANDY CANE"), std::string::npos) << n;
    }
}

TEST_F(LeagueOverBinkd, FaultsLoseNothingAndDoubleNothing) {
    record(2, {{"ACE TRUCKER", "3000.00"}});
    record(3, {{"CANDY CANE", "2000.00"}});
    league(2);
    ASSERT_EQ(namesIn(boards[2].box(1)).size(), 1u);
    // Name and content are kept now, because the coming poll empties the box. They are delivered
    // again near the end as a late packet.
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
        // Started as a Process and not through poll(), which would wait for the transfer to
        // finish.
        Process slowPoll({binkd, "-p", "-P", "1:100/1@fidonet", boards[2].config().string()}, boards[2].ftn / "poll.out");
        // A file in the hub's temporary inbound shows that the transfer has begun but not ended,
        // which is the moment to kill it.
        ASSERT_TRUE(eventually([&] { return !namesIn(boards[1].ftn / "temp-inbound").empty(); }))
            << readText(boards[2].ftn / "binkd.log");
        // SIGKILL leaves binkd no chance to tidy up or finish the block it is sending.
        slowPoll.stop(SIGKILL);
    }
    // A mailer killed leaves its busy flags; its sysop's start-up removes them.
    for (const std::string& flag : namesIn(boards[2].ftn / "outbound")) fs::remove(boards[2].ftn / "outbound" / flag);
    EXPECT_TRUE(namesIn(boards[1].inbound()).empty());
    // The sender keeps its packet until the transfer is complete, so the next poll can send it
    // whole.
    EXPECT_EQ(namesIn(boards[2].box(1)), std::vector<std::string>{slowPacket});
    EXPECT_EQ(league(1), "League ROUTE66: 0 packets taken, 0 set aside, 0 sent.\n");
    writeBinkdConfig(2, false);
    poll(2);
    EXPECT_EQ(namesIn(boards[1].inbound()).size(), 1u);
    EXPECT_TRUE(namesIn(boards[2].box(1)).empty());

    // The same packet delivered twice.
    const std::string newer = readText(boards[1].inbound() / slowPacket);
    // One packet goes out, not two: board 3 has yet to hear of SLOW SAM, while board 2 is where he
    // came from.
    EXPECT_EQ(league(1), "League ROUTE66: 1 packet taken, 0 set aside, 1 sent.\n");
    writeText(boards[2].box(1) / slowPacket, newer);
    poll(2);
    // The repeat counts as taken, but it changes no score, so there is nothing to send on.
    EXPECT_EQ(league(1), "League ROUTE66: 1 packet taken, 0 set aside, 0 sent.\n");

    // A forged packet, another league's, a cut one: set aside, each with its line.
    const fs::path forger = scratch.path() / "forger";
    fs::create_directories(forger / "box");
    // Lets the real program write the packet, from a folder that claims to be board 2, so it
    // differs from a true one only in the league, secret or driver given. Its box serves as
    // inbound and as filebox to the hub, and its bytes are returned.
    const auto forge = [&](const std::string& leagueName, const std::string& secret, const std::string& driver) {
        fs::remove_all(forger / "box");
        fs::create_directories(forger / "box");
        // Removed together with the old box, so a call starts without the state left by the one
        // before and writes its packet afresh.
        fs::remove(forger / "LEAGUE.DAT");
        writeText(forger / "LEAGUE.CFG", "league = " + leagueName + "\nboard = 2\nname = Night Owl BBS\nhub = 1\nsecret = " +
                                             secret + "\ninbound = " + (forger / "box").string() + "\nsend 1 = " +
                                             (forger / "box").string() + "\n");
        std::string line = driver;
        line.resize(20, ' ');
        writeText(forger / "TARMADE.DAT", line + "\xba  12-20-26  $9999.00\r\n");
        EXPECT_EQ(shell("cd " + quoted(forger) + " && " + quoted(TARMADE_BINARY) + " --league").status, 0);
        const auto made = namesIn(forger / "box");
        EXPECT_EQ(made.size(), 1u);
        return made.empty() ? std::string() : readText(forger / "box" / made[0]);
    };
    // The test picks the file names, all different, so the three packets lie side by side in the
    // box and travel in one poll.
    writeText(boards[2].box(1) / "TL0002-90000000000001.TLP", forge("ROUTE66", "not-the-secret-of-the-league", "FORGER FRED"));
    writeText(boards[2].box(1) / "TL0002-90000000000002.TLP", forge("ROUTE1", leagueSecret, "STRANGER"));
    const std::string whole = forge("ROUTE66", leagueSecret, "HALF PACKET");
    // Correctly signed for this league, then cut to half its bytes, so that its length is the one
    // thing wrong with it.
    writeText(boards[2].box(1) / "TL0002-90000000000003.TLP", whole.substr(0, whole.size() / 2));
    poll(2);
    EXPECT_EQ(league(1), "League ROUTE66: 0 packets taken, 3 set aside, 0 sent.\n");
    EXPECT_EQ(namesIn(boards[1].door / "bad").size(), 3u);
    const std::string errors = readText(boards[1].door / "TARMADE.ERR");
    for (const char* said : {"bad signature", "another league", "cut short or malformed"})
        EXPECT_NE(errors.find(said), std::string::npos) << said << "\n" << errors;
    // The error file is for the sysop to read and must not give away the secret.
    EXPECT_EQ(errors.find(leagueSecret), std::string::npos);

    // A valid packet from a session without a password lands in the non-secure inbound,
    // which the door never looks at.
    const fs::path rogue = scratch.path() / "rogue";
    fs::create_directories(rogue / "box");
    fs::create_directories(rogue / "out");
    // Made with the league's true secret, so nothing in the packet itself would have it refused.
    // Where it lands is what keeps it out.
    writeText(rogue / "box" / "TL0002-90000000000004.TLP", forge("ROUTE66", leagueSecret, "ROGUE RAY"));
    writeText(rogue / "binkd.conf", "domain fidonet " + (rogue / "out").string() + " 1\naddress 1:100/9@fidonet\n"
              "sysname \"Rogue\"\nsysop \"Nobody\"\nlocation \"Nowhere\"\nnodeinfo 115200,TCP,BINKP\nconlog 0\n"
              "log " + (rogue / "binkd.log").string() + "\ninbound " + (rogue / "in").string() + "\n"
              "node 1:100/1@fidonet 127.0.0.1:" + std::to_string(boards[1].port) + " - - " + (rogue / "box").string() + " -\n");
    fs::create_directories(rogue / "in");
    ASSERT_EQ(shell("timeout 120 " + binkd + " -p -P 1:100/1@fidonet " + quoted(rogue / "binkd.conf")).status, 0);
    EXPECT_EQ(namesIn(boards[1].nonsecure()), std::vector<std::string>{"TL0002-90000000000004.TLP"});
    EXPECT_EQ(league(1), "League ROUTE66: 0 packets taken, 0 set aside, 0 sent.\n");
    // Still there after the hub's run: the door has neither taken it nor set it aside.
    EXPECT_EQ(namesIn(boards[1].nonsecure()), std::vector<std::string>{"TL0002-90000000000004.TLP"});

    // Board 2's first state, arriving after its newer ones: changes nothing.
    writeText(boards[2].box(1) / firstPacket, firstState);
    poll(2);
    EXPECT_EQ(league(1), "League ROUTE66: 1 packet taken, 0 set aside, 0 sent.\n");

    // Board 3 has not called since the hub wrote its news of SLOW SAM, so this last exchange is
    // needed before the boards can agree.
    poll(2);
    poll(3);
    league(2);
    league(3);
    const std::string hub = tarmade(1, "--scores --league").text;
    for (int n : {2, 3}) EXPECT_EQ(tarmade(n, "--scores --league").text, hub) << n;
    for (const char* driver : {"ACE TRUCKER", "SLOW SAM", "CANDY CANE"}) {
        const auto at = hub.find(driver);
        EXPECT_NE(at, std::string::npos) << driver << "\n" << hub;
        // Looks for a second mention past the first. For a driver not found at all, at + 1 wraps
        // to 0 and the search finds nothing again, so only the check above fails.
        EXPECT_EQ(hub.find(driver, at + 1), std::string::npos) << driver << " twice\n" << hub;
    }
    // The forged scores are all 9999.00, above every real one, so any that had been accepted would
    // show at the top of the list.
    for (const char* never : {"FORGER", "STRANGER", "HALF PACKET", "ROGUE RAY"})
        EXPECT_EQ(hub.find(never), std::string::npos) << never << "\n" << hub;
}

}  // namespace
}  // namespace tarm::test
