#include "sysop/node_table.h"

#include <algorithm>

#include "common/control_chars.h"
#include "common/cp437_utf8.h"

namespace tarm {
namespace {

// A row's entry as the table shows it: no blanks around it, cut to its column.
std::string cellText(const std::string& entry, std::size_t width) {
    if (entry.size() <= width) return entry;
    return entry.substr(0, width - 1) + "~";
}

std::string trimmedEntry(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string nodeTable(const std::vector<NodeStatus>& nodes) {
    std::vector<std::string> labels;
    for (const NodeStatus& n : nodes)
        for (const auto& f : n.fields)
            if (std::find(labels.begin(), labels.end(), f.first) == labels.end()) labels.push_back(f.first);
    std::vector<std::vector<std::string>> rows{labels};
    for (const NodeStatus& n : nodes) {
        std::vector<std::string> row;
        for (const std::string& label : labels) {
            auto f = std::find_if(n.fields.begin(), n.fields.end(), [&](const auto& p) { return p.first == label; });
            row.push_back(f == n.fields.end() ? "" : trimmedEntry(f->second));
        }
        rows.push_back(row);
    }
    std::vector<std::size_t> widths(labels.size(), 0);
    for (const auto& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    // Too wide for the sysop's terminal: the widest column gives a character at a time,
    // down to its heading's width at most.
    auto total = [&] {
        std::size_t sum = widths.empty() ? 0 : 2 * (widths.size() - 1);
        for (std::size_t w : widths) sum += w;
        return sum;
    };
    while (total() > nodeTableWidth) {
        std::size_t widest = widths.size();
        for (std::size_t i = 0; i < widths.size(); ++i)
            if (widths[i] > std::max<std::size_t>(labels[i].size(), 2) && (widest == widths.size() || widths[i] > widths[widest]))
                widest = i;
        if (widest == widths.size()) break;
        --widths[widest];
    }
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::string cell = cellText(row[i], widths[i]);
            // The game's texts are CP437, one column a byte; the sysop's terminal is UTF-8.
            line += cp437TextUtf8(cell);
            if (i + 1 < row.size()) line += std::string(widths[i] - cell.size() + 2, ' ');
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    return out;
}

std::string skippedText(const std::vector<SkippedNode>& skipped) {
    std::string out;
    for (const SkippedNode& s : skipped) out += "tarmade: skipped " + stripControls(s.socketName) + ": " + s.why + "\n";
    return out;
}

}  // namespace tarm
