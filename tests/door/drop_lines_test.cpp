#include <gtest/gtest.h>

#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/errors.h"
#include "common/files.h"
#include "common/places.h"
#include "door/drop_lines.h"
#include "support/harness.h"

namespace tarm::test {
namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
    const char* what;
    std::string bytes;
    Lines lines;
};
// Shown in test names and failures instead of raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.what; }

class SplitLines : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, EachLineEndEndsOneLine) { EXPECT_EQ(splitTextLines(GetParam().bytes), GetParam().lines); }

// CR LF, LF alone and CR alone each end a line, so one reader fits every writer.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitLines,
    testing::Values(SplitCase{"CrLf", "ONE\r\nTWO\r\n", {"ONE", "TWO"}}, SplitCase{"Lf", "ONE\nTWO\n", {"ONE", "TWO"}},
                    SplitCase{"Cr", "ONE\rTWO\r", {"ONE", "TWO"}},
                    SplitCase{"LastLineWithoutEnd", "ONE\r\nTWO", {"ONE", "TWO"}},
                    SplitCase{"EmptyLinesCrLf", "ONE\r\n\r\nTHREE", {"ONE", "", "THREE"}},
                    SplitCase{"EmptyLinesLf", "ONE\n\nTHREE\n", {"ONE", "", "THREE"}},
                    SplitCase{"EmptyLinesCr", "ONE\r\rTHREE\r", {"ONE", "", "THREE"}},
                    SplitCase{"LfThenCrIsTwoEnds", "ONE\n\rTHREE", {"ONE", "", "THREE"}},
                    SplitCase{"MixedEnds", "ONE\r\nTWO\nTHREE\rFOUR", {"ONE", "TWO", "THREE", "FOUR"}},
                    SplitCase{"Byte26EndsTheText", "ONE\r\nTWO\x1a\r\nTHREE\r\n", {"ONE", "TWO"}},
                    SplitCase{"NulBytesStayInTheirLine", std::string("O\0E\r\nTWO", 8), {std::string("O\0E", 3), "TWO"}},
                    SplitCase{"Empty", "", {}}, SplitCase{"OneLineEnd", "\r\n", {""}}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(SplitLines, KeepsFiftyLines) {
    std::string bytes;
    for (int i = 1; i <= 60; ++i) bytes += std::to_string(i) + "\r\n";
    Lines lines = splitTextLines(bytes);
    ASSERT_EQ(lines.size(), textLineLimit);
    EXPECT_EQ(lines.back(), "50");
}

// A line of 100 000 characters keeps its first 1024; the next line is still line 2.
TEST(SplitLines, CutsALongLineAndKeepsTheNumbering) {
    Lines lines = splitTextLines(std::string(100000, 'x') + "\r\nSECOND\r\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(lineByteLimit, 'x'));
    EXPECT_EQ(lineAt(lines, 2), "SECOND");
    EXPECT_EQ(lineAt(lines, 3), "");
    EXPECT_EQ(lineAt(lines, 0), "");
}

int16_t errorReading(const std::string& name) {
    try {
        readTextFileLines(name);
    } catch (const GameError& e) {
        return e.number;
    }
    return 0;
}

// Outside files: a folder or a FIFO in place of the file is refused at once (the FIFO has
// no writer, so a blocking open would wait for ever), a vanished file is "not found".
TEST(ReadTextFile, RefusesWhatIsNotAFile) {
    TempDir dir;
    std::filesystem::create_directory("FOLDER.SYS");
    ASSERT_EQ(::mkfifo("FIFO.SYS", 0600), 0);
    EXPECT_EQ(errorReading("FOLDER.SYS"), err::pathAccess);
    EXPECT_EQ(errorReading("FIFO.SYS"), err::pathAccess);
    EXPECT_EQ(errorReading("GONE.SYS"), err::fileNotFound);
    EXPECT_EQ(errorReading("/dev/zero"), err::pathAccess);
}

// A file of 8 GiB (sparse, all NUL bytes) is read only up to the cap: one line of NULs.
TEST(ReadTextFile, ReadsAHugeFileOnlyUpToTheCap) {
    TempDir dir;
    { std::ofstream("HUGE.SYS"); }
    ASSERT_EQ(::truncate("HUGE.SYS", std::int64_t{8} << 30), 0);
    Lines lines = readTextFileLines("HUGE.SYS");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(lineByteLimit, '\0'));
    EXPECT_EQ(readFileBounded("HUGE.SYS", 100).size(), 100u);
}

// A drop file that vanished between the configuration's check and the read: the trap logs
// it with the shared line reader's code and shows the name with the Callerfile hint.
TEST(ReadDropLines, VanishedFileIsTrappedWithTheCallerfileHint) {
    Harness h("/WWIV");
    h.g().door.fileName = "CHAIN.TXT";
    EXPECT_EQ(h.run([](Game& g) { readDropLines(g); }), 1);
    EXPECT_TRUE(contains(h.screenText(), "CHAIN.TXT not found (Callerfile)")) << h.screenText();
    EXPECT_TRUE(contains(h.readFile("TARMADE.ERR"), "Error# 53 in line 6910  (Callerfile)"));
}

TEST(ReadDropLines, KeepsTheLinesOfAFileMatchedWithoutCase) {
    Harness h("/WWIV");
    h.writeFile("chain.txt", "ONE\nTWO\n");
    h.g().door.fileName = "CHAIN.TXT";  // names are matched without regard to case
    EXPECT_EQ(h.run([](Game& g) { readDropLines(g); }), -2);
    EXPECT_EQ(h.g().door.dropLine, (Lines{"ONE", "TWO"}));
}

}  // namespace
}  // namespace tarm::test
