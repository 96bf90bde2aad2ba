#include "door/gap.h"

#include "common/numbers.h"
#include "common/places.h"
#include "door/drop_lines.h"

namespace tarm {

namespace {

// The minutes, the last line the reader needs, are on line 19.
constexpr std::size_t lastNeededLine = 19;

}  // namespace

DropFields parseGap(const std::vector<std::string>& lines) {
    DropFields f;
    const std::string& port = lineAt(lines, 1);
    // Line 1 names COM0 (local) to COM4; a speed is a number, 0 or LOCAL for local.
    if (cutShort(lines, lastNeededLine) || !speedField(lineAt(lines, 5)) ||
        (!lineContains(port, "COM0") && namedPort(port, "COM") == 0))
        return damagedFile();
    if (const int16_t n = namedPort(port, "COM"); n != 0) f.selectPort(n);
    f.baudText = lineAt(lines, 5);
    if (readNumber(f.baudText) == 0) f.remoteMode = 0;
    f.playerName = dropName(lineAt(lines, 10), true);
    f.minutesLeft = numberOf16(lineAt(lines, 19));
    if (lineContains(lineAt(lines, 20), "GR")) f.colourMode = -1;
    return f;
}

void startGap(Game& g) { startFromDropLines(g, place::gapReader, parseGap); }

}  // namespace tarm
