#include "door/phoenix.h"

#include "common/numbers.h"
#include "common/places.h"
#include "door/drop_lines.h"
#include "door/player_name.h"

namespace tarm {

namespace {

// The minutes, the last line the reader needs, are on line 8.
constexpr std::size_t lastNeededLine = 8;

}  // namespace

DropFields parsePhoenix(const std::vector<std::string>& lines) {
    if (cutShort(lines, lastNeededLine) || !speedField(lineAt(lines, 2))) return damagedFile();
    DropFields f;
    f.playerName = dropName(lineAt(lines, 1), false);
    const std::string& speed = lineAt(lines, 2);
    f.baudText = speed.substr(std::min(speed.find_first_not_of(' '), speed.size()));
    // Ports 3 and 4 cannot be chosen by this reader.
    if (lineContains(lineAt(lines, 3), "1")) f.selectPort(1);
    if (lineContains(lineAt(lines, 3), "2")) f.selectPort(2);
    const bool local = readNumber(f.baudText) == 0 || upperCase(lineAt(lines, 5)) == "TRUE" ||
                       (holdsNumber(lineAt(lines, 3)) && readNumber(lineAt(lines, 3)) == 0);
    if (local) {
        f.remoteMode = 0;
    } else if (f.remoteMode == 0) {
        // A caller on a port the reader cannot name is refused, not taken for local.
        f.refusal = Refusal{.message = "Line 3 of the Phoenix drop file names port " + stripControls(lineAt(lines, 3)) +
                            "; the game plays on ports 1 and 2 from it (0 for local)."};
    }
    if (lineContains(lineAt(lines, 9), "TRUE")) f.colourMode = -1;
    f.minutesLeft = numberOf16(lineAt(lines, 8));
    return f;
}

void startPhoenix(Game& g) { startFromDropLines(g, place::phxReader, parsePhoenix); }

}  // namespace tarm
