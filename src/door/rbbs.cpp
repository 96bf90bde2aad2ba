#include "door/rbbs.h"

#include "common/numbers.h"
#include "common/places.h"
#include "door/drop_lines.h"
#include "door/player_name.h"

namespace tarm {

namespace {

// The minutes, the last line the reader needs, are on line 12.
constexpr std::size_t lastNeededLine = 12;

}  // namespace

DropFields parseRbbs(const std::vector<std::string>& lines) {
    const std::string& port = lineAt(lines, 4);
    // Line 4 names COM0 (local) to COM4.
    if (cutShort(lines, lastNeededLine) || (!lineContains(port, "COM0") && namedPort(port, "COM") == 0))
        return damagedFile();
    DropFields f;
    bool recase = true;
    f.comPortName = "COM0";
    f.bbsName = lineAt(lines, 1);
    // What follows the digits stays: "2400 BAUD,N,8,1" gives "2400 B".
    f.baudText = lineAt(lines, 5).substr(0, 6);
    if (lineContains(port, "COM0")) f.baudText = "LOCAL";
    if (const int16_t n = namedPort(port, "COM"); n != 0) f.selectPort(n);
    // A missing first or last name becomes one blank, and the name is not re-cased.
    std::string first = stripControls(lineAt(lines, 7)), last = stripControls(lineAt(lines, 8));
    if (first.empty()) {
        first = " ";
        recase = false;
    }
    if (last.empty()) {
        last = " ";
        recase = false;
    }
    f.playerName = dropName(first + " " + last, recase);
    // One minute is kept back here, before the start-up's own.
    f.minutesLeft = roundToInt16(readNumber(lineAt(lines, 12)) - 1);
    if (readNumber(lineAt(lines, 10)) != 0) f.colourMode = -1;
    return f;
}

void startRbbs(Game& g) { startFromDropLines(g, place::rbbsReader, parseRbbs); }

}  // namespace tarm
