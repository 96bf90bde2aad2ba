// A sysop's chat at each kind of question the game asks: the question is asked again and
// the game takes the player's own next key or line, and nothing else.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/tables.h"
#include "support/fake_platform.h"
#include "support/trip_script.h"
#include "trip/preparation.h"

namespace tarm::test {
namespace {

struct QuestionCase {
    const char* name;
    std::string prompt;     // as it stands left of the cursor while the game waits
    const char* answer;     // typed once the chat is over
    std::function<void(TripScript&)> setUp;
    std::function<void(TripScript&, int status)> check;
};

void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }

const QuestionCase questions[] = {
    {"CargoChoice", "(1, 2, or 3)", "3", nullptr,
     [](TripScript& t, int) { EXPECT_EQ(t.g().trip.cargoType, 3); }},
    {"Weight", "[Legal Limit = 40000 lbs.]", "30000\r", nullptr,
     [](TripScript& t, int) { EXPECT_EQ(t.g().trip.cargoPounds, 30000); }},
    // A yes/no question whose default is yes: the chat is not the yes.
    {"TiresYesByDefault", "You want replacements? (Y/n)", "n", [](TripScript& t) { t.tires = "y"; },
     [](TripScript& t, int) { EXPECT_EQ(t.g().trip.tripExpenses, 190); }},
    {"TireType", std::string(tireTypePrompt), "R", [](TripScript& t) { t.tires = "y"; },
     [](TripScript& t, int) { EXPECT_EQ(t.g().trip.tireType, "R"); }},
    {"Route", "Which route do you choose? [N/M/S]", "S", nullptr,
     [](TripScript& t, int) { EXPECT_EQ(t.g().trip.routeIndex, 2); }},
    // A yes/no question with no default, reached by a weight of nothing.
    {"QuitNoDefault", std::string(quitPrompt), "n",
     [](TripScript& t) {
         t.answer("[Legal Limit = 40000 lbs.]", [n = 0](Game&) mutable { return ++n == 1 ? "0\r" : "35000\r"; });
     },
     [](TripScript& t, int status) {
         EXPECT_EQ(status, -2);
         EXPECT_EQ(t.g().trip.cargoPounds, 35000);
     }},
};

class ChatAtAPreparationQuestion : public testing::TestWithParam<QuestionCase> {};

TEST_P(ChatAtAPreparationQuestion, AsksAgainAndTakesThePlayersAnswer) {
    const QuestionCase& c = GetParam();
    TripScript t;
    if (c.setUp) c.setUp(t);
    int asked = 0;
    t.answer(c.prompt, [&](Game&) -> std::string {
        if (++asked > 1) return c.answer;
        // The sysop breaks in and chats; keys typed in the chat are the chat's.
        t.h.key(f9(), 0);
        t.h.keys("3y\r", 0);
        t.h.key(f9(), 0);
        return {};
    });
    const int status = t.run([](Game& g) { prepareTrip(g); });
    c.check(t, status);
    EXPECT_EQ(asked, 2) << "asked once, and once again after the chat";
    const std::string& sent = t.h.callerText();
    const std::size_t chatEnd = sent.find("Chat Mode Now Terminated!\r\n\r\n");
    ASSERT_NE(chatEnd, std::string::npos);
    EXPECT_NE(sent.find(c.prompt, chatEnd), std::string::npos) << sent.substr(chatEnd);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ChatAtAPreparationQuestion, testing::ValuesIn(questions),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace tarm::test
