// Each drop-file reader as a pure parser, from fixtures in the layouts the BBSes write
// (tests/fixtures/drop_files: a different value on every line).
#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <optional>

#include "door/door32.h"
#include "door/drop_lines.h"
#include "door/gap.h"
#include "door/gt_power.h"
#include "door/pcboard.h"
#include "door/phoenix.h"
#include "door/rbbs.h"
#include "door/spitfire.h"
#include "door/wildcat.h"
#include "door/wwiv.h"
#include "support/drop_fixtures.h"

namespace tarm::test {
namespace {

// Feeds drop-file bytes to ten reader functions and compares the DropFields each returns with a
// table row. A row names a BBS, and that enumerator picks both the fixture file in fixtureOf and
// the reader in parse, so a new one needs a branch in both switches. The fixture's bytes are
// changed as the row asks, then parsed once. Readers checks field values or a refusal, DamagedFile
// checks cut or garbled files, and EveryLineReader compares line-end styles. Environment and
// command line go in as arguments, so the results don't hang on the process running the tests.
enum class Bbs { pcb, wwiv, gap, phx, gtp, wc, wc3, rbbs, spit, door32 };

// Declared ahead because PrintTo below calls it before its definition.
const char* fixtureOf(Bbs b);
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the enum's namespace; a
// failure then shows the file name instead of a raw enum value.
void PrintTo(Bbs b, std::ostream* os) { *os << fixtureOf(b); }

const char* fixtureOf(Bbs b) {
    switch (b) {
    case Bbs::pcb: return "PCBOARD.SYS";
    case Bbs::wwiv: return "CHAIN.TXT";
    case Bbs::gap: return "DOOR.SYS";
    case Bbs::phx: return "PHOENIX.DAT";
    case Bbs::gtp: return "GTUSER.BBS";
    case Bbs::wc: return "CALLINFO.BBS";
    case Bbs::wc3: return "USERINFO.DAT";
    case Bbs::rbbs: return "DORINFO1.DEF";
    case Bbs::spit: return "SFDOORS.DAT";
    case Bbs::door32: return "DOOR32.SYS";
    }
    // Reached only with a value outside the enumerators, since each of them returns above.
    return "";
}

using Env = std::vector<std::string>;

// Gives each reader the input its signature wants: most take the split lines, PCBoard the raw
// bytes, GT Power one line with the command line, Wildcat! 3 the lines with the environment.
DropFields parse(Bbs b, const std::string& bytes, const Env& env, const std::string& commandLine) {
    const std::vector<std::string> lines = splitTextLines(bytes);
    switch (b) {
    // The record is binary, so the split lines are no use here: byte 26 in the minutes would end
    // the text. The name passed in is the one the refusal message quotes.
    case Bbs::pcb: return parsePcboard(bytes, "PCBOARD.SYS");
    case Bbs::wwiv: return parseWwiv(lines);
    case Bbs::gap: return parseGap(lines);
    case Bbs::phx: return parsePhoenix(lines);
    // lineAt yields an empty string for a line that isn't there, so an empty file arrives as an
    // empty line and the reader itself has to call it damaged.
    case Bbs::gtp: return parseGtPower(lineAt(lines, 1), commandLine);
    case Bbs::wc: return parseWildcat(lines);
    case Bbs::wc3: return parseWildcat3(lines, env);
    case Bbs::rbbs: return parseRbbs(lines);
    case Bbs::spit: return parseSpitfire(lines);
    case Bbs::door32: return parseDoor32(lines);
    }
    return {};
}

// The first six members have to match in order, as rows fill them by position. The later ones have
// defaults, so a row spells them out only when it expects something else.
struct Expect {
    std::string name;
    // 0 in the rows for a local caller, otherwise the port's number, so COM2: goes with 2.
    int16_t remoteMode;
    // Compared as exact text, and local callers differ by reader: PCBoard leaves the bare digit
    // "2", RBBS and Spitfire give "COM0" without a colon, GAP gives "COM1:" for COM0:.
    std::string port;
    // Text rather than a number, because the readers keep what surrounds it: "2400 " from GT
    // Power, "2400 B" from RBBS, or the word LOCAL.
    std::string baud;
    int16_t minutes;
    // 0 means no colour. With colour the WWIV rows expect 1 and the other readers' rows -1.
    int16_t colour;
    std::string refusal = {};  // part of the refusal's message; empty: none
    // Left empty, the row demands that the reader set no BBS name; only the RBBS rows expect one.
    std::optional<std::string> bbsName = {};
    int16_t commType = 0;
    int32_t handle = -1;
};

struct ReaderCase {
    // Also the end of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within its table. "Remote" can recur across tables because each has its own
    // prefix.
    const char* what;
    Bbs bbs;
    // Changes to the fixture: line number -> text; for PCBOARD.SYS byte position -> bytes.
    std::map<std::size_t, std::string> change;
    Expect expect;
    // Writing {} in a row empties this list instead of keeping the default. The Wildcat! 3 local
    // rows do so to show that a local caller needs no WCPORTID, while the GT Power rows do so only
    // to reach the command line behind it.
    Env env = {"PATH=/usr/bin", "WCPORTID=2"};
    // Only the GT Power reader gets this. The default carries no port switch, which is why its
    // plain rows expect COM1:.
    std::string commandLine = "/GTP";
};
// Shown in test names and failures instead of raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.what; }

// Builds the input for one row. Text fixtures are changed by line number through fixtureWith,
// PCBOARD.SYS by byte position.
std::string fixtureFor(const ReaderCase& c) {
    if (c.bbs != Bbs::pcb) return fixtureWith(fixtureOf(c.bbs), c.change);
    std::string record = fixtureBytes("PCBOARD.SYS");
    // Positions count from 1, hence the minus one: {126, "4"} overwrites index 125. As many bytes
    // go out as come in, so later fields keep their places; a shorter value needs its own padding,
    // as in "0    " for the five-byte speed.
    for (const auto& [position, bytes] : c.change) record.replace(position - 1, bytes.size(), bytes);
    return record;
}

class Readers : public testing::TestWithParam<ReaderCase> {};

// A row takes one of two paths. With a refusal expected, only the message is checked and the row's
// other values are ignored; otherwise there must be no refusal and each field has to match.
TEST_P(Readers, FieldsFromTheFixture) {
    const ReaderCase& c = GetParam();
    const DropFields f = parse(c.bbs, fixtureFor(c), c.env, c.commandLine);
    const Expect& e = c.expect;
    if (!e.refusal.empty()) {
        // ASSERT rather than EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE(f.refusal.has_value());
        EXPECT_NE(f.refusal->message.find(e.refusal), std::string::npos) << f.refusal->message;
        return;
    }
    // The message is streamed only when the assertion fails, that is when a refusal exists, so the
    // dereference is never made on an empty optional.
    ASSERT_FALSE(f.refusal.has_value()) << f.refusal->message;
    EXPECT_EQ(f.playerName, e.name);
    EXPECT_EQ(f.remoteMode, e.remoteMode);
    EXPECT_EQ(f.comPortName, e.port);
    EXPECT_EQ(f.baudText, e.baud);
    EXPECT_EQ(f.minutesLeft, e.minutes);
    EXPECT_EQ(f.colourMode, e.colour);
    EXPECT_EQ(f.bbsName, e.bbsName);
    EXPECT_EQ(f.door32CommType, e.commType);
    EXPECT_EQ(f.door32Handle, e.handle);
    // Comm type 0 is also the default in rows of the other readers, so the BBS has to be tested
    // too: only DOOR32.SYS with type 0 may set this flag.
    EXPECT_EQ(f.standardIo, c.bbs == Bbs::door32 && e.commType == 0);
    EXPECT_FALSE(f.damaged);
}

// The 16 characters of the name and 9 blanks. Blank padding is expected to survive, whereas the
// NulPaddedName row expects NUL padding to vanish.
const std::string pcbName = "Harold Ostrander         ";  // the field's 25 characters

// The binary minutes are two bytes, low byte first and signed: 1a 01 is 26 + 1 * 256 = 282, and ff
// ff is -1. The 1a 00 row gives its length explicitly because a plain literal would stop at the
// NUL. A zero speed turns the baud text into LOCAL here, while several other readers keep "0".
INSTANTIATE_TEST_SUITE_P(
    PCBoard, Readers,
    testing::Values(
        // The speed is the 5 bytes at 14, not "384002" with the connect speed's first digit.
        ReaderCase{"Remote", Bbs::pcb, {}, {pcbName, 2, "COM2:", "38400", 49, -1}},
        ReaderCase{"LocalWord", Bbs::pcb, {{19, "Local"}}, {pcbName, 0, "2", "LOCAL", 49, -1}},
        ReaderCase{"PortDigitZero", Bbs::pcb, {{126, "0"}}, {pcbName, 0, "0", "LOCAL", 49, -1}},
        ReaderCase{"PortFour", Bbs::pcb, {{126, "4"}}, {pcbName, 4, "COM4:", "38400", 49, -1}},
        ReaderCase{"PortFiveIsInvalid", Bbs::pcb, {{126, "5"}}, {.name = "", .remoteMode = 0, .port = "", .baud = "", .minutes = 0, .colour = 0, .refusal = "Invalid PCBOARD.SYS file!"}},
        ReaderCase{"PortBlankIsInvalid", Bbs::pcb, {{126, " "}}, {.name = "", .remoteMode = 0, .port = "", .baud = "", .minutes = 0, .colour = 0, .refusal = "Invalid PCBOARD.SYS file!"}},
        ReaderCase{"SpeedZeroIsLocal", Bbs::pcb, {{14, "0    "}}, {pcbName, 0, "2", "LOCAL", 49, -1}},
        ReaderCase{"NoGraphics", Bbs::pcb, {{12, "N"}}, {pcbName, 2, "COM2:", "38400", 49, 0}},
        ReaderCase{"SpeedWithBlank", Bbs::pcb, {{14, "2400 "}}, {pcbName, 2, "COM2:", "2400", 49, -1}},
        ReaderCase{"SpeedWithoutNumber", Bbs::pcb, {{14, "ABCDE"}}, {.name = "", .remoteMode = 0, .port = "", .baud = "", .minutes = 0, .colour = 0, .refusal = "Invalid PCBOARD.SYS file!"}},
        // Byte 26 in the binary minutes does not end the file.
        ReaderCase{"Minutes26", Bbs::pcb, {{110, std::string("\x1a\x00", 2)}}, {pcbName, 2, "COM2:", "38400", 26, -1}},
        ReaderCase{"Minutes282", Bbs::pcb, {{110, "\x1a\x01"}}, {pcbName, 2, "COM2:", "38400", 282, -1}},
        ReaderCase{"MinutesSigned", Bbs::pcb, {{110, "\xff\xff"}}, {pcbName, 2, "COM2:", "38400", -1, -1}},
        // NUL padding is stripped like every control character.
        ReaderCase{"NulPaddedName", Bbs::pcb, {{85, "ROAD HOG" + std::string(17, '\0')}}, {"Road Hog", 2, "COM2:", "38400", 49, -1}}),
    [](const auto& p) { return std::string(p.param.what); });

INSTANTIATE_TEST_SUITE_P(
    Wwiv, Readers,
    testing::Values(ReaderCase{"Remote", Bbs::wwiv, {}, {"Road Hog", 2, "COM2:", "9600", 24, 1}},
                    ReaderCase{"Local", Bbs::wwiv, {{15, "0"}}, {"Road Hog", 0, "COM1:", "0", 24, 1}},
                    ReaderCase{"NoAnsi", Bbs::wwiv, {{14, "0"}}, {"Road Hog", 2, "COM2:", "9600", 24, 0}},
                    ReaderCase{"LocalWord", Bbs::wwiv, {{20, "LOCAL"}}, {"Road Hog", 0, "COM2:", "LOCAL", 24, 1}},
                    ReaderCase{"LaterPortTestWins", Bbs::wwiv, {{21, "31"}}, {"Road Hog", 3, "COM3:", "9600", 24, 1}},
                    ReaderCase{"SpeedZero", Bbs::wwiv, {{20, "0"}}, {"Road Hog", 0, "COM2:", "0", 24, 1}},
                    ReaderCase{"LimitedTo41", Bbs::wwiv, {{16, "3000"}}, {"Road Hog", 2, "COM2:", "9600", 41, 1}},
                    ReaderCase{"RaisedTo2", Bbs::wwiv, {{16, "60"}}, {"Road Hog", 2, "COM2:", "9600", 2, 1}},
                    ReaderCase{"SecondsRoundedDown", Bbs::wwiv, {{16, "2159.99"}}, {"Road Hog", 2, "COM2:", "9600", 34, 1}}),
    [](const auto& p) { return std::string(p.param.what); });

INSTANTIATE_TEST_SUITE_P(
    Gap, Readers,
    testing::Values(ReaderCase{"Remote", Bbs::gap, {}, {"Harold Ostrander", 2, "COM2:", "19200", 43, -1}},
                    ReaderCase{"Local", Bbs::gap, {{1, "COM0:"}}, {"Harold Ostrander", 0, "COM1:", "19200", 43, -1}},
                    ReaderCase{"SpeedZero", Bbs::gap, {{5, "0"}}, {"Harold Ostrander", 0, "COM2:", "0", 43, -1}},
                    ReaderCase{"LocalWord", Bbs::gap, {{5, "LOCAL"}}, {"Harold Ostrander", 0, "COM2:", "LOCAL", 43, -1}},
                    ReaderCase{"NoGraphics", Bbs::gap, {{20, "NG"}}, {"Harold Ostrander", 2, "COM2:", "19200", 43, 0}},
                    ReaderCase{"HalfToEven", Bbs::gap, {{19, "12.5"}}, {"Harold Ostrander", 2, "COM2:", "19200", 12, -1}}),
    [](const auto& p) { return std::string(p.param.what); });

INSTANTIATE_TEST_SUITE_P(
    Phoenix, Readers,
    testing::Values(ReaderCase{"Remote", Bbs::phx, {}, {"Road Hog", 2, "COM2:", "2400", 52, -1}},
                    ReaderCase{"LocalFlag", Bbs::phx, {{5, "true"}}, {"Road Hog", 0, "COM2:", "2400", 52, -1}},
                    ReaderCase{"LocalWord", Bbs::phx, {{2, "LOCAL"}}, {"Road Hog", 0, "COM2:", "LOCAL", 52, -1}},
                    ReaderCase{"PortOne", Bbs::phx, {{3, "1"}}, {"Road Hog", 1, "COM1:", "2400", 52, -1}},
                    ReaderCase{"NoPortThree", Bbs::phx, {{3, "3"}}, {.name = "", .remoteMode = 0, .port = "", .baud = "", .minutes = 0, .colour = 0, .refusal = "names port 3"}},
                    ReaderCase{"PortZeroIsLocal", Bbs::phx, {{3, "0"}}, {"Road Hog", 0, "COM1:", "2400", 52, -1}},
                    ReaderCase{"NoColour", Bbs::phx, {{9, "FALSE"}}, {"Road Hog", 2, "COM2:", "2400", 52, 0}},
                    ReaderCase{"NameAsWritten", Bbs::phx, {{1, "ROAD HOG"}}, {"ROAD HOG", 2, "COM2:", "2400", 52, -1}}),
    [](const auto& p) { return std::string(p.param.what); });

const std::string gtpName = "HAROLD OSTRANDER ";  // each part keeps its closing blank

// The whole file is one line of words. The port comes from the command line, with /4 beating /2
// and COM1: when no switch is given. A speed of 299 counts as local. The minutes are the eighth
// word and need a blank behind them: a line ending in "7 35" gives 0, though it is still accepted.
// Runs of blanks separate like a single one.
INSTANTIATE_TEST_SUITE_P(
    GtPower, Readers,
    testing::Values(
        ReaderCase{"RemoteOnPortOne", Bbs::gtp, {}, {gtpName, 1, "COM1:", "2400 ", 35, -1}},
        ReaderCase{"SlashThree", Bbs::gtp, {}, {gtpName, 3, "COM3:", "2400 ", 35, -1}, {}, "/GTP /3"},
        ReaderCase{"SlashFourBeatsTwo", Bbs::gtp, {}, {gtpName, 4, "COM4:", "2400 ", 35, -1}, {}, "/GTP /4 /2"},
        ReaderCase{"LocalWord", Bbs::gtp, {{1, "1 HAROLD OSTRANDER 3 LOCAL ANSI 7 35 9"}}, {gtpName, 0, "COM1:", "LOCAL ", 35, -1}},
        ReaderCase{"SlowIsLocal", Bbs::gtp, {{1, "1 HAROLD OSTRANDER 3 299 ANSI 7 35 9"}}, {gtpName, 0, "COM1:", "299 ", 35, -1}},
        ReaderCase{"LastFieldWithoutBlank", Bbs::gtp, {{1, "1 HAROLD OSTRANDER 3 2400 ANSI 7 35"}},
                   {gtpName, 1, "COM1:", "2400 ", 0, -1}},
        ReaderCase{"BlanksAndLowerCase", Bbs::gtp, {{1, "1   HAROLD  OSTRANDER 3 2400 ansi 7 35 x"}},
                   {gtpName, 1, "COM1:", "2400 ", 35, -1}},
        ReaderCase{"NotAnsi", Bbs::gtp, {{1, "1 HAROLD OSTRANDER 3 2400 ANSIX 7 35 9"}}, {gtpName, 1, "COM1:", "2400 ", 35, 0}}),
    [](const auto& p) { return std::string(p.param.what); });

INSTANTIATE_TEST_SUITE_P(
    Wildcat, Readers,
    testing::Values(ReaderCase{"Remote", Bbs::wc, {}, {"Harold Ostrander", 2, "COM2:", "9600", 47, -1}},
                    ReaderCase{"Local", Bbs::wc, {{28, "LOCAL"}}, {"Harold Ostrander", 0, "COM2:", "LOCAL", 47, -1}},
                    ReaderCase{"UnmappedSpeed", Bbs::wc, {{31, "14400"}}, {"Harold Ostrander", 2, "COM2:", "300", 47, -1}},
                    ReaderCase{"Speed4800", Bbs::wc, {{31, "4800"}}, {"Harold Ostrander", 2, "COM2:", "4800", 47, -1}},
                    // A bare port digit names the port too.
                    ReaderCase{"BarePortDigit", Bbs::wc, {{29, "3"}}, {"Harold Ostrander", 3, "COM3:", "9600", 47, -1}},
                    ReaderCase{"PortDigitFive", Bbs::wc, {{29, "5"}}, {.name = "", .remoteMode = 0, .port = "", .baud = "", .minutes = 0, .colour = 0, .refusal = "names no port COM1 to COM4 (5)"}},
                    ReaderCase{"Mono", Bbs::wc, {{6, "MONO"}}, {"Harold Ostrander", 2, "COM2:", "9600", 47, 0}}),
    [](const auto& p) { return std::string(p.param.what); });

// Expected both when the variable is missing and when it is 0.
const std::string noPortId = "ERROR! No WCPORTID environment variable set!";

INSTANTIATE_TEST_SUITE_P(
    Wildcat3, Readers,
    testing::Values(
        // The minutes are on line 8 (line 9 is a Y/N flag).
        ReaderCase{"Remote", Bbs::wc3, {}, {"Road Hog", 2, "COM2:", "2400", 37, -1}},
        ReaderCase{"Local", Bbs::wc3, {{2, "0"}}, {"Road Hog", 0, "COM1:", "LOCAL", 37, -1}, {}},
        // What Wildcat! 3 itself writes for the sysop's own session.
        ReaderCase{"LocalWord", Bbs::wc3, {{2, "LOCAL"}}, {"Road Hog", 0, "COM1:", "LOCAL", 37, -1}, {}},
        ReaderCase{"LocalWordAnyCase", Bbs::wc3, {{2, " Local "}}, {"Road Hog", 0, "COM1:", "LOCAL", 37, -1}, {}},
        ReaderCase{"Speed14400Is19200", Bbs::wc3, {{2, "14400"}}, {"Road Hog", 2, "COM2:", "19200", 37, -1}},
        ReaderCase{"LastPortIdWins", Bbs::wc3, {}, {"Road Hog", 4, "COM4:", "2400", 37, -1}, {"WCPORTID=3", "WCPORTID=4"}},
        ReaderCase{"NoColour", Bbs::wc3, {{4, "N"}}, {"Road Hog", 2, "COM2:", "2400", 37, 0}},
        ReaderCase{"NoPortId", Bbs::wc3, {}, {.name = "", .remoteMode = 0, .port = "", .baud = "", .minutes = 0, .colour = 0, .refusal = noPortId}, {"PATH=/usr/bin"}},
        ReaderCase{"PortIdZero", Bbs::wc3, {}, {.name = "", .remoteMode = 0, .port = "", .baud = "", .minutes = 0, .colour = 0, .refusal = noPortId}, {"WCPORTID=0"}},
        ReaderCase{"PortIdSeven", Bbs::wc3, {}, {.name = "", .remoteMode = 0, .port = "", .baud = "", .minutes = 0, .colour = 0, .refusal = "WCPORTID names port 7"}, {"WCPORTID=7"}}),
    [](const auto& p) { return std::string(p.param.what); });

INSTANTIATE_TEST_SUITE_P(
    Rbbs, Readers,
    testing::Values(ReaderCase{"Remote", Bbs::rbbs, {}, {"Harold Ostrander", 2, "COM2:", "2400 B", 38, -1, {}, "STARPORT ALPHA"}},
                    ReaderCase{"Local", Bbs::rbbs, {{4, "COM0"}}, {"Harold Ostrander", 0, "COM0", "LOCAL", 38, -1, {}, "STARPORT ALPHA"}},
                    ReaderCase{"FirstNameOnly", Bbs::rbbs, {{8, ""}}, {"HAROLD  ", 2, "COM2:", "2400 B", 38, -1, {}, "STARPORT ALPHA"}},
                    ReaderCase{"NoGraphics", Bbs::rbbs, {{10, "0"}}, {"Harold Ostrander", 2, "COM2:", "2400 B", 38, 0, {}, "STARPORT ALPHA"}}),
    [](const auto& p) { return std::string(p.param.what); });

INSTANTIATE_TEST_SUITE_P(
    Spitfire, Readers,
    testing::Values(
        // Minutes from line 7; line 8 (51933 seconds since midnight) would overflow.
        ReaderCase{"Remote", Bbs::spit, {}, {"Road Hog", 2, "COM2:", "2400", 35, -1}},
        ReaderCase{"Local", Bbs::spit, {{5, "0"}}, {"Road Hog", 0, "COM0", "LOCAL", 35, -1}},
        ReaderCase{"LocalWord", Bbs::spit, {{5, "LOCAL"}}, {"Road Hog", 0, "COM0", "LOCAL", 35, -1}},
        ReaderCase{"PortZero", Bbs::spit, {{6, "0"}}, {"Road Hog", 0, "COM0", "2400", 35, -1}},
        ReaderCase{"NoAnsi", Bbs::spit, {{10, "FALSE"}}, {"Road Hog", 2, "COM2:", "2400", 35, 0}},
        ReaderCase{"PortNine", Bbs::spit, {{6, "9"}}, {.name = "", .remoteMode = 0, .port = "", .baud = "", .minutes = 0, .colour = 0, .refusal = "names port 9"}}),
    [](const auto& p) { return std::string(p.param.what); });

INSTANTIATE_TEST_SUITE_P(
    Door32, Readers,
    testing::Values(
        ReaderCase{"Telnet", Bbs::door32, {}, {"Road Hog", 1, "COM1:", "38400", 44, -1, {}, {}, 2, 7}},
        ReaderCase{"Serial", Bbs::door32, {{1, "1"}, {2, "4"}}, {"Road Hog", 1, "COM1:", "38400", 44, -1, {}, {}, 1, 4}},
        // Comm type 0 is a caller on standard input/output (DropFields::standardIo).
        ReaderCase{"StandardIo", Bbs::door32, {{1, "0"}}, {"Road Hog", 1, "COM1:", "38400", 44, -1, {}, {}, 0, -1}},
        ReaderCase{"NoHandleGivesRealName", Bbs::door32, {{7, ""}}, {"Harold Ostrander", 1, "COM1:", "38400", 44, -1, {}, {}, 2, 7}},
        ReaderCase{"BlankHandleGivesRealName", Bbs::door32, {{7, "   "}}, {"Harold Ostrander", 1, "COM1:", "38400", 44, -1, {}, {}, 2, 7}},
        ReaderCase{"ControlsStripped", Bbs::door32, {{7, "Road\x1b[2J Hog\a"}}, {"Road[2J Hog", 1, "COM1:", "38400", 44, -1, {}, {}, 2, 7}},
        ReaderCase{"Ascii", Bbs::door32, {{10, "0"}}, {"Road Hog", 1, "COM1:", "38400", 44, 0, {}, {}, 2, 7}},
        ReaderCase{"Rip", Bbs::door32, {{10, "3"}}, {"Road Hog", 1, "COM1:", "38400", 44, -1, {}, {}, 2, 7}},
        // WWIV 5 gives seconds on line 9 and names itself on line 4: 3480 s is 58 minutes.
        ReaderCase{"Wwiv5Seconds", Bbs::door32, {{4, "WWIV 5.9"}, {9, "3480"}}, {"Road Hog", 1, "COM1:", "38400", 58, -1, {}, {}, 2, 7}},
        ReaderCase{"Wwiv5SecondsPastAShort", Bbs::door32, {{4, "wwiv"}, {9, "86399"}}, {"Road Hog", 1, "COM1:", "38400", 1439, -1, {}, {}, 2, 7}},
        ReaderCase{"UnknownCommType", Bbs::door32, {{1, "5"}}, {.name = "", .remoteMode = 0, .port = "", .baud = "", .minutes = 0, .colour = 0, .refusal = "comm type 5"}}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(PCBoard, ShortRecordIsInvalid) {
    // Byte 126, the port digit, is still there, so it is the length alone that makes this record
    // invalid.
    const DropFields f = parsePcboard(fixtureBytes("PCBOARD.SYS").substr(0, 126), "C:\\PCB\\PCBOARD.SYS");
    ASSERT_TRUE(f.refusal.has_value());
    // The whole path passed in is quoted, not just the file's own name.
    EXPECT_EQ(f.refusal->message, "Invalid C:\\PCB\\PCBOARD.SYS file!");
}

// A file its reader cannot trust: too few lines, or garbage in a field that decides
// whether the caller is local. Each fixture cut to exactly its needed lines still reads.
struct DamagedCase {
    const char* what;
    Bbs bbs;
    // 0 gives an empty file.
    std::size_t keptLines;  // the fixture's first lines kept; npos: all
    // Applied before the cut, so line numbers refer to the full fixture.
    std::map<std::size_t, std::string> change = {};
    // Rows that set this to false are the counterparts: files just long enough, or with an
    // accepted word, that have to pass.
    bool damaged = true;
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.what; }

// Rebuilds the text from split lines, each closed with CR LF. That also brings in splitTextLines'
// limits on line count and length, and it means PCBOARD.SYS, a binary record, can't go through
// here.
std::string firstLines(const std::string& bytes, std::size_t kept) {
    std::string out;
    const std::vector<std::string> lines = splitTextLines(bytes);
    for (std::size_t n = 0; n < lines.size() && n < kept; ++n) out += lines[n] + "\r\n";
    return out;
}

class DamagedFile : public testing::TestWithParam<DamagedCase> {};

// Checks the damaged flag in both directions; field values are left to the Readers tables.
TEST_P(DamagedFile, IsRefusedNotTakenForLocal) {
    const DamagedCase& c = GetParam();
    const std::string bytes = firstLines(fixtureWith(fixtureOf(c.bbs), c.change), c.keptLines);
    // WCPORTID is set so that a Wildcat! 3 row can't be turned away for a missing port instead of
    // for its file.
    const DropFields f = parse(c.bbs, bytes, {"WCPORTID=2"}, "/GTP");
    EXPECT_EQ(f.damaged, c.damaged);
    if (!c.damaged) {
        EXPECT_FALSE(f.refusal.has_value()) << f.refusal->message;
    }
}

// With this as the limit, firstLines stops at the end of the fixture.
constexpr std::size_t all = std::string::npos;

// Most readers have a pair of rows around their minimum: the Cut row keeps one line fewer than the
// Whole row, such as 20 and 21 for WWIV, so moving a limit by one fails a test. GT Power counts
// words instead, seven being damaged and eight enough. Wildcat3LocalWordCut shows that LOCAL
// doesn't excuse a short file.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedFile,
    testing::Values(
        DamagedCase{"WwivEmpty", Bbs::wwiv, 0}, DamagedCase{"WwivCut", Bbs::wwiv, 20}, DamagedCase{"WwivWhole", Bbs::wwiv, 21, {}, false},
        DamagedCase{"WwivRemoteFlagGarbage", Bbs::wwiv, all, {{15, "yes"}}},
        DamagedCase{"WwivSpeedGarbage", Bbs::wwiv, all, {{20, "fast"}}},
        DamagedCase{"WwivNoPort", Bbs::wwiv, all, {{21, "none"}}},
        DamagedCase{"GapEmpty", Bbs::gap, 0}, DamagedCase{"GapCut", Bbs::gap, 18}, DamagedCase{"GapWhole", Bbs::gap, 19, {}, false},
        DamagedCase{"GapPortGarbage", Bbs::gap, all, {{1, "MODEM"}}},
        DamagedCase{"GapSpeedGarbage", Bbs::gap, all, {{5, "fast"}}},
        DamagedCase{"PhoenixEmpty", Bbs::phx, 0}, DamagedCase{"PhoenixCut", Bbs::phx, 7}, DamagedCase{"PhoenixWhole", Bbs::phx, 8, {}, false},
        DamagedCase{"PhoenixSpeedGarbage", Bbs::phx, all, {{2, "fast"}}},
        DamagedCase{"GtPowerEmpty", Bbs::gtp, 0},
        DamagedCase{"GtPowerCut", Bbs::gtp, all, {{1, "1 HAROLD OSTRANDER 3 2400 ANSI 7"}}},
        DamagedCase{"GtPowerEightWords", Bbs::gtp, all, {{1, "1 HAROLD OSTRANDER 3 2400 ANSI 7 35"}}, false},
        DamagedCase{"GtPowerSpeedGarbage", Bbs::gtp, all, {{1, "1 HAROLD OSTRANDER 3 fast ANSI 7 35 9"}}},
        DamagedCase{"WildcatEmpty", Bbs::wc, 0}, DamagedCase{"WildcatCut", Bbs::wc, 30}, DamagedCase{"WildcatWhole", Bbs::wc, 31, {}, false},
        DamagedCase{"Wildcat3Empty", Bbs::wc3, 0}, DamagedCase{"Wildcat3Cut", Bbs::wc3, 7}, DamagedCase{"Wildcat3Whole", Bbs::wc3, 8, {}, false},
        DamagedCase{"Wildcat3SpeedGarbage", Bbs::wc3, all, {{2, "fast"}}},
        // Only the word itself says local; a word that merely starts so is garbage.
        DamagedCase{"Wildcat3LocalWord", Bbs::wc3, all, {{2, "LOCAL"}}, false},
        DamagedCase{"Wildcat3LocalWordCut", Bbs::wc3, 7, {{2, "LOCAL"}}},
        DamagedCase{"Wildcat3NotQuiteLocal", Bbs::wc3, all, {{2, "LOCALE"}}},
        DamagedCase{"GapNotQuiteLocal", Bbs::gap, all, {{5, "LOC AL"}}},
        DamagedCase{"RbbsEmpty", Bbs::rbbs, 0}, DamagedCase{"RbbsCut", Bbs::rbbs, 11}, DamagedCase{"RbbsWhole", Bbs::rbbs, 12, {}, false},
        DamagedCase{"RbbsPortGarbage", Bbs::rbbs, all, {{4, "MODEM"}}},
        DamagedCase{"SpitfireEmpty", Bbs::spit, 0}, DamagedCase{"SpitfireCut", Bbs::spit, 6}, DamagedCase{"SpitfireWhole", Bbs::spit, 7, {}, false},
        DamagedCase{"SpitfireSpeedGarbage", Bbs::spit, all, {{5, "fast"}}},
        DamagedCase{"Door32Empty", Bbs::door32, 0}, DamagedCase{"Door32Cut", Bbs::door32, 8}, DamagedCase{"Door32Whole", Bbs::door32, 9, {}, false},
        DamagedCase{"Door32CommTypeMissing", Bbs::door32, all, {{1, ""}}},
        DamagedCase{"Door32CommTypeGarbage", Bbs::door32, all, {{1, "telnet"}}}),
    [](const auto& p) { return std::string(p.param.what); });

// Takes only the BBS as its parameter, since the expected values come from parsing the fixture
// itself.
class EveryLineReader : public testing::TestWithParam<Bbs> {};

// A file with bare LF or bare CR line ends reads as the CR LF one does.
TEST_P(EveryLineReader, ReadsEveryLineEnd) {
    const std::string crlf = fixtureBytes(fixtureOf(GetParam()));
    // The yardstick is the reader's own result for CR LF, so this shows only that line ends make
    // no difference; whether the values are right is for the Readers tables.
    const DropFields want = parse(GetParam(), crlf, {"WCPORTID=2"}, "/GTP");
    for (const char* end : {"\n", "\r"}) {
        const DropFields got = parse(GetParam(), withLineEnds(crlf, end), {"WCPORTID=2"}, "/GTP");
        EXPECT_EQ(got.playerName, want.playerName);
        EXPECT_EQ(got.comPortName, want.comPortName);
        EXPECT_EQ(got.baudText, want.baudText);
        EXPECT_EQ(got.minutesLeft, want.minutesLeft);
        EXPECT_EQ(got.colourMode, want.colourMode);
        EXPECT_NE(want.remoteMode, 0);  // every fixture is a remote caller
    }
}

// PCBOARD.SYS is left out because it is a fixed record without line ends.
INSTANTIATE_TEST_SUITE_P(Table, EveryLineReader,
                         testing::Values(Bbs::wwiv, Bbs::gap, Bbs::phx, Bbs::gtp, Bbs::wc, Bbs::wc3, Bbs::rbbs, Bbs::spit,
                                         Bbs::door32),
                         [](const auto& p) {
                             const std::string file = fixtureOf(p.param);
                             // Test names can't hold a dot, so CHAIN.TXT becomes CHAIN. The stems
                             // must stay distinct; DOOR and DOOR32 do.
                             return file.substr(0, file.find('.'));
                         });

}  // namespace
}  // namespace tarm::test
