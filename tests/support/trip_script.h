#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/random_states.h"

namespace tarm::test {

// Plays whole trips in-process on the test platform.
//
// Answers are given by prompt, not by position: whenever the game waits for input
// and no keys are scripted, the text left of the local cursor is matched against the
// known prompts (the end of the text, trailing blanks ignored) and the prompt's
// answer is typed. So a scenario keeps working when an event asks one question more
// or less; a prompt with an empty answer lets its wait run out. Keys scripted with
// h.keys() come first.
//
//     TripScript t;
//     t.route = "S"; t.cargo = "1";
//     EXPECT_EQ(t.play(), 0);
//     EXPECT_TRUE(contains(t.h.callerText(), "Welcome to New York City"));
//
// A caller is connected, so everything shown can be read from h.callerText(). The
// TripScript gives its harness a fresh Game: take g() only after building it.
class TripScript {
public:
    using Answer = std::function<std::string(Game&)>;

    explicit TripScript(std::string commandLine = "/LOCAL");
    ~TripScript();
    TripScript(const TripScript&) = delete;
    TripScript& operator=(const TripScript&) = delete;

    Harness h;
    Game& g() { return h.g(); }

    // The display modes of the set-up menu (monochrome is the start-up default).
    void colourPlay();
    void textOnlyPlay();

    // Trip preparation.
    std::string cargo = "2", weight = "35000", tires = "n", tireType = "N", tireCount = "2", route = "M";
    // Typed at the hourly speed question and on leaving a truck stop, in turn; once
    // they are used up, the speed limit and one below it take turns.
    std::vector<std::string> speeds;
    int speedQuestions = 0;  // speeds typed so far

    // Answers for any other prompt; the latest given for a prompt wins.
    void answer(const std::string& prompt, const std::string& keys);
    void answer(const std::string& prompt, Answer keys);
    void silence(const std::string& prompt) { answer(prompt, std::string()); }

    // Truck stops are declined by default. This visits each one: fuel when the tank
    // is below 100 gallons, 8 hours' sleep before the driver is exhausted, then on.
    void restAtTruckStops();

    // Stand-ins for the pictures a trip cannot do without (arrival, exit, truck stop,
    // police), written unless the test wrote its own.
    void writePictures();

    // Runs body as start-up would after the title menu (pictures written, the
    // scoreboard loaded for the player "ROAD HOG"); the exit status, -2 when body
    // returns. A test can change the state between prepareTrip and driveTrip.
    int run(const std::function<void(Game&)>& body);
    // The whole trip: prepareTrip, then driveTrip.
    int play();

private:
    struct Rule {
        std::string prompt;
        Answer keys;
    };
    class AnsweringPlatform;

    std::string nextSpeed(Game& g);
    void beforeWait();

    std::unique_ptr<AnsweringPlatform> platform_;
    std::vector<Rule> rules_;
};

}  // namespace tarm::test
