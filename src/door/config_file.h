#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/game.h"

namespace tarm {

// The settings of the configuration file, each line known by its position.
struct ConfigSettings {
    std::string bbsName;          // line 1
    std::string sysopName;        // lines 2 and 3
    std::string dropPath;         // line 4
    bool dropPathIsNA = false;    // line 4 begins with N/A: nothing below is read
    std::string extraMonoPath;    // line 5
    std::string extraColourPath;  // line 6
    int16_t extraMonoBulletin = 0;
    int16_t extraColourBulletin = 0;
    float lockedBaud = 0;  // line 7: LOCKED speed
    int16_t flowControl = 0;  // line 7: a locked speed or RTS/CTS
    int16_t logFlag = 0;      // line 8: LPT
    std::string logDevice;
    int16_t ansiLocal = 0;  // line 9: BIOS
    bool noLocalScreen = false;  // line 9: NONE
    bool bellOff = false;   // line 12: HORN OFF
};

// The settings from the file's lines (configLine 1 to 16; configLineCount is
// lines.size()). A drop path from the command line stands in for line 4. Pure: an
// overflow error only for a LOCKED speed beyond a single.
ConfigSettings parseConfig(const std::vector<std::string>& lines,
                           const std::optional<std::string>& dropPath = std::nullopt);

// Line 12 says HORN OFF: the bell is silent. Read by every start-up, /GEN among them.
bool hornOff(const std::vector<std::string>& lines);

// The bell setting alone, for the start-ups that read nothing else of the file
// (door.fileName): /LOCAL and /GEN.
void readBellSetting(Game& g);

// The settings into the game (door settings, ansiLocal and localErase, the bell).
void applyConfig(Game& g, const ConfigSettings& settings);

// readConfig: the configuration step every drop-file reader runs first. Reads
// door.fileName (the configuration file); on return the settings are set and
// door.fileName names the drop file (door.dropFileOption when given), which exists. A drop path of N/A, or one that
// names no readable file, ends the program with a message (refuseSetUp).
void readConfig(Game& g);

// Step 9, the drop-file check (the PCBoard reader runs it a second time).
void checkDropFile(Game& g);

}  // namespace tarm
