#pragma once
#include "common/game.h"

namespace tarm {

void purgeInput(Game& g);
void waitForKey(Game& g);  // "Press key to continue...", 20 seconds
void getKey(Game& g);      // 90 seconds, term.keyText upper-cased
void askYesNo(Game& g);    // 60 seconds, term.yesAnswer
void inputLine(Game& g);   // term.inputText, term.keyText
// Of what a caller or the sysop types into a line or a chat, printable characters and
// the editing keys (Enter, Backspace, DEL) are kept. Any other control character would
// be obeyed by the screens the echo reaches (12 clears the sysop's screen, 7 rings it,
// ESC starts colour and cursor codes).
bool typedCharacterKept(uint8_t c);
// Waits up to `seconds` for something outside the game (another node's lock) as a key
// wait would: the carrier, the sysop's ESC and the signals end the game; keys typed
// meanwhile are dropped.
void idleWatchingEndings(Game& g, double seconds);
// pause(n): waits n whole seconds. A caller who hangs up meanwhile ends the game there,
// as at a key wait, not at the next one.
void pause(Game& g, double seconds);
void checkCarrier(Game& g);
void testCarrier(Game& g);

// term.inputTimedOut, as the game's rules read it: 0 an answer came, -1 a yes/no question
// ran out of time, n > 0 that many key waits in a row ran out (at the truck stop's menu,
// wrong keys among them). Only these set it.
void clearTimeOut(TerminalState& t);
// One more key wait ran out: a yes/no question's -1 is a flag, not a count, so the count
// starts again from it.
void countKeyTimeOut(TerminalState& t);
// The truck stop's menu counts a wrong key as a time-out.
void countWrongKey(TerminalState& t);
// A yes/no time-out left by an earlier question is no time-out of the menu that follows.
void forgetYesNoTimeOut(TerminalState& t);

}  // namespace tarm
