#pragma once
#include <optional>
#include <string>

#include "platform/channel.h"

namespace tarm {

// What TARMADE_CHARSET asks for the caller's terminal.
struct CharsetChoice {
    bool understood = true;          // false: a word the door does not know
    std::optional<Charset> forced;   // nothing: the door measures the terminal
};

// "cp437" or "utf-8" (also "utf8") force that set, in any case; "auto", empty or unset
// measure the caller's terminal.
CharsetChoice charsetChoice(const std::optional<std::string>& setting);

}  // namespace tarm
