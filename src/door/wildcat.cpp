#include "door/wildcat.h"

#include <array>
#include <cstdint>

#include "common/numbers.h"
#include "common/places.h"
#include "common/tables.h"
#include "door/config_file.h"
#include "door/drop_lines.h"
#include "door/player_name.h"

namespace tarm {

namespace {

struct SpeedCode {
    double speed;
    std::size_t code;  // into baudTable
};

constexpr std::array<SpeedCode, 9> speedCodes = {{
    {300, 0}, {1200, 2}, {2400, 3}, {4800, 4}, {9600, 5}, {19200, 6}, {38400, 7}, {57600, 8}, {115200, 9},
}};

// Any other number, 14400 among them, gives code 0: "300".
std::string_view wildcatSpeed(double speed) {
    for (const SpeedCode& s : speedCodes)
        if (s.speed == speed) return baudTable[s.code];
    return baudTable[0];
}

// Some writers put the bare port number there: a port line that is one digit 1 to 4 (blanks around it allowed) names that port.
int16_t barePortDigit(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    line = line.substr(first, line.find_last_not_of(' ') - first + 1);
    return line.size() == 1 && line[0] >= '1' && line[0] <= '4' ? static_cast<int16_t>(line[0] - '0') : 0;
}

// The last lines each reader needs: Wildcat!'s speed on 31, Wildcat! 3's minutes on 8.
constexpr std::size_t lastWildcatLine = 31;
constexpr std::size_t lastWildcat3Line = 8;

}  // namespace

DropFields parseWildcat(const std::vector<std::string>& lines) {
    if (cutShort(lines, lastWildcatLine)) return damagedFile();
    DropFields f;
    f.playerName = dropName(lineAt(lines, 1), true);
    const std::string& port = lineAt(lines, 29);
    if (const int16_t n = namedPort(port, "COM"); n != 0) f.selectPort(n);
    if (const int16_t n = barePortDigit(port); n != 0) f.selectPort(n);
    const std::string& speed = lineAt(lines, 31);
    f.baudText = saysLocal(speed) ? "LOCAL" : std::string(wildcatSpeed(readNumber(speed)));
    f.minutesLeft = numberOf16(lineAt(lines, 5));
    if (lineContains(lineAt(lines, 6), "COLOR")) f.colourMode = -1;
    if (lineContains(lineAt(lines, 28), "LOCAL") || saysLocal(speed)) {
        f.baudText = "LOCAL";
        f.remoteMode = 0;
    } else if (f.remoteMode == 0) {
        // Only line 28 makes a caller local: a port the game cannot name is refused.
        f.refusal = Refusal{.message = "Line 29 of the Wildcat! drop file names no port COM1 to COM4 (" +
                            stripControls(port) + ") for a caller line 28 does not call LOCAL."};
    }
    return f;
}

DropFields parseWildcat3(const std::vector<std::string>& lines, const std::vector<std::string>& environment) {
    const std::string& speed = lineAt(lines, 2);
    // The speed decides whether the caller is local: a number, 0 or LOCAL for local.
    if (cutShort(lines, lastWildcat3Line) || !speedField(speed)) return damagedFile();
    DropFields f;
    if (readNumber(speed) != 0) {
        f.baudText = readNumber(speed) == 14400 ? "19200" : speed;
        // Every string that holds WCPORTID= counts, the last one winning; its value is
        // read from the 10th character on.
        int16_t port = 0;
        for (const std::string& entry : environment)
            if (lineContains(entry, "WCPORTID=")) port = numberOf16(std::string_view(entry).substr(std::min<std::size_t>(9, entry.size())));
        if (port >= 1 && port <= 4) {
            f.selectPort(port);
        } else if (port == 0) {
            f.refusal = Refusal{.message = "ERROR! No WCPORTID environment variable set!", .bell = true, .pauseSeconds = 3};
        } else {
            // A port the game cannot name is refused, not played on the default port.
            f.refusal = Refusal{.message = "ERROR! WCPORTID names port " + std::to_string(port) +
                                "; the game plays on ports 1 to 4.",
                                .bell = true,
                                .pauseSeconds = 3};
        }
    } else {
        f.baudText = "LOCAL";
    }
    f.playerName = dropName(lineAt(lines, 1), false);
    // The minutes are on line 8 (line 9 is a Y/N flag). One minute is kept back here, before the
    // start-up's own.
    f.minutesLeft = roundToInt16(readNumber(lineAt(lines, 8)) - 1);
    if (lineAt(lines, 4).rfind('Y', 0) == 0) f.colourMode = -1;
    return f;
}

void startWildcat(Game& g) { startFromDropLines(g, place::wcReader, parseWildcat); }

void startWildcat3(Game& g) {
    readConfig(g);
    readDropLines(g);
    ErrorPlace here{g, place::wc3Reader};
    applyDropFields(g, parseWildcat3(g.door.dropLine, g.platform.environment()));
}

}  // namespace tarm
