#include "common/files.h"

#include <algorithm>

#include "common/errors.h"
#include "common/numbers.h"

namespace tarm {

namespace {

using fsys::SystemError;
using Kind = fsys::SystemError::Kind;

bool sameIgnoringCase(std::string_view a, std::string_view b) { return upperCase(a) == upperCase(b); }

[[noreturn]] void raise(const SystemError& e, const std::string& what) {
    throw GameError{fsys::gameErrorNumber(e), what + ": " + fsys::describe(e)};
}

void orRaise(const SystemError& e, const std::string& what) {
    if (e) raise(e, what);
}

bool isPlainFile(const fsys::File& f) {
    fsys::FileInfo info;
    return !fsys::infoOf(f, info) && info.type == fsys::FileInfo::Type::plain;
}

[[noreturn]] void refuseOddFile(const std::string& path) {
    throw GameError{err::pathAccess, path + " is not a plain file"};
}

[[noreturn]] void refuseLink(const std::string& path) {
    throw GameError{err::pathAccess, path + " is a symbolic link; not followed"};
}

fsys::File openForReading(std::string_view name, std::string& path) {
    path = resolveFileName(name);
    fsys::File f;
    orRaise(fsys::openFile(path, fsys::OpenFor::reading, f), "open " + path);
    if (!isPlainFile(f)) refuseOddFile(path);
    return f;
}

// Reads the file in slices and hands each to `take` until it returns false or the
// file ends.
template <typename Take>
void readSlices(std::string_view name, Take take) {
    std::string path;
    const fsys::File f = openForReading(name, path);
    char buf[8192];
    for (;;) {
        std::size_t n = 0;
        orRaise(fsys::readSome(f, buf, sizeof buf, n), "read " + path);
        if (n == 0 || !take(std::string_view(buf, n))) return;
    }
}

// Splits text into lines as it arrives, keeping no more than the limits allow.
class LineCollector {
public:
    explicit LineCollector(const TextLimits& limits) : limits_(limits) {}

    // False once nothing more is wanted.
    bool take(std::string_view bytes) {
        if (const auto eof = bytes.find('\x1a'); eof != std::string_view::npos) {
            bytes = bytes.substr(0, eof);
            ended_ = true;
        }
        if (bytes.size() > limits_.maxFileBytes - seen_) {
            bytes = bytes.substr(0, limits_.maxFileBytes - seen_);
            out_.more = ended_ = true;
        }
        seen_ += bytes.size();
        while (!bytes.empty() && !full()) {
            const auto lf = bytes.find('\n');
            keep(bytes.substr(0, lf));
            if (lf == std::string_view::npos) break;
            endLine();
            bytes.remove_prefix(lf + 1);
        }
        if (full() && !bytes.empty()) out_.more = ended_ = true;
        return !ended_;
    }

    TextLines finish() {
        if ((!line_.empty() || lineCut_) && !full()) endLine();
        return std::move(out_);
    }

private:
    bool full() const { return out_.lines.size() >= limits_.maxLines; }

    void keep(std::string_view part) {
        // One byte over the limit is kept for a CR that may end the line.
        const std::size_t room = limits_.maxLineBytes + 1 - std::min(line_.size(), limits_.maxLineBytes + 1);
        if (part.size() > room) lineCut_ = true;
        line_.append(part.substr(0, room));
    }

    void endLine() {
        if (!line_.empty() && line_.back() == '\r' && !lineCut_) line_.pop_back();
        if (lineCut_ || line_.size() > limits_.maxLineBytes) {
            line_.resize(limits_.maxLineBytes);
            out_.cutLines.push_back(out_.lines.size());
        }
        out_.lines.push_back(std::move(line_));
        line_.clear();
        lineCut_ = false;
    }

    TextLimits limits_;
    TextLines out_;
    std::string line_;
    bool lineCut_ = false, ended_ = false;
    std::size_t seen_ = 0;
};

// The temporary names a writer gives the new contents of `base` (a name without its
// folder): a dot, the target's name, the writer's process and a number.
std::string tempName(std::string_view base, long process, std::uint64_t number) {
    return "." + std::string(base) + "." + std::to_string(process) + "-" + std::to_string(number) + ".TMP";
}

// The process a temporary name of `base` belongs to, or 0 when the name is none.
long tempNameProcess(std::string_view name, std::string_view base) {
    if (!name.starts_with('.')) return 0;
    name.remove_prefix(1);
    if (!name.starts_with(base) || name.size() <= base.size() + 1 || name[base.size()] != '.' || !name.ends_with(".TMP"))
        return 0;
    name = name.substr(base.size() + 1, name.size() - base.size() - 5);
    const auto dash = name.find('-');
    auto digits = [](std::string_view d, std::size_t most) {
        return !d.empty() && d.size() <= most && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (dash == std::string_view::npos || !digits(name.substr(0, dash), 9) || !digits(name.substr(dash + 1), 20))
        return 0;
    return std::stol(std::string(name.substr(0, dash)));
}

// Removes the temporary files of `target` that a writer of ours left when it was killed:
// plain files of the door's user whose process has ended. Anything else (a link, a FIFO,
// another user's file, a live writer's file) stays where it is and is in nobody's way.
// Only tidying: a folder that cannot be listed leaves them, and the write goes on.
void removeStaleTemps(const std::string& target) {
    const std::string dir = folderPart(target);
    const std::string base = target.substr(dir.size());
    std::vector<std::string> names;
    if (fsys::namesInFolder(dir, names)) return;
    for (const std::string& name : names) {
        const long process = tempNameProcess(name, base);
        if (process <= 0 || fsys::processRuns(process)) continue;
        const std::string path = dir + name;
        fsys::FileInfo info;
        if (!fsys::infoOf(path, false, info) && info.type == fsys::FileInfo::Type::plain && info.ours)
            (void)fsys::removeFile(path);
    }
}

// Tries after a taken name before the folder is called full of them: no planter can
// fill a billion names per process, so only a broken file system ever gets here.
constexpr int temporaryNameTries = 1000;

}  // namespace

bool isTrustedOwner(const fsys::FileInfo& info) { return info.ours || info.administrators; }

TemporaryFile makeTemporaryFor(const std::string& target, bool ownerOnly) {
    // An empty name would make a temporary that no rename can place.
    if (target.empty() || folderPart(target).size() == target.size())
        throw GameError{err::badFileName, "a temporary file for \"" + target + "\", which names no file"};
    removeStaleTemps(target);
    const std::string dir = folderPart(target), base = target.substr(dir.size());
    const long process = fsys::currentProcess();
    TemporaryFile temp;
    for (int tries = 0; tries < temporaryNameTries; ++tries) {
        // The first name is the process's own; whatever holds it (ours, in use, or
        // planted) is left alone, and the next name is one nobody can know in advance.
        const std::uint64_t number = tries == 0 ? 1 : 2 + fsys::unpredictableNumber() % 999'999'999'999u;
        temp.path = dir + tempName(base, process, number);
        const SystemError e = fsys::openFile(temp.path, fsys::OpenFor::creating, temp.file, ownerOnly);
        if (!e) return temp;
        if (e.kind != Kind::nameTaken && e.kind != Kind::isLink) raise(e, "create " + temp.path);
    }
    throw GameError{err::pathAccess, "no free temporary name beside " + target + " after " +
                                         std::to_string(temporaryNameTries) + " tries"};
}

void writeAndFlush(TemporaryFile& temp, std::string_view bytes) {
    orRaise(fsys::writeAll(temp.file, bytes), "write " + temp.path);
    orRaise(fsys::flush(temp.file), "flush " + temp.path);
    orRaise(fsys::closeChecked(temp.file), "close " + temp.path);
}

std::string resolveFileName(std::string_view name) {
    std::string n(name);
    if (n.empty()) return n;
    if (!fsys::checkAccess(n, fsys::Access::exists)) return n;
    const std::string dir = folderPart(n), base = n.substr(dir.size());
    std::vector<std::string> names;
    const SystemError e = fsys::namesInFolder(dir, names);
    // A folder that is not there holds no other case of the name; one that fails while
    // being read may, and the game must not go on as if it had none.
    if (e.kind == Kind::notThere || e.kind == Kind::notAFolder || e.kind == Kind::notPermitted) return n;
    orRaise(e, "list " + (dir.empty() ? std::string(".") : dir));
    for (const std::string& found : names)
        if (sameIgnoringCase(found, base)) return dir + found;
    return n;
}

int16_t testFileExists(std::string_view name) {
    std::string n(name.substr(0, std::min<std::size_t>(79, name.size())));
    if (auto z = n.find('\0'); z != std::string::npos) n.resize(z);
    if (n.empty()) return 0;
    fsys::File f;
    if (fsys::openFile(resolveFileName(n), fsys::OpenFor::reading, f)) return 0;
    return isPlainFile(f) ? -1 : 0;
}

TextLines readTextLines(std::string_view name, const TextLimits& limits) {
    LineCollector lines(limits);
    readSlices(name, [&](std::string_view slice) { return lines.take(slice); });
    return lines.finish();
}

TextLines textLines(std::string_view bytes, const TextLimits& limits) {
    LineCollector lines(limits);
    lines.take(bytes);
    return lines.finish();
}

ScreenBytes readScreenBytes(std::string_view name, std::size_t maxBytes) {
    ScreenBytes out;
    readSlices(name, [&](std::string_view slice) {
        const auto eof = slice.find('\x1a');
        const std::string_view part = slice.substr(0, eof);
        const std::size_t room = maxBytes - out.bytes.size();
        out.bytes.append(part.substr(0, room));
        if (part.size() > room) out.more = true;
        return eof == std::string_view::npos && !out.more;
    });
    return out;
}

std::string readFileBounded(std::string_view name, std::size_t maxBytes) {
    std::string data;
    readSlices(name, [&](std::string_view slice) {
        data.append(slice.substr(0, maxBytes - data.size()));
        return data.size() < maxBytes;
    });
    return data;
}

void appendLine(std::string_view name, std::string_view line, std::string_view end, NameLookup lookup) {
    const std::string path = lookup == NameLookup::exact ? std::string(name) : resolveFileName(name);
    // A link planted at a log's name would have the door append its lines (a caller's
    // name among them) to whatever file the link names.
    fsys::File f;
    const SystemError e = fsys::openFile(path, fsys::OpenFor::appending, f);
    if (e.kind == Kind::isLink) refuseLink(path);
    orRaise(e, "open " + path);
    if (!isPlainFile(f)) refuseOddFile(path);
    std::string bytes(line);
    bytes += end;
    orRaise(fsys::writeAll(f, bytes), "write " + path);
    orRaise(fsys::closeChecked(f), "close " + path);
}

namespace {

// The folder as the sysop knows it: absolute, without its closing separator.
std::string shownFolder(const std::string& folder) { return fsys::absolutePath(folder.empty() ? "." : folder); }

std::optional<WriteProblem> folderProblem(const std::string& path) {
    const std::string folder = folderPart(path);
    const SystemError e = fsys::checkAccess(folder, fsys::Access::writeAndSearch);
    if (!e) return std::nullopt;
    return WriteProblem{shownFolder(folder), fsys::describe(e)};
}

}  // namespace

std::optional<WriteProblem> cannotReplace(std::string_view name) { return folderProblem(writeTarget(name)); }

std::optional<WriteProblem> cannotAppend(std::string_view name) {
    const std::string path = resolveFileName(name);
    if (fsys::checkAccess(path, fsys::Access::exists)) return folderProblem(path);
    const SystemError e = fsys::checkAccess(path, fsys::Access::write);
    if (!e) return std::nullopt;
    const std::string folder = folderPart(path);
    return WriteProblem{joined(shownFolder(folder), path.substr(folder.size())), fsys::describe(e)};
}

std::string writeTarget(std::string_view name) {
    std::string path = resolveFileName(name);
    for (int hops = 0; hops < 40; ++hops) {
        fsys::FileInfo info;
        if (fsys::infoOf(path, false, info) || info.type != fsys::FileInfo::Type::link) return path;
        if (!isTrustedOwner(info))
            throw GameError{err::pathAccess, path + " is a symbolic link of another user; not followed"};
        std::string link;
        orRaise(fsys::readLink(path, link), "follow " + path);
        path = fsys::isAbsolutePath(link) ? link : folderPart(path) + link;
    }
    throw GameError{err::pathAccess, "follow " + std::string(name) + ": too many levels of symbolic links"};
}

ReplacementSet::~ReplacementSet() {
    for (const Pending& p : pending_) (void)fsys::removeFile(p.temp);
}

void ReplacementSet::add(std::string_view name, std::string_view bytes) {
    if (name.empty()) throw GameError{err::fileNotFound, "replace a file without a name"};
    const std::string target = writeTarget(name);
    // A later content for the same file wins, as a second write would.
    for (auto p = pending_.begin(); p != pending_.end();) {
        if (p->target != target) {
            ++p;
            continue;
        }
        (void)fsys::removeFile(p->temp);
        p = pending_.erase(p);
    }
    fsys::FileInfo old;
    const bool replacing = !fsys::infoOf(target, true, old);
    // A device or FIFO a name points at is never replaced by a file.
    if (replacing && old.type != fsys::FileInfo::Type::plain) refuseOddFile(target);
    TemporaryFile temp = makeTemporaryFor(target);
    pending_.push_back({temp.path, target});
    if (replacing) orRaise(fsys::copyOwnership(temp.file, old), "permissions of " + temp.path);
    writeAndFlush(temp, bytes);
}

void ReplacementSet::commit() {
    while (!pending_.empty()) {
        const Pending& p = pending_.front();
        orRaise(fsys::replaceWith(p.temp, p.target), "rename " + p.target);
        pending_.erase(pending_.begin());
    }
}

void replaceFile(std::string_view name, std::string_view bytes) {
    ReplacementSet files;
    files.add(name, bytes);
    files.commit();
}

bool placeWithoutReplacing(std::string_view name, std::string_view bytes) {
    if (name.empty()) throw GameError{err::fileNotFound, "make a file without a name"};
    const std::string target(name);
    TemporaryFile temp = makeTemporaryFor(target);
    struct Remove {
        const std::string& path;
        ~Remove() { (void)fsys::removeFile(path); }
    } removeTemp{temp.path};
    writeAndFlush(temp, bytes);
    const SystemError e = fsys::moveWithoutReplacing(temp.path, target);
    if (!e) return true;
    if (e.kind == Kind::nameTaken) return false;
    raise(e, "make " + target);
}

namespace {

fsys::File openLockFile(const std::string& path) {
    fsys::File f;
    SystemError e = fsys::openFile(path, fsys::OpenFor::locking, f, true);
    // A lock needs no write access: a lock file that exists in a folder we may not write
    // still serves, and the write that follows reports the folder.
    if (e.kind == Kind::notPermitted) e = fsys::openFile(path, fsys::OpenFor::lockingReadOnly, f);
    if (e.kind == Kind::isLink) refuseLink(path);
    orRaise(e, "open " + path);
    fsys::FileInfo info;
    orRaise(fsys::infoOf(f, info), "open " + path);
    if (info.type != fsys::FileInfo::Type::plain) refuseOddFile(path);
    // Whoever can open the lock file can hold the lock and stall every node.
    if (!isTrustedOwner(info) && !fsys::runsAsAdministrator())
        throw GameError{err::pathAccess, path + " belongs to " + fsys::ownerName(info) +
                                             ", not to the user the door runs as: not used as the lock; "
                                             "remove it, or run the door as its owner"};
    // An older door's lock file, readable by all: the owner keeps it to himself from now on
    // (a read-only folder may keep it as it is).
    if (info.ours && (info.permissions & 077) != 0) (void)fsys::makeOwnerOnly(f);
    // Root's own lock in a folder of the door's user would shut that user out of it: it
    // is given to the folder's owner, as a lock made by the door itself would be.
    fsys::FileInfo folder;
    if (info.ours && info.administrators && !fsys::infoOf(folderPart(path).empty() ? "." : folderPart(path), true, folder) &&
        !folder.administrators)
        (void)fsys::giveTo(f, folder);
    return f;
}

}  // namespace

FileLock::FileLock(std::string_view lockName) {
    const std::string path = resolveFileName(lockName);
    file_ = openLockFile(path);
    orRaise(fsys::lockFile(file_, true), "lock " + path);
}

std::optional<FileLock> FileLock::tryLock(std::string_view lockName) {
    const std::string path = resolveFileName(lockName);
    fsys::File f = openLockFile(path);
    const SystemError e = fsys::lockFile(f, false);
    if (e.kind == Kind::lockHeld) return std::nullopt;
    orRaise(e, "lock " + path);
    return FileLock(std::move(f));
}

FileLock::FileLock(FileLock&& other) noexcept = default;

FileLock::~FileLock() {
    if (file_.isOpen()) fsys::unlockFile(file_);
}

}  // namespace tarm
