#include <gtest/gtest.h>

#include <string>

#include "common/numbers.h"
#include "scoreboard/bulletin_pictures.h"
#include "scoreboard/score_lines.h"
#include "scoreboard/web_page.h"
#include "support/harness.h"

namespace tarm::test {
namespace {

const char* const drivers[] = {"ROSIE RUIZ", "A&B <TRUCKING>", "BIG AL", "DOT", "EL CAMINO",
                               "FRED",       "GUS",            "HAL",    "IVY", "JO-JO"};

std::string pageOfTenDrivers() {
    ColourEntries places;
    for (std::size_t k = 0; k < places.size(); ++k)
        places[k] = {fitWidth(drivers[k], nameWidth), "  12-20-26  $" + profitText(static_cast<float>(2000 - 100 * k))};
    return webPage(colourBulletin(places));
}

TEST(WebPage, ShowsEveryNameAsTextWithItsDateAndProfit) {
    const std::string page = pageOfTenDrivers();
    for (const char* name : {"ROSIE RUIZ", "A&amp;B &lt;TRUCKING&gt;", "BIG AL", "JO-JO"})
        EXPECT_TRUE(contains(page, name)) << name;
    EXPECT_TRUE(contains(page, "12-20-26  $2000.00"));
    EXPECT_TRUE(contains(page, "12-20-26  $1100.00"));
    EXPECT_FALSE(contains(page, "<TRUCKING>"));  // a name is never markup
}

// The picture's characters as UTF-8 and its colours as styles: nothing of the terminal's
// codes is left.
TEST(WebPage, DrawsTheBulletinsCharactersAndColours) {
    const std::string page = pageOfTenDrivers();
    EXPECT_EQ(page.find('\x1b'), std::string::npos);
    EXPECT_TRUE(contains(page, "\u2551"));  // the board's double bars
    EXPECT_TRUE(contains(page, "\u2592"));  // the cab's shading
    EXPECT_TRUE(contains(page, "background:#0000aa"));  // the blue board
    EXPECT_TRUE(contains(page, "color:#ffff55"));       // the yellow place numbers
    EXPECT_TRUE(contains(page, "<meta charset=\"utf-8\">"));
    EXPECT_TRUE(page.ends_with("</html>\n"));
    for (unsigned char c : page) EXPECT_TRUE(c >= 0x20 || c == '\n') << static_cast<int>(c);
}

TEST(WebPage, BlinkingCellsBlinkOnThePage) {
    const std::string page = webPage("\x1b[5;31mHOT\x1b[0m cold");
    EXPECT_TRUE(contains(page, "class=\"blink\">HOT</span>")) << page;
    EXPECT_FALSE(contains(page, "class=\"blink\"> cold"));
}

}  // namespace
}  // namespace tarm::test
