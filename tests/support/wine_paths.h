#pragma once
// What the Linux side needs to drive the Windows build under Wine.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace tarm::test {

// Wine sees the whole Linux tree as drive Z:.
inline std::string windowsPath(const std::filesystem::path& p) {
    std::string out = "Z:" + std::filesystem::absolute(p).string();
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

// A command line the Windows build wrote: the emulator's words, then the program.
inline std::vector<std::string> commandWords(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    std::istringstream words(line);
    std::vector<std::string> out;
    for (std::string w; words >> w;) out.push_back(w);
    return out;
}

// A file's whole content, or nothing when it cannot be read.
inline std::string wholeFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tarm::test
