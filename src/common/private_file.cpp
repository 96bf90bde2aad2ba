/*
 * Writes and reads files meant for their owner alone. Writing fills a temporary file first and
 * then moves it, so the final name never shows partial content. Reading examines the name, then
 * the opened file, before taking a byte; system failures are thrown as GameError.
 */
#include "common/private_file.h"

#include "common/errors.h"
#include "common/files.h"
#include "platform/file_system.h"

namespace tarm {

namespace {

using Kind = fsys::SystemError::Kind;

void orRaise(const fsys::SystemError& e, const std::string& what) {
    if (e) throw GameError{fsys::gameErrorNumber(e), what + ": " + fsys::describe(e)};
}

}  // namespace

bool placePrivateFile(const std::string& path, std::string_view bytes) {
    TemporaryFile temp = makeTemporaryFor(path, true);
    // Deletes the temporary file on each way out but success: a taken name, a failed write or a
    // failed move. It holds a reference into temp, which must outlive it.
    struct Remove {
        const std::string& path;
        bool placed = false;
        ~Remove() {
            if (!placed) fsys::removeFile(path);
        }
    } removeTemp{temp.path};
    writeAndFlush(temp, bytes);
    const fsys::SystemError e = fsys::moveWithoutReplacing(temp.path, path);
    if (e.kind == Kind::nameTaken) return false;
    orRaise(e, "make " + path);
    removeTemp.placed = true;
    return true;
}

PrivateFileReading readPrivateFile(const std::string& path, std::size_t maxBytes) {
    PrivateFileReading r;
    fsys::FileInfo info;
    fsys::SystemError e = fsys::infoOf(path, false, info);
    if (e.kind == Kind::notThere) {
        r.missing = true;
        return r;
    }
    orRaise(e, "examine " + path);
    if (info.type == fsys::FileInfo::Type::link) {
        r.problem = "is a symbolic link";
        return r;
    }
    fsys::File f;
    orRaise(fsys::openFile(path, fsys::OpenFor::reading, f), "open " + path);
    // What was opened is checked, whatever the name held a moment before.
    orRaise(fsys::infoOf(f, info), "examine " + path);
    // The first failing test names the problem. Mode 0600 & 077 is 0 and passes; 0640 leaves 040
    // and is refused.
    if (info.type != fsys::FileInfo::Type::plain) r.problem = "is not a plain file";
    else if (!info.ours) r.problem = "belongs to another user";
    else if ((info.permissions & 077) != 0) r.problem = "may be read or changed by other users (chmod 600 it)";
    if (!r.problem.empty()) return r;
    r.bytes.assign(maxBytes, '\0');
    std::size_t got = 0;
    // One read may bring fewer bytes than asked, so reading goes on until n is 0 or maxBytes are
    // in.
    while (got < maxBytes) {
        std::size_t n = 0;
        orRaise(fsys::readSome(f, r.bytes.data() + got, maxBytes - got, n), "read " + path);
        if (n == 0) break;
        got += n;
    }
    r.bytes.resize(got);
    return r;
}

}  // namespace tarm
