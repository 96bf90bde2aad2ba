#include "door/drop_file_option.h"

#include <string_view>

namespace tarm {

namespace {

// An option that takes a value: its spellings, and where the value goes.
struct ValueOption {
    std::string_view longName;   // --name VALUE or --name=VALUE
    std::string_view shortName;  // -X VALUE, or nothing
    std::string_view needs;      // what the value is, for the sysop
    std::optional<std::string> GameArguments::*value;
};

constexpr ValueOption valueOptions[] = {
    {"--drop-file", "", "the drop file's path", &GameArguments::dropFile},
    {"--folder", "-C", "the door's folder", &GameArguments::folder},
};

}  // namespace

GameArguments takeDropFileOption(const std::vector<std::string>& args) {
    GameArguments out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const ValueOption* taken = nullptr;
        std::optional<std::string> value;
        for (const ValueOption& o : valueOptions) {
            const std::string_view name = o.longName;
            if (a == name || (!o.shortName.empty() && a == o.shortName)) {
                taken = &o;
                if (i + 1 == args.size()) {
                    out.problem = std::string(name) + " needs " + std::string(o.needs);
                    return out;
                }
                value = args[++i];
            } else if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=') {
                taken = &o;
                value = a.substr(name.size() + 1);
            }
            if (taken) break;
        }
        if (!taken) {
            out.rest.push_back(a);
            continue;
        }
        // Two paths would leave the caller (or the folder) to chance.
        if (out.*(taken->value)) {
            out.problem = std::string(taken->longName) + " given twice";
            return out;
        }
        if (value->empty()) {
            out.problem = std::string(taken->longName) + " needs " + std::string(taken->needs);
            return out;
        }
        out.*(taken->value) = std::move(value);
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
