// --league in process: three door folders of one league, the mailer played by moving
// files from each send folder to the inbound at its other end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/errors.h"
#include "common/files.h"
#include "league/league_file.h"
#include "league/packet.h"
#include "scoreboard/score_lines.h"
#include "support/harness.h"
#include "sysop/league_run.h"
#include "sysop/scores.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* secret = "route-66-league-secret-for-tests";

class League : public testing::Test {
protected:
    Harness h;
    fs::path root = h.dir.path();

    fs::path folder(int board) { return root / ("board" + std::to_string(board)); }
    fs::path inbound(int board) { return folder(board) / "inbound"; }
    fs::path box(int from, int to) { return folder(from) / ("to" + std::to_string(to)); }

    void SetUp() override {
        makeBoard(1, {2, 3});
        makeBoard(2, {1});
        makeBoard(3, {1});
    }

    void makeBoard(int board, const std::vector<int>& sendTo) {
        fs::create_directories(inbound(board));
        std::string cfg = "league = ROUTE66\nboard = " + std::to_string(board) + "\nname = Board Number " +
                          std::to_string(board) + "\nhub = 1\nsecret = " + secret + "\ninbound = inbound\n";
        for (int to : sendTo) {
            fs::create_directories(box(board, to));
            cfg += "send " + std::to_string(to) + " = to" + std::to_string(to) + "\n";
        }
        write(board, "LEAGUE.CFG", cfg);
    }

    void write(int board, const std::string& name, const std::string& bytes) {
        replaceFile((folder(board) / name).string(), bytes);
    }
    std::string read(int board, const std::string& name) { return h.readFile((folder(board) / name).string()); }

    void recordBoard(int board, const std::vector<std::pair<std::string, std::string>>& drivers) {
        std::string dat;
        for (const auto& [name, profit] : drivers) dat += scoreLine(name, "12-20-26", profitText(std::stof(profit))) + "\r\n";
        write(board, "TARMADE.DAT", dat);
    }

    template <class Body>
    auto in(int board, Body body) {
        const fs::path back = fs::current_path();
        fs::current_path(folder(board));
        struct Back {
            fs::path p;
            ~Back() { fs::current_path(p); }
        } restore{back};
        return body();
    }

    std::string run(int board) { return in(board, [&] { return runLeague(h.g()); }); }
    std::string scores(int board) { return in(board, [&] { return leagueScoresText(h.g()); }); }

    // The mailer: every file of a send folder lands in the inbound at its other end.
    int poll() {
        int moved = 0;
        for (int from : {1, 2, 3})
            for (int to : {1, 2, 3}) {
                if (!fs::exists(box(from, to))) continue;
                for (const auto& e : fs::directory_iterator(box(from, to))) {
                    fs::rename(e.path(), inbound(to) / e.path().filename());
                    ++moved;
                }
            }
        return moved;
    }

    std::vector<std::string> namesIn(const fs::path& dir) {
        std::vector<std::string> out;
        if (fs::exists(dir))
            for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    void wholeRound() {
        run(2);
        run(3);
        poll();
        run(1);
        poll();
        run(2);
        run(3);
    }

    // A packet as a board of the league writes one.
    std::string packet(int from, BoardState state, const std::string& withSecret = secret, const std::string& league = "ROUTE66") {
        return packetBytes(Packet{league, from, {std::move(state)}}, HmacSigner(withSecret));
    }
};

BoardState stateOf(int board, uint64_t number, const std::string& driver, const std::string& profit) {
    return BoardState{board, number, "Board Number " + std::to_string(board), {{driver, "12-20-26", profit}}};
}

TEST_F(League, EveryBoardShowsTheSameTopTenWithEveryBoardsDrivers) {
    recordBoard(1, {{"HUB HANK", "1200"}});
    recordBoard(2, {{"ACE", "3000"}, {"BOB", "150.5"}});
    recordBoard(3, {{"CAT", "2000"}, {"DOT", "1200"}});
    wholeRound();
    const std::string hub = scores(1);
    EXPECT_EQ(scores(2), hub);
    EXPECT_EQ(scores(3), hub);
    EXPECT_EQ(hub,
              "League ROUTE66: Top Ten Drivers\n"
              " 1. ACE                  \u2551 Board Number 2       \u2551  12-20-26  $3000.00\n"
              " 2. CAT                  \u2551 Board Number 3       \u2551  12-20-26  $2000.00\n"
              " 3. HUB HANK             \u2551 Board Number 1       \u2551  12-20-26  $1200.00\n"
              " 4. DOT                  \u2551 Board Number 3       \u2551  12-20-26  $1200.00\n"
              " 5. BOB                  \u2551 Board Number 2       \u2551  12-20-26  $ 150.50\n"
              " 6.\n 7.\n 8.\n 9.\n10.\n");
    for (int board : {1, 2, 3}) {
        EXPECT_TRUE(namesIn(inbound(board)).empty()) << board;
        EXPECT_TRUE(contains(read(board, "LEAGUE.ASC"), "ACE")) << board;
        EXPECT_TRUE(contains(read(board, "LEAGUE.SCR"), "Board Numb")) << board;
        EXPECT_TRUE(contains(read(board, "LEAGUE.HTM"), "HUB HANK")) << board;
    }
    // Nothing changed: nothing more is sent, nothing is noted.
    const std::string log = read(1, "TARMADE.LOG");
    EXPECT_EQ(run(1), "League ROUTE66: 0 packets taken, 0 set aside, 0 sent.\n");
    EXPECT_EQ(read(1, "TARMADE.LOG"), log);
    EXPECT_TRUE(contains(log, "| league ROUTE66 | 2 packets taken, 0 set aside, 2 sent"));
}

TEST_F(League, AResetBoardReachesTheLeagueAsItsNextState) {
    recordBoard(2, {{"ACE", "3000"}});
    wholeRound();
    ASSERT_TRUE(contains(scores(3), "ACE"));
    const KeptLeague before = readLeagueFile(read(2, "LEAGUE.DAT")).kept;
    in(2, [&] { return resetScores(h.g()); });
    wholeRound();
    const KeptLeague after = readLeagueFile(read(2, "LEAGUE.DAT")).kept;
    EXPECT_GT(after.states.at(2).number, before.states.at(2).number);
    EXPECT_FALSE(contains(scores(3), "ACE"));
    EXPECT_FALSE(contains(scores(1), "ACE"));
}

TEST_F(League, DuplicatesAndOldStatesChangeNothing) {
    const std::string newer = packet(1, stateOf(3, 50, "NEW", "900.00"));
    const std::string older = packet(1, stateOf(3, 40, "OLD", "9000.00"));
    write(2, "inbound/TL0003-50.TLP", newer);
    write(2, "inbound/TL0003-50.TLP.1", newer);  // the mailer's name for a second copy
    write(2, "inbound/TL0003-40.TLP", older);
    EXPECT_EQ(run(2), "League ROUTE66: 3 packets taken, 0 set aside, 1 sent.\n");  // its own state, to the hub
    write(2, "inbound/TL0003-50.TLP", newer);
    EXPECT_EQ(run(2), "League ROUTE66: 1 packet taken, 0 set aside, 0 sent.\n");
    EXPECT_TRUE(namesIn(inbound(2)).empty());
    const std::string s = scores(2);
    EXPECT_TRUE(contains(s, "NEW")) << s;
    EXPECT_FALSE(contains(s, "OLD")) << s;
    EXPECT_EQ(occurrences(s, "NEW"), 1);
}

struct BadCase {
    const char* name;
    int atBoard;
    std::string bytes;
    const char* logged;
};

TEST_F(League, RefusedPacketsAreSetAsideWithALineEach) {
    const std::vector<BadCase> cases = {
        {"forged", 2, packet(1, stateOf(3, 9, "FORGER", "9999.00"), "not-the-league-secret-at-all"), "bad signature"},
        {"other league", 2, packet(1, stateOf(3, 9, "STRANGER", "9999.00"), secret, "ROUTE1"), "another league"},
        {"cut", 2, packet(1, stateOf(3, 9, "HALF", "9999.00")).substr(0, 60), "cut short or malformed"},
        {"too large", 2, std::string(70000, 'x'), "larger than 64 kB"},
        {"escape", 2, packet(1, stateOf(3, 9, "\x1b[2JEVIL", "9999.00")), "control characters"},
        {"own number", 2, packet(1, stateOf(2, 9, "IMPOSTOR", "9999.00")), "this board's own number"},
        {"not a member", 1, packet(2, stateOf(7, 9, "NOBODY", "9999.00")), "board 7, which this hub does not send to"},
        {"not from the hub", 2, packet(3, stateOf(3, 9, "SIDEWAYS", "9999.00")), "from board 3"},
    };
    int n = 0;
    for (const BadCase& c : cases) write(c.atBoard, "inbound/TL0009-" + std::to_string(++n) + ".TLP", c.bytes);
    // The mailer's own files are none of the league's business.
    write(2, "inbound/0000FFFF.PKT", "echomail");
    write(2, "inbound/TL-notes.txt", "a sysop's note");

    EXPECT_EQ(run(2), "League ROUTE66: 0 packets taken, 7 set aside, 1 sent.\n");
    EXPECT_EQ(run(1), "League ROUTE66: 0 packets taken, 1 set aside, 2 sent.\n");  // the hub's own state
    EXPECT_EQ(namesIn(inbound(2)), (std::vector<std::string>{"0000FFFF.PKT", "TL-notes.txt"}));
    EXPECT_EQ(namesIn(folder(2) / "bad").size(), 7u);
    EXPECT_EQ(namesIn(folder(1) / "bad"), (std::vector<std::string>{"TL0009-7.TLP"}));
    const std::string log2 = read(2, "TARMADE.ERR"), log1 = read(1, "TARMADE.ERR");
    EXPECT_EQ(occurrences(log2, "\r\n"), 7);
    EXPECT_EQ(occurrences(log1, "\r\n"), 1);
    for (const BadCase& c : cases) EXPECT_TRUE(contains(c.atBoard == 1 ? log1 : log2, c.logged)) << c.name << "\n" << log2;
    EXPECT_FALSE(contains(log1 + log2, secret));
    const std::string s = scores(2) + scores(1);
    for (const char* name : {"FORGER", "STRANGER", "HALF", "EVIL", "IMPOSTOR", "NOBODY", "SIDEWAYS"})
        EXPECT_FALSE(contains(s, name)) << name;
    EXPECT_TRUE(contains(read(2, "TARMADE.LOG"), "0 packets taken, 7 set aside"));
}

// A run that fails before its new states are on disk leaves the packet in the inbound;
// the next run takes it once.
TEST_F(League, APacketLeavesTheInboundOnlyOnceItsEffectIsKept) {
    write(1, "inbound/TL0002-5.TLP", packet(2, stateOf(2, 5, "ACE", "3000.00")));
    fs::create_directory(folder(1) / "LEAGUE.ASC");  // a bulletin that cannot be written
    EXPECT_THROW(run(1), GameError);
    EXPECT_EQ(namesIn(inbound(1)), (std::vector<std::string>{"TL0002-5.TLP"}));
    EXPECT_FALSE(fs::exists(folder(1) / "LEAGUE.DAT"));
    fs::remove(folder(1) / "LEAGUE.ASC");
    // What the cut run sent goes out again: a duplicate costs nothing, a loss would.
    EXPECT_EQ(run(1), "League ROUTE66: 1 packet taken, 0 set aside, 2 sent.\n");
    EXPECT_TRUE(namesIn(inbound(1)).empty());
    EXPECT_EQ(occurrences(scores(1), "ACE"), 1);
    poll();
    EXPECT_EQ(run(3), "League ROUTE66: 2 packets taken, 0 set aside, 1 sent.\n");
    EXPECT_EQ(occurrences(scores(3), "ACE"), 1);
}

TEST_F(League, AFaultyLeagueFileOrFolderWritesNothing) {
    write(2, "inbound/TL0001-5.TLP", packet(1, stateOf(3, 5, "CAT", "3000.00")));
    write(2, "LEAGUE.CFG", read(2, "LEAGUE.CFG") + "colour = red\n");
    try {
        run(2);
        ADD_FAILURE() << "ran with a faulty LEAGUE.CFG";
    } catch (const LeagueSetUpError& e) {
        EXPECT_EQ(e.reason, "LEAGUE.CFG line 8: unknown key 'colour'");
    }
    makeBoard(2, {1});
    fs::remove_all(box(2, 1));
    try {
        run(2);
        ADD_FAILURE() << "ran without its send folder";
    } catch (const LeagueSetUpError& e) {
        EXPECT_TRUE(contains(e.reason, "the folder for board 1, to1, is not one this program can write into")) << e.reason;
    }
    EXPECT_EQ(namesIn(folder(2)), (std::vector<std::string>{"LEAGUE.CFG", "inbound"}));
    EXPECT_EQ(namesIn(inbound(2)), (std::vector<std::string>{"TL0001-5.TLP"}));
}

// A link at the folder refused packets go to would send them wherever its planter wants:
// the packet stays in the inbound, with the reason in the error log.
TEST_F(League, ALinkAtTheBadFolderIsNeverFollowed) {
    fs::create_directory(root / "ELSEWHERE");
    fs::create_directory_symlink(root / "ELSEWHERE", folder(2) / "bad");
    write(2, "inbound/TL0001-9.TLP", packet(1, stateOf(3, 9, "FORGER", "9999.00"), "not-the-league-secret-at-all"));
    EXPECT_EQ(run(2), "League ROUTE66: 0 packets taken, 1 set aside, 1 sent.\n");
    EXPECT_TRUE(namesIn(root / "ELSEWHERE").empty());
    EXPECT_EQ(namesIn(inbound(2)), (std::vector<std::string>{"TL0001-9.TLP"}));
    EXPECT_TRUE(contains(read(2, "TARMADE.ERR"), "left in the inbound")) << read(2, "TARMADE.ERR");
}

// The league's lock and bulletins follow the board's rule for links: a link at the lock
// is never followed, one of another user at a bulletin is refused (root only can plant
// one here), and what they name is left as it was.
TEST_F(League, LinksAtTheLockOrAnotherUsersAtABulletinAreNeverFollowed) {
    write(2, "OUTSIDE", "precious");
    fs::create_symlink("OUTSIDE", folder(2) / "LEAGUE.LCK");
    EXPECT_THROW(run(2), GameError);
    EXPECT_EQ(read(2, "OUTSIDE"), "precious");
    fs::remove(folder(2) / "LEAGUE.LCK");
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link of another user";
    fs::create_symlink("OUTSIDE", folder(2) / "LEAGUE.HTM");
    ASSERT_EQ(::lchown((folder(2) / "LEAGUE.HTM").c_str(), 4321, 4321), 0);
    try {
        run(2);
        ADD_FAILURE() << "wrote through another user's link";
    } catch (const GameError& e) {
        EXPECT_EQ(e.number, err::pathAccess);
        EXPECT_TRUE(contains(e.detail, "LEAGUE.HTM")) << e.detail;
    }
    EXPECT_EQ(read(2, "OUTSIDE"), "precious");
    // The sysop's own link is followed, as for the board's files.
    fs::remove(folder(2) / "LEAGUE.HTM");
    fs::create_symlink("OUTSIDE", folder(2) / "LEAGUE.HTM");
    run(2);
    EXPECT_TRUE(contains(read(2, "OUTSIDE"), "<pre>")) << read(2, "OUTSIDE");
}

}  // namespace
}  // namespace tarm::test
