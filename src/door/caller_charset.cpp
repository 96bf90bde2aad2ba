/*
 * Upper-cases the setting before comparing; an unknown word only clears understood, leaving it to
 * the caller to react.
 */
#include "door/caller_charset.h"

#include "common/numbers.h"

namespace tarm {

CharsetChoice charsetChoice(const std::optional<std::string>& setting) {
    if (!setting) return {};
    const std::string word = upperCase(*setting);
    if (word.empty() || word == "AUTO") return {};
    if (word == "CP437") return {true, Charset::cp437};
    if (word == "UTF-8" || word == "UTF8") return {true, Charset::utf8};
    return {false, std::nullopt};
}

}  // namespace tarm
