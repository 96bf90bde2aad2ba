// Placeholder until start-up is built.
#include "door/start_up.h"

namespace tarm {
void startUp(Game& g) { endProgram(g); }
void endProgram(Game& g) {
    pause(g, 2);
    throw ProgramEnd{0};
}
void fileCheck(Game&) {}
void properName(std::string&) {}
std::string stripControls(std::string_view name) { return std::string(name); }
void openPort(Game&) {}
}  // namespace tarm
