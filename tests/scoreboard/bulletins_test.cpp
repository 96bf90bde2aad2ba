#include <gtest/gtest.h>

#include <set>

#include "scoreboard/board_fixture.h"
#include "scoreboard/bulletins.h"
#include "scoreboard/scoreboard.h"
#include "sysop/scores.h"
#include "terminal/ansi_renderer.h"

namespace tarm::test {
namespace {

const std::string emptyRow = std::string(20, ' ') + "\xba" + std::string(20, ' ');

// The screen a BBS terminal shows for the colour bulletin.
ScreenModel rendered(const std::string& bytes) {
    ScreenModel screen;
    AnsiRenderer renderer;
    for (char b : bytes) renderer.renderAnsiLocal(screen, static_cast<uint8_t>(b));
    return screen;
}

std::string cells(const ScreenModel& s, int row, int from, int to) { return s.rowText(row).substr(from - 1, to - from + 1); }

// Loads the board in h and writes the bulletins from it.
int writeFromBoard(Harness& h, const std::vector<std::string>& lines) {
    h.writeFile("TARMADE.DAT", fileOf(lines));
    return h.run([](Game& g) {
        loadScoreboard(g);
        writeBulletins(g);
    });
}

TEST(Bulletins, PlainPictureFramesTheBoard) {
    Harness h;
    const std::string ace = boardLine("ACE", "01-02-25", "1000.00"), bob = boardLine("BOB", "01-03-25", " 750.50");
    ASSERT_EQ(writeFromBoard(h, {ace, bob}), -2);
    EXPECT_TRUE(contains(h.screenText(), "Writing Mono file SCORBORD.ASC\nWriting Color Bulletin SCORBORD.SCR"));

    const std::string bytes = h.readFile("SCORBORD.ASC");
    const std::vector<std::string> rows = linesOf(bytes);
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_EQ(bytes.substr(bytes.size() - 3), " \r\n");
    EXPECT_EQ(rows[0], std::string(14, ' ') + std::string(50, '\xdc'));
    EXPECT_EQ(rows[2], std::string(14, ' ') + "\xdb\xb3       Tarmacade's Top \xba Ten Drivers Log      \xb3\xdb");
    EXPECT_EQ(rows[4], std::string(14, ' ') + "\xdb\xb3    # 1 Super Driver   \xba    Trip Profits      \xb3\xdb");
    EXPECT_EQ(rows[5], std::string(14, ' ') + "\xdb\xb3 1." + ace + "  \xb3\xdb");
    EXPECT_EQ(rows[6], std::string(14, ' ') + "\xdb\xb3 2." + bob + "  \xb3\xdb");
    EXPECT_EQ(rows[7], std::string(10, ' ') + "\xb3   \xdb\xb3 3." + emptyRow + "  \xb3\xdb");
    EXPECT_EQ(rows[11], std::string(14, '\xdf') + "\xdb\xb3 7." + emptyRow + "  \xb3\xdb" + std::string(13, '\xdf'));
    EXPECT_EQ(rows[14].substr(14, 5), "\xdb\xb3" "10.");
    // The middle bar runs from the heading through every place; the right bar stays put.
    for (std::size_t r = 2; r <= 14; ++r) {
        EXPECT_EQ(rows[r][39], '\xba') << r;
        EXPECT_EQ(rows[r].substr(60, 3), r == 3 ? "\xc4\xc4\xb4" : "  \xb3") << r;
    }
    EXPECT_EQ(rows[15], std::string(13, ' ') + "\xde" + std::string(50, '\xdb') + "\xdd");
}

TEST(Bulletins, ColourScreenPlacesEveryEntryOnTheBoard) {
    Harness h;
    const std::string ace = boardLine("ACE", "01-02-25", "1000.00");
    ASSERT_EQ(writeFromBoard(h, {ace}), -2);
    const std::string bytes = h.readFile("SCORBORD.SCR");
    ASSERT_EQ(linesOf(bytes).size(), 19u);
    EXPECT_EQ(linesOf(bytes)[0], "\x1b[40m\x1b[2J\x1b[2H\x1b[13C\x1b[0;1;33;40m\xde\x1b[44m \x1b[36m\xd6" +
                                     std::string(23, '\xc4') + "\xd2" + std::string(22, '\xc4') + "\xb7 \x1b[33;40m\xdd");
    EXPECT_EQ(bytes.substr(bytes.size() - 11), "\x1b[22H\x1b[0m\r\n");

    const ScreenModel s = rendered(bytes);
    EXPECT_EQ(cells(s, 3, 17, 62), "       Tarmacade's Top \xba Ten Drivers Log      ");
    EXPECT_EQ(cells(s, 6, 17, 60), " 1." + ace);
    for (int place = 2; place <= 10; ++place)
        EXPECT_EQ(cells(s, place + 5, 17, 60), (place < 10 ? " " : "") + std::to_string(place) + "." + emptyRow);
    for (int row = 2; row <= 16; ++row) {
        EXPECT_NE(std::string("\xd6\xba\xc7\xd3").find(static_cast<char>(s.cell(row, 16).ch)), std::string::npos) << row;
        EXPECT_NE(std::string("\xb7\xba\xb6\xbd").find(static_cast<char>(s.cell(row, 63).ch)), std::string::npos) << row;
    }
    // White names on blue, yellow place numbers, the wheels below.
    EXPECT_EQ(s.cell(6, 20).fg, 15);
    EXPECT_EQ(s.cell(6, 20).bg, 1);
    EXPECT_EQ(s.cell(6, 17).fg, 14);
    EXPECT_EQ(cells(s, 20, 16, 22), "\xde\xb2\xb2\xb2\xb2\xb2\xdd");
}

// A name may hold a comma or start with a quote: each line of the board is one place.
TEST(Bulletins, ColourScreenKeepsNamesWithCommasWhole) {
    Harness h;
    const std::string smith = boardLine("SMITH, JOHN", "01-02-25", " 900.00"),
                      quoted = boardLine("\"RED\" O'HARA", "01-03-25", " 800.00"),
                      ace = boardLine("ACE", "01-04-25", " 700.00");
    ASSERT_EQ(writeFromBoard(h, {smith, quoted, ace}), -2);
    const ScreenModel s = rendered(h.readFile("SCORBORD.SCR"));
    EXPECT_EQ(cells(s, 6, 20, 60), smith);
    EXPECT_EQ(cells(s, 7, 20, 60), quoted);
    EXPECT_EQ(cells(s, 8, 20, 60), ace);
    EXPECT_EQ(cells(s, 9, 20, 60), emptyRow);
    EXPECT_EQ(linesOf(h.readFile("SCORBORD.ASC"))[5].substr(19, 41), smith);
}

TEST(Bulletins, ExtraCopiesAreWrittenWhenConfigured) {
    Harness h;
    std::filesystem::create_directory(h.dir.path() / "BULL");
    h.g().door.extraMonoBulletin = -1;
    h.g().door.extraMonoPath = "BULL/TOPTEN.ASC";
    h.g().door.extraColourBulletin = -1;
    h.g().door.extraColourPath = "BULL/TOPTEN.SCR";
    ASSERT_EQ(writeFromBoard(h, {boardLine("ACE", "01-02-25", "1000.00")}), -2);
    EXPECT_EQ(h.readFile("BULL/TOPTEN.ASC"), h.readFile("SCORBORD.ASC"));
    EXPECT_EQ(h.readFile("BULL/TOPTEN.SCR"), h.readFile("SCORBORD.SCR"));
    EXPECT_TRUE(contains(h.screenText(), "Writing Mono file BULL/TOPTEN.ASC"));
    EXPECT_TRUE(contains(h.screenText(), "Writing Color Bulletin BULL/TOPTEN.SCR"));
}

// A file that cannot be found in the bulletin stretches is logged with "Bad Path\Filespec"
// and ends the program. The board and the bulletins change together or not at all, so
// nothing of the failed step is left: no new file and no temporary one. Since the record
// step builds the colour screens from the board it writes, a missing board at read-back
// is only met when the bulletins are written without a board (the first case).
TEST(Bulletins, FileNotFoundInTheBulletinStretchesIsABadPath) {
    struct Case {
        const char* what;
        bool board;
        const char* monoPath;
        const char* colourPath;
        const char* logEnd;
        const char* shown;
    };
    const Case cases[] = {
        {"board missing at read-back", false, nullptr, nullptr, "Error# 53 in line 747 Bad Path\\Filespec",
         "SCORBORD.SCR not found"},
        {"empty extra plain path", true, "", nullptr, "Error# 53 in line 746 Bad Path\\Filespec", " not found"},
        {"extra colour path in a missing folder", true, nullptr, "NOSUCH/TOPTEN.SCR",
         "Error# 53 in line 747 Bad Path\\Filespec", "NOSUCH/TOPTEN.SCR not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        if (c.monoPath) h.g().door.extraMonoBulletin = -1, h.g().door.extraMonoPath = c.monoPath;
        if (c.colourPath) h.g().door.extraColourBulletin = -1, h.g().door.extraColourPath = c.colourPath;
        h.g().door.playerName = "ACE";
        h.g().trip.tripProfit = 500;
        const bool board = c.board;
        EXPECT_EQ(h.run([board](Game& g) {
                      loadScoreboard(g);
                      if (board) recordScore(g);
                      else writeBulletins(g);
                  }),
                  1);
        const std::vector<std::string> log = linesOf(h.readFile("TARMADE.ERR"));
        ASSERT_EQ(log.size(), 1u);
        // The line ends with the tail; the system's reason follows it.
        const std::size_t tail = log[0].find(c.logEnd);
        ASSERT_NE(tail, std::string::npos) << log[0];
        EXPECT_EQ(log[0].substr(tail + std::string(c.logEnd).size(), 2), ": ") << log[0];
        EXPECT_TRUE(contains(h.screenText(), c.shown)) << h.screenText();
        EXPECT_EQ(contains(h.screenText(), "Could not save the scoreboard: file not found"), c.board) << h.screenText();
        std::set<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(h.dir.path())) left.insert(e.path().filename().string());
        left.erase("TARMADE.LCK");
        left.erase("TARMADE.LOG");
        EXPECT_EQ(left, std::set<std::string>{"TARMADE.ERR"});
    }
}

// A hand-edited board with an escape sequence, a window title and a bell in its names:
// nothing of them reaches the bulletins, the web page or the sysop's list, and the
// CP437 letters of a name stay. Through the record step (a new score) and through the
// bulletins written from the file alone.
TEST(Bulletins, ControlCharactersOfAHandEditedBoardReachNoBulletin) {
    const std::string cleared = boardLine("ROAD\x1b[2JHOG", "01-02-25", "1000.00"),
                      titled = boardLine("\x1b]0;OWNED\x07JOS\x82", "01-02-25", " 900.00"),
                      rung = boardLine("BELL\x07\x07 \x99STER", "01-02-25", " 800.00");
    for (const bool record : {false, true}) {
        SCOPED_TRACE(record ? "record step" : "bulletins from the file");
        Harness h;
        h.writeFile("TARMADE.DAT", fileOf({cleared, titled, rung}));
        h.g().door.playerName = "NEW DRIVER";
        h.g().trip.tripProfit = 500;
        ASSERT_EQ(h.run([record](Game& g) {
                      loadScoreboard(g);
                      if (record) {
                          sortScoreboard(g);
                          recordScore(g);
                      } else {
                          writeBulletins(g);
                      }
                  }),
                  -2);
        const std::string plain = h.readFile("SCORBORD.ASC"), colour = h.readFile("SCORBORD.SCR"),
                          page = h.readFile("SCORBORD.HTM");
        for (const std::string* file : {&plain, &colour, &page}) {
            EXPECT_EQ(file->find('\x07'), std::string::npos);
            EXPECT_EQ(file->find("\x1b[2JHOG"), std::string::npos);
            EXPECT_EQ(file->find("\x1b]0;"), std::string::npos);
        }
        EXPECT_NE(plain.find("ROAD[2JHOG"), std::string::npos);
        EXPECT_NE(plain.find("]0;OWNEDJOS\x82"), std::string::npos);
        EXPECT_NE(colour.find("BELL \x99STER"), std::string::npos);
        // The page keeps the rows above the names and shows the letters in UTF-8.
        EXPECT_NE(page.find("Tarmacade's Top"), std::string::npos);
        EXPECT_NE(page.find("JOS\xc3\xa9"), std::string::npos);
        EXPECT_NE(page.find("ROAD[2JHOG"), std::string::npos);
        const std::string listed = scoresText(h.g());
        EXPECT_EQ(listed.find('\x1b'), std::string::npos) << listed;
        EXPECT_EQ(listed.find('\x07'), std::string::npos) << listed;
        if (record) {
            const std::string board = h.readFile("TARMADE.DAT");
            EXPECT_EQ(board.find('\x1b'), std::string::npos) << board;
            EXPECT_EQ(board.find('\x07'), std::string::npos) << board;
        }
    }
}

}  // namespace
}  // namespace tarm::test
