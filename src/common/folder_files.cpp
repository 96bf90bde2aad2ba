/*
 * Puts files in place in other folders under temporary names, so that a reader of the target name
 * does not meet a half-written file. writeNew creates and flushes the temporary file, and a rename
 * then gives it its final name. A rename cannot cross file systems (EXDEV), so placeNewFile then
 * writes the bytes again beside the target, and moveIntoFolder falls back to reading, placing and
 * removing. When a write or rename fails, the temporary file is unlinked before the error goes on
 * to the caller.
 */
#include "common/folder_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/errors.h"
#include "common/file_descriptor.h"
#include "common/files.h"

namespace tarm {

namespace {

std::string joined(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '/') out += '/';
    return out + std::string(name);
}

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".".
std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link that points nowhere still counts as a taken name.
    return ::lstat(path.c_str(), &st) == 0;
}

// Writes bytes to a file that must not be there yet, and flushes them.
void writeNew(const std::string& path, std::string_view bytes) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        // Left by a run that was killed while writing; anything else is not ours.
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            throw GameError{err::pathAccess, path + " is in the way and is not ours"};
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) throwErrno(errno, "remove " + path);
    }
    int fd;
    do {
        // O_EXCL makes the open fail if something took the name after the unlink above.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throwErrno(errno, "create " + path);
    FileDescriptor owned(fd);
    try {
        writeAll(fd, bytes, path);
        if (::fsync(fd) != 0) throwErrno(errno, "flush " + path);
        // Some write errors only show when the file is closed, so the close is checked inside the
        // try and a failure still removes the file.
        owned.closeChecked(path);
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
}

void renameOrThrow(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        // Saved first, because unlink may overwrite errno.
        const int e = errno;
        ::unlink(from.c_str());
        throwErrno(e, "rename " + from + " to " + to);
    }
}

}  // namespace

std::vector<std::string> plainFilesIn(std::string_view folder) {
    const std::string dir(folder);
    DIR* d = ::opendir(dir.c_str());
    if (!d) throwErrno(errno, "list " + dir);
    std::vector<std::string> names;
    errno = 0;
    while (dirent* e = ::readdir(d)) {
        struct stat st {};
        if (::lstat(joined(dir, e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.emplace_back(e->d_name);
    }
    ::closedir(d);
    // readdir gives names in no set order.
    std::sort(names.begin(), names.end());
    return names;
}

bool isReadableFolder(std::string_view folder) {
    const std::string dir(folder);
    struct stat st {};
    // Read permission lists the names; search permission (X_OK) is needed to open the files behind
    // them.
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(dir.c_str(), R_OK | X_OK) == 0;
}

bool isWritableFolder(std::string_view folder) {
    const std::string dir(folder);
    return isReadableFolder(folder) && ::access(dir.c_str(), W_OK) == 0;
}

void placeNewFile(std::string_view temp, std::string_view target, std::string_view bytes) {
    const std::string t(temp), to(target);
    writeNew(t, bytes);
    if (::rename(t.c_str(), to.c_str()) == 0) return;
    const int e = errno;
    ::unlink(t.c_str());
    if (e != EXDEV) throwErrno(e, "rename " + t + " to " + to);
    // For "out/A.TXT" this is "out/.A.TXT.TMP": the same folder, so the second rename stays on one
    // file system.
    const std::string beside = joined(directoryOf(to), "." + baseName(to) + ".TMP");
    writeNew(beside, bytes);
    renameOrThrow(beside, to);
}

std::string moveIntoFolder(std::string_view path, std::string_view folder) {
    const std::string from(path), name = baseName(from);
    std::string to = joined(folder, name);
    // With "A.TXT" and "A.TXT.1" taken, the file becomes "A.TXT.2".
    for (int n = 1; exists(to); ++n) to = joined(folder, name + "." + std::to_string(n));
    if (::rename(from.c_str(), to.c_str()) == 0) return to;
    if (errno != EXDEV) throwErrno(errno, "move " + from + " to " + to);
    const std::string bytes = readFileBounded(from, 1 << 30);
    placeNewFile(joined(folder, "." + baseName(to) + ".TMP"), to, bytes);
    // The source goes last, so a failed copy leaves it where it was.
    removeFile(from);
    return to;
}

void removeFile(std::string_view path) {
    const std::string p(path);
    if (::unlink(p.c_str()) != 0 && errno != ENOENT) throwErrno(errno, "remove " + p);
}

void makeFolder(std::string_view folder) {
    std::string dir(folder);
    // "a/b/c" makes "a", "a/b" and "a/b/c" in turn. Starting at 1 keeps a leading slash from
    // giving an empty part, and an empty name makes nothing.
    for (std::size_t at = 1; at <= dir.size(); ++at) {
        if (at != dir.size() && dir[at] != '/') continue;
        const std::string part = dir.substr(0, at);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) throwErrno(errno, "make " + part);
    }
}

}  // namespace tarm
