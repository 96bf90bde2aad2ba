#include "door/screen_socket_name.h"

#include <algorithm>
#include <limits>

namespace tarm {

namespace {

constexpr std::string_view nodelessMark = "E-";
constexpr std::string_view nodelessLabel = "0-";

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string socketFor(std::string_view middle) {
    return std::string(screenSocketPrefix) + std::string(middle) + std::string(screenSocketSuffix);
}

// A process number as the system writes it: digits, no leading zero.
bool processText(std::string_view s) { return allDigits(s) && s.size() <= 10 && s.front() != '0'; }

// A node number as the NODE switch gives it (two characters read as a number): 1 to
// 99, or -1 to -9.
std::optional<int> nodeNumberText(std::string_view s) {
    const bool minus = !s.empty() && s.front() == '-';
    const std::string_view digits = minus ? s.substr(1) : s;
    if (!allDigits(digits) || s.size() > 2 || digits.front() == '0') return std::nullopt;
    const int n = std::stoi(std::string(digits));
    return minus ? -n : n;
}

}  // namespace

std::string screenSocketName(const DoorState& door, int processId) {
    if (door.nodeNumber != 0) return socketFor(std::to_string(door.nodeNumber));
    return socketFor(std::string(nodelessMark) + std::to_string(processId));
}

std::optional<std::string> nodeLabel(std::string_view socketName) {
    if (socketName.size() <= screenSocketPrefix.size() + screenSocketSuffix.size() ||
        socketName.substr(0, screenSocketPrefix.size()) != screenSocketPrefix ||
        socketName.substr(socketName.size() - screenSocketSuffix.size()) != screenSocketSuffix)
        return std::nullopt;
    std::string_view middle = socketName.substr(screenSocketPrefix.size());
    middle.remove_suffix(screenSocketSuffix.size());
    if (middle.substr(0, nodelessMark.size()) == nodelessMark) {
        std::string_view process = middle.substr(nodelessMark.size());
        if (!processText(process)) return std::nullopt;
        return std::string(nodelessLabel) + std::string(process);
    }
    if (auto n = nodeNumberText(middle); n && std::to_string(*n) == middle) return std::string(middle);
    return std::nullopt;
}

std::optional<std::string> labelSocket(std::string_view label) {
    if (label.substr(0, nodelessLabel.size()) == nodelessLabel) {
        std::string_view process = label.substr(nodelessLabel.size());
        if (!processText(process)) return std::nullopt;
        return socketFor(std::string(nodelessMark) + std::string(process));
    }
    if (auto n = nodeNumberText(label)) return socketFor(std::to_string(*n));
    return std::nullopt;
}

bool namesEveryNodelessGame(std::string_view label) { return label == "0"; }

bool isNodelessLabel(std::string_view label) { return label.substr(0, nodelessLabel.size()) == nodelessLabel; }

std::optional<int> socketProcess(std::string_view socketName) {
    const std::optional<std::string> label = nodeLabel(socketName);
    if (!label || !isNodelessLabel(*label)) return std::nullopt;
    const long long process = std::stoll(label->substr(nodelessLabel.size()));
    if (process > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(process);
}

void offerScreen(Game& g) {
    // A node's socket left by a killed game is replaced by the node's next game; the
    // sockets of killed games without a node number would only pile up.
    if (g.door.nodeNumber == 0) g.platform.removeOrphanScreens(socketProcess);
    g.platform.offerLocalScreen(screenSocketName(g.door, g.platform.processId()));
}

}  // namespace tarm
