#include "door/wwiv.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "common/places.h"
#include "door/drop_lines.h"

namespace tarm {

DropFields parseWwiv(const std::vector<std::string>& lines) {
    DropFields f;
    f.baudText = "0";
    if (readNumber(lineAt(lines, 14)) == 1) f.colourMode = 1;
    if (readNumber(lineAt(lines, 15)) == 1) {
        f.baudText = lineAt(lines, 20);
        // Every test that holds selects its port: "12" ends on port 2.
        const std::string& port = lineAt(lines, 21);
        for (int16_t n = 1; n <= 4; ++n)
            if (lineContains(port, std::to_string(n))) f.selectPort(n);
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
