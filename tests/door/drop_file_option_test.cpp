// `--drop-file PATH` taken out of the game's arguments wherever it stands, before the
// switch search sees any of them.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "door/connections.h"
#include "door/drop_file_option.h"
#include "common/numbers.h"
#include "support/case_name.h"

namespace tarm::test {
namespace {

struct OptionCase {
    std::vector<std::string> args;
    std::string commandLine;  // what the switch search reads
    std::optional<std::string> dropFile;
    std::string problem;
};
void PrintTo(const OptionCase& c, std::ostream* os) { *os << joinedCommandLine(c.args); }

class DropFileOption : public testing::TestWithParam<OptionCase> {};

TEST_P(DropFileOption, IsTakenOutWhereverItStands) {
    const OptionCase& c = GetParam();
    const GameArguments got = takeDropFileOption(c.args);
    EXPECT_EQ(got.problem, c.problem);
    if (!c.problem.empty()) return;
    EXPECT_EQ(joinedCommandLine(got.rest), c.commandLine);
    EXPECT_EQ(got.dropFile, c.dropFile);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DropFileOption,
    testing::Values(
        OptionCase{{"/DOOR32", "NODE", "2"}, "/DOOR32 NODE 2", std::nullopt, ""},
        OptionCase{{"--drop-file", "/bbs/node2/door32.sys", "/DOOR32", "NODE", "2"}, "/DOOR32 NODE 2",
                   "/bbs/node2/door32.sys", ""},
        OptionCase{{"/DOOR32", "--drop-file", "x.sys", "NODE", "2"}, "/DOOR32 NODE 2", "x.sys", ""},
        OptionCase{{"/GAP", "NODE", "3", "--drop-file", "/srv/PCB/NODE9/DOOR.SYS"}, "/GAP NODE 3",
                   "/srv/PCB/NODE9/DOOR.SYS", ""},
        OptionCase{{"/WWIV", "--drop-file=/e/1/temp/chain.txt"}, "/WWIV", "/e/1/temp/chain.txt", ""},
        // A path with blanks stays one argument.
        OptionCase{{"--drop-file", "My Drops/DOOR.SYS", "/GAP"}, "/GAP", "My Drops/DOOR.SYS", ""},
        // The option's name is exact: the game's own words pass through.
        OptionCase{{"/GAP", "--drop-filex", "y"}, "/GAP --drop-filex y", std::nullopt, ""},
        OptionCase{{"/GAP", "--drop-file"}, "", std::nullopt, "--drop-file needs the drop file's path"},
        OptionCase{{"/GAP", "--drop-file="}, "", std::nullopt, "--drop-file needs the drop file's path"},
        OptionCase{{"--drop-file", "a", "/GAP", "--drop-file=b"}, "", std::nullopt, "--drop-file given twice"},
        OptionCase{{"/GAP", "-C"}, "", std::nullopt, "--folder needs the door's folder"},
        OptionCase{{"-C", "/a", "/GAP", "--folder=/b"}, "", std::nullopt, "--folder given twice"}),
    [](const auto& tested) { return caseName(tested.index, joinedCommandLine(tested.param.args)); });

// The door's folder in each spelling, beside the drop file and the game's words.
struct FolderCase {
    std::vector<std::string> args;
    std::string commandLine;
    std::optional<std::string> folder, dropFile;
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << joinedCommandLine(c.args); }

class FolderOption : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderOption, IsTakenOutWhereverItStands) {
    const FolderCase& c = GetParam();
    const GameArguments got = takeDropFileOption(c.args);
    EXPECT_EQ(got.problem, "");
    EXPECT_EQ(joinedCommandLine(got.rest), c.commandLine);
    EXPECT_EQ(got.folder, c.folder);
    EXPECT_EQ(got.dropFile, c.dropFile);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FolderOption,
    testing::Values(FolderCase{{"-C", "/opt/tarmade", "/GAP", "NODE", "1", "--drop-file", "tmp/1/door.sys"},
                               "/GAP NODE 1", "/opt/tarmade", "tmp/1/door.sys"},
                    FolderCase{{"/DOOR32", "--folder", "/opt/tarmade"}, "/DOOR32", "/opt/tarmade", std::nullopt},
                    FolderCase{{"--folder=/opt/GAP", "--scores"}, "--scores", "/opt/GAP", std::nullopt},
                    // A switch that ends in /C is the game's own.
                    FolderCase{{"/LOCAL/C"}, "/LOCAL/C", std::nullopt, std::nullopt}),
    [](const auto& tested) { return caseName(tested.index, joinedCommandLine(tested.param.args)); });

// A path holding a switch's letters picks no reader: the switch search never sees it.
TEST(DropFileOption, PathWithSwitchLettersPicksNoReader) {
    const GameArguments got = takeDropFileOption({"/DOOR32", "--drop-file", "/bbs/GAP/PCB/LOCAL/door32.sys"});
    const ConnectionSwitch* sw = findSwitch(upperCase(joinedCommandLine(got.rest)));
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->text, "/DOOR32");
}

}  // namespace
}  // namespace tarm::test
