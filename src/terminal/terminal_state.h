#pragma once
#include <cstdint>
#include <string>

#include "terminal/ansi_renderer.h"

namespace tarm {

// The terminal switches, the line buffer and the input results.
struct TerminalState {
    int16_t remoteMode = 0;
    int16_t colourMode = 0;
    int16_t ansiLocal = 0;
    int16_t localRow = 1;
    std::string lineText;
    int16_t ruleWidth = 78;
    std::string moneyText;
    std::string localErase = std::string("\x1d \x1d", 3);

    // Input (keys, modem and carrier).
    std::string modemChar;
    std::string localKey;
    std::string keyText;
    float keyWaitSeconds = 0;
    float keyDeadline = 0;
    float inputTimedOut = 0;
    float yesAnswer = 0;
    float defaultYes = 0;
    std::string inputText;
    float typedCount = 0;
    float keyCode = 0;
    int16_t carrierFlag = -1;

    // Time limit, status line and sysop keys.
    float startTimer = 0;
    float elapsedMinutes = 0;
    int16_t minutesRemaining = 0;
    float lastWarnedMinutes = 0;
    std::string minutesText;
    float bottomLineMode = 0;
    float chatHappened = 0;
    // Where the caller is, for the sysop's list of nodes.
    std::string whereNow = "starting";

    // The DOS console's own renderer state (DOS-console mode draws through it).
    AnsiRenderer consoleRenderer;
};

}  // namespace tarm
