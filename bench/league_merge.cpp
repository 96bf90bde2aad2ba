// The league's figures, every state signed by its own board and checked once:
// (a) a member's `tarmade --league` taking 1,000 new board states (goal: under 100 ms)
//     and 9,998 (goal: under 1 s) from the hub's packets, and the next run with nothing
//     new; (b) the bytes of one packet carrying a full top ten (goal: under 2 kB);
// (c) a hub's run when 100, 300 and 1,000 members are all heard for the first time
//     (goal for 1,000: under 2 s of wall time and under 100 MB peak).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "league/packet.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* league = "BENCH";

// The fullest state a board sends: ten drivers with 20-character names and
// five-figure profits, the board's name 20 characters long.
tarm::BoardState fullState(int board, uint64_t number, const tarm::BoardKey& key) {
    tarm::BoardState s{board, number, "Twenty Characters BB", {}};
    for (int k = 0; k < 10; ++k)
        s.entries.push_back({"DRIVER NUMBER " + std::to_string(100000 + board * 10 + k).substr(0, 6), "12-20-26",
                             std::to_string(99999 - k) + ".99"});
    s.signature = key.sign(tarm::stateContent(league, s));
    return s;
}

void write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

void writeKey(const fs::path& folder, const tarm::BoardKey& key) {
    write(folder / "LEAGUE.KEY", key.fileBytes());
    fs::permissions(folder / "LEAGUE.KEY", fs::perms::owner_read | fs::perms::owner_write);
}

struct Run {
    double ms = 0, cpuMs = 0, peakMb = 0;
    int status = -1;
};

// One run of the real program in the folder: wall time, processor time, peak memory.
Run timedLeague(const fs::path& folder) {
    Run r;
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
    rusage u{};
    ::wait4(pid, &raw, 0, &u);
    r.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.cpuMs = (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec)) / 1e3;
    r.peakMb = static_cast<double>(u.ru_maxrss) / 1024.0;
    return r;
}

// A member, board 2, whose inbound holds the hub's packets of `states` other boards.
void memberFigures(const fs::path& dir, int states) {
    const tarm::BoardKey hub = tarm::BoardKey::generate();
    const fs::path member = dir / ("member" + std::to_string(states));
    fs::create_directories(member / "inbound");
    fs::create_directories(member / "tohub");
    writeKey(member, tarm::BoardKey::generate());
    write(member / "LEAGUE.CFG", std::string("league = BENCH\nboard = 2\nname = Member\nhub = 1\ninbound = inbound\n"
                                             "send 1 = tohub\nkey 1 = ") + tarm::keyText(hub.publicKey()) + "\n");
    // Other boards from 3 up, and the hub's own state too when they are all the league.
    std::vector<int> others;
    for (int b = 3; b <= tarm::highestBoard && static_cast<int>(others.size()) < states; ++b) others.push_back(b);
    if (static_cast<int>(others.size()) < states) others.insert(others.begin(), 1);
    std::set<int> boards(others.begin(), others.end());
    boards.insert({1, 2});
    tarm::Packet packet{league, 1, 0, 0, boards, {}, {}};
    std::size_t size = 0;
    int packets = 0;
    const auto flush = [&] {
        if (packet.states.empty()) return;
        packet.number = static_cast<uint64_t>(++packets);
        write(member / "inbound" / ("TL0001-" + std::to_string(packets) + ".TLP"), tarm::packetBytes(packet, hub));
        packet.states.clear();
        packet.roster.clear();
        size = 0;
    };
    for (int board : others) {
        const tarm::BoardKey key = board == 1 ? std::move(*tarm::BoardKey::fromFile(hub.fileBytes())) : tarm::BoardKey::generate();
        const tarm::BoardState s = fullState(board, 20261220090000ULL, key);
        const std::size_t more = tarm::stateText(s).size() + 80;
        if (size + more > 160 * 1024) flush();
        size += more;
        packet.roster.push_back({board, key.publicKey(), s.number, s.boardName});
        packet.states.push_back(s);
    }
    flush();
    const Run merge = timedLeague(member);
    std::printf("(a) a member's --league taking %d new board states from %d packets: %.1f ms (%.1f ms of processor), "
                "exit %d (goal: under %s)\n", states, packets, merge.ms, merge.cpuMs, merge.status,
                states <= 1000 ? "100 ms" : "1 s");
    const Run idle = timedLeague(member);
    std::printf("    the next run, nothing new: %.1f ms (%.1f ms of processor), exit %d; LEAGUE.DAT %ju bytes\n", idle.ms,
                idle.cpuMs, idle.status, static_cast<uintmax_t>(fs::file_size(member / "LEAGUE.DAT")));
}

// A hub, board 1, whose inbound holds the first packet of each of `members` members.
void hubFigures(const fs::path& dir, int members) {
    const fs::path hub = dir / ("hub" + std::to_string(members));
    fs::create_directories(hub / "inbound");
    writeKey(hub, tarm::BoardKey::generate());
    std::string cfg = "league = BENCH\nboard = 1\nname = Hub\nhub = 1\ninbound = inbound\n";
    for (int b = 2; b < 2 + members; ++b) {
        const tarm::BoardKey key = tarm::BoardKey::generate();
        const std::string box = "box" + std::to_string(b);
        fs::create_directories(hub / box);
        cfg += "send " + std::to_string(b) + " = " + box + "\nkey " + std::to_string(b) + " = " +
               tarm::keyText(key.publicKey()) + "\n";
        const tarm::Packet p{league, b, 1, 0, std::nullopt, {}, {fullState(b, 20261220090000ULL, key)}};
        write(hub / "inbound" / ("TL" + std::string(4 - std::to_string(b).size(), '0') + std::to_string(b) + "-1.TLP"),
              tarm::packetBytes(p, key));
    }
    write(hub / "LEAGUE.CFG", cfg);
    const Run r = timedLeague(hub);
    // Packets in the members' folders, and the bytes on disk (a packet every new member
    // gets is one file with a name in each folder).
    std::uintmax_t bytes = 0, files = 0, disk = 0;
    std::set<std::pair<dev_t, ino_t>> seen;
    for (const auto& e : fs::recursive_directory_iterator(hub)) {
        if (!e.is_regular_file() || e.path().parent_path().filename().string().rfind("box", 0) != 0) continue;
        bytes += e.file_size();
        ++files;
        struct stat st {};
        if (::stat(e.path().c_str(), &st) == 0 && seen.insert({st.st_dev, st.st_ino}).second) disk += e.file_size();
    }
    std::printf("(c) a hub's --league hearing %4d members for the first time: %7.1f ms (%.1f ms of processor), "
                "peak %.1f MB, %ju packets of %.1f MB (%.1f MB on disk), exit %d%s\n", members, r.ms, r.cpuMs,
                r.peakMb, files, static_cast<double>(bytes) / 1e6, static_cast<double>(disk) / 1e6, r.status,
                members == 1000 ? " (goal: under 2 s, under 100 MB)" : "");
    fs::remove_all(hub);
}

}  // namespace

int main() {
    const tarm::BoardKey key = tarm::BoardKey::generate();
    const std::string one =
        tarm::packetBytes(tarm::Packet{league, 2, 20261221094012ULL, 20261221090000ULL, std::nullopt, {},
                                       {fullState(2, 20261221094012ULL, key)}}, key);
    std::printf("(b) one packet with a full top ten: %zu bytes (goal: under 2048)\n", one.size());

    tarm::test::TempDir dir;
    for (int states : {1000, 9998}) memberFigures(dir.path(), states);
    for (int members : {100, 300, 1000}) hubFigures(dir.path(), members);
    return 0;
}
