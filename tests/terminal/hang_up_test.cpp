// A caller who hangs up ends the game where it is, pauses included, and a node nobody
// watches lets go at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/harness.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "trip/title_menu.h"
#include "truckstop/stop_services.h"

namespace tarm {
namespace {

using test::contains;
using test::Harness;

struct PauseCase {
    const char* name;
    std::function<void(Game&)> body;
    const char* droppedAt;  // the caller hangs up once this has been sent
    const char* never;      // so this, which comes after the pause, is never sent
};

class HangUpInAPause : public testing::TestWithParam<PauseCase> {};

TEST_P(HangUpInAPause, EndsTheGameThere) {
    const PauseCase& c = GetParam();
    Harness h;
    h.writeFile("TARMADE.ASC", "THE TITLE\r\n");
    h.connectCaller();
    test::FakeChannel& line = h.platform.fakeChannel();
    line.onWrite = [&line, &c](std::string_view bytes) {
        if (bytes.find(c.droppedAt) != std::string_view::npos) line.carrierOn = false;
    };
    if (*c.droppedAt == '\0') line.carrierOn = false;  // gone from the start
    h.keys("P", 30);
    EXPECT_EQ(h.run(c.body), 0);
    EXPECT_TRUE(contains(h.callerText(), c.droppedAt)) << h.callerText();
    EXPECT_FALSE(contains(h.callerText(), c.never)) << h.callerText();
    EXPECT_TRUE(contains(h.screenRow(24), "...Lost Carrier on COM1:")) << h.screenText();
}

INSTANTIATE_TEST_SUITE_P(
    Table, HangUpInAPause,
    testing::Values(PauseCase{"PauseThenLine", [](Game& g) { pause(g, 3); line(g, "AFTER"); }, "", "AFTER"},
                    PauseCase{"TitleOpening", [](Game& g) { titleMenu(g); }, "THE TITLE", "\a\a\a"},
                    // The bells go out with the question, after the title's pause.
                    PauseCase{"TitleQuestion", [](Game& g) { titleMenu(g); }, "THE TITLE", "(P)lay"},
                    PauseCase{"RestRoom", [](Game& g) { useRestRoom(g); }, "Going to the can...",
                              "Took care of business"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(HangUpInAPause, APauseBeforeTheLineIsOpenIsNoHangUp) {
    Harness h;
    h.g().term.remoteMode = 1;  // a drop-file caller whose line is not open yet
    EXPECT_EQ(h.run([](Game& g) { pause(g, 3); line(g, "AFTER"); }), -2);
    EXPECT_FALSE(contains(h.screenText(), "Lost Carrier")) << h.screenText();
}

struct LastPauseCase {
    const char* name;
    bool watched;
    double seconds;
};

class LostCarrierLastPause : public testing::TestWithParam<LastPauseCase> {};

// The 2-second pause after "...Lost Carrier" is for a sysop reading it.
TEST_P(LostCarrierLastPause, OnlyWhereSomeoneSeesTheScreen) {
    Harness h;
    h.connectCaller();
    h.platform.fakeConsole().keyboard = GetParam().watched;
    h.platform.fakeChannel().carrierOn = false;
    const double before = h.platform.fakeClock().now;
    EXPECT_EQ(h.run([](Game& g) { getKey(g); }), 0);
    EXPECT_DOUBLE_EQ(h.platform.fakeClock().now - before, GetParam().seconds);
    EXPECT_TRUE(h.platform.fakeChannel().closed);
    EXPECT_TRUE(contains(h.screenRow(24), "...Lost Carrier on COM1:"));
}

INSTANTIATE_TEST_SUITE_P(Table, LostCarrierLastPause,
                         testing::Values(LastPauseCase{"LocalScreen", true, 2}, LastPauseCase{"Headless", false, 0}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace tarm
