#pragma once
#include <cstdint>
#include <string>

#include "platform/screen_model.h"

namespace tarm {

// Draws ANSI art on the local text screen, one byte at a time; its state lives for
// one screen file (call reset() before the next).
class AnsiRenderer {
public:
    void reset() { *this = AnsiRenderer{}; }
    void renderAnsiLocal(ScreenModel& screen, uint8_t byte);

private:
    void command(ScreenModel& screen, char letter);
    void attributes(ScreenModel& screen);
    void apply(ScreenModel& screen);

    bool escapeSeen_ = false;
    bool inSequence_ = false;
    std::string parameters_;
    int16_t foreground_ = 0;
    int16_t background_ = 0;
    bool bold_ = false;
    bool blink_ = false;
    int16_t savedRow_ = 0, savedCol_ = 0;
};

}  // namespace tarm
