/*
 * Plays trips without anyone at the keyboard by answering each prompt as it appears. The game runs
 * on a platform that calls beforeWait() ahead of each wait; that reads the text left of the
 * cursor, finds the newest rule whose prompt ends it, and queues the rule's keys for the wait that
 * follows. The rules read the script's fields and the game's state at that moment, so a test can
 * change its choices between prompts. run() prepares the player and the files around a test's
 * body, and play() uses it for a whole trip.
 */
#include "support/trip_script.h"

#include "common/numbers.h"
#include "common/tables.h"
#include "scoreboard/scoreboard.h"
#include "trip/driving_loop.h"
#include "trip/preparation.h"
#include "trip/title_menu.h"

namespace tarm::test {

// The test platform with one addition: before each pass of a wait, the script may
// type the answer to the prompt on the screen.
class TripScript::AnsweringPlatform : public Platform {
public:
    // Everything but the wait is passed to `base`, so a test still sets and inspects the harness's
    // own FakePlatform. `base` must outlive this object.
    AnsweringPlatform(FakePlatform& base, std::function<void()> beforeWait)
        : base_(base), beforeWait_(std::move(beforeWait)) {}
    Clock& clock() override { return base_.clock(); }
    LocalConsole& console() override { return base_.console(); }
    LogSink& logSink() override { return base_.logSink(); }
    CallerChannel* channel() override { return base_.channel(); }
    CallerChannel& openChannel(const LineRequest& request) override { return base_.openChannel(request); }
    ConsoleOwner consoleOwner() override { return base_.consoleOwner(); }
    std::vector<std::string> environment() override { return base_.environment(); }
    bool environmentNamesIgnoreCase() const override { return base_.environmentNamesIgnoreCase(); }
    bool standardInputIsPipeOrSocket() override { return base_.standardInputIsPipeOrSocket(); }
    bool standardIoCarriesCaller() override { return base_.standardIoCarriesCaller(); }
    void chooseLocalScreen(LocalScreen where) override { base_.chooseLocalScreen(where); }
    bool offerLocalScreen(const std::string& name) override { return base_.offerLocalScreen(name); }
    int processId() override { return base_.processId(); }
    void removeOrphanScreens(const std::function<std::optional<int>(const std::string&)>& processOf) override {
        base_.removeOrphanScreens(processOf);
    }
    void publishNodeStatus(const std::vector<std::pair<std::string, std::string>>& fields) override {
        base_.publishNodeStatus(fields);
    }
    bool localScreenOnTerminal() override { return base_.localScreenOnTerminal(); }
    void tellWithoutScreen(const std::string& line) override { base_.tellWithoutScreen(line); }
    void idle(double maxSeconds) override {
        // The answer must be queued before the base waits: with nothing scripted, a wait without a
        // deadline throws there.
        beforeWait_();
        base_.idle(maxSeconds);
    }

private:
    FakePlatform& base_;
    std::function<void()> beforeWait_;
};

namespace {

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The size check comes first because the unsigned subtraction would wrap round for a tail
    // longer than the text.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TripScript::Answer fixed(std::string keys) {
    return [keys = std::move(keys)](Game&) { return keys; };
}

}  // namespace

TripScript::TripScript(std::string commandLine) {
    // The callback keeps `this`, so the script must stay at the same address while the platform is
    // in use.
    platform_ = std::make_unique<AnsweringPlatform>(h.platform, [this] { beforeWait(); });
    // Replaces the game the harness built on its plain platform, so the setup below has to come
    // after this line.
    h.game = std::make_unique<Game>(*platform_, std::move(commandLine));
    h.connectCaller();
    Game& game = g();
    game.term.startTimer = wholePart(static_cast<float>(game.clock().secondsSinceMidnight()));
    game.door.minutesLeft = 120;
    resetTripForTitle(game.trip);

    // Both speed prompts share this answer, and with it the one running count in speedQuestions.
    auto speed = [this](Game& gm) { return nextSpeed(gm) + "\r"; };
    // Later rules are looked at first, so a test's own answers come before these.
    rules_ = {
        {"(1, 2, or 3)", [this](Game&) { return cargo; }},
        {"[Legal Limit = 40000 lbs.]", [this](Game&) { return weight + "\r"; }},
        {"You want replacements? (Y/n)", [this](Game&) { return tires; }},
        {std::string(tireTypePrompt), [this](Game&) { return tireType; }},
        {"How many do you want? (1-3)", [this](Game&) { return tireCount; }},
        {"Which route do you choose? [N/M/S]", [this](Game&) { return route; }},
        {"How fast do you wish to drive? [20-110 mph]", speed},
        {"How fast to drive now?", speed},
        {"Press key to continue...", fixed(" ")},
        {std::string(quitPrompt), fixed("n\r")},  // a yes/no question, or a line after a truck stop
        {"Want to stop? (Y/n)", fixed("n")},
        {"Truck Stop Choice:", fixed("Q")},
        {"Want to buy a tire? (Y/n):", fixed("n")},
        {"Do you want to get some sleep? (Y/n)", fixed("y")},
        {"How many hours of rest do you want? (1-12):", fixed("8\r")},
        {"Do you wish to stop and help the Blonde out? (Y/n)", fixed("n")},
        {"Want to try and bribe the Judge? (Y/N):", fixed("N")},
    };
}

// The game runs on platform_, so it is destroyed first, whatever the order of the members.
TripScript::~TripScript() { h.game.reset(); }

void TripScript::colourPlay() {
    g().term.colourMode = 1;
    g().trip.textOnly = 0;
}

void TripScript::textOnlyPlay() {
    g().term.colourMode = 0;
    g().trip.textOnly = -1;
}

void TripScript::answer(const std::string& prompt, const std::string& keys) { answer(prompt, fixed(keys)); }

// An earlier rule for the same prompt stays in the list but is no longer reached, even when the
// new one answers with no keys.
void TripScript::answer(const std::string& prompt, Answer keys) { rules_.push_back({prompt, std::move(keys)}); }

void TripScript::restAtTruckStops() {
    answer("Want to stop? (Y/n)", "y");
    // The choice is worked out afresh each time the menu asks, so one stop can take fuel, then
    // sleep, then leave.
    answer("Truck Stop Choice:", [](Game& gm) -> std::string {
        const TripState& t = gm.trip;
        // Fuel comes before sleep. Once the tank is filled this test fails, and the next asking
        // gets past it.
        if (t.fuelGallons < 100) return "F";
        // 28 hours on the clock with 7 slept gives 4, above 3.5, so the driver sleeps; with 10
        // slept it gives 2.8, and more than 14 hours awake would be needed.
        if (t.clockHours / t.hoursSlept > 3.5f || t.hoursAwake > 14) return "S";
        return "Q";
    });
    // Fills up to 200 gallons: with 60 left it asks for 140.
    answer("How many gallons:", [](Game& gm) { return numberTextBare(wholePart(200 - gm.trip.fuelGallons)) + "\r"; });
}

std::string TripScript::nextSpeed(Game& gm) {
    const std::size_t n = static_cast<std::size_t>(speedQuestions++);
    // The test's own speeds are used up first, and the count runs on behind them. After three of
    // them the next question has n = 3, so a limit of 55 gives 54, then 55, then 54.
    if (n < speeds.size()) return speeds[n];
    // Taking turns keeps clear of the same-speed rule; at or below the limit, of radar.
    return numberTextBare(gm.trip.speedLimit - static_cast<float>(n % 2));
}

void TripScript::beforeWait() {
    // The game may wait several times before it has read an answer; without this check the same
    // prompt would be answered again.
    if (!h.platform.fakeConsole().keys.empty()) return;
    ScreenModel& screen = g().screen();
    // Columns count from 1, so a cursor in column 25 has 24 characters to its left. A prompt has
    // to stand on the cursor's row in full to be recognised.
    const std::string left = trimRight(screen.rowText(screen.row()).substr(0, static_cast<std::size_t>(screen.col() - 1)));
    for (auto rule = rules_.rbegin(); rule != rules_.rend(); ++rule) {
        // Blanks at the end are trimmed on both sides, so a space between prompt and cursor does
        // not matter.
        if (!endsWith(left, trimRight(rule->prompt))) continue;
        const std::string keys = rule->keys(g());
        // The prompt already stands on the screen, so the keys need no delay. An empty answer
        // types nothing and still ends the search, which leaves the prompt waiting.
        if (!keys.empty()) h.keys(keys, 0);
        return;
    }
}

// Gives each picture name a small file holding that name. Files already in the folder are kept, so
// a test can put in its own first.
void TripScript::writePictures() {
    const char* names[] = {"NEWYORK.ASC", "NEWYORK1.SCR", "NEWYORK2.SCR", "EXITTRUK.ASC", "EXITTRUK.SCR",
                           "TRUKSTOP.ASC", "TRUKSTOP.SCR", "COPNITE.SCR", "COPDAY.SCR", "FUZZ2.SCR"};
    for (const char* name : names)
        if (!h.exists(name)) h.writeFile(name, std::string(name) + "\r\n");
}

int TripScript::run(const std::function<void(Game&)>& body) {
    writePictures();
    // The scoreboard is loaded inside the harness's run, so an error there meets the same trap as
    // one in the body.
    return h.run([&](Game& gm) {
        gm.door.playerName = "ROAD HOG";
        loadScoreboard(gm);
        body(gm);
    });
}

// Goes straight to the preparation without the title menu; the constructor has already reset the
// trip. The result is -2 when the drive returns without ending the program.
int TripScript::play() {
    return run([](Game& gm) {
        prepareTrip(gm);
        driveTrip(gm);
    });
}

}  // namespace tarm::test
