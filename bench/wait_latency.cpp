// What a key wait costs and how fast a key comes back: the real program under a
// pseudo-terminal. (a) CPU and wake-ups while it waits at the title menu; (b) the delay
// from a typed key to its echo at the set-up menu's line input. Prints figures only.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process_usage.h"
#include "e2e/pty_session.h"

using tarm::test::monotonicNow;
using tarm::test::PtySession;
using tarm::test::ScratchDir;

namespace {

const std::string titlePrompt = "(P)lay, (I)nstructions, (S)etups or (Q)uit?";

// Seconds from sending the key to the first byte drawn in answer; negative if none came.
double echoDelay(PtySession& s, const std::string& key) {
    double sent = monotonicNow();
    s.send(key);
    while (monotonicNow() - sent < 5)
        if (s.pump(100) > 0) return monotonicNow() - sent;
    return -1;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[i];
}

}  // namespace

int main() {
    ScratchDir dir;
    dir.seedFrom(TARMACADE_DATA_DIR);
    std::ofstream(dir.path() / "TARMADE.CFG").flush();
    PtySession s(TARMADE_BINARY, {"/LOCAL"}, dir.path());
    if (!s.waitForText("Enter Name for game: ")) return std::puts("no name prompt"), 1;
    s.send("BENCH\r");
    if (!s.waitForText(titlePrompt)) return std::puts("no title menu"), 1;

    // (a) Nothing happens for a while: the program should sleep in poll().
    const double span = 12;
    tarm::bench::ProcessUsage before = tarm::bench::usageOf(s.pid());
    double t0 = monotonicNow();
    while (monotonicNow() - t0 < span) s.pump(500);
    tarm::bench::ProcessUsage after = tarm::bench::usageOf(s.pid());
    double elapsed = monotonicNow() - t0;
    std::printf("waiting at the title menu for %.1f s: CPU %.4f %% of one core (%.5f %% by the scheduler's"
                " count), %.2f wake-ups/s (goal at most 0.1 %% and 5/s)\n",
                elapsed, 100 * (after.cpuSeconds - before.cpuSeconds) / elapsed,
                100 * (after.runSeconds - before.runSeconds) / elapsed,
                static_cast<double>(after.switches - before.switches) / elapsed);

    // (b) Digits and backspaces at "Enter Choice (1-6): "; 18 of each per visit, as
    // backspaces give no room back, then Enter leads to the title menu again.
    std::vector<double> delays;
    while (delays.size() < 200) {
        s.send("S");
        if (!s.waitForText("Enter Choice (1-6): ")) return std::puts("no set-up menu"), 1;
        while (s.pump(100) > 0) {
        }
        for (int i = 0; i < 18; ++i)
            for (const char* key : {"7", "\b"}) {
                double d = echoDelay(s, key);
                if (d < 0) return std::puts("a key was not echoed"), 1;
                delays.push_back(d);
            }
        s.send("\r");
        if (!s.waitFor([](const tarm::test::VtScreen& v) { return !v.contains("Enter Choice"); }) ||
            !s.waitForText(titlePrompt))
            return std::puts("no way back to the title menu"), 1;
    }
    std::printf("key to echo over %zu keys: median %.3f ms, 99th percentile %.3f ms, worst %.3f ms"
                " (goal median at most 1 ms, p99 at most 10 ms)\n",
                delays.size(), 1000 * percentile(delays, 0.5), 1000 * percentile(delays, 0.99),
                1000 * *std::max_element(delays.begin(), delays.end()));
    s.signal(SIGTERM);
    s.waitExit(10);
    return 0;
}
