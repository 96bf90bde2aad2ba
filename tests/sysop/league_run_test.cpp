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
#include "support/league_keys.h"
#include <fstream>
#include <set>

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

// Lays out the three boards as sibling folders under one temporary root and runs them in turn in
// one process. One Harness, and so one Game and one fake clock, serves them all; what makes a run
// act for board 2 instead of board 1 is the working folder that in() sets. Board 1 is the hub. A
// test records drivers, runs boards and calls poll() between the runs to carry packets, then
// compares summaries, scores and files.
class League : public testing::Test {
public:
    Harness h;
    // Must stay declared below h: members are initialised in order of declaration, and this one
    // reads h's temporary folder.
    fs::path root = h.dir.path();

    fs::path folder(int board) { return root / ("board" + std::to_string(board)); }
    fs::path inbound(int board) { return folder(board) / "inbound"; }
    // Matches the relative "send N = toN" lines makeBoard writes: box(1, 3) is board1/to3, where
    // the hub leaves what is meant for board 3.
    fs::path box(int from, int to) { return folder(from) / ("to" + std::to_string(to)); }

    // The league is a star: the hub sends to both members, the members send to the hub alone. So
    // news from board 2 reaches board 3 only by way of a run of board 1.
    void SetUp() override {
        makeBoard(1, {2, 3});
        makeBoard(2, {1});
        makeBoard(3, {1});
    }

    // A board of the league with its key pair (board n's from a seed of n's) and a
    // LEAGUE.CFG naming the keys of the boards it sends to.
    void makeBoard(int board, const std::vector<int>& sendTo) {
        // Can be called again on a board that exists: the key pair stays, LEAGUE.CFG is written
        // afresh from sendTo, and send folders of an earlier call are left where they are. Tests
        // use this to drop a member or to repair a spoilt file.
        fs::create_directories(inbound(board));
        const fs::path key = folder(board) / "LEAGUE.KEY";
        if (!fs::exists(key)) {
            std::ofstream(key, std::ios::binary) << keyFileOf(board);
            // A key file that others may read is refused at set-up, so the umask's wider
            // permissions are cut to the owner's before the first run.
            fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write);
        }
        std::string cfg = "league = ROUTE66\nboard = " + std::to_string(board) + "\nname = Board Number " +
                          std::to_string(board) + "\nhub = 1\ninbound = inbound\n";
        for (int to : sendTo) {
            fs::create_directories(box(board, to));
            cfg += "send " + std::to_string(to) + " = to" + std::to_string(to) + "\n";
            cfg += "key " + std::to_string(to) + " = " + keyText(publicKeyOf(to)) + "\n";
        }
        write(board, "LEAGUE.CFG", cfg);
    }

    void write(int board, const std::string& name, const std::string& bytes) {
        replaceFile((folder(board) / name).string(), bytes);
    }
    std::string read(int board, const std::string& name) { return h.readFile((folder(board) / name).string()); }

    // Replaces the whole scoreboard file, so a test that adds a driver must name the earlier ones
    // again. Profits go through a float and profitText: "150.5" shows up in the league as 150.50.
    void recordBoard(int board, const std::vector<std::pair<std::string, std::string>>& drivers) {
        std::string dat;
        for (const auto& [name, profit] : drivers) dat += scoreLine(name, "12-20-26", profitText(std::stof(profit))) + "\r\n";
        write(board, "TARMADE.DAT", dat);
    }

    // Runs body with the board's folder as the working folder, since the code under test opens its
    // files by relative names. The destructor of the local struct puts the old folder back even
    // when body throws, as the tests of failing runs need; otherwise the next call would start in
    // the wrong place.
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

    // Gives back the run's one-line summary. The tests compare it whole, down to "1 packet"
    // against "2 packets", because its three counts show what a run took, refused and sent.
    std::string run(int board) { return in(board, [&] { return runLeague(h.g()); }); }
    std::string scores(int board) { return in(board, [&] { return leagueScoresText(h.g()); }); }
    std::string boards(int board) { return in(board, [&] { return leagueBoardsText(h.g()); }); }
    // Reads the league file from disk instead of asking the Game, so it shows what would survive
    // until the next run.
    KeptLeague kept(int board) { return readLeagueFile(read(board, "LEAGUE.DAT")).kept; }

    // The mailer: every file of a send folder lands in the inbound at its other end.
    int poll() {
        int moved = 0;
        for (int from : {1, 2, 3})
            for (int to : {1, 2, 3}) {
                // Pairs without a send folder are passed over, such as 2 to 3 or a board to
                // itself.
                if (!fs::exists(box(from, to))) continue;
                for (const auto& e : fs::directory_iterator(box(from, to))) {
                    // A move and not a copy: the send folder is empty afterwards, so what a test
                    // finds there later comes from a later run. A file of the same name still
                    // waiting in the inbound would be replaced.
                    fs::rename(e.path(), inbound(to) / e.path().filename());
                    ++moved;
                }
            }
        return moved;
    }

    std::vector<std::string> namesIn(const fs::path& dir) {
        std::vector<std::string> out;
        // A folder that was not made counts as empty. The sort is needed because directory order
        // is unspecified and tests compare whole lists.
        if (fs::exists(dir))
            for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    // The order matters. The members run first to send their states, the hub then takes both and
    // answers, and the members run again to take the answer. With the hub first, board 2 would end
    // the round without board 3's drivers.
    void wholeRound() {
        run(2);
        run(3);
        poll();
        run(1);
        poll();
        run(2);
        run(3);
    }

    // A member's packet: its states signed by `stateKey` (0: each by its own board),
    // the packet by `packetKey` (0: by `from`).
    std::string packet(int from, BoardState state, int stateKey = 0, int packetKey = 0,
                       const std::string& league = "ROUTE66") {
        // The league's name is part of the signed content, so the signature must be made with the
        // same league the packet names. The two keys are chosen apart from each other, so a test
        // can spoil the state's signature and leave the packet's good, or the other way round.
        state.signature = boardKey(stateKey ? stateKey : state.board).sign(stateContent(league, state));
        return packetBytes(Packet{league, from, 7, 1, std::nullopt, {}, {std::move(state)}},
                           boardKey(packetKey ? packetKey : from));
    }

    // The hub's packet, with the league's three boards and the roster lines it needs.
    std::string hubPacket(BoardState state, uint64_t number = 7, int stateKey = 0) {
        // With stateKey 1 this makes a packet the hub signed properly around a state that its own
        // board did not sign.
        state.signature = boardKey(stateKey ? stateKey : state.board).sign(stateContent("ROUTE66", state));
        Packet p{"ROUTE66", 1, number, 0, std::set<int>{1, 2, 3}, {}, {state}};
        // A member's LEAGUE.CFG holds the hub's key alone, so the key to check board 3's state
        // with has to come in the roster line. The hub's own state needs no such line here.
        if (state.board != 1) p.roster.push_back({state.board, publicKeyOf(state.board), state.number, state.boardName});
        return packetBytes(p, boardKey(1));
    }
};

// The state is still unsigned; packet() and hubPacket() sign it. The profit is text and goes in as
// given, so it must already have its two decimals.
BoardState stateOf(int board, uint64_t number, const std::string& driver, const std::string& profit) {
    return BoardState{board, number, "Board Number " + std::to_string(board), {{driver, "12-20-26", profit}}};
}

// HUB HANK and DOT tie at 1200.00, and the expected text fixes the order of the tie: board 1's
// driver stands above board 3's, though DOT comes first by name. Five drivers leave places 6 to 10
// as bare numbers.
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
    // The .SCR check asks for the first ten characters of the board's name only, so it also holds
    // where a narrow column cuts the name.
    for (int board : {1, 2, 3}) {
        EXPECT_TRUE(namesIn(inbound(board)).empty()) << board;
        EXPECT_TRUE(contains(read(board, "LEAGUE.ASC"), "ACE")) << board;
        EXPECT_TRUE(contains(read(board, "LEAGUE.SCR"), "Board Numb")) << board;
        EXPECT_TRUE(contains(read(board, "LEAGUE.HTM"), "HUB HANK")) << board;
    }
    // Nothing changed: nothing more is sent, nothing is noted.
    const std::string log = read(1, "TARMADE.LOG");
    // The log was read before this run and is compared after it, so a quiet run that wrote even
    // one line would fail.
    EXPECT_EQ(run(1), "League ROUTE66: 0 packets taken, 0 set aside, 0 sent.\n");
    EXPECT_EQ(read(1, "TARMADE.LOG"), log);
    EXPECT_TRUE(contains(log, "| league ROUTE66 | 2 packets taken, 0 set aside, 2 sent"));
}

// A reset must travel as news. Boards keep the state with the higher number, so an empty
// scoreboard sent under the old number would be dropped as a duplicate and ACE would stay on the
// other boards.
TEST_F(League, AResetBoardReachesTheLeagueAsItsNextState) {
    recordBoard(2, {{"ACE", "3000"}});
    wholeRound();
    ASSERT_TRUE(contains(scores(3), "ACE"));
    const KeptLeague before = readLeagueFile(read(2, "LEAGUE.DAT")).kept;
    // Runs inside board 2's folder, so it is that board's scoreboard that is emptied; the hub and
    // board 3 hear of it in the round that follows.
    in(2, [&] { return resetScores(h.g()); });
    wholeRound();
    const KeptLeague after = readLeagueFile(read(2, "LEAGUE.DAT")).kept;
    EXPECT_GT(after.states.at(2).number, before.states.at(2).number);
    EXPECT_FALSE(contains(scores(3), "ACE"));
    EXPECT_FALSE(contains(scores(1), "ACE"));
}

// The older state carries the higher profit, 9000.00 against 900.00, so it would stand at the top
// if it were let in. State 50 must win over state 40 in whatever order the run reads the three
// files.
TEST_F(League, DuplicatesAndOldStatesChangeNothing) {
    const std::string newer = hubPacket(stateOf(3, 50, "NEW", "900.00"), 8);
    const std::string older = hubPacket(stateOf(3, 40, "OLD", "9000.00"), 7);
    write(2, "inbound/TL0001-8.TLP", newer);
    write(2, "inbound/TL0001-8.TLP.1", newer);  // the mailer's name for a second copy
    write(2, "inbound/TL0001-7.TLP", older);
    // Duplicates and outdated packets count as taken, not as set aside: they are valid, they just
    // have no effect.
    EXPECT_EQ(run(2), "League ROUTE66: 3 packets taken, 0 set aside, 1 sent.\n");  // its own state, to the hub
    // The same packet once more, now in a later run: here the duplicate is measured against the
    // state kept on disk and not against another file of the same inbound.
    write(2, "inbound/TL0001-8.TLP", newer);
    EXPECT_EQ(run(2), "League ROUTE66: 1 packet taken, 0 set aside, 0 sent.\n");
    EXPECT_TRUE(namesIn(inbound(2)).empty());
    const std::string s = scores(2);
    EXPECT_TRUE(contains(s, "NEW")) << s;
    EXPECT_FALSE(contains(s, "OLD")) << s;
    EXPECT_EQ(occurrences(s, "NEW"), 1);
}

TEST_F(League, TheHubSendsOnlyWhatChanged) {
    recordBoard(1, {{"HUB HANK", "1200"}});
    recordBoard(2, {{"ACE", "3000"}});
    wholeRound();
    // Carries off whatever the members' last runs left in their send folders. The quiet run of the
    // hub that follows is the baseline; without it, the counts below could include leftovers.
    poll();
    ASSERT_EQ(run(1), "League ROUTE66: 0 packets taken, 0 set aside, 0 sent.\n");
    recordBoard(2, {{"ACE", "3000"}, {"BOB", "100"}});
    EXPECT_EQ(run(2), "League ROUTE66: 0 packets taken, 0 set aside, 1 sent.\n");
    poll();
    // Board 2's new state goes to board 3 alone: nothing of the hub's changed.
    EXPECT_EQ(run(1), "League ROUTE66: 1 packet taken, 0 set aside, 1 sent.\n");
    // The hub does not send a board its own state back.
    EXPECT_TRUE(namesIn(box(1, 2)).empty());
    EXPECT_EQ(namesIn(box(1, 3)).size(), 1u);
    poll();
    EXPECT_EQ(run(3), "League ROUTE66: 1 packet taken, 0 set aside, 0 sent.\n");
    EXPECT_TRUE(contains(scores(3), "BOB"));
}

// One packet to be refused: atBoard is the board whose inbound gets the bytes, logged a piece of
// the line expected in that board's TARMADE.ERR, and name serves the failure message alone.
struct BadCase {
    const char* name;
    int atBoard;
    std::string bytes;
    const char* logged;
};

// Every forged state has a driver of its own, so one search of the score lists shows whether any
// got through. Eight cases go to board 2 and four to the hub, and the expected counts are worked
// out from the table, so a new row needs no change to them.
TEST_F(League, RefusedPacketsAreSetAsideWithALineEachNamingTheBoard) {
    const std::string cut = hubPacket(stateOf(3, 9, "HALF", "9999.00"));
    // Most rows break one thing and keep the rest valid, so the reason logged is the one meant.
    // The stranger's packet has a good state but is signed with key 9; the hub's forgery is a good
    // packet around a state signed with key 1 instead of 3. The last row's number, 20261222100000,
    // is two days past the fake clock's 20261220100000, where one day is allowed.
    const std::vector<BadCase> cases = {
        {"signed by a stranger", 2, packet(1, stateOf(3, 9, "FORGER", "9999.00"), 0, 9),
         "from board 1 refused, a bad signature"},
        {"other league", 2, packet(1, stateOf(3, 9, "STRANGER", "9999.00"), 0, 0, "ROUTE1"), "another league"},
        {"cut", 2, cut.substr(0, cut.size() / 2), "from board 1 refused, cut short or malformed"},
        {"too large", 2, std::string(300000, 'x'), "larger than 256 kB"},
        {"escape", 2, hubPacket(stateOf(3, 9, "\x1b[2JEVIL", "9999.00")), "control characters"},
        {"a state the hub signed for board 3", 2, hubPacket(stateOf(3, 9, "HUBFORGED", "9999.00"), 7, 1),
         "board 3's state is not signed with board 3's key"},
        {"an older door", 2, "TARMACADE LEAGUE 1\nleague ROUTE66\nfrom 1\nstate 3 9\nname OLDDOOR\nend\nsignature 00\n",
         "an older door: update"},
        {"not from the hub", 2, packet(3, stateOf(3, 9, "SIDEWAYS", "9999.00")),
         "from board 3 refused, from a board this board takes no packets from"},
        {"not a member", 1, packet(7, stateOf(7, 9, "NOBODY", "9999.00")),
         "from board 7 refused, from a board this board takes no packets from"},
        {"another board's state", 1, packet(2, stateOf(3, 9, "GRABBER", "9999.00")),
         "a state of board 3 in a packet from board 2: a member sends only its own"},
        {"signed with the wrong board's key", 1, packet(2, stateOf(2, 9, "WRONGKEY", "9999.00"), 3),
         "board 2's state is not signed with board 2's key"},
        {"from the future", 1, packet(3, stateOf(3, 20261222100000ULL, "FUTURE", "9999.00")),
         "board 3's state 20261222100000 is more than a day ahead of this board's clock"},
    };
    int n = 0, atHub = 0;
    for (const BadCase& c : cases) {
        // The file names all say 0009 while the logged lines name boards 1, 2, 3 and 7: the board
        // is taken from the packet's content, not from its name. The running number keeps the
        // files apart.
        write(c.atBoard, "inbound/TL0009-" + std::to_string(++n) + ".TLP", c.bytes);
        atHub += c.atBoard == 1;
    }
    const int atMember = n - atHub;
    // The mailer's own files are none of the league's business.
    write(2, "inbound/0000FFFF.PKT", "echomail");
    write(2, "inbound/TL-notes.txt", "a sysop's note");

    // The one packet sent is board 2's own first state: refusing what came in does not keep a
    // board from sending.
    EXPECT_EQ(run(2), "League ROUTE66: 0 packets taken, " + std::to_string(atMember) + " set aside, 1 sent.\n");
    EXPECT_EQ(run(1), "League ROUTE66: 0 packets taken, " + std::to_string(atHub) + " set aside, 2 sent.\n");
    // Every league packet has left the inbound, while the mailer's packet and the note, whose
    // names differ from a league packet's, are still there.
    EXPECT_EQ(namesIn(inbound(2)), (std::vector<std::string>{"0000FFFF.PKT", "TL-notes.txt"}));
    EXPECT_EQ(namesIn(folder(2) / "bad").size(), static_cast<std::size_t>(atMember));
    EXPECT_EQ(namesIn(folder(1) / "bad").size(), static_cast<std::size_t>(atHub));
    const std::string log2 = read(2, "TARMADE.ERR"), log1 = read(1, "TARMADE.ERR");
    // Counting line ends proves one line for each refusal, which the search for the reasons below
    // would not show by itself.
    EXPECT_EQ(occurrences(log2, "\r\n"), atMember);
    EXPECT_EQ(occurrences(log1, "\r\n"), atHub);
    for (const BadCase& c : cases) EXPECT_TRUE(contains(c.atBoard == 1 ? log1 : log2, c.logged)) << c.name << "\n" << log1 << log2;
    const std::string s = scores(2) + scores(1);
    for (const char* name : {"FORGER", "STRANGER", "HALF", "EVIL", "HUBFORGED", "OLDDOOR", "SIDEWAYS", "NOBODY",
                             "GRABBER", "WRONGKEY", "FUTURE"})
        EXPECT_FALSE(contains(s, name)) << name;
    const std::string play = read(1, "TARMADE.LOG");
    EXPECT_TRUE(contains(play, "| league ROUTE66 | packet from board 2 refused: a state of board 3")) << play;
    EXPECT_TRUE(contains(play, "| league ROUTE66 | packet from board 7 refused")) << play;
    EXPECT_TRUE(contains(read(2, "TARMADE.LOG"), "0 packets taken, " + std::to_string(atMember) + " set aside"));
}

// The forged state bears board 3's real signature, as an old one replayed would, so the signature
// cannot give it away. What gets it refused is that board 2's packet carries a state of another
// board.
TEST_F(League, AMemberCannotChangeAnotherBoardsLine) {
    recordBoard(3, {{"CAT", "2000"}});
    wholeRound();
    ASSERT_TRUE(contains(scores(2), "CAT"));
    // Board 2 sends a state of board 3, even one board 3 signed long ago.
    write(1, "inbound/TL0002-99.TLP", packet(2, stateOf(3, 100000000000000ULL / 10, "FORGED", "99999.00")));
    // Nothing of the hub's changed, so nothing goes out and the forgery has no way to board 3 or
    // back to board 2.
    EXPECT_EQ(run(1), "League ROUTE66: 0 packets taken, 1 set aside, 0 sent.\n");
    poll();
    run(2);
    for (int b : {1, 2, 3}) {
        EXPECT_FALSE(contains(scores(b), "FORGED")) << b;
        EXPECT_TRUE(contains(scores(b), "CAT")) << b;
    }
}

// A run that fails before its new states are on disk leaves the packet in the inbound;
// the next run takes it once.
TEST_F(League, APacketLeavesTheInboundOnlyOnceItsEffectIsKept) {
    // State 5 of board 2 is the effect that must not be lost. A directory under the name of a
    // bulletin makes the run fail after it has read the packet and before it has written
    // LEAGUE.DAT.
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
    // Two packets wait here, one from the failed run and one from the run that worked. Both hold
    // ACE's state, and the list still shows the driver once.
    EXPECT_EQ(run(3), "League ROUTE66: 2 packets taken, 0 set aside, 1 sent.\n");
    EXPECT_EQ(occurrences(scores(3), "ACE"), 1);
}

TEST_F(League, ABoardTheHubDropsIsGoneEverywhereAfterOneExchange) {
    recordBoard(3, {{"CAT", "2000"}});
    recordBoard(2, {{"ACE", "3000"}});
    wholeRound();
    ASSERT_TRUE(contains(scores(2), "CAT"));
    // Writes the hub's LEAGUE.CFG without the send and key lines of board 3. Its key pair stays,
    // so board 2 goes on accepting the hub's signature.
    makeBoard(1, {2});
    EXPECT_EQ(run(1), "League ROUTE66: 0 packets taken, 0 set aside, 1 sent.\n");
    EXPECT_FALSE(contains(scores(1), "CAT"));
    poll();
    run(2);
    EXPECT_FALSE(contains(scores(2), "CAT"));
    EXPECT_TRUE(contains(scores(2), "ACE"));
    // The state is gone from the league file itself and not just left out of the list: a member
    // drops the boards that the hub's roster no longer names.
    EXPECT_FALSE(kept(2).states.count(3));
    EXPECT_FALSE(contains(boards(2), "Board Number 3"));
    // Board 3 goes on sending: the hub no longer takes its packets.
    recordBoard(3, {{"CAT", "2500"}});
    run(3);
    poll();
    EXPECT_EQ(run(1), "League ROUTE66: 0 packets taken, 1 set aside, 0 sent.\n");
}

TEST_F(League, AMemberThatLostItsLeagueFileGoesOnAboveItsOldNumber) {
    recordBoard(2, {{"ACE", "3000"}});
    wholeRound();
    const uint64_t old = kept(2).states.at(2).number;
    fs::remove(folder(2) / "LEAGUE.DAT");
    // Six hours in seconds, so the clock stands at 06:00, four hours before the 10:00 in the old
    // state's number. A number taken from this clock alone falls below the one the hub holds.
    h.platform.fakeClock().now = 6 * 3600.0;  // and its clock is behind
    recordBoard(2, {{"ACE", "3000"}, {"ANN", "2500"}});
    run(2);
    poll();
    // The hub holds a newer one: it answers with the roster alone.
    EXPECT_EQ(run(1), "League ROUTE66: 1 packet taken, 0 set aside, 1 sent.\n");
    EXPECT_FALSE(contains(scores(1), "ANN"));
    poll();
    // The roster told board 2 the number the hub knows for it. It now sends its state again under
    // a higher one, and this time the hub will take it.
    EXPECT_EQ(run(2), "League ROUTE66: 1 packet taken, 0 set aside, 1 sent.\n");
    EXPECT_GT(kept(2).states.at(2).number, old);
    poll();
    run(1);
    poll();
    run(3);
    for (int b : {1, 2, 3}) EXPECT_TRUE(contains(scores(b), "ANN")) << b;
}

// Its counter too was once set by a clock far ahead: a state above it would be refused
// everywhere, so the board goes on from its clock.
TEST_F(League, ALeagueFileOfTheSharedSecretDoorsKeepsOnlyTheBoardsOwnState) {
    recordBoard(2, {{"ACE", "3000"}});
    // The file is of the older format, whose states carry no signatures. Board 3's entry cannot be
    // checked and must go; board 2 can sign its own again.
    write(2, "LEAGUE.DAT", "TARMACADE LEAGUE STATES 1\nleague ROUTE66\nboard 2\npackets 40\n"
                           "state 2 30000000000000\nname Board Number 2\nentry 3000.00 12-20-26 ACE\nend\n"
                           "state 3 7\nname Board Number 3\nentry 9999.00 12-20-26 UNSIGNED\nend\n");
    EXPECT_EQ(run(2), "League ROUTE66: 0 packets taken, 0 set aside, 1 sent.\n");
    const KeptLeague k = kept(2);
    EXPECT_EQ(k.states.count(3), 0u);
    // The clock's 2026-12-20 10:00:00 written as one number. The old 30000000000000 is far above
    // it and would count as more than a day ahead at every other board.
    EXPECT_EQ(k.states.at(2).number, 20261220100000ULL);
    EXPECT_TRUE(Ed25519Check().matches(stateContent("ROUTE66", k.states.at(2)), k.states.at(2).signature, publicKeyOf(2)));
    EXPECT_FALSE(contains(scores(2), "UNSIGNED"));
    poll();
    EXPECT_EQ(run(1), "League ROUTE66: 1 packet taken, 0 set aside, 2 sent.\n");
    EXPECT_TRUE(contains(scores(1), "ACE"));
}

TEST_F(League, ABoardsNewKeyPairSignsItsLineAgain) {
    recordBoard(2, {{"ACE", "3000"}});
    wholeRound();
    // Board 2 makes a new key pair; the hub's coordinator puts its key in the hub's file.
    fs::remove(folder(2) / "LEAGUE.KEY");
    // Key file 22 stands for a new pair of board 2; no board has that number. The unnamed stream
    // closes at the end of the statement, so the file is complete before its permissions are
    // narrowed.
    std::ofstream(folder(2) / "LEAGUE.KEY", std::ios::binary) << keyFileOf(22);
    fs::permissions(folder(2) / "LEAGUE.KEY", fs::perms::owner_read | fs::perms::owner_write);
    std::string hubCfg = read(1, "LEAGUE.CFG");
    // 43 is the length of a key's text. A smaller count would leave the tail of the old key in the
    // line, a larger one would eat into the next.
    hubCfg.replace(hubCfg.find(keyText(publicKeyOf(2))), 43, keyText(publicKeyOf(22)));
    write(1, "LEAGUE.CFG", hubCfg);
    // The scores did not change, yet a packet goes out: the state has to be signed with the new
    // key before others can check it.
    EXPECT_EQ(run(2), "League ROUTE66: 0 packets taken, 0 set aside, 1 sent.\n");
    poll();
    EXPECT_EQ(run(1), "League ROUTE66: 1 packet taken, 0 set aside, 2 sent.\n");
    poll();
    run(3);
    EXPECT_TRUE(contains(scores(3), "ACE"));
    EXPECT_EQ(kept(3).roster.at(2).entry.key, publicKeyOf(22));
    // Only the hub vouches for a key: board 3's sysop hears of the change.
    EXPECT_TRUE(contains(read(3, "TARMADE.LOG"), "board 2 has a new key in the hub's roster (" +
                                                    fingerprint(publicKeyOf(2)) + " before, " +
                                                    fingerprint(publicKeyOf(22)) + " now)"))
        << read(3, "TARMADE.LOG");
}

// Board 3 has no link to board 2, so the key, number and time in this row all came to it through
// the hub. The 2 at the end of the row is the count of board 2's drivers.
TEST_F(League, TheBoardsAsThisBoardKnowsThem) {
    recordBoard(2, {{"ACE", "3000"}, {"BOB", "100"}});
    wholeRound();
    const std::string text = boards(3);
    const std::string number = std::to_string(kept(3).states.at(2).number);
    EXPECT_TRUE(contains(text, "    2  Board Number 2        " + fingerprint(publicKeyOf(2)) + "  " + number +
                                   "  12-20-26 10:00        2\n")) << text;
    EXPECT_TRUE(contains(text, "    1  Board Number 1        " + fingerprint(publicKeyOf(1)))) << text;
    // Walks the text from one line end to the next and holds each line to 80 bytes, the width of a
    // terminal. Text after the last line end is not measured.
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        EXPECT_LE(end - at, 80u) << text.substr(at, end - at);
}

// One way to spoil board 2's set-up, applied to the fixture just before the run; reason is a piece
// of what the LeagueSetUpError must say.
struct SetUpCase {
    const char* name;
    std::function<void(League&)> spoil;
    const char* reason;
};

TEST_F(League, AFaultyLeagueFileKeyOrFolderWritesNothing) {
    // A valid packet laid out as bait: it must still be in the inbound after each case, which
    // shows that the set-up is checked before any packet is taken.
    write(2, "inbound/TL0001-5.TLP", hubPacket(stateOf(3, 5, "CAT", "3000.00")));
    const std::vector<SetUpCase> cases = {
        {"unknown key", [](League& l) { l.write(2, "LEAGUE.CFG", l.read(2, "LEAGUE.CFG") + "colour = red\n"); },
         "LEAGUE.CFG line 8: unknown key (the keys are league, board, name, hub, inbound, send N and key N)"},
        {"a secret", [](League& l) { l.write(2, "LEAGUE.CFG", l.read(2, "LEAGUE.CFG") + "secret = old-shared-secret\n"); },
         "LEAGUE.CFG line 8: the league now uses a key pair for each board"},
        {"no send folder", [](League& l) { fs::remove_all(l.box(2, 1)); },
         "the folder for board 1, to1, is not one this program can write into"},
        {"no key", [](League& l) { fs::remove(l.folder(2) / "LEAGUE.KEY"); },
         "no LEAGUE.KEY in this folder: make this board's key pair with tarmade --league-key"},
        {"a key others may read",
         [](League& l) { fs::permissions(l.folder(2) / "LEAGUE.KEY", fs::perms::group_read, fs::perm_options::add); },
         "LEAGUE.KEY may be read or changed by other users (chmod 600 it)"},
        {"a key that is a link",
         [](League& l) {
             // The link names the real, valid key under its new name, relative to the link's own
             // folder. The content is therefore good, and the refusal can only come from the link.
             fs::rename(l.folder(2) / "LEAGUE.KEY", l.folder(2) / "elsewhere");
             fs::create_symlink("elsewhere", l.folder(2) / "LEAGUE.KEY");
         },
         "LEAGUE.KEY is a symbolic link"},
        {"a key out of shape", [](League& l) { l.write(2, "LEAGUE.KEY", "TARMACADE LEAGUE KEY 1\nseed x\n"); },
         "LEAGUE.KEY is not a key file of this program"},
    };
    for (const SetUpCase& c : cases) {
        // Undoes the case before. makeBoard brings back LEAGUE.CFG and the send folder, but keeps
        // a key file it finds, spoilt or not. So the key, or the link in its place, and the moved
        // file are removed, and the second call writes a fresh key.
        makeBoard(2, {1});
        fs::remove(folder(2) / "LEAGUE.KEY");
        fs::remove(folder(2) / "elsewhere");
        makeBoard(2, {1});
        c.spoil(*this);
        try {
            run(2);
            ADD_FAILURE() << "ran with " << c.name;
        } catch (const LeagueSetUpError& e) {
            EXPECT_TRUE(contains(e.reason, c.reason)) << c.name << ": " << e.reason;
        }
        EXPECT_FALSE(fs::exists(folder(2) / "LEAGUE.DAT")) << c.name;
        EXPECT_EQ(namesIn(inbound(2)), (std::vector<std::string>{"TL0001-5.TLP"})) << c.name;
    }
}

// Members heard for the first time share the packets of the whole league: one file with
// a name in each member's folder, or a copy where a name cannot be given.
TEST_F(League, NewMembersShareOneCopyOfTheWholeLeague) {
    recordBoard(1, {{"HUB HANK", "1200"}});
    recordBoard(2, {{"ACE", "3000"}});
    recordBoard(3, {{"CAT", "2000"}});
    run(2);
    run(3);
    poll();
    // Both members are new to the hub, so both are due the whole league, and the two packets sent
    // can be the same bytes.
    EXPECT_EQ(run(1), "League ROUTE66: 2 packets taken, 0 set aside, 2 sent.\n");
    ASSERT_EQ(namesIn(box(1, 2)).size(), 1u);
    EXPECT_EQ(namesIn(box(1, 3)), namesIn(box(1, 2)));
    // True when both names lead to one file on disk, which equal names and equal contents would
    // not prove. Moving one name to an inbound leaves the other in place.
    EXPECT_TRUE(fs::equivalent(box(1, 2) / namesIn(box(1, 2))[0], box(1, 3) / namesIn(box(1, 3))[0]));
    poll();
    run(2);
    run(3);
    for (int b : {2, 3})
        for (const char* driver : {"HUB HANK", "ACE", "CAT"}) EXPECT_TRUE(contains(scores(b), driver)) << b << driver;

    // Two members' send lines naming one folder: the second gets a copy of its own.
    write(1, "LEAGUE.CFG", read(1, "LEAGUE.CFG").replace(read(1, "LEAGUE.CFG").find("send 3 = to3"), 12, "send 3 = to2"));
    // Without their league files both members start over and send their states again, which gives
    // the hub something to answer.
    fs::remove(folder(2) / "LEAGUE.DAT");
    fs::remove(folder(3) / "LEAGUE.DAT");
    run(2);
    run(3);
    poll();
    EXPECT_EQ(run(1), "League ROUTE66: 2 packets taken, 0 set aside, 2 sent.\n");
    const std::vector<std::string> both = namesIn(box(1, 2));
    // Both packets land in to2. They need two names there, and the check below shows that they are
    // two files, so taking one away cannot touch the other.
    ASSERT_EQ(both.size(), 2u);
    EXPECT_FALSE(fs::equivalent(box(1, 2) / both[0], box(1, 2) / both[1]));
}

// Boards 2 to 9999 make 9998 keys, with three lines written for each. The file must be read in
// full, without running into a limit on its size or number of lines.
TEST_F(League, AHubsFileHoldsASendAndAKeyLineForEveryBoardNumber) {
    std::string cfg = "league = ROUTE66\nboard = 1\nname = Hub\nhub = 1\ninbound = inbound\n";
    for (int b = 2; b <= 9999; ++b) {
        PublicKey k{};
        // Spreads the number over two bytes so that no two boards share a key: 9999 gives 15 and
        // 39, and 39 * 256 + 15 is 9999 again.
        k[0] = static_cast<uint8_t>(b & 255);
        k[1] = static_cast<uint8_t>(b >> 8);
        cfg += "# board " + std::to_string(b) + "\nsend " + std::to_string(b) + " = /var/spool/ftn/boxes/board" +
               std::to_string(b) + "\nkey " + std::to_string(b) + " = " + keyText(k) + "\n";
    }
    write(1, "LEAGUE.CFG", cfg);
    try {
        EXPECT_EQ(in(1, [] { return readLeagueConfigFile(); }).keys.size(), 9998u);
    } catch (const LeagueSetUpError& e) {
        ADD_FAILURE() << e.reason;
    }
}

// With false, makeLeagueKey makes a pair and refuses if one is there; with true it shows the
// public key of the pair that exists. Both give back the public key's text and a line end.
TEST_F(League, AKeyPairIsMadeOnceAndItsPrivateKeyNeverShown) {
    const fs::path dir = root / "newboard";
    fs::create_directories(dir);
    const fs::path back = fs::current_path();
    fs::current_path(dir);
    const std::string shown = makeLeagueKey(false);
    const std::string file = h.readFile((dir / "LEAGUE.KEY").string());
    // The mask keeps the nine read, write and execute bits, so the check covers group and others
    // as well as the owner.
    EXPECT_EQ((fs::status(dir / "LEAGUE.KEY").permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);
    const std::optional<BoardKey> key = BoardKey::fromFile(file);
    ASSERT_TRUE(key);
    EXPECT_EQ(shown, keyText(key->publicKey()) + "\n");
    EXPECT_EQ(makeLeagueKey(true), shown);
    // Takes the 43 characters after "seed ", which is five long, as the private part. Searching
    // for that exact text in the output is what proves it was not shown.
    const std::string seed = file.substr(file.find("seed ") + 5, 43);
    EXPECT_FALSE(contains(shown, seed));
    try {
        makeLeagueKey(false);
        ADD_FAILURE() << "a second key pair replaced the first";
    } catch (const LeagueSetUpError& e) {
        EXPECT_TRUE(contains(e.reason, "LEAGUE.KEY is there already")) << e.reason;
    }
    // The refused second call must leave the file byte for byte as it was: a new pair would cut
    // the board off from everyone who holds its old public key.
    EXPECT_EQ(h.readFile((dir / "LEAGUE.KEY").string()), file);
    fs::current_path(back);
}

// A link at the folder refused packets go to would send them wherever its planter wants:
// the packet stays in the inbound, with the reason in the error log.
TEST_F(League, ALinkAtTheBadFolderIsNeverFollowed) {
    // The link leads to a real folder, so following it would work and leave a file there to be
    // found.
    fs::create_directory(root / "ELSEWHERE");
    fs::create_directory_symlink(root / "ELSEWHERE", folder(2) / "bad");
    write(2, "inbound/TL0001-9.TLP", packet(1, stateOf(3, 9, "FORGER", "9999.00"), 0, 9));  // signed by a stranger
    // The packet counts as set aside although it could not be moved: it was refused, and no state
    // was taken from it.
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
    // The lock is taken by a run, so the link there stops it before anything is written through to
    // OUTSIDE.
    EXPECT_THROW(run(2), GameError);
    EXPECT_EQ(read(2, "OUTSIDE"), "precious");
    fs::remove(folder(2) / "LEAGUE.LCK");
    // Giving a link to another user takes root. The lock's half of the test has run by now, so it
    // counts for ordinary users too.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link of another user";
    fs::create_symlink("OUTSIDE", folder(2) / "LEAGUE.HTM");
    // lchown changes the owner of the link itself; chown would follow it and change OUTSIDE
    // instead. The 4321 just has to differ from root's 0.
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
    // The same link again, now owned by the user who runs the program. Its owner is the one
    // difference from the refused case, and the bulletin's text arrives in OUTSIDE.
    fs::create_symlink("OUTSIDE", folder(2) / "LEAGUE.HTM");
    run(2);
    EXPECT_TRUE(contains(read(2, "OUTSIDE"), "<pre>")) << read(2, "OUTSIDE");
}

}  // namespace
}  // namespace tarm::test
