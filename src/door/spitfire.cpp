#include "door/spitfire.h"

#include "common/numbers.h"
#include "common/places.h"
#include "door/drop_lines.h"

namespace tarm {

namespace {

// The minutes, the last line the reader needs, are on line 7.
constexpr std::size_t lastNeededLine = 7;

}  // namespace

DropFields parseSpitfire(const std::vector<std::string>& lines) {
    // The speed decides whether the caller is local: a number, 0 or LOCAL for local.
    if (cutShort(lines, lastNeededLine) || !speedField(lineAt(lines, 5))) return damagedFile();
    DropFields f;
    f.baudText = "LOCAL";
    f.comPortName = "COM0";
    f.playerName = dropName(lineAt(lines, 2), false);
    if (readNumber(lineAt(lines, 5)) != 0) {
        f.baudText = lineAt(lines, 5);
        const int16_t port = numberOf16(lineAt(lines, 6));
        if (port >= 1 && port <= 4) {
            f.selectPort(port);
        } else if (port != 0) {
            // A caller on a port the game cannot name is refused, not played on the default port.
            f.refusal = Refusal{.message = "Line 6 of the Spitfire drop file names port " + std::to_string(port) +
                                "; the game plays on ports 1 to 4 (0 for local)."};
        }
    }
    if (lineContains(lineAt(lines, 10), "TRUE")) f.colourMode = -1;
    // Line 7 holds the minutes left; line 8 is the seconds since midnight, no minutes. One minute
    // is kept back here, before the start-up's own.
    f.minutesLeft = roundToInt16(readNumber(lineAt(lines, 7)) - 1);
    return f;
}

void startSpitfire(Game& g) { startFromDropLines(g, place::spitReader, parseSpitfire); }

}  // namespace tarm
