#pragma once
#include <string_view>

namespace tarm {

// Whether a key is among `choices` the way a text search finds it: an empty key (a
// wait that a sysop chat ended) is found at the first place, and so is a key text of
// two characters that stand together in `choices`.
inline bool keyFoundIn(std::string_view choices, std::string_view key) {
    return choices.find(key) != std::string_view::npos;
}

}  // namespace tarm
