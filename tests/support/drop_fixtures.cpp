/*
 * Builds drop files and configuration files as byte strings, starting from stored fixtures or from
 * a few default lines, with chosen lines replaced by number.
 */
#include "support/drop_fixtures.h"

#include <fstream>
#include <sstream>

#include "door/drop_lines.h"

namespace tarm::test {

// Binary mode keeps CR LF intact. A file that cannot be opened gives an empty string, not an
// error.
std::string fixtureBytes(const std::string& name) {
    std::ifstream f(std::string(TARMACADE_FIXTURES_DIR) + "/drop_files/" + name, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string fixtureWith(const std::string& name, const std::map<std::size_t, std::string>& lines) {
    std::vector<std::string> all = splitTextLines(fixtureBytes(name));
    for (const auto& [n, text] : lines) {
        if (all.size() < n) all.resize(n);
        all[n - 1] = text;
    }
    std::string bytes;
    for (const std::string& l : all) bytes += l + "\r\n";
    return bytes;
}

std::string withLineEnds(const std::string& crlfText, const std::string& lineEnd) {
    std::string out;
    for (std::size_t i = 0; i < crlfText.size(); ++i) {
        // A CR or LF standing alone is copied unchanged.
        if (crlfText.compare(i, 2, "\r\n") == 0) {
            out += lineEnd;
            ++i;
        } else {
            out += crlfText[i];
        }
    }
    return out;
}

std::string configNaming(const std::string& dropPath, const std::map<std::size_t, std::string>& lines) {
    std::vector<std::string> all = {"Starport Alpha", "Sam", "Sysop", dropPath};
    for (const auto& [n, text] : lines) {
        if (all.size() < n) all.resize(n);
        all[n - 1] = text;
    }
    std::string bytes;
    for (const std::string& l : all) bytes += l + "\r\n";
    return bytes;
}

}  // namespace tarm::test
