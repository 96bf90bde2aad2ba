/*
 * Turns the platform layer's file calls, which return error values, into folder operations that
 * throw GameError with a number and a text naming the operation and path. A move tries a rename
 * that never replaces, and falls back to copying only when the target folder is on another file
 * system. Nothing is kept between calls, so a check made earlier can be out of date by the time a
 * later call acts.
 */
#include "common/folder_files.h"

#include <algorithm>

#include "common/errors.h"
#include "common/files.h"
#include "platform/file_system.h"

namespace tarm {

namespace {

using fsys::SystemError;
using Kind = fsys::SystemError::Kind;
using Type = fsys::FileInfo::Type;

void orRaise(const SystemError& e, const std::string& what) {
    if (e) throw GameError{fsys::gameErrorNumber(e), what + ": " + fsys::describe(e)};
}

// folderPart keeps the separator, so its length is where the name starts: "in/A.TXT" has a folder
// part of 3 characters, leaving "A.TXT".
std::string baseName(const std::string& path) { return path.substr(folderPart(path).size()); }

// Names a file may take in a folder: its own, then with ".1", ".2", ... A folder the
// door fills itself never holds this many of one name.
constexpr int namesPerFile = 10000;

std::string numberedName(const std::string& name, int n) { return n == 0 ? name : name + "." + std::to_string(n); }

[[noreturn]] void refuseFull(const std::string& folder, const std::string& name) {
    throw GameError{err::pathAccess, "no free name for " + name + " in " + folder};
}

}  // namespace

std::vector<std::string> plainFilesIn(std::string_view folder) {
    const std::string dir(folder);
    std::vector<std::string> all, names;
    orRaise(fsys::namesInFolder(dir, all), "list " + dir);
    for (std::string& name : all) {
        fsys::FileInfo info;
        // A name whose information cannot be read, such as a file removed since the listing, is
        // left out without an error.
        if (!fsys::infoOf(joined(dir, name), false, info) && info.type == Type::plain) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool isReadableFolder(std::string_view folder) {
    const std::string dir(folder);
    fsys::FileInfo info;
    // Links are followed here, so a link to a folder passes, although moveIntoFolder refuses the
    // same path.
    return !fsys::infoOf(dir, true, info) && info.type == Type::folder &&
           !fsys::checkAccess(dir, fsys::Access::readAndSearch);
}

bool isWritableFolder(std::string_view folder) {
    return isReadableFolder(folder) && !fsys::checkAccess(std::string(folder), fsys::Access::write);
}

std::string moveIntoFolder(std::string_view path, std::string_view folder) {
    const std::string from(path), dir(folder), name = baseName(from);
    fsys::FileInfo info;
    orRaise(fsys::infoOf(dir, false, info), "move into " + dir);
    // A link there would send the files wherever whoever planted it wants them.
    if (info.type == Type::link) throw GameError{err::pathAccess, dir + " is a symbolic link; not followed"};
    if (info.type != Type::folder) throw GameError{err::pathNotFound, dir + " is not a folder"};
    for (int n = 0; n < namesPerFile; ++n) {
        const std::string to = joined(dir, numberedName(name, n));
        // The move itself tests whether the name is free, so no other process can take it between
        // a check and the rename.
        const SystemError e = fsys::moveWithoutReplacing(from, to);
        if (!e) return to;
        if (e.kind == Kind::nameTaken) continue;
        if (e.kind != Kind::otherFileSystem) orRaise(e, "move " + from + " to " + to);
        // Another file system: a copy, placed whole, and then the original goes.
        const std::string bytes = readFileBounded(from, 1 << 30);
        // Starts at n because the lower numbers were already found taken.
        for (int m = n; m < namesPerFile; ++m) {
            const std::string copy = joined(dir, numberedName(name, m));
            if (!placeWithoutReplacing(copy, bytes)) continue;
            // The original goes only once the copy is in place; if this removal fails, the error
            // leaves both files.
            removeFile(from);
            return copy;
        }
        break;
    }
    refuseFull(dir, name);
}

void removeFile(std::string_view path) {
    const std::string p(path);
    const SystemError e = fsys::removeFile(p);
    if (e.kind != Kind::notThere) orRaise(e, "remove " + p);
}

void makeFolder(std::string_view folder) {
    std::string dir(folder);
    while (dir.size() > 1 && folderPart(dir).size() == dir.size()) dir.pop_back();  // a closing separator
    fsys::FileInfo there;
    if (dir.empty() || !fsys::infoOf(dir, true, there)) return;
    const std::string parent = folderPart(dir);
    // Parents come first: for "a/b/c" the call recurses with "a/b/", whose closing separator is
    // stripped there.
    if (!parent.empty()) makeFolder(parent);
    const SystemError e = fsys::makeFolder(dir);
    // A name taken since the check above, as when another process makes the same folder, is
    // accepted.
    if (e.kind != Kind::nameTaken) orRaise(e, "make " + dir);
}

}  // namespace tarm
