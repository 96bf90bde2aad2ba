#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tarm {

// File names are DOS names in the working directory; when a name does not exist
// exactly, the lookup ignores case. Every failure raises GameError. Only plain files
// are read: a FIFO, a device or a folder under a game file's name is refused without
// waiting on it.

// The name as it exists on disk (case ignored), or the name unchanged when absent. A
// folder that fails while it is listed raises GameError: another case of the name may
// be in it.
std::string resolveFileName(std::string_view name);

// -1 when a plain file of that name can be opened for reading, 0 otherwise (an empty
// name included). Never creates or changes a file; raises only what resolveFileName
// raises.
int16_t testFileExists(std::string_view name);

// How much of a text file a reader takes: nothing past them is kept in memory.
struct TextLimits {
    std::size_t maxLines;
    std::size_t maxLineBytes;
    std::size_t maxFileBytes;  // reading stops here, whatever the lines
};

// The first lines of a text file. A line longer than its limit is cut there and its
// index listed in cutLines; `more` tells that the file goes on past the last line or
// byte taken.
struct TextLines {
    std::vector<std::string> lines;
    std::vector<std::size_t> cutLines;
    bool more = false;
    bool overLimits() const { return more || !cutLines.empty(); }
};

// A text file's lines (CR LF or LF line ends; a byte 26 ends the file), bounded.
TextLines readTextLines(std::string_view name, const TextLimits& limits);

// The same reading rule for text already in memory.
TextLines textLines(std::string_view bytes, const TextLimits& limits);

// A file's bytes up to a byte 26, at most maxBytes of them.
struct ScreenBytes {
    std::string bytes;
    bool more = false;  // the file holds more than maxBytes
};
ScreenBytes readScreenBytes(std::string_view name, std::size_t maxBytes);

// At most maxBytes of a file's bytes, from its start: a larger file is cut there and
// nothing past the cap is read. The open never waits: a folder, a FIFO or a device in
// place of the file raises a path/file access error (75) instead of being read.
std::string readFileBounded(std::string_view name, std::size_t maxBytes);

// How a name is found: as DOS did (the case ignored when the name is not there exactly),
// or exactly, for a file only the door makes, so no folder is searched for it.
enum class NameLookup { ignoringCase, exact };

// Appends one line and its line end (CR LF, as the game's files have), creating the
// file when needed. Never through a symbolic link (a path/file access error) and only
// to a plain file.
void appendLine(std::string_view name, std::string_view line, std::string_view end = "\r\n",
                NameLookup lookup = NameLookup::ignoringCase);

// What keeps this process from writing a file, asked before a game rather than found
// when its score is saved: the path that cannot be written and the system's reason.
struct WriteProblem {
    std::string path;
    std::string reason;
};

// Replacing a file whole makes a new file in the folder of its target (links followed)
// and renames it there: that folder must be writable.
std::optional<WriteProblem> cannotReplace(std::string_view name);

// Appending needs the file itself, or its folder while there is no file yet.
std::optional<WriteProblem> cannotAppend(std::string_view name);

// The file a write to name replaces: the name on disk with its symbolic links followed,
// so a board shared through a link stays shared. Only a link of the door's own user (or
// root's) is followed; another user's is a path/file access error.
std::string writeTarget(std::string_view name);

// Names of files in folders, one rule for every writer: the folder part keeps its
// separator ("dir/", "" for a bare name).
using fsys::folderPart;
using fsys::joined;

// The one trust rule for what another user could have planted: a link may be followed,
// and a lock file used, only when it is the door user's own or root's (who can write
// anything anyway).
bool isTrustedOwner(const fsys::FileInfo& info);

// A new empty file for the new contents of `target`, in target's own folder, under a
// name of this writer's own: a dot (mailers do not send such files), the target's name,
// the process and a number, ".TMP". Created exclusively and never through a link; a
// name that is taken (by anyone, for any reason) is skipped for an unpredictable one,
// so nobody can fill the names a writer will take. Temporary files that writers of ours
// left when killed are removed first.
struct TemporaryFile {
    std::string path;
    fsys::File file;
};
// With ownerOnly it is made readable by its owner alone from its first moment.
TemporaryFile makeTemporaryFor(const std::string& target, bool ownerOnly = false);

// Writes the bytes, flushes them and closes the file; a failure raises GameError.
void writeAndFlush(TemporaryFile& temp, std::string_view bytes);

// New contents for files that change together or not at all. add() writes and flushes
// each new file beside the file it replaces, under a temporary name (makeTemporaryFor),
// and keeps the old file's permissions; commit() renames them all into place, in the
// order added. New files not committed (a failure, an ending) are removed when the set
// goes. A hang-up or kill at any moment leaves every file either old or new: hold the
// files' lock.
class ReplacementSet {
public:
    ReplacementSet() = default;
    ~ReplacementSet();
    ReplacementSet(const ReplacementSet&) = delete;
    ReplacementSet& operator=(const ReplacementSet&) = delete;

    void add(std::string_view name, std::string_view bytes);
    void commit();

private:
    struct Pending {
        std::string temp, target;
    };
    std::vector<Pending> pending_;
};

// Replaces one file whole: a set of one.
void replaceFile(std::string_view name, std::string_view bytes);

// Makes a file that is not there yet, whole or not at all (written and flushed under a
// temporary name beside it, then given its name in one step). False, with nothing
// changed, when the name is taken: a file there is never replaced.
bool placeWithoutReplacing(std::string_view name, std::string_view bytes);

// An exclusive lock held on a lock file for the life of the object (closing other
// opens of the locked file does not drop it). The lock file is made readable by its
// owner only, since whoever can open it can hold the lock; a link, a FIFO or another
// user's file at its name is refused (root, who may act in any user's folder, takes
// the door user's lock file too).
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
    explicit FileLock(fsys::File held) : file_(std::move(held)) {}
    fsys::File file_;
};

}  // namespace tarm
