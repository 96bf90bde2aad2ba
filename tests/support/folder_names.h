#pragma once
#include <filesystem>
#include <set>
#include <string>

namespace tarm::test {

// The names of the entries in a folder, as they are spelt there.
inline std::set<std::string> namesIn(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

}  // namespace tarm::test
