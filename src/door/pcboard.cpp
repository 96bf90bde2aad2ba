#include "door/pcboard.h"

#include "common/files.h"
#include "common/numbers.h"
#include "common/places.h"
#include "door/command_line.h"
#include "door/config_file.h"

namespace tarm {

namespace {

// The record is 128 bytes; a file shorter than 127 is not one.
constexpr std::size_t shortestRecord = 127;
// Only the first 126 bytes are used: a little more than the record is plenty.
constexpr std::size_t pcboardByteLimit = 4096;

}  // namespace

DropFields parsePcboard(std::string_view bytes, std::string_view fileName) {
    DropFields f;
    if (bytes.size() < shortestRecord) {
        f.refusal = Refusal{.message = invalidFileMessage(fileName)};
        return f;
    }
    const std::string graphics = textAt(bytes, 12, 1);
    const std::string speed = textAt(bytes, 14, 5);
    const std::string localWord = upperCase(textAt(bytes, 19, 5));
    const std::string portDigit = textAt(bytes, 126, 1);
    const double port = readNumber(portDigit);
    // Local only when a field says so; a record that names neither a port and a speed
    // nor local play is not one a BBS wrote.
    const bool saysLocal = localWord == "LOCAL" || portDigit == "0" || (holdsNumber(speed) && readNumber(speed) == 0);
    if (!saysLocal && (!holdsNumber(speed) || port < 1 || port > 4 || !holdsNumber(portDigit))) {
        f.refusal = Refusal{.message = invalidFileMessage(fileName)};
        return f;
    }

    f.baudText = numberTextBare(toSingle(readNumber(speed)));
    f.playerName = dropName(textAt(bytes, 85, 25), true);
    // A signed 16-bit little-endian number.
    f.minutesLeft = static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned char>(bytes[109]) |
                                                               static_cast<unsigned char>(bytes[110]) << 8));
    f.comPortName = portDigit;
    if (port < 5 && port != 0) f.remoteMode = static_cast<int16_t>(port);
    if (graphics == "Y") f.colourMode = -1;
    if (saysLocal || f.remoteMode == 0) {
        f.baudText = "LOCAL";
        f.remoteMode = 0;
    }
    if (f.remoteMode >= 1 && f.remoteMode <= 4) f.selectPort(f.remoteMode);
    return f;
}

void startPcboard(Game& g) {
    readConfig(g);
    checkDropFile(g);
    ErrorPlace here{g, place::pcbReader};
    applyDropFields(g, parsePcboard(readFileBounded(g.door.fileName, pcboardByteLimit), g.door.fileName));
}

}  // namespace tarm
