#pragma once
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace tarm::test {

// `raw` as a test name: every run of characters a name cannot hold becomes one '_'.
std::string testName(const std::string& raw);

inline void appendNamePart(std::ostringstream& out, const std::vector<std::string>& parts) {
    for (const std::string& p : parts) out << '_' << p;
}

template <typename Part>
void appendNamePart(std::ostringstream& out, const Part& part) {
    out << '_' << part;
}

// A parameterised case's readable name: its index (which keeps names unique), then
// the parameters that tell the cases apart.
template <typename... Parts>
std::string caseName(std::size_t index, const Parts&... parts) {
    std::ostringstream out;
    out << index;
    (appendNamePart(out, parts), ...);
    return testName(out.str());
}

}  // namespace tarm::test
