#include "door/generic_start.h"

#include "common/numbers.h"
#include "common/tables.h"
#include "door/command_line.h"
#include "door/config_file.h"
#include "door/player_name.h"
#include "door/serial_port.h"
#include "terminal/input.h"
#include "terminal/output.h"

namespace tarm {

// The command line reads by fixed positions: "/GEN COMn d ...".
void startFromCommandLine(Game& g) {
    const std::string commandLine = g.term.inputText;
    if (textAt(commandLine, 6, 4) == "COM2") {
        g.door.comPortName = "COM2:";
        g.term.remoteMode = 2;
    } else {
        g.door.comPortName = "COM1:";
        g.term.remoteMode = 1;
    }
    // A single character reads as 0 to 9; 1 has no speed (600 bps is not offered).
    auto speedCode = static_cast<std::size_t>(readNumber(textAt(commandLine, 11, 1)));
    if (speedCode >= baudTable.size() || speedCode == 1) refuseCommandLine(g);
    g.door.baudText = std::string(baudTable[speedCode]);
    if (commandLine.find("AN") != std::string::npos) g.term.colourMode = -1;
    readBellSetting(g);

    // The port opens now so that the name prompt reaches the caller.
    openCallerLine(g);
    checkCarrier(g);
    text(g, std::string(crlf) + "Enter name for game: ");
    inputLine(g);
    setPlayerName(g, g.term.inputText);
    properName(g.door.playerName);
}

}  // namespace tarm
