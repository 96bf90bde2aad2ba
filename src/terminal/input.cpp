#include "terminal/input.h"

#include <cmath>

#include "common/numbers.h"
#include "common/retry.h"
#include "common/places.h"
#include "terminal/leave_game.h"
#include "common/tables.h"
#include "terminal/output.h"
#include "terminal/status_line.h"

namespace tarm {

namespace {

constexpr double day = 86400.0;
constexpr double yesNoSeconds = 60;

double now(Game& g) { return g.clock().secondsSinceMidnight(); }

// Seconds from now to the running wait's deadline. A wait that runs across midnight
// sees the clock start again from 0 and still ends on time.
double secondsToDeadline(Game& g) {
    double t = now(g);
    double deadline = g.term.keyDeadline;
    if (t < deadline - day / 2) t += day;
    return deadline - t;
}

bool pastDeadline(Game& g) { return secondsToDeadline(g) < 0; }

// Waits until something may have arrived or the deadline comes.
void idleUntilDeadline(Game& g) {
    double left = secondsToDeadline(g);
    // "past" means strictly after the deadline, so wait a hair beyond it.
    idle(g, std::max(left, 0.0) + 0.001);
}

// A chat or a shell took the screen from the question: the caller is asked again and
// given the whole time to answer (the sysop's minutes were not the caller's idleness).
bool askAgainAfterSysop(Game& g, double waitSeconds, bool fromWholeSecond) {
    TerminalState& t = g.term;
    if (t.chatHappened == 0) return false;
    t.chatHappened = 0;
    t.modemChar.clear();
    t.localKey.clear();
    showOpenLineAgain(g);
    const double start = fromWholeSecond ? std::floor(now(g)) : now(g);
    t.keyDeadline = static_cast<float>(start + waitSeconds);
    return true;
}

void readLocalKey(Game& g) { g.term.localKey = g.platform.console().readKey(); }

// Reads a caller character into modemChar when one is waiting.
void readCallerChar(Game& g) {
    CallerChannel* ch = g.caller();
    if (ch && ch->charWaiting()) g.term.modemChar = std::string(1, ch->readChar());
}

// The sysop's ESC: the end of the game, shown on the local screen only.
[[noreturn]] void endFromLocalEscape(Game& g) {
    localLocate(g, 24, 1);
    localPrintLine(g, "");
    localPrintLine(g, "Game Terminated...");
    g.door.ending = GameEnding::sysopEnded;
    endProgram(g, EndReason::sysopEnded);
}

// What a line prompt takes of the keys just read; an extended key is no character at all.
std::string lineEditorKeys(const TerminalState& t) {
    std::string keys;
    for (const std::string* key : {&t.modemChar, &t.localKey})
        if (key->size() == 1 && typedCharacterKept(static_cast<uint8_t>((*key)[0]))) keys += *key;
    return upperCase(keys);
}

// The echo of the keys: their printable characters only.
std::string echoOf(const std::string& keys) {
    std::string shown;
    for (char c : keys)
        if (static_cast<uint8_t>(c) >= 32 && c != 127) shown += c;
    return shown;
}

// An unanswered yes/no question answers no.
void flagYesNoTimeOut(TerminalState& t) { t.inputTimedOut = -1; }

// The key wait shared by getKey and waitForKey.
void keyWait(Game& g) {
    ErrorPlace here{g, place::keyWait};
    TerminalState& t = g.term;
    t.keyDeadline = static_cast<float>(std::floor(now(g)) + t.keyWaitSeconds);
    for (;;) {
        readLocalKey(g);
        if (pastDeadline(g)) {
            sendBlankLine(g);
            sendBlankLine(g);
            countKeyTimeOut(t);
            t.keyText.clear();
            return;
        }
        if (t.localKey.size() == 2) {
            handleSysopKey(g);
            if (askAgainAfterSysop(g, t.keyWaitSeconds, true)) continue;
        }
        if (t.localKey == "\x1b") endFromLocalEscape(g);
        if (t.remoteMode) {
            checkCarrier(g);
            readCallerChar(g);
        }
        if (t.modemChar.empty() && t.localKey.empty()) {
            idleUntilDeadline(g);
            continue;
        }
        t.keyText = upperCase(t.modemChar + t.localKey);
        clearTimeOut(t);
        return;
    }
}

}  // namespace

void purgeInput(Game& g) {
    withRetry(g, place::purgeInput, [&] {
        TerminalState& t = g.term;
        for (;;) {
            t.modemChar.clear();
            t.localKey.clear();
            readLocalKey(g);
            if (!t.localKey.empty()) continue;
            if (!t.remoteMode) return;
            checkCarrier(g);
            CallerChannel* ch = g.caller();
            if (!ch || !ch->charWaiting()) return;
            t.modemChar = std::string(1, ch->readChar());
        }
    });
}

void getKey(Game& g) {
    withRetry(g, place::getKeyPrep, [&] {
        g.term.modemChar.clear();
        g.term.localKey.clear();
        g.term.keyText.clear();
        g.term.keyWaitSeconds = 90;
    });
    keyWait(g);
}

void waitForKey(Game& g) {
    purgeInput(g);
    setColour(g, 15);
    text(g, std::string(28, ' ') + "Press key to continue...");
    setColour(g, 7);
    g.term.keyWaitSeconds = 20;
    g.term.modemChar.clear();
    g.term.localKey.clear();
    g.term.keyText.clear();
    keyWait(g);
}

void askYesNo(Game& g) {
    withRetry(g, place::chatEntry, [&] {
        TerminalState& t = g.term;
        t.modemChar.clear();
        t.localKey.clear();
        t.keyText.clear();
        t.yesAnswer = 0;
        t.keyDeadline = static_cast<float>(now(g) + yesNoSeconds);
        for (;;) {
            if (t.remoteMode) {
                checkCarrier(g);
                readCallerChar(g);
            }
            readLocalKey(g);
            if (pastDeadline(g)) {
                flagYesNoTimeOut(t);
                sendBlankLine(g);
                return;
            }
            if (t.localKey.size() == 2) {
                // The sysop's keys work here as in every wait, and none is an answer.
                handleSysopKey(g);
                askAgainAfterSysop(g, yesNoSeconds, false);
                t.localKey.clear();
            } else if (t.localKey == "\x1b") {
                t.localKey.clear();
            }
            t.keyText = t.modemChar + t.localKey;
            if (t.keyText.empty()) {
                idleUntilDeadline(g);
                continue;
            }
            std::size_t found = std::string_view("YyNn").find(t.keyText);
            int p = found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
            if (p == 0 && t.defaultYes != 0) {
                p = 1;
                t.defaultYes = 0;
            }
            if (p == 1 || p == 2) {
                t.yesAnswer = -1;
                line(g, "Yes!");
                return;
            }
            if (p == 3 || p == 4) {
                line(g, "No!");
                return;
            }
            // Not an answer: dropped, and the wait goes on.
            t.modemChar.clear();
            t.localKey.clear();
        }
    });
}

void inputLine(Game& g) {
    withRetry(g, place::inputLine, [&] {
        purgeInput(g);
        TerminalState& t = g.term;
        t.inputText.clear();
        t.keyText.clear();
        t.modemChar.clear();
        t.localKey.clear();
        t.typedCount = 0;
        for (;;) {
            getKey(g);
            if (t.inputTimedOut != 0) {
                t.keyText = " ";
                return;
            }
            t.keyText = lineEditorKeys(t);
            if (t.keyText.empty()) continue;
            t.keyCode = static_cast<uint8_t>(t.keyText[0]);
            if (t.keyCode == 13 || t.typedCount > 18) {
                sendBlankLine(g);
                return;
            }
            // Callers' terminals send DEL for their backspace key as often as BS.
            if (t.keyCode == 8 || t.keyCode == 127) {
                if (!t.inputText.empty()) {
                    t.inputText.pop_back();
                    eraseTyped(g);
                }
                continue;
            }
            t.typedCount += 1;
            t.inputText += static_cast<char>(static_cast<uint8_t>(t.keyCode));
            t.lineText = echoOf(t.keyText);
            sendText(g);
        }
    });
}

bool typedCharacterKept(uint8_t c) { return c >= 32 || c == 13 || c == 8; }

void idleWatchingEndings(Game& g, double seconds) {
    for (std::string key; !(key = g.platform.console().readKey()).empty();)
        if (key == "\x1b") endFromLocalEscape(g);
    if (g.term.remoteMode) {
        checkCarrier(g);
        // Read, or a waiting byte would end every idle at once.
        for (CallerChannel* ch = g.caller(); ch && ch->charWaiting();) ch->readChar();
    }
    idle(g, seconds);
}

void pause(Game& g, double seconds) {
    sendGathered(g);
    g.platform.console().present();
    g.clock().sleep(seconds);
    // Only once the line is open: before that there is no carrier to lose.
    if (g.caller()) checkCarrier(g);
}

void checkCarrier(Game& g) {
    if (!g.term.remoteMode) return;
    testCarrier(g);
    if (g.term.carrierFlag != 0) return;
    g.term.lineText = "...Lost Carrier on " + g.door.comPortName;
    localLocate(g, 24, 1);
    localPrint(g, g.term.lineText);
    logLine(g);
    g.door.ending = GameEnding::hungUp;
    endForLostCaller(g);
}

void testCarrier(Game& g) {
    CallerChannel* ch = g.platform.channel();
    g.term.carrierFlag = (ch && ch->carrier()) ? -1 : 0;
}

void clearTimeOut(TerminalState& t) { t.inputTimedOut = 0; }

void forgetYesNoTimeOut(TerminalState& t) {
    if (t.inputTimedOut < 0) clearTimeOut(t);
}

void countKeyTimeOut(TerminalState& t) {
    forgetYesNoTimeOut(t);
    t.inputTimedOut += 1;
}

void countWrongKey(TerminalState& t) { countKeyTimeOut(t); }

}  // namespace tarm
