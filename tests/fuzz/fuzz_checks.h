// What every fuzz target checks. A target aborts on a broken rule so that libFuzzer (or
// the plain replay under GCC) reports it; an overflow error is an expected outcome of a
// number beyond 16 bits and ends that input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "door/drop_fields.h"
#include "door/drop_lines.h"

namespace tarm::fuzz {

inline void require(bool rule) {
    if (!rule) std::abort();
}

inline std::string_view bytesOf(const uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The shared line reader keeps its limits and leaves no line end or byte 26 in a line.
inline std::vector<std::string> checkedLines(std::string_view bytes) {
    std::vector<std::string> lines = splitTextLines(bytes);
    require(lines.size() <= textLineLimit);
    for (const std::string& l : lines) {
        require(l.size() <= lineByteLimit);
        require(l.find_first_of("\r\n\x1a") == std::string::npos);
    }
    return lines;
}

// A reader's result: a refusal says something; otherwise the port is 0 to 4, a remote
// port has its COMn: name, and the name holds no control character.
inline void checkFields(const DropFields& f) {
    if (f.refusal) {
        require(!f.refusal->message.empty());
        return;
    }
    require(f.remoteMode >= 0 && f.remoteMode <= 4);
    if (f.remoteMode != 0) require(f.comPortName == "COM" + std::to_string(f.remoteMode) + ":");
    for (char c : f.playerName) require(static_cast<unsigned char>(c) >= 32 && c != 127);
    require(f.door32CommType >= 0 && f.door32CommType <= 2);
}

template <class Body>
void guarded(Body body) {
    try {
        body();
    } catch (const GameError& e) {
        require(e.number == err::overflow);
    }
}

// A target over the drop file's lines.
template <class Parse>
int lineTarget(const uint8_t* data, std::size_t size, Parse parse) {
    guarded([&] { checkFields(parse(checkedLines(bytesOf(data, size)))); });
    return 0;
}

}  // namespace tarm::fuzz
