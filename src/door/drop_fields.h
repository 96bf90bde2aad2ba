#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/game.h"
#include "door/set_up_refusal.h"

namespace tarm {

// What a drop-file reader found: the door fields it sets, starting from their values
// before any reader runs. Every reader is a pure function from
// its file's bytes or lines to one of these; applyDropFields puts it into the game.
struct DropFields {
    std::string playerName;  // control characters stripped, re-cased where the reader does
    int16_t remoteMode = 0;
    std::string comPortName = "COM1:";
    std::string baudText;
    int16_t minutesLeft = 45;
    int16_t colourMode = 0;
    std::optional<std::string> bbsName;  // only the RBBS-PC reader names the system
    int16_t door32CommType = 0;          // DOOR32.SYS only (door_state.h)
    int32_t door32Handle = -1;
    // The caller is on the door's own standard input/output whatever the file says of
    // a port or a speed (DOOR32.SYS comm type 0).
    bool standardIo = false;
    // Set when the file describes a caller the game cannot play.
    std::optional<Refusal> refusal;
    // Set when the file is not one its reader can trust (empty, cut short, a field
    // that decides the line holding garbage): refused as an invalid file.
    bool damaged = false;

    // selectPort(n), n from 1 to 4: "COMn:" and remoteMode n.
    void selectPort(int16_t n);
};

// A file its reader cannot trust: refused, never played as a local caller.
DropFields damagedFile();

// A file holding fewer lines than the last one its reader needs (for the port or comm
// type, the speed, the name, the minutes) is cut short.
inline bool cutShort(const std::vector<std::string>& lines, std::size_t lastNeeded) {
    return lines.size() < lastNeeded;
}

// A field holds a number when, after blanks, a digit comes (a sign or a point before
// it allowed). A field that decides whether the caller is local must hold one: "0"
// says local, garbage says nothing.
bool holdsNumber(std::string_view text);

// The word LOCAL (any case, blanks around it) where a speed stands: what BBSes write
// there for the sysop's own session (Wildcat! 3 on line 2 among them). A local caller.
bool saysLocal(std::string_view text);

// A speed field a BBS wrote: a number (0 for local) or the word LOCAL.
inline bool speedField(std::string_view text) { return holdsNumber(text) || saysLocal(text); }

// The port a line names as prefix + digit, 1 to 4, tested in that order so that the
// last one found wins ("COM1 COM3" names 3); 0 when it names none.
int16_t namedPort(std::string_view line, std::string_view prefix);

// A name from a drop file: control characters stripped first (NUL padding included),
// then re-cased by properName when the reader re-cases.
std::string dropName(std::string_view raw, bool recase);

// What a drop file its reader cannot trust is refused with.
std::string invalidFileMessage(std::string_view fileName);

// The number of a text, rounded into 16 bits (an overflow error beyond them).
int16_t numberOf16(std::string_view text);

// The fields into the game; a refusal ends the program instead (refuseSetUp), and a
// damaged file is refused as "Invalid <door.fileName> file!". Texts
// from the file lose their control characters, as names do, so nothing from a drop
// file can reach a screen as an escape sequence.
void applyDropFields(Game& g, const DropFields& fields);

// The usual text-line reader: the configuration step, readDropLines, then the parse
// of door.dropLine applied under the reader's place code.
using LineParser = DropFields (*)(const std::vector<std::string>& lines);
void startFromDropLines(Game& g, int placeCode, LineParser parse);

}  // namespace tarm
