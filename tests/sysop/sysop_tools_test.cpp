/*
 * Runs the sysop's tools on real files in a Harness's folder and checks both what they write and
 * what they report. The score tests plant a TARMADE.DAT, call scoresText or resetScores, and read
 * the board, the kept copy and the bulletins back. The folder tests parse the example
 * configuration, make whole door folders from a plan and compare the run script as text. Kept
 * copies are named after the Harness's clock, so their names can be written out in full here.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/files.h"
#include "common/numbers.h"
#include "door/config_file.h"
#include "scoreboard/score_lines.h"
#include "support/harness.h"
#include "support/lock_holder.h"
#include "sysop/door_folder.h"
#include "sysop/scores.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

// The profit is passed as text with its padding: " 300.50" keeps its leading blank, so it prints
// as "$ 300.50" and lines up under "$1000.00".
std::string boardLine(const std::string& name, const std::string& date, const std::string& profit) {
    return scoreLine(name, date, profit);
}

// The last line gets its CR LF too, as on a board file with complete lines; no lines give an empty
// text.
std::string boardOf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// Two records fill places 1 and 2. The other eight are still printed, with number and divider, so
// the list keeps its ten rows, and the numbers are right-aligned: " 9." above "10.".
TEST(Scores, PrintsTheTenPlacesAsTheBulletinShowsThem) {
    Harness h;
    h.writeFile("TARMADE.DAT", boardOf({boardLine("ACE", "01-02-25", "1000.00"), boardLine("CAT", "01-03-25", " 300.50")}));
    const std::string text = scoresText(h.g());
    EXPECT_EQ(text,
              "Tarmacade's Top Ten Drivers Log\n"
              " 1. ACE                 \u2551  01-02-25  $1000.00\n"
              " 2. CAT                 \u2551  01-03-25  $ 300.50\n"
              " 3.                     \u2551\n 4.                     \u2551\n 5.                     \u2551\n"
              " 6.                     \u2551\n 7.                     \u2551\n 8.                     \u2551\n"
              " 9.                     \u2551\n10.                     \u2551\n");
}

TEST(Scores, AnEmptyBoardSaysSoInOneLine) {
    Harness h;
    // A file of blank lines counts as empty just as a file without a byte does; the message then
    // replaces the ten numbered places.
    for (const char* board : {"", "\r\n\r\n"}) {
        h.writeFile("TARMADE.DAT", board);
        EXPECT_EQ(scoresText(h.g()), "Tarmacade's Top Ten Drivers Log\nNo scores yet: the board is empty.\n");
    }
}

TEST(ResetScores, KeepsADatedCopyAndStartsAnEmptyBoardWithItsBulletins) {
    Harness h;
    // Kept in a variable so that the copy can be compared byte for byte with what stood on the
    // board before the reset.
    const std::string old = boardOf({boardLine("ACE", "01-02-25", "1000.00")});
    h.writeFile("TARMADE.DAT", old);
    // An outdated picture is put there first, so the checks below show that the reset replaces an
    // existing bulletin: the heading must be in it afterwards and ACE must not.
    h.writeFile("SCORBORD.ASC", "old picture");
    const std::string said = resetScores(h.g());
    EXPECT_EQ(h.readFile("TARMADE-20261220-100000.DAT"), old);
    EXPECT_TRUE(contains(said, "TARMADE-20261220-100000.DAT")) << said;
    EXPECT_EQ(h.readFile("TARMADE.DAT"), "");
    EXPECT_FALSE(contains(h.readFile("SCORBORD.ASC"), "ACE"));
    EXPECT_TRUE(contains(h.readFile("SCORBORD.ASC"), "Ten Drivers Log"));
    EXPECT_FALSE(contains(h.readFile("SCORBORD.SCR"), "ACE"));
    EXPECT_TRUE(contains(h.readFile("SCORBORD.HTM"), "<pre>"));
    EXPECT_TRUE(contains(scoresText(h.g()), "the board is empty"));
}

// Files planted at every temporary name a writer once counted through (for this very
// process, as a planter who knows the next process numbers can) are skipped: the reset
// goes through and none of them is touched.
TEST(ResetScores, PlantedTemporaryNamesNeverStopIt) {
    Harness h;
    h.writeFile("TARMADE.DAT", boardOf({boardLine("ACE", "01-02-25", "1000.00")}));
    // The names carry the number of the running process, so they can only be built at run time:
    // for process 4711 the first is ".TARMADE.DAT.4711-1.TMP".
    const std::string pid = std::to_string(::getpid());
    std::vector<std::string> planted;
    // The list covers the files a reset writes: the board, its three bulletins and the dated copy.
    // With 1000 numbers each, 5000 files are planted.
    for (const char* target : {"TARMADE.DAT", "SCORBORD.ASC", "SCORBORD.SCR", "SCORBORD.HTM", "TARMADE-20261220-100000.DAT"})
        for (int n = 1; n <= 1000; ++n) {
            planted.push_back(std::string(".") + target + "." + pid + "-" + std::to_string(n) + ".TMP");
            // The stream is a temporary, so the file is flushed and closed at the end of the
            // statement, before the reset starts.
            std::ofstream(planted.back()) << "planted";
        }
    const std::string said = resetScores(h.g());
    EXPECT_TRUE(contains(said, "The board is empty now")) << said;
    EXPECT_EQ(h.readFile("TARMADE.DAT"), "");
    EXPECT_TRUE(contains(h.readFile("TARMADE-20261220-100000.DAT"), "ACE"));
    // ASSERT stops at the first file that was changed; EXPECT could report thousands.
    for (const std::string& name : planted) ASSERT_EQ(h.readFile(name), "planted") << name;
}

// Three resets in one second: each kept copy stays as it was kept, and each report names
// the copy it made.
TEST(ResetScores, NeverWritesOverAKeptCopy) {
    Harness h;
    std::vector<std::string> boards;
    std::set<std::string> named;
    for (const char* who : {"ACE", "BOB", "CAT"}) {
        boards.push_back(boardOf({boardLine(who, "01-02-25", "1000.00")}));
        h.writeFile("TARMADE.DAT", boards.back());
        const std::string said = resetScores(h.g());
        // Only the first line of the report names the copy. Collecting those lines in a set makes
        // a repeated name show up, because the set would then hold fewer than three.
        named.insert(said.substr(0, said.find('\n')));
    }
    // The first copy gets the plain stamp and numbering starts at 2 for the next one. Comparing
    // each file with its own board shows that no later reset touched an earlier copy.
    EXPECT_EQ(h.readFile("TARMADE-20261220-100000.DAT"), boards[0]);
    EXPECT_EQ(h.readFile("TARMADE-20261220-100000-2.DAT"), boards[1]);
    EXPECT_EQ(h.readFile("TARMADE-20261220-100000-3.DAT"), boards[2]);
    EXPECT_EQ(named, (std::set<std::string>{"The old board is kept as TARMADE-20261220-100000.DAT.",
                                             "The old board is kept as TARMADE-20261220-100000-2.DAT.",
                                             "The old board is kept as TARMADE-20261220-100000-3.DAT."}));
}

// The reset runs in a second thread because it has to block on the board's lock while this thread
// holds it and looks at the file.
TEST(ResetScores, WaitsForANodeThatIsRecording) {
    Harness h;
    h.writeFile("TARMADE.DAT", boardOf({boardLine("ACE", "01-02-25", "1000.00")}));
    LockHolder holder(boardLockPath());
    // Without the lock in hand the rest would prove nothing, so the test stops here if it was not
    // taken.
    ASSERT_TRUE(holder.holding());
    std::string said;
    std::thread reset([&] { said = resetScores(h.g()); });
    // While the lock is held the board stays as it is.
    EXPECT_TRUE(contains(h.readFile("TARMADE.DAT"), "ACE"));
    // The lock must be let go before the join: the reset waits for the lock, and joining first
    // would leave both threads waiting for each other. The board is read after the join, when the
    // reset is complete.
    holder.letGo();
    reset.join();
    EXPECT_EQ(h.readFile("TARMADE.DAT"), "");
}

// Every line a sysop must edit holds an example; none of them switches anything on.
TEST(DoorFolder, ExampleConfigurationReadsAsExamplesOnly) {
    for (int node : {0, 1, 7}) {
        const TextLines lines = textLines(exampleConfig(node), TextLimits{100, 1024, 1 << 20});
        const ConfigSettings c = parseConfig(lines.lines);
        EXPECT_EQ(c.bbsName, "Your BBS Name");
        EXPECT_EQ(c.sysopName, "Sam Sysop");
        // Node 0 means the configuration without a node number, whose example path still needs a
        // number and uses node1; node 7 gives /home/bbs/node7/DOOR32.SYS.
        EXPECT_EQ(c.dropPath, "/home/bbs/node" + std::to_string(node == 0 ? 1 : node) + "/DOOR32.SYS");
        EXPECT_EQ(c.extraMonoBulletin, 0);
        EXPECT_EQ(c.extraColourBulletin, 0);
        EXPECT_EQ(c.lockedBaud, 0);
        EXPECT_EQ(c.flowControl, 0);
        EXPECT_EQ(c.logFlag, 0);
        EXPECT_EQ(c.ansiLocal, 0);
        EXPECT_FALSE(c.noLocalScreen);
        EXPECT_FALSE(c.bellOff);
        EXPECT_GT(lines.lines.size(), 16u);  // the reminder stands where nothing is read
    }
}

// The reminder names the words a sysop types, and says of the lines what the guide says.
TEST(DoorFolder, ExampleConfigurationNamesTheWordsAndTheLinesUsed) {
    // Cuts off the example lines, so a word counts only if the reminder itself has it. If the
    // opening phrase is gone, find returns npos and substr throws, which fails the test.
    const std::string reminder = exampleConfig(2).substr(exampleConfig(2).find("Nothing from here on"));
    for (const char* word : {"LOCKED 38400", "RTS/CTS", "LPT", "BIOS", "NONE", "HORN OFF", "N/A", "--drop-file PATH"})
        EXPECT_TRUE(contains(reminder, word)) << word << "\n" << reminder;
    EXPECT_TRUE(contains(reminder, std::string(usedLinesText) + "\r\n"));
    std::ifstream guide(std::string(TARMACADE_DATA_DIR) + "/../docs/sysop-guide.md");
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration. A guide that cannot be opened leaves the text empty.
    const std::string text((std::istreambuf_iterator<char>(guide)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(contains(text, std::string(usedLinesText))) << "the guide says otherwise";
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The made list holds files that must exist afterwards; it need not be complete, as the row for
// three nodes shows by leaving out the bulletins.
struct FolderCase {
    const char* name;
    int nodes;
    std::vector<const char*> there;  // files the sysop already has
    std::vector<const char*> made;
};

// The last row has exittruk.asc in lower case: it counts as the picture EXITTRUK.ASC, so only the
// missing EXITTRUK.SCR is made beside it.
const FolderCase folderCases[] = {
    {"Fresh", 0, {}, {"run", "TARMADE.CFG", "TARMADE.DAT", "SCORBORD.ASC", "SCORBORD.SCR", "SCORBORD.HTM", "EXITTRUK.ASC", "LEAGUE.CFG.example"}},
    // TARMADE.CFG too: a game without a node number (a telnet door, the sysop's own) uses it.
    {"ThreeNodes", 3, {}, {"run", "TARMADE.CFG", "TARMAD1.CFG", "TARMAD2.CFG", "TARMAD3.CFG", "TARMADE.DAT"}},
    {"KeepsConfigurationAndBoard", 2, {"TARMAD1.CFG", "TARMADE.DAT", "run", "LEAGUE.CFG.example"}, {"TARMAD2.CFG"}},
    {"KeepsAPictureInAnyCase", 0, {"exittruk.asc", "SCORBORD.SCR"}, {"TARMADE.CFG", "EXITTRUK.SCR"}},
};

class DoorFolderMaking : public testing::TestWithParam<FolderCase> {};

TEST_P(DoorFolderMaking, MakesWhatIsMissingAndNeverOverwrites) {
    const FolderCase& c = GetParam();
    Harness h;
    const fs::path folder = h.dir.path() / "door";
    fs::create_directory(folder);
    // The sysop's files all get the same marker text, so any overwriting shows as a difference.
    // Full paths are needed because the process is not in the folder yet.
    for (const char* name : c.there) replaceFile((folder / name).string(), "the sysop's own");
    DoorFolderPlan plan{folder, c.nodes, TARMACADE_DATA_DIR, "/opt/tarmade/bin/tarmade"};
    const std::string said = makeDoorFolder(h.g(), plan);
    // Making the folder also moves the process into it. The checks below build their paths from
    // folder and do not depend on that.
    EXPECT_EQ(fs::current_path(), folder);
    for (const char* name : c.there) {
        EXPECT_EQ(h.readFile((folder / name).string()), "the sysop's own") << name;
        // The search starts at "Kept", so a name listed among the made files does not count. A
        // report without that word makes substr throw; with no files planted the loop does not
        // run, and the word is not needed.
        EXPECT_TRUE(contains(said.substr(said.find("Kept")), name)) << said;
    }
    for (const char* name : c.made) EXPECT_TRUE(fs::exists(folder / name)) << name << "\n" << said;
    // Nothing made twice in another case, and no board files when one of them is there.
    std::set<std::string> upper;
    // Names that differ only in case fall together here: exittruk.asc beside EXITTRUK.ASC would be
    // two files but one entry, and the sizes would differ.
    for (const auto& e : fs::directory_iterator(folder)) upper.insert(upperCase(e.path().filename().string()));
    std::size_t count = 0;
    for (const auto& e : fs::directory_iterator(folder)) (void)e, ++count;
    EXPECT_EQ(upper.size(), count);
    // Here the sysop has a board picture but no TARMADE.DAT, and the board must then stay absent.
    if (std::string(c.name) == "KeepsAPictureInAnyCase") {
        EXPECT_FALSE(fs::exists(folder / "TARMADE.DAT"));
    }
    EXPECT_TRUE(contains(said, "Next:"));
    // A BBS that counts a node per connection may start a node past the folder's count.
    EXPECT_EQ(contains(said, "A node past " + std::to_string(c.nodes) + " "), c.nodes > 0) << said;
}

INSTANTIATE_TEST_SUITE_P(Folders, DoorFolderMaking, testing::ValuesIn(folderCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// Nothing can be escaped inside single quotes in sh, so the quote in "it's" closes the string,
// adds \' and opens it again. "$@" in double quotes passes each argument on as one word, blanks
// included, and exec lets the program take the shell's place.
TEST(DoorFolder, RunScriptNamesItsFolderAndPassesTheArguments) {
    EXPECT_EQ(runScript("/opt/it's/tarmade"),
              "#!/bin/sh\n"
              "# Starts the door in its own folder, where it reads and writes its files; a path on\n"
              "# the command line (--drop-file) is taken from where the BBS started it.\n"
              "exec '/opt/it'\\''s/tarmade' -C \"$(dirname \"$0\")\" \"$@\"\n");
}

}  // namespace
}  // namespace tarm::test
