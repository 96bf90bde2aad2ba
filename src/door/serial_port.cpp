#include "door/serial_port.h"

#include "common/numbers.h"
#include "common/places.h"
#include "door/start_up.h"
#include "terminal/leave_game.h"
#include "terminal/output.h"

namespace tarm {

void openCallerLine(Game& g) {
    ErrorPlace here{g, place::dropClose};
    DoorState& d = g.door;
    if (d.portOpen) return;
    int32_t baudRate = roundToInt32(readNumber(d.baudText));
    if (g.term.remoteMode == 0 || upperCase(d.baudText) == "LOCAL") return;
    // The caller's own speed is tested, before any locked speed replaces it.
    if (baudRate < 300 || baudRate > 115200) {
        localPrintLine(g, d.baudText + " = INVALID BAUD RATE");
        refuseSetUp(g);
    }
    std::string options = d.flowControl ? ",N,8,1,CS,DS,CD,RB1024,TB1024" : ",N,8,1,RS,CS,DS,CD";
    if (d.lockedBaud != 0) d.baudText = numberTextBare(d.lockedBaud);
    d.portConfigText = d.comPortName + d.baudText;

    ErrorPlace rest{g, place::portRest};
    LineRequest request;
    request.kind = LineRequest::Kind::stdio;
    request.portName = d.comPortName;
    request.baudText = d.baudText;
    request.options = options;
    g.platform.chooseLocalScreen(request.onStandardIo() ? LocalScreen::headless : LocalScreen::terminal);
    // Nobody sits at a headless node: the sysop watches it from a shell instead.
    if (request.onStandardIo()) g.platform.offerLocalScreen(screenSocketName(d.fileBase));
    g.platform.openChannel(request);
    d.portOpen = true;
}

}  // namespace tarm
