#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/ansi_renderer.h"

namespace tarm {

// One piece of what the game showed on the line being written.
struct ShownPiece {
    enum class Kind { text, colour, erase };
    Kind kind = Kind::text;
    std::string text;
    int colour = 7;
};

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
    // Caller bytes not yet written: the game's output goes out in one write when it
    // waits, pauses or has a screenful.
    std::string callerOutput;
    // What has been shown since the last line end: the question a wait is asking, to be
    // shown again after a chat. It starts with the colour the line began in.
    std::vector<ShownPiece> openLine;
    int lastColour = 7;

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
