// The door as a sysop installs it: into a prefix, as a Debian package, and the installed
// program making a door folder and playing there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "pty_session.h"
#include "support/shell_command.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

using Output = CommandOutput;

// What a command says, standard error included, for the test's failure messages.
Output shell(const std::string& command) { return runCommand(command + " 2>&1"); }

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Every file under root, as a path relative to it.
std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory()) files.insert(fs::relative(e.path(), root).string());
    return files;
}

class Installed : public testing::Test {
protected:
    ScratchDir scratch;
    fs::path prefix = scratch.path() / "prefix";
};

TEST_F(Installed, InitMakesAFolderWhereTheInstalledDoorPlays) {
    Output install = shell("cmake --install " + quoted(TARMACADE_BUILD_DIR) + " --prefix " + quoted(prefix));
    ASSERT_EQ(install.status, 0) << install.text;
    for (const char* file : {"bin/tarmade", "share/tarmacade/EXITTRUK.SCR", "share/tarmacade/TARMADE.ASC",
                             "share/man/man6/tarmade.6", "share/doc/tarmacade/sysop-guide.md"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;

    const fs::path door = scratch.path() / "door";
    Output init = shell(quoted(prefix / "bin/tarmade") + " --init " + quoted(door));
    ASSERT_EQ(init.status, 0) << init.text;
    EXPECT_TRUE(init.text.find("Next:") != std::string::npos) << init.text;
    // The set-ups it sends the sysop to are in the guide it names, where it was installed.
    const std::string guide = (prefix / "share/doc/tarmacade/sysop-guide.md").string();
    EXPECT_NE(init.text.find("\n    " + guide + "\n"), std::string::npos) << init.text;
    Output help = shell(quoted(prefix / "bin/tarmade") + " --help");
    EXPECT_NE(help.text.find("The sysop's guide, with the set-up for each BBS: " + guide + "\n"), std::string::npos)
        << help.text;
    for (const char* file : {"run", "TARMADE.CFG", "TARMADE.DAT", "SCORBORD.SCR", "SCORBORD.HTM", "EXITTRUK.ASC"})
        EXPECT_TRUE(fs::exists(door / file)) << file;

    // The run script changes to the folder itself: start it from elsewhere.
    PtySession s((door / "run").string(), {"/LOCAL"}, scratch.path());
    ASSERT_TRUE(s.waitForText("Enter Name for game: ")) << s.screen().text();
    s.send("ROAD HOG\r");
    ASSERT_TRUE(s.waitForText("(P)lay, (I)nstructions, (S)etups or (Q)uit?")) << s.screen().text();
    // Setups, 4 shows the empty board the folder was made with.
    s.send("S");
    ASSERT_TRUE(s.waitForText("View Scoreboard")) << s.screen().text();
    s.send("4\r");
    EXPECT_TRUE(s.waitForText("Ten Drivers Log")) << s.screen().text();
    EXPECT_FALSE(s.screen().contains("Cannot locate"));
    s.signal(SIGTERM);
    s.waitExit();
}

TEST_F(Installed, ManualPageRendersWithoutWarnings) {
    ASSERT_EQ(shell("cmake --install " + quoted(TARMACADE_BUILD_DIR) + " --prefix " + quoted(prefix)).status, 0);
    Output warnings = shell("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " +
                            quoted(prefix / "share/man/man6/tarmade.6") + " >/dev/null");
    EXPECT_EQ(warnings.status, 0);
    EXPECT_EQ(warnings.text, "");
    Output page = shell("LC_ALL=C.UTF-8 MANWIDTH=80 man -l " + quoted(prefix / "share/man/man6/tarmade.6"));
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
    const fs::path packages = scratch.path() / "packages";
    Output pack = shell("cpack -G DEB -B " + quoted(packages) + " --config " +
                        quoted(fs::path(TARMACADE_BUILD_DIR) / "CPackConfig.cmake"));
    ASSERT_EQ(pack.status, 0) << pack.text;
    fs::path deb;
    for (const auto& e : fs::directory_iterator(packages))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << pack.text;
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

}  // namespace
}  // namespace tarm::test
