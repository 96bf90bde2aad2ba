/*
 * Splits, tests and joins paths by their text alone, without asking the file system.
 */
#include "platform/file_system.h"

namespace tarm::fsys {

namespace {

bool endsFolder(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\' || c == ':';
#else
    return c == '/';
#endif
}

}  // namespace

std::string folderPart(std::string_view path) {
    for (std::size_t at = path.size(); at > 0; --at)
        if (endsFolder(path[at - 1])) return std::string(path.substr(0, at));
    return {};
}

bool isAbsolutePath(std::string_view path) {
#ifdef _WIN32
    // The separator after the colon is required: C:name depends on that drive's current folder.
    if (path.size() >= 3 && path[1] == ':' && endsFolder(path[2])) return true;
    return path.starts_with("\\\\") || path.starts_with("//");
#else
    return path.starts_with('/');
#endif
}

std::string joined(std::string_view folder, std::string_view name) {
    std::string out(folder);
    // An empty folder must add no separator, or a bare name would become a path from the root.
    if (!out.empty() && !endsFolder(out.back())) out += '/';
    return out + std::string(name);
}

}  // namespace tarm::fsys
