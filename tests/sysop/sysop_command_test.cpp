/*
 * Feeds lists of command-line words to parseSysopCommand and compares what comes back with an
 * expected sentence. The CommandLine's variant goes through Describe, described adds the folder
 * and the drop file, and each row of one table becomes its own parameterized test. Comparing text
 * instead of fields keeps a case to one line, and a failure prints both meanings side by side.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"
#include "sysop/sysop_command.h"

namespace tarm::test {
namespace {

// The blank goes in front of a word, and only once something has been written, so the result
// neither starts nor ends with a separator: {"/GAP", "NODE", "2"} gives "/GAP NODE 2" and an empty
// list gives "".
std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

// The parsed line as one text, so each case reads as what it means.
struct Describe {
    // The brackets keep an empty list of switches visible: no words at all read as "game []".
    std::string operator()(const PlayGame& c) const { return "game [" + joined(c.switches) + "]"; }
    std::string operator()(const ShowHelp&) const { return "help"; }
    std::string operator()(const ShowVersion&) const { return "version"; }
    // The count is printed even when --nodes was not given, which pins its default: "--init door"
    // must read "init door nodes 0".
    std::string operator()(const InitFolder& c) const { return "init " + c.folder + " nodes " + std::to_string(c.nodes); }
    std::string operator()(const ShowScores&) const { return "scores"; }
    std::string operator()(const ShowLeagueScores&) const { return "league scores"; }
    std::string operator()(const RunLeague&) const { return "league"; }
    std::string operator()(const MakeLeagueKey& c) const { return c.show ? "league key show" : "league key"; }
    std::string operator()(const ListLeagueBoards&) const { return "league boards"; }
    std::string operator()(const ResetScores& c) const { return c.yes ? "reset yes" : "reset"; }
    std::string operator()(const ListNodes&) const { return "nodes"; }
    std::string operator()(const AttachNode& c) const {
        // A socket name wins over the flag. Without one, nodelessOnly decides the text, so
        // "--attach 0" must leave the socket unset and the flag on, while a bare "--attach" leaves
        // both alone.
        return "attach " + c.socket.value_or(c.nodelessOnly ? "nodeless" : "the one playing");
    }
    // A refused line is one more alternative of the variant, so its message is compared word for
    // word like any other result.
    std::string operator()(const UsageError& c) const { return "usage: " + c.text; }
};

// std::visit needs an overload in Describe for each alternative, so a new command type without one
// does not compile. The folder is written before the drop file whatever order they were typed in.
// Both are added to usage errors too, which is why the row for "--drop-file d --scores" ends in "
// drop d".
std::string described(const CommandLine& line) {
    std::string out = std::visit(Describe{}, line.command);
    if (line.folder) out += " in " + *line.folder;
    if (line.dropFile) out += " drop " + *line.dropFile;
    return out;
}

// The words start after the program's name: the first element is already the first option or
// switch.
struct CommandCase {
    std::vector<std::string> args;
    std::string means;
};

// Rows come in pairs around a limit where there is one: 99 nodes are taken, 0 and 100 are refused.
// Word order is pinned as well: --league and --scores mean the same either way round, but --show
// in front of --league-key is refused.
const CommandCase commandCases[] = {
    {{}, "game []"},
    {{"/GAP", "NODE", "2"}, "game [/GAP NODE 2]"},
    // A single dash is the game's: its switch search refuses it as the sysop would expect.
    {{"-h"}, "game [-h]"},
    {{"/DOOR32", "--drop-file", "/bbs/node1/door32.sys"}, "game [/DOOR32] drop /bbs/node1/door32.sys"},
    {{"--drop-file=D.SYS", "/GAP"}, "game [/GAP] drop D.SYS"},
    {{"-C", "/opt/door", "/GAP"}, "game [/GAP] in /opt/door"},
    {{"/GAP", "--folder=/opt/door", "--drop-file", "x"}, "game [/GAP] in /opt/door drop x"},
    {{"--help"}, "help"},
    {{"--version"}, "version"},
    {{"--help", "x"}, "usage: --help takes no arguments"},
    {{"--init", "door"}, "init door nodes 0"},
    {{"--init", "door", "--nodes", "3"}, "init door nodes 3"},
    {{"--init", "door", "--nodes", "99"}, "init door nodes 99"},
    {{"-C", "/srv", "--init", "door"}, "init door nodes 0 in /srv"},
    {{"--init"}, "usage: --init takes a folder and, at most, --nodes N"},
    {{"--init", "door", "--nodes"}, "usage: --init takes a folder and, at most, --nodes N"},
    {{"--init", "door", "--nodes", "0"}, "usage: --init DIR takes --nodes N with N from 1 to 99"},
    {{"--init", "door", "--nodes", "100"}, "usage: --init DIR takes --nodes N with N from 1 to 99"},
    {{"--init", "door", "--nodes", "x2"}, "usage: --init DIR takes --nodes N with N from 1 to 99"},
    {{"--init", "door", "--node", "2"}, "usage: --init DIR takes --nodes N with N from 1 to 99"},
    {{"--scores"}, "scores"},
    {{"--scores", "--league"}, "league scores"},
    {{"--league", "--scores"}, "league scores"},
    {{"--league"}, "league"},
    {{"--league", "--now"}, "usage: --league takes no arguments"},
    {{"--league-key"}, "league key"},
    {{"--league-key", "--show"}, "league key show"},
    {{"-C", "/srv/door", "--league-key", "--show"}, "league key show in /srv/door"},
    {{"--league-key", "--now"}, "usage: --league-key takes no arguments"},
    {{"--league-key", "--show", "--show"}, "usage: --league-key takes no arguments"},
    {{"--show", "--league-key"}, "usage: --show takes no arguments"},
    {{"--league-boards"}, "league boards"},
    {{"--league-boards", "--all"}, "usage: --league-boards takes no arguments"},
    {{"--scores", "--all"}, "usage: --scores takes no arguments"},
    {{"--scores", "--league", "--now"}, "usage: --scores takes no arguments"},
    {{"--reset-scores"}, "reset"},
    {{"--reset-scores", "--yes"}, "reset yes"},
    {{"--reset-scores", "--no"}, "usage: --reset-scores takes --yes at most"},
    {{"--reset-scores", "--yes", "--yes"}, "usage: --reset-scores takes --yes at most"},
    {{"--nodes"}, "nodes"},
    {{"--nodes", "2"}, "usage: --nodes takes no arguments"},
    {{"--attach"}, "attach the one playing"},
    {{"--attach", "2"}, "attach TARMAD2.SOK"},
    {{"--attach", "0"}, "attach nodeless"},
    {{"--attach", "0-4711"}, "attach TARMADE-4711.SOK"},
    {{"--attach", "2-4711"}, "attach TARMAD2-4711.SOK"},
    {{"--attach", "../x"}, "usage: not a node number: ../x (tarmade --nodes shows them)"},
    {{"--attach", "2", "3"}, "usage: --attach takes one node number at most"},
    {{"-C", "/opt/door", "--nodes"}, "nodes in /opt/door"},
    {{"--bogus"}, "usage: unknown option --bogus"},
    {{"--"}, "usage: unknown option --"},
    {{"--drop-file", "d", "--scores"}, "usage: --drop-file goes with a game's switches, not with --scores drop d"},
    {{"--drop-file"}, "usage: --drop-file needs the drop file's path"},
    {{"/GAP", "-C"}, "usage: --folder needs the door's folder"},
    {{"-C", "a", "-C", "b", "/GAP"}, "usage: --folder given twice"},
    {{"--drop-file=", "/GAP"}, "usage: --drop-file needs the drop file's path"},
};

// The fixture has no state; it carries the parameter type and the suite's name.
class SysopCommandLine : public testing::TestWithParam<CommandCase> {};

TEST_P(SysopCommandLine, MeansWhatItSays) { EXPECT_EQ(described(parseSysopCommand(GetParam().args)), GetParam().means); }

// GoogleTest wants a unique, non-empty name of letters, digits and underscores for each row, so
// words such as "../x" go through caseName along with the row's index. The first row has no words
// to make a name from and gets "none".
INSTANTIATE_TEST_SUITE_P(Table, SysopCommandLine, testing::ValuesIn(commandCases), [](const auto& tested) {
    return caseName(tested.index, tested.param.args.empty() ? std::vector<std::string>{"none"} : tested.param.args);
});

}  // namespace
}  // namespace tarm::test
