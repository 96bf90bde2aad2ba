#include "door/phoenix.h"

#include "common/numbers.h"
#include "common/places.h"
#include "door/drop_lines.h"

namespace tarm {

DropFields parsePhoenix(const std::vector<std::string>& lines) {
    DropFields f;
    f.playerName = dropName(lineAt(lines, 1), false);
    const std::string& speed = lineAt(lines, 2);
    f.baudText = speed.substr(std::min(speed.find_first_not_of(' '), speed.size()));
    // Ports 3 and 4 cannot be chosen by this reader.
    if (lineContains(lineAt(lines, 3), "1")) f.selectPort(1);
    if (lineContains(lineAt(lines, 3), "2")) f.selectPort(2);
    if (readNumber(f.baudText) == 0) f.remoteMode = 0;
    if (upperCase(lineAt(lines, 5)) == "TRUE") f.remoteMode = 0;
    if (lineContains(lineAt(lines, 9), "TRUE")) f.colourMode = -1;
    f.minutesLeft = numberOf16(lineAt(lines, 8));
    return f;
}

void startPhoenix(Game& g) { startFromDropLines(g, place::phxReader, parsePhoenix); }

}  // namespace tarm
