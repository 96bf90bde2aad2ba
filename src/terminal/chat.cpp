#include "terminal/chat.h"

#include "common/tables.h"
#include "terminal/input.h"
#include "terminal/output.h"

namespace tarm {

namespace {

// Shows a chat text on the local screen with a line end, and sends it to the caller
// followed by a blank line.
void announce(Game& g, const std::string& message) {
    localPrintLine(g, message);
    sendToCaller(g, message + std::string(crlf) + std::string(crlf));
}

}  // namespace

void sysopChat(Game& g) {
    localColour(g, 14, 12);
    localLocate(g, g.screen().row(), 10);
    localPrintLine(g, "     Sysop Chat Mode now on!        [F9] = Chat Mode Exit          ");
    localColour(g, 11, 0);
    announce(g, std::string(crlf) + "Sysop " + g.door.sysopName + " now on line!");

    int column = 1;
    for (;;) {
        std::string modem, local = g.platform.console().readKey();
        if (CallerChannel* ch = g.caller(); ch && ch->charWaiting()) modem = std::string(1, ch->readChar());
        if (modem.empty() && local.empty()) {
            // No time-out and no carrier watch: the sysop ends the chat.
            idle(g, 86400);
            continue;
        }
        int code = static_cast<uint8_t>((modem + local)[0]);
        if (local.size() == 2) {
            code = static_cast<uint8_t>(local[1]);
            if (code == 67) break;
        }
        if (!typedCharacterKept(static_cast<uint8_t>(code))) continue;
        // Callers' terminals send DEL for their backspace key as often as BS.
        if (code == 8 || code == 127) {
            if (column > 1) {
                --column;
                localPrint(g, g.term.localErase);
                sendToCaller(g, remoteErase);
            }
            continue;
        }
        const std::string ch(1, static_cast<char>(code));
        localPrint(g, ch);
        ++column;
        sendToCaller(g, ch);
        if (column > 69 && code == 32) code = 13;
        if (code == 13) {
            column = 1;
            sendToCaller(g, crlf);
        }
        if (column > 79) column = 1;
    }
    announce(g, std::string(crlf) + "Chat Mode Now Terminated!");
}

}  // namespace tarm
