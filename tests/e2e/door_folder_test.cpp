// The folder the door runs in, as a sysop meets it: a folder that is no door folder, one
// the door's user cannot write, and a door started from elsewhere with -C.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pty_session.h"
#include "support/shell_command.h"
#include "support/folder_names.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

struct DoorRun {
    int status = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The door started as a pipe-only BBS starts it (no terminal: standard input /dev/null,
// output and error to files kept outside the folder), optionally as another user.
DoorRun runDoor(const std::string& binary, const std::vector<std::string>& args, const fs::path& folder,
            const fs::path& outputs, uid_t asUser = 0) {
    const fs::path out = outputs / "OUT", err = outputs / "ERR";
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) _exit(126);
        int in = ::open("/dev/null", O_RDONLY), o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
            e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        ::setsid();
        if (asUser != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(asUser) != 0 || ::setuid(asUser) != 0)) _exit(125);
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

const std::string helpHint = "Type tarmade --help for the switches and options.";

// A sysop trying the program in any folder, with whatever a program is usually asked.
struct NoFolderCase {
    const char* name;
    std::vector<std::string> args;
    const char* config;  // the file it looks for
};

const NoFolderCase noFolderCases[] = {
    {"NoArguments", {}, "TARMADE.CFG"},
    {"DashH", {"-h"}, "TARMADE.CFG"},
    {"DashHelp", {"-help"}, "TARMADE.CFG"},
    {"DashV", {"-V"}, "TARMADE.CFG"},
    {"SlashQuestionMark", {"/?"}, "TARMADE.CFG"},
    {"ABbsNode", {"/DOOR32", "NODE", "3"}, "TARMAD3.CFG"},
};

class NoDoorFolder : public testing::TestWithParam<NoFolderCase> {};

TEST_P(NoDoorFolder, WritesNothingThereAndNamesTheHelp) {
    const NoFolderCase& c = GetParam();
    ScratchDir scratch;
    const fs::path folder = scratch.path() / "anywhere";
    fs::create_directory(folder);
    std::ofstream(folder / "notes.txt") << "the sysop's own\n";
    const DoorRun r = runDoor(TARMADE_BINARY, c.args, folder, scratch.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "NO " + std::string(c.config) + " found!\r\n" + helpHint + "\r\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"notes.txt"});
}

INSTANTIATE_TEST_SUITE_P(AnyFolder, NoDoorFolder, testing::ValuesIn(noFolderCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The sysop trying /LOCAL at a terminal in a folder that is not the door's.
TEST(NoDoorFolderAtATerminal, LocalPlayShowsTheLineAndWritesNothing) {
    ScratchDir scratch;
    PtySession s(TARMADE_BINARY, {"/LOCAL"}, scratch.path(), 25, 80);
    EXPECT_EQ(s.waitExit(30), 2);
    EXPECT_TRUE(s.screen().contains("NO TARMADE.CFG found!")) << s.screen().text();
    EXPECT_TRUE(s.screen().contains(helpHint)) << s.screen().text();
    EXPECT_TRUE(namesIn(scratch.path()).empty());
}

// What the door's user cannot write, in a door folder --init made.
struct UnwritableCase {
    const char* name;
    const char* readOnly;  // a file made read-only, or nothing for the folder itself
    const char* named;     // what the refusal names, under the folder
};

const UnwritableCase unwritableCases[] = {
    {"Folder", nullptr, ""},
    {"PlayLog", "TARMADE.LOG", "/TARMADE.LOG"},
    {"ErrorLog", "TARMADE.ERR", "/TARMADE.ERR"},
};

class UnwritableFolder : public testing::TestWithParam<UnwritableCase> {};

// Refused before the caller plays, rather than a whole trip and then "Could not save
// the scoreboard". Root writes anywhere, so as root the door runs as nobody.
TEST_P(UnwritableFolder, IsRefusedBeforeThePlayWithTheReason) {
    const UnwritableCase& c = GetParam();
    ScratchDir scratch;
    const uid_t user = ::geteuid() == 0 ? 65534 : 0;
    // A copy of the door every user may run, wherever the build is.
    const fs::path binary = scratch.path() / "tarmade";
    fs::copy_file(TARMADE_BINARY, binary);
    const fs::path folder = scratch.path() / "door";
    ASSERT_EQ(runCommand("'" + binary.string() + "' --init '" + folder.string() + "' >/dev/null").status, 0);
    fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    if (c.readOnly) {
        std::ofstream(folder / c.readOnly) << "";
        fs::permissions(folder / c.readOnly, readable);
        // The folder itself is the user's to write.
        if (user != 0) {
            ASSERT_EQ(::chown(folder.c_str(), user, user), 0);
        }
    } else {
        fs::permissions(folder, readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    }
    const std::set<std::string> before = namesIn(folder);
    const DoorRun r = runDoor(binary.string(), {"/GEN", "COM1", "9"}, folder, scratch.path(), user);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "Cannot write " + folder.string() + c.named +
                         ": Permission denied. Let the user the door runs as write its folder.\r\n");
    EXPECT_EQ(r.out, "");
    // The door tells why where it can: in a folder it cannot write, nowhere but there.
    if (!c.readOnly) {
        EXPECT_EQ(namesIn(folder), before);
    }
}

INSTANTIATE_TEST_SUITE_P(DoorUser, UnwritableFolder, testing::ValuesIn(unwritableCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

// An extra copy of a bulletin (configuration line 5) in a folder the door's user cannot
// write: written with the board, it would cost the score too.
TEST(UnwritableExtraCopy, IsRefusedBeforeThePlay) {
    ScratchDir scratch;
    const uid_t user = ::geteuid() == 0 ? 65534 : 0;
    const fs::path binary = scratch.path() / "tarmade";
    fs::copy_file(TARMADE_BINARY, binary);
    const fs::path door = scratch.path() / "door", text = scratch.path() / "text";
    ASSERT_EQ(runCommand("'" + binary.string() + "' --init '" + door.string() + "' >/dev/null").status, 0);
    fs::create_directory(text);
    const auto open = fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all;
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(scratch.path(), readOnly | fs::perms::owner_write);
    fs::permissions(door, open);
    fs::permissions(text, readOnly);
    std::ofstream(door / "TARMADE.CFG", std::ios::binary)
        << "Test BBS\r\nSam\r\nSysop\r\nDOOR32.SYS\r\n" + (text / "TARMADE.ASC").string() + "\r\nN/A\r\n";
    std::ofstream(door / "DOOR32.SYS", std::ios::binary)
        << "0\r\n-1\r\n38400\r\nTest BBS\r\n7\r\nRosie Ruiz\r\nRoad Hog\r\n50\r\n45\r\n1\r\n1\r\n";
    for (const char* name : {"TARMADE.CFG", "DOOR32.SYS"}) fs::permissions(door / name, open);
    const DoorRun r = runDoor(binary.string(), {"/DOOR32"}, door, scratch.path(), user);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "Cannot write " + text.string() +
                         ": Permission denied. Let the user the door runs as write there, or write N/A on lines 5"
                         " and 6.\r\n");
    EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace tarm::test

namespace tarm::test {
namespace {

const std::string door32Sys = "0\r\n-1\r\n38400\r\nEnvy\r\n7\r\nRosie Ruiz\r\nRoad Hog\r\n100\r\n45\r\n1\r\n1\r\n";

// A BBS that writes the drop file under a relative temporary folder and starts the
// door's run script from its own folder: the path is the BBS's, the files the door's.
TEST(StartedFromElsewhere, ARelativeDropFileIsTheStartersPath) {
    ScratchDir scratch;
    const fs::path door = scratch.path() / "door", bbs = scratch.path() / "bbs";
    ASSERT_EQ(runCommand("'" TARMADE_BINARY "' --init '" + door.string() + "' --nodes 2 >/dev/null").status, 0);
    fs::create_directories(bbs / "tmp" / "1");
    std::ofstream(bbs / "tmp" / "1" / "door32.sys", std::ios::binary) << door32Sys;
    PtySession s((door / "run").string(), {"/DOOR32", "NODE", "1", "--drop-file", "tmp/1/door32.sys"}, bbs, 25, 80);
    ASSERT_TRUE(s.waitForText("(P)lay, (I)nstructions, (S)etups or (Q)uit?")) << s.screen().text();
    s.send("q");
    ASSERT_TRUE(s.waitForText("Press key to continue...")) << s.screen().text();
    s.send(" ");
    EXPECT_EQ(s.waitExit(), 0);
    // The game's files went to the door's folder, none to the BBS's.
    EXPECT_NE(slurp(door / "TARMADE.LOG").find(" | node 1 | Road Hog | "), std::string::npos) << slurp(door / "TARMADE.LOG");
    EXPECT_FALSE(fs::exists(bbs / "TARMADE.LOG"));
}

// The sysop's tools take the folder the same way, from anywhere.
TEST(StartedFromElsewhere, TheSysopsToolsTakeTheFolder) {
    ScratchDir scratch;
    const fs::path door = scratch.path() / "door";
    ASSERT_EQ(runCommand("'" TARMADE_BINARY "' --init '" + door.string() + "' >/dev/null").status, 0);
    std::ofstream(door / "TARMADE.DAT", std::ios::binary) << "ACE                 \xba  01-02-25  $1000.00\r\n";
    for (const std::string& spelling : {"-C '" + door.string() + "'", "--folder='" + door.string() + "'"}) {
        const CommandOutput out = runCommand("cd / && '" TARMADE_BINARY "' " + spelling + " --scores 2>&1");
        EXPECT_EQ(out.status, 0) << out.text;
        EXPECT_NE(out.text.find(" 1. ACE"), std::string::npos) << out.text;
    }
    const CommandOutput missing = runCommand("'" TARMADE_BINARY "' -C '" + (scratch.path() / "nowhere").string() + "' /LOCAL 2>&1");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.text.find("cannot enter the door's folder"), std::string::npos) << missing.text;
}

}  // namespace
}  // namespace tarm::test
