// LEAGUE.HTM as a BBS's web site shows it, in a real headless browser: every driver with
// his board, and a name that looks like markup shown as the text it is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/files.h"
#include "league/league_bulletins.h"
#include "support/harness.h"
#include "support/shell_command.h"

namespace tarm::test {
namespace {

namespace fs = std::filesystem;

// Builds one shell command whose output is what the browser prints for the page. Both paths stand
// in single quotes, so blanks in them do not split an argument.
std::string browser(const fs::path& profile, const std::string& what, const fs::path& page) {
    std::string command = "chromium --headless --disable-gpu --no-first-run --disable-background-networking "
                          "--disable-component-update --disable-sync --user-data-dir='" + profile.string() + "'";
    // Chromium does not start as root with its sandbox on, which is the usual case in a container.
    if (::geteuid() == 0) command += " --no-sandbox";
    return command + " --window-size=800,600 " + what + " 'file://" + page.string() + "' 2>/dev/null";
}

TEST(LeaguePageInBrowser, ShowsEveryDriverWithHisBoardAndMarkupAsText) {
    if (runCommand("command -v chromium >/dev/null").status != 0) GTEST_SKIP() << "no chromium here (the test command installs it)";
    Harness h;
    std::vector<LeaguePlace> places;
    const char* const drivers[] = {"<b>BOLD</b>", "ROSIE & RUIZ", "BIG AL", "CANDY CANE"};
    // Gives boards 1 to 4 profits of 3000, 2900, 2800 and 2700, with the two board names taking
    // turns. Both kinds of name, driver and board, carry markup.
    for (int k = 0; k < 4; ++k)
        places.push_back({{drivers[k], "12-20-26", std::to_string(3000 - 100 * k) + ".00"}, k + 1,
                          k % 2 ? "Night Owl" : "Hub <i>Central"});
    // Written by a relative name but opened below by its full path, so the harness must exist
    // first and its folder must be the current one.
    replaceFile("LEAGUE.HTM", leagueBulletins(places, "ROUTE66").page);
    const fs::path page = h.dir.path() / "LEAGUE.HTM";
    // A profile inside the harness's folder keeps the run apart from the user's own browser data.
    const CommandOutput dom = runCommand(browser(h.dir.path() / "profile", "--dump-dom", page));
    ASSERT_EQ(dom.status, 0);
    EXPECT_NE(dom.text.find("&lt;b&gt;BOLD&lt;/b&gt;"), std::string::npos) << dom.text;
    EXPECT_NE(dom.text.find("ROSIE &amp; RUIZ"), std::string::npos);
    EXPECT_NE(dom.text.find("Hub &lt;i&gt;Ce"), std::string::npos);
    // Had the browser taken the names as markup, the dumped tree would hold real elements. The
    // page's own layout must therefore do without plain b and i tags, or these checks fail.
    EXPECT_EQ(dom.text.find("<b>"), std::string::npos);
    EXPECT_EQ(dom.text.find("<i>"), std::string::npos);
    for (const char* s : {"BIG AL", "CANDY CANE", "Night Owl", "$3000.00", "$2700.00", "Ten of ROUTE66"})
        EXPECT_NE(dom.text.find(s), std::string::npos) << s;
    EXPECT_NE(dom.text.find("<title>Tarmacade League ROUTE66: Top Ten Drivers</title>"), std::string::npos);
}

}  // namespace
}  // namespace tarm::test
