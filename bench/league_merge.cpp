// The league's figures: (a) the time of one `tarmade --league` run on a member that
// merges 1,000 board states (goal: under 50 ms) as the hub sends them (as many states
// to a packet as fit in 48 kB), the same states as 1,000 packets of one state each, and
// the next run with nothing new; (b) the bytes of one packet carrying a full top ten
// (goal: under 2 kB).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "league/packet.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* secret = "benchmark-league-secret-0123456789";

// The fullest state a board sends: ten drivers with 20-character names and
// five-figure profits, the board's name 20 characters long.
tarm::BoardState fullState(int board, uint64_t number) {
    tarm::BoardState s{board, number, "Twenty Characters BB", {}};
    for (int k = 0; k < 10; ++k)
        s.entries.push_back({"DRIVER NUMBER " + std::to_string(100000 + board * 10 + k).substr(0, 6), "12-20-26",
                             std::to_string(99999 - k) + ".99"});
    return s;
}

void write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The processor time the program's children used so far, in milliseconds.
double childCpuMs() {
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 +
            static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec)) / 1e3;
}

// One run of the real program in the folder: milliseconds of wall time and exit
// status; cpu gets the processor time it used (a busy machine stretches the wall time).
double timedLeague(const fs::path& folder, int& status, double& cpu) {
    const double cpuBefore = childCpuMs();
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execl(TARMADE_BINARY, TARMADE_BINARY, "--league", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    cpu = childCpuMs() - cpuBefore;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
    const tarm::HmacSigner signer(secret);
    const std::string one = tarm::packetBytes(tarm::Packet{"BENCH", 1, {fullState(2, 20261221094012ULL)}}, signer);
    std::printf("(b) one packet with a full top ten: %zu bytes (goal: under 2048)\n", one.size());

    tarm::test::TempDir dir;
    constexpr int states = 1000;
    for (const bool bundled : {true, false}) {
        const fs::path member = dir.path() / (bundled ? "bundled" : "single");
        fs::create_directories(member / "inbound");
        fs::create_directories(member / "tohub");
        write(member / "LEAGUE.CFG", std::string("league = BENCH\nboard = 2\nname = Member\nhub = 1\nsecret = ") +
                                         secret + "\ninbound = inbound\nsend 1 = tohub\n");
        tarm::Packet packet{"BENCH", 1, {}};
        std::size_t size = 0;
        int packets = 0;
        const auto flush = [&] {
            if (packet.states.empty()) return;
            write(member / "inbound" / ("TL0001-" + std::to_string(++packets) + ".TLP"), tarm::packetBytes(packet, signer));
            packet.states.clear();
            size = 0;
        };
        for (int board = 3; board < 3 + states; ++board) {
            const tarm::BoardState s = fullState(board, 1);
            if (!bundled || size + tarm::stateText(s).size() > 48 * 1024) flush();
            size += tarm::stateText(s).size();
            packet.states.push_back(s);
        }
        flush();
        int status = 0;
        double cpu = 0;
        const double merge = timedLeague(member, status, cpu);
        std::printf("(a) --league merging %d board states from %d packets: %.1f ms (%.1f ms of processor), exit %d "
                    "(goal: under 50 ms)\n", states, packets, merge, cpu, status);
        if (bundled) {
            const double idle = timedLeague(member, status, cpu);
            std::printf("    the next run, nothing new: %.1f ms (%.1f ms of processor), exit %d\n", idle, cpu, status);
            std::printf("    LEAGUE.DAT: %ju bytes\n", static_cast<uintmax_t>(fs::file_size(member / "LEAGUE.DAT")));
        }
    }
    return 0;
}
