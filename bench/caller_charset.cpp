// The caller's character set, on the real program over a loopback telnet socket (the
// door's standard input/output, mapped to `telnet`). Prints figures only:
// (a) bytes and send calls for the title screen and for a 4000-byte picture, in CP437
//     and in UTF-8;
// (b) the time from the start to the name prompt: the set named, a terminal that
//     answers the probe, and one that does not;
// (c) key to echo for a UTF-8 caller whose terminal was measured.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/caller_ends.h"
#include "line_figures.h"

using namespace tarm::test;
using tarm::bench::percentile;
using tarm::bench::titlePrompt;

namespace {

const std::string namePrompt = "Enter name for game: ";

// One game for a terminal of the given kind; under strace when `traceTo` is given.
struct Game {
    Game(const ScratchDir& dir, bool utf8, bool answers, const std::optional<std::string>& charset,
         const std::string& traceTo = "") {
        std::optional<ScopedEnv> set;
        if (charset) set.emplace("TARMADE_CHARSET", *charset);
        else ::unsetenv("TARMADE_CHARSET");
        std::vector<std::string> args;
        if (!traceTo.empty()) args = {"strace", "-f", "-qq", "-e", "trace=sendto,write", "-o", traceTo};
        for (const char* a : {TARMADE_BINARY, "/GEN", "COM1", "9", "AN"}) args.emplace_back(a);
        startedAt = monotonicNow();
        game = std::make_unique<Spawned>(args, dir.path(), tcp.door);
        ::close(tcp.door);
        caller = std::make_unique<TerminalCaller>(tcp.caller, utf8, answers);
    }
    LoopbackPair tcp;
    double startedAt = 0;
    std::unique_ptr<Spawned> game;
    std::unique_ptr<TerminalCaller> caller;
};

// Bytes and send calls from the name's Enter to the title menu's question.
bool titleCost(const ScratchDir& dir, const std::string& charset, std::size_t& bytes, long& calls) {
    const std::string trace = (dir.path() / "trace.txt").string();
    Game g(dir, charset == "utf-8", true, charset, trace);
    if (!g.caller->waitForText(namePrompt)) return false;
    ::usleep(200000);
    const auto before = static_cast<std::size_t>(tarm::bench::sendCalls(trace, 0));
    const std::size_t had = g.caller->text().size();
    g.caller->send("BENCH\r\n");
    if (!g.caller->waitForText(titlePrompt)) return false;
    ::usleep(200000);
    bytes = g.caller->text().size() - had;
    calls = tarm::bench::sendCalls(trace, before);
    return true;
}

void writeScreen(const ScratchDir& dir, const std::string& bytes) {
    std::ofstream(dir.path() / "TARMADE.SCR", std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

int main() {
    if (!onPath("strace")) return std::puts("strace is missing: send calls cannot be counted"), 1;
    ScratchDir dir;
    dir.seedFrom(TARMACADE_DATA_DIR);
    std::ofstream(dir.path() / "TARMADE.CFG").flush();
    ScopedEnv mapping("TARMADE_COM1", "telnet");
    std::ifstream titleFile(std::filesystem::path(TARMACADE_DATA_DIR) / "TARMADE.SCR", std::ios::binary);
    const std::string title((std::istreambuf_iterator<char>(titleFile)), std::istreambuf_iterator<char>());
    std::string art;
    for (int row = 0; art.size() < 4000; ++row)
        art += "\x1b[1;3" + std::to_string(row % 7 + 1) + "m" + std::string(70, static_cast<char>(0xdb)) + "\r\n";
    art.resize(4000);

    // (a) Each screen less the same run with an empty one.
    for (const auto& [name, screen] : {std::pair<std::string, std::string>{"the title screen", title},
                                       std::pair<std::string, std::string>{"a 4000-byte picture", art}}) {
        for (const char* charset : {"cp437", "utf-8"}) {
            std::size_t bytes = 0, noneBytes = 0;
            long calls = 0, noneCalls = 0;
            writeScreen(dir, screen);
            if (!titleCost(dir, charset, bytes, calls)) return std::puts("no title screen"), 1;
            writeScreen(dir, "");
            if (!titleCost(dir, charset, noneBytes, noneCalls)) return std::puts("no title screen"), 1;
            std::printf("(a) %s (%zu bytes in CP437) to a %s caller: %zu bytes in %ld send calls (goal at most 16"
                        " per 4 KB screen)\n",
                        name.c_str(), screen.size(), charset, bytes - noneBytes, calls - noneCalls);
        }
    }
    writeScreen(dir, title);

    // (b) Start to the name prompt, the median of 5 starts.
    struct Start {
        const char* what;
        bool answers;
        std::optional<std::string> charset;
    };
    const Start starts[] = {{"the set named (no probe)", true, "cp437"},
                            {"a terminal that answers the probe", true, std::nullopt},
                            {"a terminal that never answers", false, std::nullopt}};
    double named = 0;
    for (const Start& s : starts) {
        std::vector<double> took;
        for (int i = 0; i < 5; ++i) {
            Game g(dir, true, s.answers, s.charset);
            if (!g.caller->waitForText(namePrompt)) return std::puts("no name prompt"), 1;
            took.push_back(monotonicNow() - g.startedAt);
        }
        double median = percentile(took, 0.5);
        if (!s.charset || *s.charset != "cp437") {
            std::printf("(b) start to the name prompt with %s: %.3f s, %.3f s more than with the set named\n", s.what,
                        median, median - named);
        } else {
            named = median;
            std::printf("(b) start to the name prompt with %s: %.3f s\n", s.what, median);
        }
    }

    // (c) Key to echo for a measured UTF-8 caller.
    {
        Game g(dir, true, true, std::nullopt);
        if (!g.caller->waitForText(namePrompt)) return std::puts("no name prompt"), 1;
        g.caller->send("BENCH\r\n");
        if (!g.caller->waitForText(titlePrompt)) return std::puts("no title menu"), 1;
        std::vector<double> delays = tarm::bench::keyEchoDelays(*g.caller, 200);
        if (delays.empty()) return 1;
        std::printf("(c) key to echo for a UTF-8 caller over a loopback telnet socket, %zu keys: median %.3f ms,"
                    " 99th percentile %.3f ms, worst %.3f ms (goal p50 <= 0.5 ms, p99 <= 2 ms)\n",
                    delays.size(), 1000 * percentile(delays, 0.5), 1000 * percentile(delays, 0.99),
                    1000 * *std::max_element(delays.begin(), delays.end()));
    }
    return 0;
}
