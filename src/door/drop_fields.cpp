/*
 * Turns what a drop-file reader found into the game's door and terminal state. A parser sees only
 * the lines and returns a DropFields; applyDropFields then refuses it or copies it into the game.
 * The text helpers decide for the parsers what counts as a number, a local session or a port.
 */
#include "door/drop_fields.h"

#include "common/numbers.h"
#include "door/config_file.h"
#include "door/drop_lines.h"
#include "door/player_name.h"

namespace tarm {

void DropFields::selectPort(int16_t n) {
    comPortName = "COM" + std::to_string(n) + ":";
    remoteMode = n;
}

DropFields damagedFile() {
    DropFields f;
    f.damaged = true;
    return f;
}

// Only the start of the text is tested: " -.5" and "9600 baud" pass, "-" and "COM1" fail.
bool holdsNumber(std::string_view text) {
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string_view::npos) return false;
    if (text[at] == '-' || text[at] == '+') ++at;
    if (at < text.size() && text[at] == '.') ++at;
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

bool saysLocal(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    return upperCase(text) == "LOCAL";
}

int16_t namedPort(std::string_view line, std::string_view prefix) {
    int16_t found = 0;
    for (int16_t n = 1; n <= 4; ++n)
        if (line.find(std::string(prefix) + std::to_string(n)) != std::string_view::npos) found = n;
    return found;
}

std::string dropName(std::string_view raw, bool recase) {
    std::string name = stripControls(raw);
    if (recase) properName(name);
    return name;
}

std::string invalidFileMessage(std::string_view fileName) { return "Invalid " + std::string(fileName) + " file!"; }

int16_t numberOf16(std::string_view text) { return roundToInt16(readNumber(text)); }

void applyDropFields(Game& g, const DropFields& f) {
    // refuseSetUp does not return, so a refused file leaves none of its fields in the game.
    if (f.damaged) refuseSetUp(g, Refusal{.message = invalidFileMessage(g.door.fileName)});
    if (f.refusal) refuseSetUp(g, *f.refusal);
    setPlayerName(g, f.playerName);
    // LOCAL where a speed stands is the sysop's own session, whatever port the file
    // names beside it. DOOR32.SYS says where its caller is by the comm type alone.
    const bool localSpeed = saysLocal(f.baudText) && !f.standardIo && f.door32CommType == 0;
    g.term.remoteMode = localSpeed ? 0 : f.remoteMode;
    g.door.comPortName = stripControls(f.comPortName);
    g.door.baudText = stripControls(f.baudText);
    g.door.minutesLeft = f.minutesLeft;
    g.term.colourMode = f.colourMode;
    // When the reader found no name, the one readConfig set stays.
    if (f.bbsName) g.door.bbsName = stripControls(*f.bbsName);
    g.door.door32CommType = f.door32CommType;
    g.door.door32Handle = f.door32Handle;
    g.door.callerOnStandardIo = f.standardIo && g.platform.standardIoCarriesCaller();
    // Must follow the assignment from f.remoteMode, which it overrides: parseDoor32 gives comm
    // type 0 remoteMode 1 through selectPort(1), and without a caller on standard input/output it
    // ends as 0.
    if (f.standardIo && !g.door.callerOnStandardIo) g.term.remoteMode = 0;
}

void startFromDropLines(Game& g, int placeCode, LineParser parse) {
    readConfig(g);
    readDropLines(g);
    // Set after readConfig, which has its own place code, so that errors in the parse carry the
    // reader's.
    ErrorPlace here{g, placeCode};
    applyDropFields(g, parse(g.door.dropLine));
}

}  // namespace tarm
