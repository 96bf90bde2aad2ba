#pragma once
// Figures the caller-line benchmarks share: percentiles, send calls in an strace log,
// and the key-to-echo delays at the set-up menu.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/caller_ends.h"

namespace tarm::bench {

inline const std::string titlePrompt = "(P)lay, (I)nstructions, (S)etups or (Q)uit?";

inline double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

// The send calls in an strace log after the first `from` of them.
inline long sendCalls(const std::string& trace, std::size_t from) {
    std::ifstream in(trace);
    std::string line;
    long n = 0;
    std::size_t at = 0;
    while (std::getline(in, line))
        if (line.find("sendto(") != std::string::npos && at++ >= from) ++n;
    return n;
}

// Digits and backspaces at the set-up menu's "Enter Choice (1-6): ", from the title
// menu and back to it, until `count` keys have been echoed. Empty when the game did not
// answer as it should (the reason is printed). `afterBackspace` gets the delays of the
// digits typed right after a backspace.
inline std::vector<double> keyEchoDelays(test::CallerEnd& caller, std::size_t count,
                                         std::vector<double>* afterBackspace = nullptr) {
    std::vector<double> delays;
    while (delays.size() < count) {
        ::usleep(100000);  // the menu throws away what comes with its prompt
        caller.mark();
        caller.send("S");
        if (!caller.waitForNew("Enter Choice (1-6): ")) return std::puts("no set-up menu"), std::vector<double>{};
        // Let the rest of the menu arrive before the first key.
        caller.pump(200);
        caller.pump(100);
        for (int i = 0; i < 18; ++i)
            for (const char* key : {"7", "\b"}) {
                std::size_t had = caller.received().size();
                double sent = test::monotonicNow();
                caller.send(key);
                while (caller.received().size() == had && test::monotonicNow() - sent < 5) caller.pump(100);
                if (caller.received().size() == had) {
                    std::printf("key %zu not echoed\n", delays.size());
                    return {};
                }
                delays.push_back(test::monotonicNow() - sent);
                if (afterBackspace && i > 0 && key[0] == '7') afterBackspace->push_back(delays.back());
            }
        caller.mark();
        caller.send("\r\n");
        if (!caller.waitForNew(titlePrompt)) return std::puts("no way back to the title menu"), std::vector<double>{};
    }
    return delays;
}

}  // namespace tarm::bench
