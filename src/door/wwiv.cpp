#include "door/wwiv.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "common/places.h"
#include "door/drop_lines.h"

namespace tarm {

namespace {

// The port, the last line the reader needs, is on line 21.
constexpr std::size_t lastNeededLine = 21;

}  // namespace

DropFields parseWwiv(const std::vector<std::string>& lines) {
    DropFields f;
    // Line 15 says remote (1) or local (0); a remote caller's speed is a number, 0 for
    // local, and a remote caller at a speed is on a port.
    const bool remote = readNumber(lineAt(lines, 15)) == 1;
    const std::string& speed = lineAt(lines, 20);
    if (cutShort(lines, lastNeededLine) || !holdsNumber(lineAt(lines, 15)) ||
        (remote && (!speedField(speed) || (readNumber(speed) != 0 && namedPort(lineAt(lines, 21), "") == 0))))
        return damagedFile();
    f.baudText = "0";
    if (readNumber(lineAt(lines, 14)) == 1) f.colourMode = 1;
    if (remote) {
        f.baudText = speed;
        // Every test that holds selects its port: "12" ends on port 2.
        if (const int16_t n = namedPort(lineAt(lines, 21), ""); n != 0) f.selectPort(n);
    }
    if (readNumber(f.baudText) == 0) f.remoteMode = 0;
    f.playerName = dropName(lineAt(lines, 2), true);
    // Line 16 is in seconds; one minute is kept back here, before the start-up's own.
    const int16_t minutes = roundToInt16(std::floor(readNumber(lineAt(lines, 16)) / 60) - 1);
    f.minutesLeft = std::clamp<int16_t>(minutes, 2, 41);
    return f;
}

void startWwiv(Game& g) { startFromDropLines(g, place::wwivReader, parseWwiv); }

}  // namespace tarm
