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

std::string dropName(std::string_view raw, bool recase) {
    std::string name = stripControls(raw);
    if (recase) properName(name);
    return name;
}

int16_t numberOf16(std::string_view text) { return roundToInt16(readNumber(text)); }

void applyDropFields(Game& g, const DropFields& f) {
    if (f.refusal) refuseSetUp(g, *f.refusal);
    setPlayerName(g, f.playerName);
    g.term.remoteMode = f.remoteMode;
    g.door.comPortName = stripControls(f.comPortName);
    g.door.baudText = stripControls(f.baudText);
    g.door.minutesLeft = f.minutesLeft;
    g.term.colourMode = f.colourMode;
    if (f.bbsName) g.door.bbsName = stripControls(*f.bbsName);
    g.door.door32CommType = f.door32CommType;
    g.door.door32Handle = f.door32Handle;
}

void startFromDropLines(Game& g, int placeCode, LineParser parse) {
    readConfig(g);
    readDropLines(g);
    ErrorPlace here{g, placeCode};
    applyDropFields(g, parse(g.door.dropLine));
}

}  // namespace tarm
