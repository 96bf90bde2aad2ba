/*
 * Looks up one variable in the platform's environment list, with the system's own rule for letter
 * case.
 */
#include "platform/platform.h"

#include <algorithm>
#include <cctype>

namespace tarm {
namespace {

bool sameName(std::string_view a, std::string_view b, bool ignoreCase) {
    if (!ignoreCase) return a == b;
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // toupper is undefined for negative values, which a plain char above 127 can be.
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::optional<std::string> Platform::environmentValue(std::string_view name) {
    const bool ignoreCase = environmentNamesIgnoreCase();
    // An entry "A=" gives an empty string, while an absent name gives nullopt.
    for (const std::string& entry : environment())
        if (entry.size() > name.size() && entry[name.size()] == '=' &&
            sameName(std::string_view(entry).substr(0, name.size()), name, ignoreCase))
            return entry.substr(name.size() + 1);
    return std::nullopt;
}

}  // namespace tarm
