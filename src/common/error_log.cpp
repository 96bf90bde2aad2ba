#include "common/error_log.h"

#include "common/files.h"
#include "common/numbers.h"
#include "common/places.h"

namespace tarm {

std::string errorLogLine(Game& g, const GameError& e) {
    const int code = g.errorPlace;
    std::string tail;
    if (e.number == err::fileNotFound && (code == place::plainBulletins || code == place::colourBulletins))
        tail = "Bad Path\\Filespec";
    return shortDate(g.clock().dateText()) + " " + g.clock().timeText() + "  Error#" +
           numberText(static_cast<float>(e.number)) + " in line" + numberText(static_cast<float>(code)) + " " + tail;
}

void writeErrorLog(Game& g, const GameError& e) { appendErrorLog(g, errorLogLine(g, e)); }

void appendErrorLog(Game& g, std::string_view logText) {
    try {
        appendLine(g.door.errorLogName, logText);
    } catch (const GameError& failure) {
        throw ErrorLogFailed{failure};
    }
}

}  // namespace tarm
