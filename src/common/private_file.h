#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tarm {

// Files of this program's user alone (a private key): never readable by another user,
// never read through a link.

// Makes the file whole or not at all, readable by its owner alone from its first byte.
// False, with nothing changed, when the name is taken: such a file is never replaced.
// A system failure raises GameError.
bool placePrivateFile(const std::string& path, std::string_view bytes);

// The file's bytes (at most maxBytes), or why it may not be used: `missing` when there
// is none; `problem` when it is a link or not a plain file, is another user's, or other
// users may read or change it.
struct PrivateFileReading {
    bool missing = false;
    std::string problem;
    std::string bytes;
};
PrivateFileReading readPrivateFile(const std::string& path, std::size_t maxBytes);

}  // namespace tarm
