#pragma once
// The file system as the game's file rules need it, one set of free functions per
// operating system (posix/file_system.cpp, windows/file_system.cpp), chosen at build
// time. Nothing here raises: every call says what failed in a SystemError, and
// common/files.cpp decides what that means for the game. Paths are UTF-8 and are used
// as given (no case search, no link following beyond what a call says).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarm::fsys {

// Why a call failed, in the few kinds the file rules tell apart, with the system's own
// number (errno; GetLastError() on Windows) for the game's error number and the text.
struct SystemError {
    enum class Kind {
        none,
        nameTaken,        // the name exists (an exclusive create, a move that never replaces)
        notThere,         // no such file or folder
        notAFolder,       // a part of the path that should be a folder is a file
        isLink,           // a symbolic link where a call refuses to follow one
        notPermitted,     // no right to do it (also a read-only file system)
        otherFileSystem,  // a rename or link across file systems
        lockHeld,         // a lock asked for without waiting is held by someone else
        other,
    };
    Kind kind = Kind::none;
    int code = 0;
    // True when the call failed.
    explicit operator bool() const { return kind != Kind::none; }
};

// The game's error number for a failure, and the system's words for it.
int16_t gameErrorNumber(const SystemError& e);
std::string describe(const SystemError& e);

// An open file, closed when it goes (a failure of that close is not seen: closeChecked
// is for files whose last write matters). Binary, never inherited by a child program.
class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool isOpen() const { return handle_ != closedHandle; }
    std::intptr_t handle() const { return handle_; }
    // The handle, no longer closed by this object.
    std::intptr_t release() { return std::exchange(handle_, closedHandle); }
    static constexpr std::intptr_t closedHandle = -1;
    explicit File(std::intptr_t handle) : handle_(handle) {}

private:
    std::intptr_t handle_ = closedHandle;
};

enum class OpenFor {
    reading,    // an existing file, read only
    appending,  // writes go to the end; made when missing; never through a link
    creating,   // a new file only (nameTaken when the name exists); never through a link
    locking,    // read-write, made when missing; never through a link
    lockingReadOnly,  // an existing lock file where the folder or file cannot be written
};
// Opens without waiting: a FIFO or a device under a file's name does not hold the open
// (nor, on POSIX, later reads). Made files get `ownerOnly` ? 0600 : 0644 (less the umask).
// Other processes may read, write, rename and remove the file while it is open.
SystemError openFile(const std::string& path, OpenFor use, File& out, bool ownerOnly = false);

// Reads at most `room` bytes; `got` 0 at the end of the file. Interruptions are retried.
SystemError readSome(const File& f, char* into, std::size_t room, std::size_t& got);
// Writes every byte (short writes go on).
SystemError writeAll(const File& f, std::string_view bytes);
// Everything written reaches the disk before this returns.
SystemError flush(const File& f);
// Closes now, reporting a failure the close itself finds (a late write error).
SystemError closeChecked(File& f);

// What a name or an open file is. `ours` when its owner is the user this program runs as;
// `administrators` when it is root's (Windows: neither can be planted by another user in
// the way the rules guard against on POSIX, so both are true there).
struct FileInfo {
    enum class Type { plain, folder, link, other } type = Type::other;
    bool ours = false, administrators = false;
    std::uint32_t owner = 0, group = 0;  // the owner's and group's numbers; 0 on Windows
    std::uint32_t permissions = 0; // mode bits (07777); 0 on Windows
    std::uint64_t size = 0;
};
// The name itself (a link is reported as a link) or, with followLinks, what it leads to.
SystemError infoOf(const std::string& path, bool followLinks, FileInfo& out);
SystemError infoOf(const File& f, FileInfo& out);
// The name of the user who owns a file (their number when it has none).
std::string ownerName(const FileInfo& info);
// This program runs as root (on Windows: never asked, false).
bool runsAsAdministrator();

// Gives a new file the permissions and (where this user may) the owner of `like`.
SystemError copyOwnership(const File& f, const FileInfo& like);
// Gives the file to the owner and group of `like` (only root may).
SystemError giveTo(const File& f, const FileInfo& like);
// Only the owner may read or write the file.
SystemError makeOwnerOnly(const File& f);

// An exclusive lock on the whole file, released by unlock or when the file closes.
// Without `wait` a held lock is lockHeld at once. A lock is the process's own: another
// open of the same file elsewhere in the program does not release it.
SystemError lockFile(const File& f, bool wait);
void unlockFile(const File& f);

// Renames `from` to `to`, replacing a file there in one step. On Windows a replace that
// another process's open of `to` refuses is retried for a short while first.
SystemError replaceWith(const std::string& from, const std::string& to);
// Gives the file at `from` the name `to` only when nothing has that name, in one step;
// `from` is gone afterwards. On failure nothing changed.
SystemError moveWithoutReplacing(const std::string& from, const std::string& to);
// Gives the file `existing` a second name `added` (a hard link), only when nothing has
// that name; otherFileSystem across file systems, notPermitted where links are not made.
SystemError addName(const std::string& existing, const std::string& added);
// Removes a file (not a folder).
SystemError removeFile(const std::string& path);
// Makes one folder (its parent must exist); nameTaken when something has the name.
SystemError makeFolder(const std::string& path);

// Every name in a folder (without "." and ".."), unsorted. A failure part way through
// is a failure, never a shorter list.
SystemError namesInFolder(const std::string& folder, std::vector<std::string>& names);

// The target a symbolic link names, as written in the link.
SystemError readLink(const std::string& path, std::string& target);
// The path absolute, with links and dots resolved; the path unchanged when it cannot be.
std::string absolutePath(const std::string& path);

enum class Access { exists, read, write, readAndSearch, writeAndSearch };
// Whether this user may do that to the path (for folders, search means entering).
SystemError checkAccess(const std::string& path, Access what);

// This process's number, and whether a process of that number still runs (one we may
// not signal or open counts as running).
long currentProcess();
bool processRuns(long process);

// A number nobody can guess, from the system's random source.
std::uint64_t unpredictableNumber();

// The folder part of a path with its separator ("" for a bare name): "a/b" gives "a/".
// On Windows a backslash and a drive's colon end a folder too.
std::string folderPart(std::string_view path);
// A path that names its place from the top (a drive or a share on Windows), not from
// the folder it is read in.
bool isAbsolutePath(std::string_view path);
// A name in a folder: "a" and "b" give "a/b"; an empty folder gives the name alone.
std::string joined(std::string_view folder, std::string_view name);

}  // namespace tarm::fsys
