/*
 * Writes a game's status as text lines and reads such lines back into label and value pairs.
 */
#include "platform/node_status.h"

#include "common/control_chars.h"

namespace tarm {

std::string nodeStatusText(const std::vector<std::pair<std::string, std::string>>& fields, double secondsPlayed,
                           bool watched) {
    std::string out;
    for (const auto& [label, value] : fields) out += label + "\t" + value + "\n";
    // The cast cuts to whole minutes: 119 seconds shows as 1 min.
    out += "Playing\t" + std::to_string(static_cast<long>(secondsPlayed / 60)) + " min\n";
    out += "Sysop\t" + std::string(watched ? "attached" : "-") + "\n";
    return out;
}

std::vector<std::pair<std::string, std::string>> parseNodeStatus(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without its newline still counts.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        std::size_t tab = line.find('\t');
        // The first tab divides label from value; a line without one is dropped. Stripping comes
        // after the split, since the tab is itself a control character.
        if (tab != std::string::npos) fields.emplace_back(stripControls(line.substr(0, tab)), stripControls(line.substr(tab + 1)));
        at = end + 1;
    }
    return fields;
}

}  // namespace tarm
