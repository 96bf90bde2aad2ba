/*
 * Converts to UTF-8 before telnet encodes, so the escaping covers the bytes really sent and is not
 * itself converted.
 */
#include "platform/caller_output.h"

#include <utility>

#include "common/cp437_utf8.h"

namespace tarm {

std::string lineBytes(std::string_view gameBytes, Charset charset, TelnetFilter* telnet, std::string& probeLeft) {
    std::string out = std::exchange(probeLeft, {});
    out += gameBytes;
    if (charset == Charset::utf8) out = cp437TextUtf8(out);
    return telnet ? telnet->encode(out) : out;
}

}  // namespace tarm
