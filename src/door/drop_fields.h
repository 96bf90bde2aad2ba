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
    // Set when the file describes a caller the game cannot play.
    std::optional<Refusal> refusal;

    // selectPort(n), n from 1 to 4: "COMn:" and remoteMode n.
    void selectPort(int16_t n);
};

// A name from a drop file: control characters stripped first (NUL padding included),
// then re-cased by properName when the reader re-cases.
std::string dropName(std::string_view raw, bool recase);

// The number of a text, rounded into 16 bits (an overflow error beyond them).
int16_t numberOf16(std::string_view text);

// The fields into the game; a refusal ends the program instead (refuseSetUp). Texts
// from the file lose their control characters, as names do, so nothing from a drop
// file can reach a screen as an escape sequence.
void applyDropFields(Game& g, const DropFields& fields);

// The usual text-line reader: the configuration step, readDropLines, then the parse
// of door.dropLine applied under the reader's place code.
using LineParser = DropFields (*)(const std::vector<std::string>& lines);
void startFromDropLines(Game& g, int placeCode, LineParser parse);

}  // namespace tarm
