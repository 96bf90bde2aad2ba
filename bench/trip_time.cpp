// Time per whole trip played in-process on the test platform: preparation, every
// driving hour with its events and truck stops, delivery and the scoreboard, with all
// pauses and waits passing in virtual time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/trip_script.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    // Text that isn't a number gives 0 from atoi and is raised to 1, so the medians and the
    // divisions by runs below have at least one run to work on.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    struct Mode {
        const char* name;
        const char* route;
        bool colour;
    };
    const Mode modes[] = {{"middle route, monochrome", "M", false}, {"southern route, colour", "S", true}};
    for (const Mode& mode : modes) {
        std::vector<double> trip, whole;
        long hours = 0, bytes = 0;
        double virtualMinutes = 0;
        for (int i = 0; i < runs; ++i) {
            // Two clocks run: this one includes building the script and its settings, the later
            // one only play(). Both are read before t is destroyed, so clearing up is in neither.
            const Clock::time_point start = Clock::now();
            tarm::test::TripScript t;
            t.route = mode.route;
            if (mode.colour) t.colourPlay();
            t.restAtTruckStops();
            // The same random state before each run makes the runs of a mode draw the same
            // numbers, so their times can be compared.
            t.g().random.setState(81006);
            const Clock::time_point played = Clock::now();
            const int status = t.play();
            trip.push_back(msSince(played));
            // A run that ends with an error is reported, but its time and totals still count.
            if (status != 0) std::printf("run %d ended with status %d\n", i, status);
            hours += static_cast<long>(t.g().trip.clockHours);
            bytes += static_cast<long>(t.h.callerText().size());
            virtualMinutes += t.h.platform.fakeClock().slept / 60;
            whole.push_back(msSince(start));
        }
        std::sort(trip.begin(), trip.end());
        std::sort(whole.begin(), whole.end());
        // Needs a sorted, non-empty list. For 200 runs it takes index 100, the upper of the two
        // middle values.
        auto median = [](const std::vector<double>& v) { return v[v.size() / 2]; };
        std::printf("%s, %d runs:\n", mode.name, runs);
        std::printf("  trip: median %.2f ms, best %.2f ms, worst %.2f ms\n", median(trip), trip.front(), trip.back());
        std::printf("  with set-up (temp folder, pictures): median %.2f ms\n", median(whole));
        // Hours and bytes are divided as whole numbers, which drops the fraction; the minutes keep
        // theirs.
        std::printf("  per trip: %ld trip hours, %ld bytes to the caller, %.1f virtual minutes of pauses\n",
                    hours / runs, bytes / runs, virtualMinutes / runs);
    }
    return 0;
}
