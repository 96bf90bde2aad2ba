// Placeholder until the error trap is built.
#include "door/error_trap.h"

namespace tarm {
std::string errorLogLine(Game&, const GameError& e) { return std::to_string(e.number); }
void writeErrorLog(Game&, const GameError&) {}
void trapError(Game&, const GameError&) { throw ProgramEnd{1}; }
int runProgram(Game& g, const std::function<void()>& body) {
    try {
        try {
            body();
        } catch (const GameError& e) {
            trapError(g, e);
        }
    } catch (const ProgramEnd& end) {
        return end.status;
    }
    return 0;
}
}  // namespace tarm
