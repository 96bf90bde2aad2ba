#include "door/local_start.h"

#include "common/tables.h"
#include "door/config_file.h"
#include "door/player_name.h"
#include "door/set_up_refusal.h"
#include "terminal/leave_game.h"
#include "terminal/output.h"

namespace tarm {

namespace {

// The scoreboard keeps 20 characters of a name; longer local names are pointless.
constexpr std::size_t localNameLimit = 20;
// Nobody need answer the local prompt quickly; each pass sleeps until a key comes.
constexpr double localKeyIdleSeconds = 60;

}  // namespace

std::string readLocalLine(Game& g, std::size_t maxLength) {
    std::string typed;
    for (;;) {
        std::string key = g.platform.console().readKey();
        if (key.empty()) {
            idle(g, localKeyIdleSeconds);
            continue;
        }
        if (key.size() != 1) continue;  // function keys mean nothing here
        char c = key[0];
        if (c == '\r' || c == '\n') break;
        if (c == '\b' || c == 127) {
            if (!typed.empty()) {
                typed.pop_back();
                localPrint(g, localErase);
            }
            continue;
        }
        if (static_cast<unsigned char>(c) < 32 || typed.size() >= maxLength) continue;
        typed += c;
        localPrint(g, key);
    }
    localPrintLine(g, "");
    return typed;
}

void startLocal(Game& g) {
    g.platform.chooseLocalScreen(LocalScreen::terminal);
    // Without a terminal nobody could answer the name prompt: say so instead of waiting.
    if (!g.platform.console().keyboardPresent()) {
        refuseSetUp(g, Refusal{.message = "/LOCAL needs a terminal to play at; start it from one."});
    }
    localPrint(g, "Enter Name for game: ");
    setPlayerName(g, readLocalLine(g, localNameLimit));
    if (g.door.playerName.empty()) g.door.playerName = "Local Keybd";
    properName(g.door.playerName);
    g.door.minutesLeft = 30;
    g.term.remoteMode = 0;
    g.door.sysopName = "Local";
    g.door.bbsName = "Local";
    g.door.baudText = "Local";
    g.door.sysopShell = true;
    readBellSetting(g);
    if (g.term.inputText.find("LOCAL/C") != std::string::npos) g.term.colourMode = -1;
}

}  // namespace tarm
