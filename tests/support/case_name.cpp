/*
 * Reduces free text to a valid test name: "a--b!" becomes "a_b", and text without letters or
 * digits becomes empty.
 */
#include "support/case_name.h"

#include <cctype>

namespace tarm::test {

std::string testName(const std::string& raw) {
    std::string name;
    for (char c : raw) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

}  // namespace tarm::test
