#include <gtest/gtest.h>

#include <ostream>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>

#include "common/tables.h"
#include "door/config_file.h"
#include "door/drop_lines.h"
#include "support/case_name.h"
#include "support/drop_fixtures.h"
#include "support/harness.h"
#include "terminal/leave_game.h"

namespace tarm::test {
namespace {

// Every line different, every setting on: the base that each case changes.
const std::vector<std::string> fullConfig = {
    "Starport Alpha", "Sam",  "Sysop", "C:\\BBS\\DOOR.SYS", "C:\\BULLS\\TARMADE.ASC", "C:\\BULLS\\TARMADE.SCR",
    "LOCKED 38400",   "LPT1", "BIOS",  "ten",              "eleven",                "HORN OFF"};

// One row of the parser table. The keys of `lines` are line numbers counted from 1, as a sysop
// would count them, and `expect` holds the complete result, so a row also proves that its change
// disturbs no other setting.
struct ConfigCase {
    const char* what;
    std::map<std::size_t, std::string> lines;  // changes to fullConfig
    std::size_t lineCount;                     // lines kept from the result (0: all)
    ConfigSettings expect;
};
// Shown in test names and failures instead of raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.what; }

ConfigSettings full() {
    ConfigSettings c;
    c.bbsName = "Starport Alpha";
    c.sysopName = "Sam Sysop";
    c.dropPath = "C:\\BBS\\DOOR.SYS";
    c.extraMonoPath = "C:\\BULLS\\TARMADE.ASC";
    c.extraColourPath = "C:\\BULLS\\TARMADE.SCR";
    c.extraMonoBulletin = c.extraColourBulletin = -1;
    c.lockedBaud = 38400;
    c.flowControl = -1;
    c.logFlag = -1;
    c.logDevice = "LPT1";
    c.ansiLocal = -1;
    c.bellOff = true;
    return c;
}

// Lets a table row name only the settings that differ from full(), which is copied afresh each
// time so rows cannot affect one another.
template <class Change>
ConfigSettings fullWith(Change change) {
    ConfigSettings c = full();
    change(c);
    return c;
}

class ConfigLines : public testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigLines, EachLineByItsPosition) {
    std::vector<std::string> lines = fullConfig;
    for (const auto& [n, text] : GetParam().lines) {
        if (lines.size() < n) lines.resize(n);
        lines[n - 1] = text;
    }
    if (GetParam().lineCount) lines.resize(GetParam().lineCount);
    const ConfigSettings got = parseConfig(lines), want = GetParam().expect;
    EXPECT_EQ(got.bbsName, want.bbsName);
    EXPECT_EQ(got.sysopName, want.sysopName);
    EXPECT_EQ(got.dropPath, want.dropPath);
    EXPECT_EQ(got.dropPathIsNA, want.dropPathIsNA);
    EXPECT_EQ(got.extraMonoPath, want.extraMonoPath);
    EXPECT_EQ(got.extraColourPath, want.extraColourPath);
    EXPECT_EQ(got.extraMonoBulletin, want.extraMonoBulletin);
    EXPECT_EQ(got.extraColourBulletin, want.extraColourBulletin);
    EXPECT_EQ(got.lockedBaud, want.lockedBaud);
    EXPECT_EQ(got.flowControl, want.flowControl);
    EXPECT_EQ(got.logFlag, want.logFlag);
    EXPECT_EQ(got.logDevice, want.logDevice);
    EXPECT_EQ(got.ansiLocal, want.ansiLocal);
    EXPECT_EQ(got.bellOff, want.bellOff);
}

// Each row's name becomes part of a test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfigLines,
    testing::Values(
        ConfigCase{"EverySettingOn", {}, 0, full()},
        ConfigCase{"Locked19200", {{7, "LOCKED 19200"}}, 0, fullWith([](ConfigSettings& c) { c.lockedBaud = 19200; })},
        ConfigCase{"LockedAloneLocksNothing", {{7, "LOCKED"}}, 0,
                   fullWith([](ConfigSettings& c) { c.lockedBaud = 0, c.flowControl = 0; })},
        ConfigCase{"LockedInLowerCase", {{7, "locked 9600"}}, 0, fullWith([](ConfigSettings& c) { c.lockedBaud = 9600; })},
        ConfigCase{"LockedOnlyAtTheStart", {{7, "PORT LOCKED 2400"}}, 0,
                   fullWith([](ConfigSettings& c) { c.lockedBaud = 0, c.flowControl = 0; })},
        ConfigCase{"RtsCtsAlone", {{7, "use rts/cts please"}}, 0, fullWith([](ConfigSettings& c) { c.lockedBaud = 0; })},
        ConfigCase{"LogPrinterUpperCased", {{8, "printer on lpt2"}}, 0,
                   fullWith([](ConfigSettings& c) { c.logDevice = "PRINTER ON LPT2"; })},
        ConfigCase{"NoLogPrinter", {{8, "none"}}, 0, fullWith([](ConfigSettings& c) { c.logFlag = 0, c.logDevice = ""; })},
        ConfigCase{"BiosOnlyInCapitals", {{9, "bios"}}, 0, fullWith([](ConfigSettings& c) { c.ansiLocal = 0; })},
        ConfigCase{"HornOffInAnyCase", {{12, "Horn Off, the neighbours sleep"}}, 0, full()},
        ConfigCase{"ElevenLinesIgnoreHornOff", {{11, "HORN OFF"}}, 11, fullWith([](ConfigSettings& c) { c.bellOff = false; })},
        ConfigCase{"LinesPastSixteenAreIgnored", {{17, "HORN OFF"}, {12, "horn on"}}, 0,
                   fullWith([](ConfigSettings& c) { c.bellOff = false; })},
        ConfigCase{"NaMeansNoExtraBulletin", {{5, "n/a"}, {6, "N/A copy"}}, 0,
                   fullWith([](ConfigSettings& c) {
                       // The paths are stored as written; only the flags say that there is no
                       // extra bulletin. Text that merely begins with N/A counts too, in either
                       // case.
                       c.extraMonoPath = "n/a", c.extraColourPath = "N/A copy";
                       c.extraMonoBulletin = c.extraColourBulletin = 0;
                   })},
        ConfigCase{"EmptyBulletinPathIsNotNa", {}, 4,
                   [] {
                       // Built from the defaults and not from full(), because with four lines kept
                       // nothing after the drop path is set by the file.
                       ConfigSettings c;
                       c.bbsName = "Starport Alpha", c.sysopName = "Sam Sysop", c.dropPath = "C:\\BBS\\DOOR.SYS";
                       // A missing path is empty, which is not N/A, so both flags still come out
                       // on.
                       c.extraMonoBulletin = c.extraColourBulletin = -1;
                       return c;
                   }()},
        ConfigCase{"NaDropPathStopsTheStep", {{4, "n/a"}}, 0,
                   [] {
                       ConfigSettings c;
                       c.bbsName = "Starport Alpha", c.sysopName = "Sam Sysop", c.dropPath = "n/a";
                       c.extraMonoPath = "C:\\BULLS\\TARMADE.ASC", c.extraColourPath = "C:\\BULLS\\TARMADE.SCR";
                       c.dropPathIsNA = true;
                       return c;
                   }()}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(ConfigFile, EmptyFileLeavesEveryDefault) {
    const ConfigSettings c = parseConfig({});
    EXPECT_EQ(c.bbsName, "");
    // The space that joins first and last name is there even when both are empty.
    EXPECT_EQ(c.sysopName, " ");
    EXPECT_EQ(c.dropPath, "");
    EXPECT_EQ(c.flowControl, 0);
    EXPECT_EQ(c.logFlag, 0);
    EXPECT_FALSE(c.bellOff);
}

TEST(ConfigFile, BiosAndHornOffChangeTheTerminal) {
    Harness h("/WWIV");
    applyConfig(h.g(), full());
    EXPECT_EQ(h.g().term.ansiLocal, -1);
    // With BIOS set, the local screen is cleared with the same sequence that is sent to the
    // caller.
    EXPECT_EQ(h.g().term.localErase, std::string(remoteErase));
    // HORN OFF works by emptying the bell string, so code that sends it sends nothing.
    EXPECT_EQ(h.g().door.bell, "");
    EXPECT_EQ(h.g().door.sysopName, "Sam Sysop");
    EXPECT_EQ(h.g().door.lockedBaud, 38400);
}

// The configuration step as the readers run it.
struct ConfigRun {
    explicit ConfigRun(const std::string& config) : h("/WWIV NODE 2") {
        h.writeFile("TARMAD2.CFG", config);
        // fileName starts as the configuration's own name and is replaced by the drop file's
        // during the step. A test that finds the drop file there therefore knows that the step got
        // that far.
        h.g().door.configName = h.g().door.fileName = "TARMAD2.CFG";
        h.g().door.errorLogName = "TARMAD2.ERR";
    }
    int run() {
        return h.run([](Game& g) { readConfig(g); });
    }
    Harness h;
};

TEST(ReadConfig, LeavesTheDropFileInFileName) {
    ConfigRun r(configNaming("chain.txt"));
    r.h.writeFile("CHAIN.TXT", "x");
    // -2 means that readConfig returned normally; the other statuses come from the game ending.
    EXPECT_EQ(r.run(), -2);
    // The name keeps the spelling of the configuration, although the file on disk is CHAIN.TXT.
    EXPECT_EQ(r.h.g().door.fileName, "chain.txt");
    EXPECT_EQ(r.h.g().door.bbsName, "Starport Alpha");
}

// An N/A drop path says which line is wrong, on the local screen
// and in the error log, and ends; the configuration is never read as a drop file.
TEST(ReadConfig, NaDropPathEndsWithAPlainMessage) {
    ConfigRun r(configNaming("N/A"));
    EXPECT_EQ(r.run(), exitSetUpRefused);
    const std::string message = "Line 4 of TARMAD2.CFG must name the drop file the BBS writes; it says N/A.";
    EXPECT_TRUE(contains(r.h.screenText(), message)) << r.h.screenText();
    EXPECT_EQ(r.h.readFile("TARMAD2.ERR"), "12-20-26 10:00:00  " + message + "\r\n");
    // A set-up mistake is the sysop's business, so nothing of it may reach the caller.
    EXPECT_TRUE(r.h.callerText().empty());
}

TEST(ReadConfig, BadDropPathGoesToScreenPrinterAndLog) {
    ConfigRun r(configNaming("C:\\NOWHERE\\DOOR.SYS", {{8, "LPT1"}}));
    EXPECT_EQ(r.run(), exitSetUpRefused);
    EXPECT_TRUE(contains(r.h.screenText(), "C:\\NOWHERE\\DOOR.SYS = bad path/filename!"));
    EXPECT_EQ(r.h.platform.fakeLog().lines, std::vector<std::string>{"LPT1|C:\\NOWHERE\\DOOR.SYS = bad path/filename!"});
    EXPECT_TRUE(contains(r.h.readFile("TARMAD2.ERR"), "  C:\\NOWHERE\\DOOR.SYS = bad path/filename!\r\n"));
}

TEST(ReadConfig, FolderAsDropFileIsABadPath) {
    ConfigRun r(configNaming("DROPDIR"));
    // The name exists, but a folder cannot be read as a drop file, so it gets the same message as
    // a missing one.
    std::filesystem::create_directory("DROPDIR");
    EXPECT_EQ(r.run(), exitSetUpRefused);
    EXPECT_TRUE(contains(r.h.screenText(), "DROPDIR = bad path/filename!"));
}

// A FIFO in place of the configuration file is refused, not waited on.
TEST(ReadConfig, FifoInPlaceOfTheFileIsTrapped) {
    ConfigRun r("");
    // The constructor has just written a plain file under this name, and mkfifo fails if anything
    // is there.
    std::filesystem::remove("TARMAD2.CFG");
    ASSERT_EQ(::mkfifo("TARMAD2.CFG", 0600), 0);
    EXPECT_EQ(r.run(), exitTrapped);
    EXPECT_TRUE(contains(r.h.readFile("TARMAD2.ERR"), "Error# 75 in line 1200 "));
}

TEST(ReadConfig, LockedSpeedBeyondASingleIsAnOverflow) {
    // 9E99 is far above the largest single, about 3.4E38. The drop file x does not exist either,
    // but the overflow comes first, so the run ends as trapped and not as a refused set-up.
    ConfigRun r(configNaming("x", {{7, "LOCKED 9E99"}}));
    EXPECT_EQ(r.run(), exitTrapped);
    EXPECT_TRUE(contains(r.h.readFile("TARMAD2.ERR"), "Error# 6 in line 1200 "));
}


// `--drop-file` stands in for line 4, whatever line 4 says; without it line 4 holds.
struct OptionCase {
    const char* what;
    const char* line4;
    std::optional<std::string> option;
    const char* fileOnDisk;  // the drop file the BBS wrote
    int status;              // -2: the step returned
    const char* fileName;    // the drop file the readers open
};
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.what; }

class DropFileOverride : public testing::TestWithParam<OptionCase> {};

TEST_P(DropFileOverride, NamesTheDropFileInPlaceOfLineFour) {
    const OptionCase& c = GetParam();
    ConfigRun r(configNaming(c.line4, {{8, "LPT1"}}));
    // The folder's name must match exactly, since only the last part of a path is looked up
    // without regard to case.
    std::filesystem::create_directory("node2");
    r.h.writeFile(c.fileOnDisk, "first line\r\nsecond\r\n");
    r.h.g().door.dropFileOption = c.option;
    std::vector<std::string> lines;
    EXPECT_EQ(r.h.run([&](Game& g) {
        // If this ends the game, the read below is not reached and `lines` stays empty, which is
        // why the contents are compared only for status -2.
        readConfig(g);
        lines = readTextFileLines(g.door.fileName);
    }), c.status) << r.h.screenText();
    // Checked for refused runs too: fileName then holds the name that was tried, spelled as asked
    // for and not as found on disk.
    EXPECT_EQ(r.h.g().door.fileName, c.fileName);
    // The rest of the file is read as ever.
    EXPECT_EQ(r.h.g().door.logDevice, "LPT1");
    // The file found, in whichever case it was written, is the one read.
    if (c.status == -2) {
        EXPECT_EQ(lines, (std::vector<std::string>{"first line", "second"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DropFileOverride,
    testing::Values(OptionCase{"line 4 alone", "node2/DOOR32.SYS", std::nullopt, "node2/DOOR32.SYS", -2, "node2/DOOR32.SYS"},
                    OptionCase{"option over a wrong line 4", "C:\\NOWHERE\\DOOR.SYS", "node2/DOOR32.SYS",
                               "node2/DOOR32.SYS", -2, "node2/DOOR32.SYS"},
                    OptionCase{"option over N/A", "N/A", "node2/DOOR32.SYS", "node2/DOOR32.SYS", -2, "node2/DOOR32.SYS"},
                    OptionCase{"option over an empty line 4", "", "node2/door32.sys", "node2/door32.sys", -2,
                               "node2/door32.sys"},
                    // The BBS writes the name in either case.
                    OptionCase{"upper case asked, lower case written", "", "node2/DOOR32.SYS", "node2/door32.sys", -2,
                               "node2/DOOR32.SYS"},
                    OptionCase{"lower case asked, upper case written", "", "node2/door32.sys", "node2/DOOR32.SYS", -2,
                               "node2/door32.sys"},
                    OptionCase{"line 4 in the other case", "node2/door32.sys", std::nullopt, "node2/DOOR32.SYS", -2,
                               "node2/door32.sys"},
                    OptionCase{"option naming no file", "node2/DOOR32.SYS", "node2/DOOR.SYS", "node2/DOOR32.SYS",
                               exitSetUpRefused, "node2/DOOR.SYS"}),
    [](const auto& tested) { return testName(tested.param.what); });

// An N/A option says which setting is wrong.
TEST(ReadConfig, NaDropFileOptionNamesTheOption) {
    ConfigRun r(configNaming("node2/DOOR32.SYS"));
    r.h.g().door.dropFileOption = "n/a";
    EXPECT_EQ(r.run(), exitSetUpRefused);
    EXPECT_TRUE(contains(r.h.screenText(), "--drop-file must name the drop file the BBS writes; it says n/a."))
        << r.h.screenText();
}

}  // namespace
}  // namespace tarm::test
