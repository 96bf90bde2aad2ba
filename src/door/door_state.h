#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/tables.h"

namespace tarm {

// How a game ended, for the play log. Each ending says which it is where it is decided;
// an ending that says nothing is read from the exit status.
enum class GameEnding {
    unknown,
    quit,             // the player chose to quit
    delivered,        // reached New York; the profit tells gain or loss
    bankrupt,         // reached New York at a loss: the rig repossessed
    crashed,
    asleep,           // fell asleep at the wheel (a time-out at a question that must be answered)
    truckStolen,
    jailed,
    outOfTime,
    hungUp,           // the caller's line went
    sysopEnded,       // the sysop's ESC
    turnedAway,       // too few minutes to play
    refused,          // the door refused the set-up
    failed,           // the error trap ended it
};

// The folder's own configuration file and error log, beside the nodes' TARMADn ones.
inline constexpr std::string_view folderConfigName = "TARMADE.CFG";
inline constexpr std::string_view folderErrorLogName = "TARMADE.ERR";

// The door fields, the per-node names and the configuration settings.
struct DoorState {
    std::string commandLine;  // as the BBS gave it
    std::string playerName;
    std::string sysopName;
    std::string bbsName = "DOS";
    std::string baudText;
    std::string comPortName = "COM1:";
    int16_t minutesLeft = 45;
    int16_t multiNode = 0;
    int16_t nodeNumber = 0;
    std::string nodeText;
    std::string fileBase = "TARMADE";
    std::string configName = std::string(folderConfigName);
    std::string errorLogName = std::string(folderErrorLogName);

    // The shared file-name variable and the results of fileCheck.
    std::string fileName;
    int16_t fileExists = 0;
    int16_t fileMissing = 0;

    // Configuration settings (read by the drop-file start-ups).
    float lockedBaud = 0;
    int16_t flowControl = 0;
    // Rung by the game; HORN OFF in the configuration empties it.
    std::string bell = std::string(::tarm::bell);
    int16_t logFlag = 0;
    std::string logDevice;
    std::string dropPath;
    // `--drop-file PATH`: the drop file's path, in place of line 4 of the configuration.
    std::optional<std::string> dropFileOption;
    std::string portConfigText;
    int16_t extraMonoBulletin = 0;
    std::string extraMonoPath;
    int16_t extraColourBulletin = 0;
    std::string extraColourPath;
    bool portOpen = false;

    // The drop file's text lines 1 to 50, as the shared line reader left them.
    std::vector<std::string> dropLine;

    // What DOOR32.SYS says of the caller's line, for the port set-up to open.
    // door32CommType: 0 local (and every start-up without DOOR32.SYS), 1 serial,
    // 2 telnet. door32Handle: line 2, the serial or socket descriptor the BBS left open
    // for the door (comm types 1 and 2); -1 otherwise.
    int16_t door32CommType = 0;
    int32_t door32Handle = -1;
    // A drop file's caller plays on the door's standard input/output as a remote
    // caller, whatever the file says of a port (DOOR32.SYS comm type 0, or a caller the
    // file calls local while standard input is a pipe or a socket).
    bool callerOnStandardIo = false;
    // F5 may start a shell: /LOCAL play, or the node's own terminal beside a caller on a
    // device or a socket. Never when the caller may be the one at the terminal.
    bool sysopShell = false;
    // Configuration line 9 says NONE: the terminal the door runs on is no local screen
    // beside a remote caller (a BBS that runs in a terminal starts every node's door there).
    bool noLocalScreen = false;
    // No configuration file: this is no door folder, and the door leaves no file in it
    // (no error log, no play log line).
    bool leavesFolderAlone = false;
    // The refusal the start-up owes (the node's configuration file is missing), held while
    // the drop file is read and its line opened only so that the caller is told too.
    std::optional<std::string> refusalDue;

    GameEnding ending = GameEnding::unknown;
};

}  // namespace tarm
