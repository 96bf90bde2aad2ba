// The door as a sysop installs it: into a prefix, as a Debian package, and the installed
// program making a door folder and playing there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "pty_session.h"
#include "support/shell_command.h"
#include "board_walk.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

using Output = CommandOutput;

// What a command says, standard error included, for the test's failure messages.
Output shell(const std::string& command) { return runCommand(command + " 2>&1"); }

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Every file under root, as a path relative to it.
std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory()) files.insert(fs::relative(e.path(), root).string());
    return files;
}

// What a sysop finds installed, under the prefix: a game's program and data where Debian
// puts them, the manual page and the changelog compressed, the examples of starting it.
const char* const installedFiles[] = {
    "games/tarmade", "share/games/tarmacade/EXITTRUK.SCR", "share/games/tarmacade/TARMADE.ASC",
    "share/man/man6/tarmade.6.gz", "share/doc/tarmacade/README", "share/doc/tarmacade/sysop-guide.md",
    "share/doc/tarmacade/copyright",
    "share/doc/tarmacade/changelog.gz", "share/doc/tarmacade/examples/tarmacade.socket",
    "share/doc/tarmacade/examples/tarmacade@.service", "share/doc/tarmacade/examples/inetd.conf",
    "share/doc/tarmacade/examples/tarmacade.logrotate"};

class Installed : public testing::Test {
protected:
    // The build's Debian package, made as a sysop makes it.
    fs::path package() {
        const fs::path packages = scratch.path() / "packages";
        Output pack = shell("cpack -G DEB -B " + quoted(packages) + " --config " +
                            quoted(fs::path(TARMACADE_BUILD_DIR) / "CPackConfig.cmake"));
        EXPECT_EQ(pack.status, 0) << pack.text;
        if (fs::exists(packages))
            for (const auto& e : fs::directory_iterator(packages))
                if (e.path().extension() == ".deb") return e.path();
        ADD_FAILURE() << "no package made: " << pack.text;
        return {};
    }
    // A control field's value, without the line end.
    std::string field(const fs::path& deb, const char* name) {
        std::string value = shell("dpkg-deb -f " + quoted(deb) + " " + name).text;
        if (value.ends_with('\n')) value.pop_back();
        return value;
    }
    void needs(const char* tool) {
        ASSERT_EQ(shell(std::string("command -v ") + tool).status, 0) << tool << " is missing; ./tools/run-tests installs it";
    }
    ScratchDir scratch;
    fs::path prefix = scratch.path() / "prefix";
};

TEST_F(Installed, InitMakesAFolderWhereTheInstalledDoorPlays) {
    Output install = shell("cmake --install " + quoted(TARMACADE_BUILD_DIR) + " --prefix " + quoted(prefix));
    ASSERT_EQ(install.status, 0) << install.text;
    for (const char* file : installedFiles) EXPECT_TRUE(fs::exists(prefix / file)) << file;

    const fs::path door = scratch.path() / "door";
    Output init = shell(quoted(prefix / "games/tarmade") + " --init " + quoted(door));
    ASSERT_EQ(init.status, 0) << init.text;
    EXPECT_TRUE(init.text.find("Next:") != std::string::npos) << init.text;
    // The set-ups it sends the sysop to are in the guide it names, where it was installed.
    const std::string guide = (prefix / "share/doc/tarmacade/sysop-guide.md").string();
    EXPECT_NE(init.text.find("\n    " + guide + "\n"), std::string::npos) << init.text;
    Output help = shell(quoted(prefix / "games/tarmade") + " --help");
    EXPECT_NE(help.text.find("The sysop's guide, with the set-up for each BBS:\n  " + guide + "\n"), std::string::npos)
        << help.text;
    for (const char* file : {"run", "TARMADE.CFG", "TARMADE.DAT", "SCORBORD.SCR", "SCORBORD.HTM", "EXITTRUK.ASC"})
        EXPECT_TRUE(fs::exists(door / file)) << file;
    EXPECT_NE(readAll(door / "run").find("'" + fs::canonical(prefix / "games/tarmade").string() + "'"), std::string::npos)
        << readAll(door / "run");

    // The run script names its folder itself: start it from elsewhere.
    PtySession s((door / "run").string(), {"/LOCAL"}, scratch.path());
    // Setups, 4 shows the empty board the folder was made with.
    walkToTheBoard(s);
    s.signal(SIGTERM);
    s.waitExit();
}

TEST_F(Installed, ManualPageRendersWithoutWarnings) {
    ASSERT_EQ(shell("cmake --install " + quoted(TARMACADE_BUILD_DIR) + " --prefix " + quoted(prefix)).status, 0);
    Output warnings = shell("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " +
                            quoted(prefix / "share/man/man6/tarmade.6.gz") + " >/dev/null");
    EXPECT_EQ(warnings.status, 0);
    EXPECT_EQ(warnings.text, "");
    Output page = shell("LC_ALL=C.UTF-8 MANWIDTH=80 man -l " + quoted(prefix / "share/man/man6/tarmade.6.gz"));
    for (const char* heading : {"SYNOPSIS", "SWITCHES", "OPTIONS", "ENVIRONMENT", "FILES", "EXIT STATUS", "EXAMPLES"})
        EXPECT_NE(page.text.find(heading), std::string::npos) << heading;
}

// Each switch and option is spelt one way in --help, the manual page and the guide (the
// manual page's placeholders are in lower case, as manual pages write them).
TEST(Spellings, EachSwitchIsWrittenOneWayEverywhere) {
    const fs::path source = fs::path(TARMACADE_DATA_DIR).parent_path();
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string help = shell("'" TARMADE_BINARY "' --help").text;
    const std::string page =
        shell("LC_ALL=C.UTF-8 MANWIDTH=400 man -l " + quoted(source / "docs/tarmade.6") + " | col -b").text;
    std::ifstream g(source / "docs/sysop-guide.md");
    const std::string guide((std::istreambuf_iterator<char>(g)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(page.empty());
    for (const char* spelling : {"/GEN COMn d [AN]", "/LOCAL/C", "NODE n", "--drop-file PATH", "--drop-file=PATH",
                                 "-C DIR", "--folder DIR", "--folder=DIR", "--init DIR", "--nodes N", "--attach [N]",
                                 "--reset-scores", "--scores", "--version"}) {
        EXPECT_NE(help.find(spelling), std::string::npos) << "--help: " << spelling;
        EXPECT_NE(lower(page).find(lower(spelling)), std::string::npos) << "manual page: " << spelling;
        EXPECT_NE(guide.find(spelling), std::string::npos) << "guide: " << spelling;
    }
    for (const char* spelling : {"--attach 0", "--attach 0-"}) {
        EXPECT_NE(page.find(spelling), std::string::npos) << "manual page: " << spelling;
        EXPECT_NE(guide.find(spelling), std::string::npos) << "guide: " << spelling;
    }
    // The other spelling once in the guide's table.
    EXPECT_EQ(guide.find("COMn d [ANSI]"), std::string::npos);
}

// The Debian package installs what cmake --install does, under /usr.
TEST_F(Installed, DebianPackageHoldsTheSameFiles) {
    if (shell("command -v dpkg-deb").status != 0) GTEST_SKIP() << "no dpkg-deb here";
    ASSERT_EQ(shell("cmake --install " + quoted(TARMACADE_BUILD_DIR) + " --prefix " + quoted(prefix)).status, 0);
    const fs::path deb = package();
    ASSERT_FALSE(deb.empty());
    Output list = shell("dpkg-deb -c " + quoted(deb));
    ASSERT_EQ(list.status, 0) << list.text;
    std::set<std::string> packaged;
    std::istringstream lines(list.text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == 'd') continue;  // folders
        const std::size_t at = line.find("./usr/");
        ASSERT_NE(at, std::string::npos) << line;
        packaged.insert(line.substr(at + 6));
    }
    EXPECT_EQ(packaged, filesUnder(prefix)) << list.text;
}

// What the package says of itself, and the files Debian checks in every package.
TEST_F(Installed, DebianPackageIsMadeAsDebianMakesThem) {
    needs("dpkg-deb");
    needs("readelf");
    const fs::path deb = package();
    ASSERT_FALSE(deb.empty());
    std::string machine = shell("dpkg --print-architecture").text;
    if (machine.ends_with('\n')) machine.pop_back();
    EXPECT_EQ(field(deb, "Architecture"), machine);
    EXPECT_EQ(deb.filename().string(), "tarmacade_" + field(deb, "Version") + "_" + machine + ".deb");
    EXPECT_EQ(field(deb, "Section"), "games");
    // The libraries the door links, each at the version its symbols need.
    const std::string depends = field(deb, "Depends");
    for (const char* library : {"libc6 (>= ", "libstdc++6 (>= ", "libgcc-s1 (>= "})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
    // A short description and a long one of several lines under it.
    const std::string description = field(deb, "Description");
    EXPECT_GT(std::count(description.begin(), description.end(), '\n'), 4) << description;

    const fs::path root = scratch.path() / "unpacked";
    ASSERT_EQ(shell("dpkg-deb -x " + quoted(deb) + " " + quoted(root)).status, 0);
    Output sections = shell("readelf -S " + quoted(root / "usr/games/tarmade"));
    ASSERT_EQ(sections.status, 0) << sections.text;
    EXPECT_EQ(sections.text.find(".symtab"), std::string::npos) << "the door is not stripped";
    EXPECT_EQ(sections.text.find(".debug_"), std::string::npos) << "the door is not stripped";
    for (const char* gz : {"usr/share/man/man6/tarmade.6.gz", "usr/share/doc/tarmacade/changelog.gz"}) {
        Output test = shell("gzip -t " + quoted(root / gz));
        EXPECT_EQ(test.status, 0) << gz << ": " << test.text;
    }
    EXPECT_TRUE(readAll(root / "usr/share/doc/tarmacade/copyright")
                    .starts_with("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    // The README is the sysop's: what the door is and where the rest is, every file it
    // names beside it, and none of the developers' tools, which are not installed.
    const fs::path doc = root / "usr/share/doc/tarmacade";
    const std::string readme = readAll(doc / "README");
    for (const char* named : {"door game", "/usr/games/tarmade", "man 6 tarmade", "sysop-guide.md", "examples/",
                              "changelog.gz", "copyright"})
        EXPECT_NE(readme.find(named), std::string::npos) << named << " in\n" << readme;
    for (const char* beside : {"sysop-guide.md", "examples", "changelog.gz", "copyright"})
        EXPECT_TRUE(fs::exists(doc / beside)) << beside;
    for (const char* notInstalled : {"tools/", "run-tests", "cmake -S"})
        EXPECT_EQ(readme.find(notInstalled), std::string::npos) << notInstalled << " in\n" << readme;
    // The examples as they are in the source tree.
    for (const auto& e : fs::directory_iterator(TARMACADE_EXAMPLES_DIR))
        EXPECT_EQ(readAll(root / "usr/share/doc/tarmacade/examples" / e.path().filename()), readAll(e.path()))
            << e.path().filename();
}

// Debian's own checker finds no error and no warning in the package.
TEST_F(Installed, LintianFindsNothingWrong) {
    needs("lintian");
    const fs::path deb = package();
    ASSERT_FALSE(deb.empty());
    Output check = shell("lintian --fail-on error,warning --no-tag-display-limit " + quoted(deb));
    EXPECT_EQ(check.status, 0) << check.text;
    EXPECT_EQ(check.text.find("\nE: "), std::string::npos) << check.text;
    EXPECT_EQ(check.text.find("\nW: "), std::string::npos) << check.text;
}

// Installed by dpkg into a root of its own holding this machine's package list (so the
// package's Depends must be met here), the door makes a folder from where dpkg put it;
// removed, the package leaves no file and no folder behind.
TEST_F(Installed, RemovingThePackageLeavesNothing) {
    needs("dpkg");
    const fs::path deb = package();
    ASSERT_FALSE(deb.empty());
    const fs::path root = scratch.path() / "root";
    const fs::path admin = root / "var/lib/dpkg";
    fs::create_directories(admin / "info");
    fs::create_directories(admin / "updates");
    fs::copy_file("/var/lib/dpkg/status", admin / "status");
    const std::string dpkg = "dpkg --root=" + quoted(root) + " --log=/dev/null --force-not-root ";

    Output install = shell(dpkg + "-i " + quoted(deb));
    ASSERT_EQ(install.status, 0) << install.text;
    for (const char* file : installedFiles) EXPECT_TRUE(fs::exists(root / "usr" / file)) << file;
    const fs::path door = scratch.path() / "door";
    Output init = shell(quoted(root / "usr/games/tarmade") + " --init " + quoted(door));
    ASSERT_EQ(init.status, 0) << init.text;
    EXPECT_TRUE(fs::exists(door / "TARMADE.SCR")) << init.text;
    EXPECT_NE(readAll(door / "run").find(fs::canonical(root / "usr/games/tarmade").string()), std::string::npos);

    Output remove = shell(dpkg + "-r tarmacade");
    ASSERT_EQ(remove.status, 0) << remove.text;
    std::set<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(e.path(), root).string();
        if (!name.starts_with("var")) left.insert(name);
    }
    EXPECT_EQ(left, std::set<std::string>{}) << "left after dpkg -r";
    EXPECT_NE(shell(dpkg + "-L tarmacade").status, 0) << "dpkg still knows the package";
}

}  // namespace
}  // namespace tarm::test
