// The Windows zip as a sysop unpacks it: one program needing no DLL beyond Windows' own,
// beside its pictures and guide, making a door folder the Windows way. ./tools/run-tests
// makes the Windows build and names its folder in TARMACADE_WINDOWS_BUILD.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "pty_session.h"
#include "support/shell_command.h"
#include "support/wine_paths.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

// Single quotes keep spaces and backslashes literal for the shell. The string itself must hold no
// single quote, as that would end the quoting early.
std::string shellQuoted(const std::string& s) { return "'" + s + "'"; }
std::string shellQuoted(const fs::path& p) { return shellQuoted(p.string()); }

// The cast to unsigned char matters: toupper is undefined for a negative char, which bytes above
// 127 can be.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

class WindowsZip : public testing::Test {
protected:
    void SetUp() override {
        const char* dir = std::getenv("TARMACADE_WINDOWS_BUILD");
        if (!dir || !*dir) GTEST_SKIP() << "no Windows build named in TARMACADE_WINDOWS_BUILD (./tools/run-tests makes one)";
        build = dir;
        // The emulator's words, without the build's own door after them.
        std::ifstream command(build / "door-command");
        // The last word is cut off: "wine /b/tarmade.exe" leaves "wine", so the door's path must
        // hold no space. A line without a space stays whole, and a missing file leaves the string
        // empty, which the assertion below reports.
        std::getline(command, emulator);
        emulator = emulator.substr(0, emulator.rfind(' '));
        ASSERT_FALSE(emulator.empty()) << "no door-command in " << build;
    }
    // Error output joins the text, so failure messages show it. In an "a && b" command the
    // redirection binds to b alone.
    CommandOutput run(const std::string& command) { return runCommand(command + " 2>&1"); }
    // Packs the build afresh into the test's own scratch folder and returns the unpacked top
    // folder. Checks here are EXPECT_ because gtest's ASSERT_ macros need a function returning
    // void; a failure is recorded and the work goes on.
    fs::path unpackedZip() {
        const fs::path packages = scratch.path() / "packages";
        CommandOutput pack = run("cpack -G ZIP -B " + shellQuoted(packages) + " --config " + shellQuoted(build / "CPackConfig.cmake"));
        EXPECT_EQ(pack.status, 0) << pack.text;
        fs::path zip;
        for (const auto& e : fs::directory_iterator(packages))
            if (e.path().filename().string().ends_with("-win64.zip")) zip = e.path();
        EXPECT_FALSE(zip.empty()) << pack.text;
        const fs::path into = scratch.path() / "unpacked";
        fs::create_directories(into);
        // The cd comes first because the archive unpacks into the current directory.
        CommandOutput unpack = run("cd " + shellQuoted(into) + " && cmake -E tar xf " + shellQuoted(zip));
        EXPECT_EQ(unpack.status, 0) << unpack.text;
        // stem() drops just the final ".zip", so "door-1.2-win64.zip" gives "door-1.2-win64". The
        // archive must hold a top folder of that name.
        return into / zip.stem();
    }
    fs::path build;
    std::string emulator;
    ScratchDir scratch;
};

TEST_F(WindowsZip, HoldsTheProgramItsPicturesAndItsGuide) {
    const fs::path top = unpackedZip();
    EXPECT_TRUE(fs::is_regular_file(top / "bin" / "tarmade.exe"));
    EXPECT_TRUE(fs::is_regular_file(top / "pictures" / "TARMADE.SCR"));
    EXPECT_TRUE(fs::is_regular_file(top / "doc" / "sysop-guide.md"));
    EXPECT_TRUE(fs::is_regular_file(top / "doc" / "tarmade.txt"));
    EXPECT_TRUE(fs::is_regular_file(top / "doc" / "LEAGUE.CFG.example"));
    // Windows' own DLLs only: nothing a sysop would have to find and copy.
    CommandOutput dlls = run("x86_64-w64-mingw32-objdump -p " + shellQuoted(top / "bin" / "tarmade.exe"));
    ASSERT_EQ(dlls.status, 0) << dlls.text;
    const std::set<std::string> windowsOwn = {"KERNEL32.DLL", "MSVCRT.DLL", "WS2_32.DLL", "ADVAPI32.DLL",
                                              "USER32.DLL", "SHELL32.DLL"};
    std::istringstream lines(dlls.text);
    // Counts the imports seen, so that a listing without a single DLL line fails instead of
    // passing unchecked.
    int named = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find("DLL Name: ");
        if (at == std::string::npos) continue;
        ++named;
        // The 10 skips "DLL Name: " itself. Import names come in mixed case, so "KERNEL32.dll" is
        // raised to "KERNEL32.DLL" before the lookup.
        EXPECT_EQ(windowsOwn.count(upper(line.substr(at + 10))), 1u) << line;
    }
    EXPECT_GT(named, 0) << dlls.text;
}

TEST_F(WindowsZip, UnpackedDoorMakesAWindowsFolderNamingItsOwnGuide) {
    const fs::path top = unpackedZip();
    const fs::path folder = scratch.path() / "door";
    // The emulator goes in unquoted so that the shell splits it into its separate words; the paths
    // are quoted to stay one argument each.
    CommandOutput init = run("cd " + shellQuoted(scratch.path()) + " && " + emulator + " " +
                             shellQuoted(windowsPath(top / "bin" / "tarmade.exe")) + " --init " + shellQuoted(windowsPath(folder)));
    ASSERT_EQ(init.status, 0) << init.text;
    EXPECT_TRUE(fs::exists(folder / "TARMADE.SCR")) << init.text;
    EXPECT_TRUE(fs::exists(folder / "run.bat")) << init.text;
    EXPECT_FALSE(fs::exists(folder / "run")) << init.text;
    std::ifstream command(folder / "DOORCMD.TXT", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(command)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"" + windowsPath(top / "bin" / "tarmade.exe") + "\" -C \"" + windowsPath(folder) + "\" /DOOR32"),
              std::string::npos)
        << text;
    // The zip's league example is the one --init writes.
    std::ifstream shipped(top / "doc" / "LEAGUE.CFG.example", std::ios::binary);
    std::ifstream written(folder / "LEAGUE.CFG.example", std::ios::binary);
    const std::string shippedText((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    const std::string writtenText((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    // Two unreadable files would both give empty text and compare equal; finding a setting first
    // rules that out.
    EXPECT_NE(writtenText.find("league = "), std::string::npos) << writtenText;
    EXPECT_EQ(shippedText, writtenText);
    // Found beside the program, not in the tree it was built from.
    EXPECT_NE(init.text.find(windowsPath(top / "doc" / "sysop-guide.md")), std::string::npos) << init.text;
}

}  // namespace
}  // namespace tarm::test
