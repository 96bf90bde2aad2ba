#include "door/door32.h"

#include "common/numbers.h"
#include "common/places.h"
#include "door/drop_lines.h"
#include "door/player_name.h"

namespace tarm {

namespace {

bool blankOnly(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The minutes, the last line the reader needs, are on line 9.
constexpr std::size_t lastNeededLine = 9;

}  // namespace

DropFields parseDoor32(const std::vector<std::string>& lines) {
    if (cutShort(lines, lastNeededLine) || !holdsNumber(lineAt(lines, 1))) return damagedFile();
    DropFields f;
    const int16_t commType = numberOf16(lineAt(lines, 1));
    if (commType < 0 || commType > 2) {
        f.refusal = Refusal{.message = "Line 1 of DOOR32.SYS gives comm type " + std::to_string(commType) +
                            "; the game knows 0 (standard input/output), 1 (serial) and 2 (telnet)."};
        return f;
    }
    f.door32CommType = commType;
    // Comm type 0 is what BBSes write for a caller they run on the door's standard
    // input/output: a remote caller there, not the sysop.
    f.standardIo = commType == 0;
    if (commType != 0) f.door32Handle = roundToInt32(readNumber(lineAt(lines, 2)));
    f.selectPort(1);
    f.baudText = lineAt(lines, 3);
    const std::string handle = stripControls(lineAt(lines, 7));
    f.playerName = dropName(blankOnly(handle) ? lineAt(lines, 6) : handle, false);
    // WWIV 5 names itself on line 4 and writes the seconds left on line 9 (3480 for 58
    // minutes): read as minutes they would give the caller an hour for every minute.
    if (upperCase(lineAt(lines, 4)).find("WWIV") != std::string::npos)
        f.minutesLeft = roundToInt16(wholePart(static_cast<float>(readNumber(lineAt(lines, 9)) / 60)));
    else
        f.minutesLeft = numberOf16(lineAt(lines, 9));
    if (readNumber(lineAt(lines, 10)) >= 1) f.colourMode = -1;
    return f;
}

void startDoor32(Game& g) { startFromDropLines(g, place::door32Reader, parseDoor32); }

}  // namespace tarm
