#include "door/config_file.h"

#include "common/file_check.h"
#include "common/numbers.h"
#include "common/places.h"
#include "common/tables.h"
#include "door/command_line.h"
#include "door/drop_lines.h"
#include "door/set_up_refusal.h"

namespace tarm {

namespace {

// Only the first three characters count, so "n/a (none)" is N/A too.
bool isNA(std::string_view line) { return upperCase(line.substr(0, 3)) == "N/A"; }

void readPortMode(ConfigSettings& c, const std::string& line7) {
    const std::string mode = upperCase(line7);
    // LOCKED, one separating character, then the speed: LOCKED 38400.
    if (mode.rfind("LOCKED", 0) == 0) {
        // In "LOCKED 38400" the speed starts at position 8; six characters are enough for 115200.
        c.lockedBaud = toSingle(readNumber(textAt(mode, 8, 6)));
        // An unreadable speed reads as 0 and does not turn flow control on.
        if (c.lockedBaud != 0) c.flowControl = -1;
    }
    if (lineContains(mode, "RTS/CTS")) c.flowControl = -1;
}

}  // namespace

bool hornOff(const std::vector<std::string>& lines) {
    return lines.size() >= 12 && lineContains(upperCase(lineAt(lines, 12)), "HORN OFF");
}

ConfigSettings parseConfig(const std::vector<std::string>& lines, const std::optional<std::string>& dropPath) {
    ConfigSettings c;
    c.bbsName = lineAt(lines, 1);
    c.sysopName = lineAt(lines, 2) + " " + lineAt(lines, 3);
    c.dropPath = dropPath.value_or(lineAt(lines, 4));
    c.extraMonoPath = lineAt(lines, 5);
    c.extraColourPath = lineAt(lines, 6);
    if (isNA(c.dropPath)) {
        c.dropPathIsNA = true;
        return c;
    }
    // An empty line is not N/A: it asks for a copy at an empty path.
    c.extraMonoBulletin = isNA(c.extraMonoPath) ? 0 : -1;
    c.extraColourBulletin = isNA(c.extraColourPath) ? 0 : -1;
    readPortMode(c, lineAt(lines, 7));
    if (const std::string printer = upperCase(lineAt(lines, 8)); lineContains(printer, "LPT")) {
        c.logFlag = -1;
        c.logDevice = printer;
    }
    c.ansiLocal = lineContains(lineAt(lines, 9), "BIOS") ? -1 : 0;
    c.noLocalScreen = lineContains(upperCase(lineAt(lines, 9)), "NONE");
    c.bellOff = hornOff(lines);
    return c;
}

void applyConfig(Game& g, const ConfigSettings& c) {
    DoorState& d = g.door;
    d.bbsName = c.bbsName;
    d.sysopName = c.sysopName;
    d.dropPath = c.dropPath;
    d.extraMonoPath = c.extraMonoPath;
    d.extraColourPath = c.extraColourPath;
    d.extraMonoBulletin = c.extraMonoBulletin;
    d.extraColourBulletin = c.extraColourBulletin;
    d.lockedBaud = c.lockedBaud;
    d.flowControl = c.flowControl;
    d.logFlag = c.logFlag;
    d.logDevice = c.logDevice;
    d.noLocalScreen = c.noLocalScreen;
    if (c.ansiLocal) {
        g.term.ansiLocal = -1;
        // A backspace erases on the DOS console too.
        g.term.localErase = std::string(remoteErase);
    }
    if (c.bellOff) d.bell.clear();
}

void readBellSetting(Game& g) {
    ErrorPlace here{g, place::configuration};
    if (hornOff(readTextFileLines(g.door.fileName))) g.door.bell.clear();
}

void checkDropFile(Game& g) {
    g.door.fileName = g.door.dropPath;
    fileCheck(g);
    if (g.door.fileMissing) refuseSetUp(g, Refusal{.message = g.door.dropPath + " = bad path/filename!"});
}

void readConfig(Game& g) {
    ErrorPlace here{g, place::configuration};
    // A missing file, read only to find the caller who is told so, has no settings.
    const std::vector<std::string> lines = g.door.refusalDue ? std::vector<std::string>{} : readTextFileLines(g.door.fileName);
    const ConfigSettings settings = parseConfig(lines, g.door.dropFileOption);
    applyConfig(g, settings);
    // With N/A no reader can find its caller (nor may it read this file as one): say what is wrong.
    if (settings.dropPathIsNA) {
        const std::string where = g.door.dropFileOption ? "--drop-file" : "Line 4 of " + g.door.configName;
        refuseSetUp(g, Refusal{.message = where + " must name the drop file the BBS writes; it says " + settings.dropPath + "."});
    }
    checkDropFile(g);
}

}  // namespace tarm
