#pragma once
#include <string_view>

#include "common/game.h"

namespace tarm {

// The output operations: the caller first where the rules say so, the local screen always.
void sendLine(Game& g);
void sendText(Game& g);
void sendBlankLine(Game& g);
void setColour(Game& g, int n);  // n = 7..18; nothing without colour
void drawRule(Game& g);          // term.ruleWidth characters, no line end
void clearScreen(Game& g);
void formatMoney(Game& g);       // rewrites term.moneyText
void typeFile(Game& g);          // door.fileName, line by line
void showScreenFile(Game& g);    // door.fileName, byte by byte, paced to the caller
void consoleWrite(Game& g, std::string_view bytes);
// door.fileName in the player's form: the screen-file display in colour, typeFile otherwise.
void showFile(Game& g);

// The Parts' notation: *line* and *text* set lineText and send it.
void line(Game& g, std::string_view s);
void text(Game& g, std::string_view s);
inline void colour(Game& g, int n) { setColour(g, n); }

// Local screen only.
void localPrint(Game& g, std::string_view s);
void localPrintLine(Game& g, std::string_view s);
void localLocate(Game& g, int row, int col);
void localColour(Game& g, int fg, int bg);
// Raw bytes to the caller when one is connected, gathered until the game waits.
void sendToCaller(Game& g, std::string_view bytes);
// Rubs out the last character typed on both screens.
void eraseTyped(Game& g);
// Shows again what was shown since the last line end (the question being asked).
void showOpenLineAgain(Game& g);

}  // namespace tarm
