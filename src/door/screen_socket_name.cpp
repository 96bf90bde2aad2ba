#include "door/screen_socket_name.h"

#include <algorithm>
#include <limits>

#include "common/error_log.h"
#include "common/numbers.h"

namespace tarm {

namespace {

// Joined to the prefix this gives TARMADE-4711.SOK, whose label is 0-4711. The two marks are
// swapped in nodeLabel and labelSocket and must change together.
constexpr std::string_view nodelessMark = "E-";
constexpr std::string_view nodelessLabel = "0-";

// Empty text fails, so callers may take front() once this has passed.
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
    // The length limit counts the minus, so "-9" passes and "-10" does not, and stoi cannot
    // overflow. Refusing a leading zero keeps "0" and "02" from being node numbers.
    if (!allDigits(digits) || s.size() > 2 || digits.front() == '0') return std::nullopt;
    const int n = std::stoi(std::string(digits));
    return minus ? -n : n;
}

// "2-4711": a node number, a dash and a process number; the node's own number may
// itself begin with a minus.
std::optional<std::pair<std::string_view, std::string_view>> clashParts(std::string_view middle) {
    // Splitting at the last dash turns "-1-4711" into "-1" and "4711". A plain "-1" has its only
    // dash in front and is left to nodeNumberText. The returned views point into the text passed
    // in, which must outlive them.
    const std::size_t dash = middle.rfind('-');
    if (dash == std::string_view::npos || dash == 0) return std::nullopt;
    const std::string_view node = middle.substr(0, dash), process = middle.substr(dash + 1);
    const std::optional<int> n = nodeNumberText(node);
    if (!n || std::to_string(*n) != node || !processText(process)) return std::nullopt;
    return std::pair{node, process};
}

}  // namespace

std::string clashSocketName(const DoorState& door, int processId) {
    return socketFor(std::to_string(door.nodeNumber) + "-" + std::to_string(processId));
}

std::string screenSocketName(const DoorState& door, int processId) {
    if (door.nodeNumber != 0) return socketFor(std::to_string(door.nodeNumber));
    return socketFor(std::string(nodelessMark) + std::to_string(processId));
}

std::optional<std::string> nodeLabel(std::string_view socketName) {
    // The length is tested first: it keeps the suffix subtraction from wrapping and leaves at
    // least one character between prefix and suffix.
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
    if (clashParts(middle)) return std::string(middle);
    if (auto n = nodeNumberText(middle); n && std::to_string(*n) == middle) return std::string(middle);
    return std::nullopt;
}

std::optional<std::string> labelSocket(std::string_view label) {
    if (label.substr(0, nodelessLabel.size()) == nodelessLabel) {
        std::string_view process = label.substr(nodelessLabel.size());
        if (!processText(process)) return std::nullopt;
        return socketFor(std::string(nodelessMark) + std::string(process));
    }
    if (clashParts(label)) return socketFor(label);
    if (auto n = nodeNumberText(label)) return socketFor(std::to_string(*n));
    return std::nullopt;
}

bool namesEveryNodelessGame(std::string_view label) { return label == "0"; }

bool isNodelessLabel(std::string_view label) { return label.substr(0, nodelessLabel.size()) == nodelessLabel; }

// A plain node name such as TARMAD2.SOK holds no process number and gives nothing.
std::optional<int> socketProcess(std::string_view socketName) {
    const std::optional<std::string> label = nodeLabel(socketName);
    if (!label) return std::nullopt;
    std::string_view digits;
    if (isNodelessLabel(*label)) digits = std::string_view(*label).substr(nodelessLabel.size());
    else if (auto parts = clashParts(*label)) digits = parts->second;
    else return std::nullopt;
    // Ten digits can reach 9999999999, beyond a 32-bit int, so the range is checked before
    // narrowing.
    const long long process = std::stoll(std::string(digits));
    if (process > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(process);
}

void offerScreen(Game& g) {
    // A node's socket left by a killed game is replaced by the node's next game; the
    // sockets named after killed games' processes would only pile up.
    g.platform.removeOrphanScreens(socketProcess);
    const int process = g.platform.processId();
    const std::string name = screenSocketName(g.door, process);
    if (g.platform.offerLocalScreen(name) || g.door.nodeNumber == 0) return;
    // A game the BBS never ended still plays on this node: this one is watched apart.
    const std::string own = clashSocketName(g.door, process);
    appendDatedErrorLog(g, name + " is held by another game still playing on node " + std::to_string(g.door.nodeNumber) +
                               " (one its BBS did not end); this game's screen is " + own + ", node " +
                               *nodeLabel(own) + " in --nodes");
    g.platform.offerLocalScreen(own);
}

}  // namespace tarm
