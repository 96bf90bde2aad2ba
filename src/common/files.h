#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarm {

// File names are DOS names in the working directory; when a name does not exist
// exactly, the lookup ignores case. Every failure raises GameError.

// The name as it exists on disk (case ignored), or the name unchanged when absent.
std::string resolveFileName(std::string_view name);

// -1 when a file of that name can be opened for reading, 0 otherwise (an empty name
// included). Never creates or changes a file; raises nothing.
int16_t testFileExists(std::string_view name);

// A text file's lines (CR LF or LF line ends; a byte 26 ends the file).
std::vector<std::string> readTextLines(std::string_view name);

// A file's bytes up to a byte 26.
std::string readScreenBytes(std::string_view name);

// Appends one line and CR LF, creating the file when needed.
void appendLine(std::string_view name, std::string_view line);

// Replaces a file whole: writes a new file beside it, flushes it, renames it into place.
// A hang-up or kill at any moment leaves either the old or the new file. The new file
// has one fixed name (name + ".TMP"), so a killed writer leaves at most one behind and
// the next write reuses it: hold the file's lock while replacing.
void replaceFile(std::string_view name, std::string_view bytes);

// An exclusive lock held on a lock file for the life of the object (flock, so closing
// other descriptors of the locked file does not drop it).
class FileLock {
public:
    explicit FileLock(std::string_view lockName);
    // The lock when nobody holds it, otherwise nothing, without waiting: a holder that
    // is stuck or stopped must not hold this process too.
    static std::optional<FileLock> tryLock(std::string_view lockName);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&&) = delete;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    struct Held {
        int fd;
    };
    explicit FileLock(Held held) : fd_(held.fd) {}
    int fd_ = -1;
};

}  // namespace tarm
