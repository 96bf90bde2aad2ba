#include "door/drop_file_option.h"

#include <string_view>

namespace tarm {

namespace {

constexpr std::string_view option = "--drop-file";

}  // namespace

GameArguments takeDropFileOption(const std::vector<std::string>& args) {
    GameArguments out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::optional<std::string> path;
        if (a == option) {
            if (i + 1 == args.size()) {
                out.problem = "--drop-file needs the drop file's path";
                return out;
            }
            path = args[++i];
        } else if (a.size() > option.size() && a.compare(0, option.size(), option) == 0 && a[option.size()] == '=') {
            path = a.substr(option.size() + 1);
        } else {
            out.rest.push_back(a);
            continue;
        }
        // Two paths would leave the caller to chance.
        if (out.dropFile) {
            out.problem = "--drop-file given twice";
            return out;
        }
        if (path->empty()) {
            out.problem = "--drop-file needs the drop file's path";
            return out;
        }
        out.dropFile = std::move(path);
    }
    return out;
}

std::string joinedCommandLine(const std::vector<std::string>& args) {
    std::string line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) line += ' ';
        line += args[i];
    }
    return line;
}

}  // namespace tarm
