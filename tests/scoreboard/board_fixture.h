#pragma once
#include <string>
#include <vector>

#include "common/numbers.h"
#include "scoreboard/scoreboard.h"
#include "support/harness.h"

namespace tarm::test {

// A score line as the board file holds it: name in 20, bar, date, "  $", profit text.
inline std::string boardLine(const std::string& name, const std::string& date, const std::string& profit) {
    return fitWidth(name, 20) + "\xba  " + date + "  $" + profit;
}

// The scoreboard's part of a run: the load at start-up, then the settlement's calls.
inline void loadAndRecord(Game& g) {
    loadScoreboard(g);
    sortScoreboard(g);
    recordScore(g);
}

inline std::string fileOf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    return bytes;
}

// The file's lines (CR LF ends; the last line must be ended too).
inline std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    if (start != bytes.size()) lines.push_back("<unended>" + bytes.substr(start));
    return lines;
}

}  // namespace tarm::test
