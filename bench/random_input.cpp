// Random input at every kind of prompt, meant for the sanitizer build: every byte
// value alone, random bytes, partial escape sequences and 10 000-character lines, from
// the caller, the local keyboard or both, and the same bytes through the terminal's
// key decoder. Each input runs in a child process of its own, so a fault in one does
// not hide the next. A fault is a sanitizer report or crash, a hang, an exception the
// game does not expect, or a line prompt that kept a control character.
// Prints the inputs tried and the faults found. Usage: bench_random_input [inputs per kind]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "support/trip_script.h"
#include "support/trip_under_way.h"
#include "terminal/chat.h"
#include "terminal/input.h"
#include "trip/title_menu.h"
#include "door/local_start.h"
#include "truckstop/lounge.h"
#include "truckstop/truck_stop.h"
#include "trip/preparation.h"

using namespace tarm;
using namespace tarm::test;

namespace {

enum class From { caller, keyboard, both };

struct Input {
    std::string bytes;
    From from;
};

enum Outcome { ok = 0, trapped = 2, unexpected = 3, controlKept = 4 };

// Scripts the bytes; each comes a little after the one before, so the waits read them
// one by one as a slow caller types them.
void script(Harness& h, const Input& in) {
    std::size_t i = 0;
    for (char c : in.bytes) {
        const std::string b(1, c);
        const bool toCaller = in.from == From::caller || (in.from == From::both && i % 2 == 0);
        if (toCaller) h.platform.fakeChannel().input.push(b, 0.01);
        else h.platform.fakeConsole().keys.push(b, 0.01);
        ++i;
    }
}

// A trapped end is the game's own (a file it needs, say); an exception it does not
// expect (the test platform's runaway-wait guard among them) reaches the trap as
// error 5, and is a fault.
int outcomeOf(Harness& h, int programStatus) {
    if (programStatus != 1) return ok;
    return contains(h.readFile(h.g().door.errorLogName), "Error# 5 ") ? unexpected : trapped;
}

bool hasControl(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 32) return true;
    return false;
}

struct Kind {
    const char* name;
    std::function<int(const Input&)> run;  // in the child; returns an Outcome
};

// A prompt of the terminal, played on a trip under way with a caller on the line.
Kind terminalPrompt(const char* name, void (*prompt)(Game&), bool lineEditor = false) {
    return {name, [=](const Input& in) {
                TripUnderWay h;
                script(h, in);
                const int status = h.run(prompt);
                if (lineEditor && hasControl(h.g().term.inputText)) return int(controlKept);
                return outcomeOf(h, status);
            }};
}

std::vector<Kind> kinds() {
    std::vector<Kind> k = {
        terminalPrompt("getKey", getKey),
        terminalPrompt("waitForKey", waitForKey),
        terminalPrompt("askYesNo", askYesNo),
        terminalPrompt("inputLine", inputLine, true),
        {"local name prompt", [](const Input& in) {
             Harness h;
             script(h, {in.bytes, From::keyboard});
             h.keys("\r", 1);  // the prompt has no time-out
             std::string typed;
             const int status = h.run([&](Game& g) { typed = readLocalLine(g, 20); });
             return hasControl(typed) ? int(controlKept) : outcomeOf(h, status);
         }},
        {"sysop chat", [](const Input& in) {
             TripUnderWay h;
             script(h, in);
             h.key(f9(), 1);  // the chat ends only by the sysop's key
             return outcomeOf(h, h.run(sysopChat));
         }},
        {"title menu", [](const Input& in) {
             TripUnderWay h;
             h.copyAllData();
             script(h, in);
             return outcomeOf(h, h.run(titleMenu));
         }},
        {"trip preparation", [](const Input& in) {
             TripScript t;
             script(t.h, in);
             return outcomeOf(t.h, t.run(prepareTrip));
         }},
        {"truck stop menu", [](const Input& in) {
             TripUnderWay h;
             h.writeFile("TRUKSTOP.ASC", "  == TRUCK STOP ==\r\n");
             script(h, in);
             return outcomeOf(h, h.run(visitTruckStop));
         }},
        {"lounge", [](const Input& in) {
             TripUnderWay h;
             script(h, in);
             return outcomeOf(h, h.run(visitLounge));
         }},
        {"key decoder", [](const Input& in) {
             KeyDecoder d;
             std::size_t i = 0;
             for (char c : in.bytes) {
                 d.feed(static_cast<uint8_t>(c));
                 if (++i % 7 == 0 && d.pending()) d.timeout();  // a gap in the middle of a sequence
                 while (d.hasKey())
                     if (d.takeKey().empty()) return int(unexpected);
             }
             d.timeout();
             while (d.hasKey()) d.takeKey();
             return d.pending() ? int(unexpected) : int(ok);
         }},
    };
    return k;
}

// Beginnings of the sequences terminals send, cut anywhere.
const char* const sequences[] = {"\x1b[", "\x1b[1;5", "\x1b[15~", "\x1b[20~", "\x1bO", "\x1bOP", "\x1b[[A",
                                 "\x1b[?1049h", "\x1b[38;5;196m", "\x1b]0;title\x07", "\x1bP", "\xc3", "\xe2\x94"};

std::vector<Input> inputsFor(std::mt19937& rng, int randomCount) {
    std::vector<Input> inputs;
    auto from = [&] { return static_cast<From>(rng() % 3); };
    for (int b = 0; b < 256; ++b) inputs.push_back({std::string(1, static_cast<char>(b)) + "\r", from()});
    for (int n = 0; n < randomCount; ++n) {
        std::string s;
        const int parts = 1 + static_cast<int>(rng() % 12);
        for (int p = 0; p < parts; ++p) {
            if (rng() % 2) {
                const std::string seq = sequences[rng() % std::size(sequences)];
                s += seq.substr(0, 1 + rng() % seq.size());
            } else {
                for (int i = static_cast<int>(rng() % 16); i >= 0; --i) s += static_cast<char>(rng() % 256);
            }
        }
        inputs.push_back({s, from()});
    }
    std::string printable, anyBytes;
    for (int i = 0; i < 10000; ++i) {
        printable += static_cast<char>(' ' + rng() % 95);
        anyBytes += static_cast<char>(rng() % 256);
    }
    for (From f : {From::caller, From::keyboard, From::both}) {
        inputs.push_back({printable + "\r", f});
        inputs.push_back({anyBytes + "\r", f});
    }
    return inputs;
}

const char* faultName(int status) {
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGALRM ? "hang" : "crash";
    switch (WEXITSTATUS(status)) {
        case unexpected: return "unexpected exception";
        case controlKept: return "control character kept";
        default: return "sanitizer report";
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int randomCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    std::mt19937 rng(12);
    long tried = 0, faults = 0, trappedEnds = 0;
    std::printf("%-20s %8s %8s %8s\n", "prompt kind", "inputs", "faults", "trapped");
    for (const Kind& kind : kinds()) {
        long kindFaults = 0, kindTrapped = 0;
        const std::vector<Input> inputs = inputsFor(rng, randomCount);
        for (const Input& in : inputs) {
            std::fflush(stdout);
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::alarm(60);
                int outcome = unexpected;
                try {
                    outcome = kind.run(in);
                } catch (...) {
                }
                ::_exit(outcome);
            }
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0) {
            }
            ++tried;
            const bool fine = WIFEXITED(status) && (WEXITSTATUS(status) == ok || WEXITSTATUS(status) == trapped);
            if (fine) {
                if (WEXITSTATUS(status) == trapped) ++kindTrapped;
                continue;
            }
            ++kindFaults;
            if (kindFaults <= 3)
                std::printf("  fault (%s) at %s, input of %zu bytes\n", faultName(status), kind.name, in.bytes.size());
        }
        std::printf("%-20s %8zu %8ld %8ld\n", kind.name, inputs.size(), kindFaults, kindTrapped);
        faults += kindFaults;
        trappedEnds += kindTrapped;
    }
    std::printf("inputs tried: %ld, faults found: %ld (trapped failures, not faults: %ld)\n", tried, faults, trappedEnds);
    return 0;
}
