// Nodes sharing the scoreboard: (c) eight nodes recording at once, lines lost;
// (d) nodes killed at random moments of the record step, files left damaged.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "scoreboard/board_fixture.h"
#include "scoreboard/recording_nodes.h"

using namespace tarm::test;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Replaces the file as a whole. Bare names land in the current folder, so a TempDir has to be in
// place before this is called.
void writeBytes(const std::string& name, const std::string& bytes) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A file that can't be opened reads as the marker text, which keeps an absent file distinct from
// an empty one when snapshots are compared.
std::string readBytes(const std::string& name) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return "<missing>";
    std::string bytes;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

// Each round starts from a fresh board of two old lines, lets all the nodes loose together and
// then looks for every line that should be there. Lines are compared whole, so a garbled line
// counts as missing too.
void concurrentRounds(int rounds, int nodes) {
    const std::vector<std::string> before = {boardLine("OLD ONE", "01-02-25", " 150.00"), boardLine("OLD TWO", "01-02-25", " 120.00")};
    int missing = 0, lossyRounds = 0, failedNodes = 0;
    const auto start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        TempDir dir;
        writeBytes("TARMADE.DAT", fileOf(before));
        StartGate gate;
        std::vector<pid_t> pids;
        // Name and score both follow from n: with eight nodes the scores run from 1010 to 1080, so
        // no two nodes record the same line.
        for (int n = 1; n <= nodes; ++n)
            pids.push_back(startRecordingNode({"NODE " + std::to_string(n), static_cast<float>(1000 + 10 * n)}, &gate));
        // Opened only once the last node has been started, so that the record steps overlap
        // instead of following the order of the starts.
        gate.open();
        // Every node's result is collected before the board is read; a board read earlier would
        // show lines as lost that were merely not written yet.
        for (pid_t pid : pids) failedNodes += nodeSucceeded(pid) ? 0 : 1;
        const std::vector<std::string> after = linesOf(readBytes("TARMADE.DAT"));
        int lost = 0;
        auto present = [&](const std::string& line) { return std::find(after.begin(), after.end(), line) != after.end(); };
        for (int n = 1; n <= nodes; ++n)
            lost += present(boardLine("NODE " + std::to_string(n), "12-20-26", std::to_string(1000 + 10 * n) + ".00")) ? 0 : 1;
        // The old lines count as well, since a node that writes back a stale board can drop lines
        // that were there before the round.
        for (const std::string& old : before) lost += present(old) ? 0 : 1;
        missing += lost;
        // Counts rounds, not lines: a round that loses three lines adds three to missing but one
        // here.
        lossyRounds += lost ? 1 : 0;
    }
    std::printf("(c) %d rounds of %d nodes recording at once: %d lines missing (goal 0), %d rounds with a loss, "
                "%d nodes failed, %.1f ms per round\n",
                rounds, nodes, missing, lossyRounds, failedNodes, 1000 * secondsSince(start) / rounds);
}

// The files a record step replaces: the board, its bulletins and their web page.
const char* const recorded[] = {"TARMADE.DAT", "SCORBORD.ASC", "SCORBORD.SCR", "SCORBORD.HTM"};
// An int, to match the counters it is compared with below.
constexpr int recordedCount = static_cast<int>(std::size(recorded));

// Files in the folder that a finished record step does not leave: whatever a killed
// node left half done (its temporary files, by whatever name they have).
int strayFilesIn(const fs::path& dir) {
    int stray = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // TARMADE.LCK may remain after a finished step, so it is not a stray.
        const bool expected = name == "TARMADE.LCK" ||
                              std::find(std::begin(recorded), std::end(recorded), name) != std::end(recorded);
        if (!expected) ++stray;
    }
    return stray;
}

// Keyed by file name, so that two snapshots can be compared file by file with at().
std::map<std::string, std::string> snapshot() {
    std::map<std::string, std::string> files;
    for (const char* name : recorded) files[name] = readBytes(name);
    return files;
}

void restore(const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) writeBytes(name, bytes);
}

// Works in two parts. The first learns the complete old state, the complete new state and how long
// a node run takes; the second starts the same record step from the old state again and again,
// kills it within that time and compares what is left with the two known states.
void killedRecords(int kills) {
    const NodeScore newcomer{"NEW DRIVER", 875.25f};
    // The old state: a board with its bulletins, as a finished record step leaves them.
    std::map<std::string, std::string> oldState, newState;
    double recordSeconds = 0;
    {
        TempDir dir;
        writeBytes("TARMADE.DAT", fileOf({boardLine("ACE", "01-02-25", "1000.00"), boardLine("CAT", "01-02-25", " 300.00")}));
        // The board above is written by hand; this node's run produces the bulletins that belong
        // to it, so the old state is a matching set.
        nodeSucceeded(startRecordingNode({"OLD HAND", 500}));
        oldState = snapshot();
        const int timed = 20;
        const auto start = Clock::now();
        for (int n = 0; n < timed; ++n) {
            // Every timed run begins from the same old state, so the last one leaves the same
            // result as a single record step would.
            restore(oldState);
            nodeSucceeded(startRecordingNode(newcomer));
        }
        // The average also holds the restore and the start of the process, so some kills come
        // after the node has finished.
        recordSeconds = secondsSince(start) / timed;
        newState = snapshot();
    }

    // The fixed seed repeats the same list of delays on every run; where a kill lands in the
    // record step still depends on the scheduler.
    std::mt19937 rng(1991);
    std::uniform_real_distribution<double> moment(0, recordSeconds);
    int damagedBoards = 0, damagedBulletins = 0, leftOld = 0, leftNew = 0, strayFiles = 0, strayAfterNext = 0,
        cutShort = 0, mixed = 0;
    for (int k = 0; k < kills; ++k) {
        TempDir dir;
        restore(oldState);
        const pid_t pid = startRecordingNode(newcomer);
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(rng)));
        ::kill(pid, SIGKILL);
        // A node that ended before the signal still counts as succeeded. The result is also
        // collected before the snapshot, so nothing is being written while the files are read.
        cutShort += nodeSucceeded(pid) ? 0 : 1;
        const std::map<std::string, std::string> now = snapshot();
        for (const char* name : recorded) {
            // Whole means byte for byte the old or the new file, so the record step must give
            // identical bytes each time it starts from the same state.
            const bool whole = now.at(name) == oldState.at(name) || now.at(name) == newState.at(name);
            if (!whole) ++(std::string(name) == "TARMADE.DAT" ? damagedBoards : damagedBulletins);
        }
        // Board and bulletins out of step: some of them old, some new.
        int oldOnes = 0, newOnes = 0;
        for (const char* name : recorded) {
            if (now.at(name) == oldState.at(name)) ++oldOnes;
            if (now.at(name) == newState.at(name)) ++newOnes;
        }
        // A new board with three old bulletins gives oldOnes 3 and newOnes 1, both below 4, so the
        // set is mixed. A damaged file adds to neither count, so its set is counted here too.
        if (oldOnes < recordedCount && newOnes < recordedCount) ++mixed;
        if (now.at("TARMADE.DAT") == oldState.at("TARMADE.DAT")) ++leftOld;
        if (now.at("TARMADE.DAT") == newState.at("TARMADE.DAT")) ++leftNew;
        // Counted before the next node runs, as that node may remove what the killed one left.
        strayFiles += strayFilesIn(dir.path());
        // The next node's record step clears what a killed one left.
        nodeSucceeded(startRecordingNode({"NEXT DRIVER", 600}));
        strayAfterNext += strayFilesIn(dir.path());
    }
    std::printf("(d) %d kills at random moments of a %.1f ms node run (%d before it finished): %d boards damaged "
                "(goal 0), %d bulletins damaged, %d sets out of step; board left old %d, new %d; %d unfinished temporary files left, "
                "%d after the next node's record step (goal 0)\n",
                kills, 1000 * recordSeconds, cutShort, damagedBoards, damagedBulletins, mixed, leftOld, leftNew, strayFiles,
                strayAfterNext);
}

}  // namespace

int main() {
    concurrentRounds(100, 8);
    killedRecords(200);
}
