#include "door/gap.h"

#include "common/numbers.h"
#include "common/places.h"
#include "door/drop_lines.h"

namespace tarm {

DropFields parseGap(const std::vector<std::string>& lines) {
    DropFields f;
    for (int16_t n = 1; n <= 4; ++n)
        if (lineContains(lineAt(lines, 1), "COM" + std::to_string(n))) f.selectPort(n);
    f.baudText = lineAt(lines, 5);
    if (readNumber(f.baudText) == 0) f.remoteMode = 0;
    f.playerName = dropName(lineAt(lines, 10), true);
    f.minutesLeft = numberOf16(lineAt(lines, 19));
    if (lineContains(lineAt(lines, 20), "GR")) f.colourMode = -1;
    return f;
}

void startGap(Game& g) { startFromDropLines(g, place::gapReader, parseGap); }

}  // namespace tarm
