// SCORBORD.HTM as a BBS's web site shows it: rendered by a real headless browser.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scoreboard/bulletins.h"
#include "scoreboard/score_lines.h"
#include "support/harness.h"
#include "support/shell_command.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

using Output = CommandOutput;

Output shell(const std::string& command) { return runCommand(command); }

// Debian's chromium, headless, with a profile of its own and nothing fetched.
std::string browser(const fs::path& profile, const std::string& what, const fs::path& page) {
    std::string command = "chromium --headless --disable-gpu --no-first-run --disable-background-networking "
                          "--disable-component-update --disable-sync --user-data-dir='" + profile.string() + "'";
    if (::geteuid() == 0) command += " --no-sandbox";  // the sandbox refuses to run as root
    return command + " --window-size=800,600 " + what + " 'file://" + page.string() + "' 2>/dev/null";
}

const char* const drivers[] = {"ROSIE RUIZ", "BIG AL", "CANDY CANE", "DUSTY ROADS", "EIGHTEEN WHEELS",
                               "FLATBED FRED", "GEARJAMMER GUS", "HIGHBALL HAL", "ICY IVY", "JACKKNIFE JO"};

TEST(WebPageInBrowser, ShowsAllTenDrivers) {
    if (shell("command -v chromium >/dev/null").status != 0) GTEST_SKIP() << "no chromium here (the test command installs it)";
    Harness h;
    for (int k = 1; k <= 10; ++k)
        h.g().board.scoreLines[static_cast<std::size_t>(k)] =
            scoreLine(drivers[k - 1], "12-20-26", profitText(static_cast<float>(3000 - 100 * k)));
    writeBoardAndBulletins(h.g());
    const fs::path page = h.dir.path() / "SCORBORD.HTM";
    ASSERT_TRUE(fs::exists(page));

    // The page's text, as the browser parsed it.
    const Output dom = shell(browser(h.dir.path() / "profile1", "--dump-dom", page));
    ASSERT_EQ(dom.status, 0);
    for (const char* name : drivers) EXPECT_NE(dom.text.find(name), std::string::npos) << name << "\n" << dom.text;
    EXPECT_NE(dom.text.find("$2000.00"), std::string::npos);

    // A screenshot with the board drawn holds far more than one of an empty black page.
    const fs::path blank = h.dir.path() / "BLANK.HTM";
    h.writeFile("BLANK.HTM", "<!DOCTYPE html><html><body style=\"background:#000\"></body></html>");
    ASSERT_EQ(shell(browser(h.dir.path() / "profile2", "--screenshot='" + (h.dir.path() / "board.png").string() + "'", page)).status, 0);
    ASSERT_EQ(shell(browser(h.dir.path() / "profile3", "--screenshot='" + (h.dir.path() / "blank.png").string() + "'", blank)).status, 0);
    ASSERT_TRUE(fs::exists(h.dir.path() / "board.png"));
    ASSERT_TRUE(fs::exists(h.dir.path() / "blank.png"));
    EXPECT_GT(fs::file_size(h.dir.path() / "board.png"), 5 * fs::file_size(h.dir.path() / "blank.png"));
}

}  // namespace
}  // namespace tarm::test
