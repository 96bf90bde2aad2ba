// The file system on Windows. Files are opened binary (no text-mode translation of
// CR LF), shared for reading, writing and deletion with other processes (so a node
// reading the board never blocks another's replace on Windows itself), and never
// inherited by a child program. A link (a reparse point) is refused where POSIX would
// refuse one. Owners and permissions are the folder's access list's business here:
// every file counts as the door user's own.
#define _CRT_RAND_S
#include "platform/file_system.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <utility>

#include "platform/windows/error_numbers.h"

namespace tarm::fsys {

namespace {

// The error a refused link is reported with: a name the system cannot resolve.
constexpr DWORD linkRefused = ERROR_CANT_RESOLVE_FILENAME;

// Sorts a Win32 code into a kind and keeps the code beside it, because gameErrorNumber() and
// describe() work from the code. ERROR_LOCK_VIOLATION alone becomes lockHeld; a sharing violation
// falls under other.
SystemError failure(DWORD code) {
    using K = SystemError::Kind;
    switch (code) {
    case ERROR_SUCCESS: return {};
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return {K::nameTaken, static_cast<int>(code)};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return {K::notThere, static_cast<int>(code)};
    case ERROR_DIRECTORY: return {K::notAFolder, static_cast<int>(code)};
    case linkRefused: return {K::isLink, static_cast<int>(code)};
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD: return {K::notPermitted, static_cast<int>(code)};
    case ERROR_NOT_SAME_DEVICE: return {K::otherFileSystem, static_cast<int>(code)};
    case ERROR_LOCK_VIOLATION: return {K::lockHeld, static_cast<int>(code)};
    default: return {K::other, static_cast<int>(code)};
    }
}

// Call it straight after the call that failed: another system call in between may overwrite the
// thread's last error.
SystemError lastFailure() { return failure(::GetLastError()); }

HANDLE handleOf(const File& f) { return reinterpret_cast<HANDLE>(f.handle()); }

// The first call only measures, the second fills. The length is passed explicitly, so the result
// holds no terminator; a conversion that fails gives an empty string.
std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// With length -1 the text runs to its terminator, which the converted size then counts: "ab"
// measures 3, and the extra character is taken off at the end. With a length given there is none
// to take off.
std::string narrow(const wchar_t* text, int length = -1) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    if (length < 0 && !out.empty() && out.back() == '\0') out.pop_back();
    return out;
}

// The path as Windows takes it: UTF-16, "." for the current folder.
std::wstring pathFor(const std::string& path) { return wide(path.empty() ? std::string(".") : path); }

// Looks at the name itself without following it. A path that cannot be queried counts as no link,
// so that the open after it reports the real error.
bool isLinkAt(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A replace or move that another process's open of a file refuses (Wine refuses a
// replace while the target is open anywhere) is tried again for this long: a node
// reading the board must not cost another node its score.
constexpr int moveTries = 100;
// 100 tries have 99 pauses between them, so a move gives up after about two seconds.
constexpr DWORD moveRetryMs = 20;

// A refusal by the access list carries the same ERROR_ACCESS_DENIED as a file in use, so it too is
// reported only after the last try.
bool worthRetrying(DWORD code) { return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION; }

// MOVEFILE_COPY_ALLOWED is left out, so a move to another volume fails as otherFileSystem instead
// of turning into a copy that others could see half done. The write-through flag holds the return
// back until the move is on the disk.
SystemError moveFile(const std::string& from, const std::string& to, DWORD flags) {
    const std::wstring f = pathFor(from), t = pathFor(to);
    for (int tries = 1;; ++tries) {
        if (::MoveFileExW(f.c_str(), t.c_str(), flags | MOVEFILE_WRITE_THROUGH)) return {};
        const DWORD code = ::GetLastError();
        if (!worthRetrying(code) || tries >= moveTries) return failure(code);
        ::Sleep(moveRetryMs);
    }
}

FileInfo infoFromAttributes(DWORD attributes, std::uint64_t size, bool followLinks) {
    FileInfo i;
    i.ours = i.administrators = true;
    i.size = size;
    // Tested before the folder bit, since a link to a folder carries both attributes.
    if (!followLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) i.type = FileInfo::Type::link;
    else if (attributes & FILE_ATTRIBUTE_DIRECTORY) i.type = FileInfo::Type::folder;
    else if (attributes & FILE_ATTRIBUTE_DEVICE) i.type = FileInfo::Type::other;
    else i.type = FileInfo::Type::plain;
    return i;
}

}  // namespace

// Works from the stored code, not the kind, so codes that share a kind can still get different
// numbers.
int16_t gameErrorNumber(const SystemError& e) { return errorNumberForWin32(static_cast<unsigned long>(e.code)); }

std::string describe(const SystemError& e) {
    // The error log says the commonest failures in the same words on every system (the
    // C library's, which msvcrt shares), so one line means one thing to every sysop.
    switch (e.code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "No such file or directory";
    case ERROR_ACCESS_DENIED: return "Permission denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "No space left on device";
    default: break;
    }
    wchar_t* text = nullptr;
    // The system allocates the text, which is why LocalFree() releases it below. Inserts are
    // ignored because there are no arguments to fill a message's placeholders with.
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, static_cast<DWORD>(e.code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = n > 0 && text ? narrow(text, static_cast<int>(n)) : "error " + std::to_string(e.code);
    if (text) ::LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.')) out.pop_back();
    return out;
}

// Any error in closing is lost here; a caller that needs to know of it uses closeChecked() first,
// which leaves this nothing to close.
File::~File() {
    if (isOpen()) ::CloseHandle(handleOf(*this));
}

// The source is left closed, so one File at a time owns the handle.
File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, closedHandle)) {}

File& File::operator=(File&& other) noexcept {
    // Moving a File onto itself would otherwise close the handle and then keep its dead number.
    if (this != &other) {
        if (isOpen()) ::CloseHandle(handleOf(*this));
        handle_ = std::exchange(other.handle_, closedHandle);
    }
    return *this;
}

// Each use picks its access and whether a missing file is made; out is touched only after the open
// succeeds. Plain reading follows links, the other uses refuse them, both before the open and
// again on the open handle.
SystemError openFile(const std::string& path, OpenFor use, File& out, bool /*ownerOnly: the folder's access list*/) {
    const std::wstring p = pathFor(path);
    DWORD access = GENERIC_READ, disposition = OPEN_EXISTING, flags = FILE_ATTRIBUTE_NORMAL;
    bool refuseLinks = true;
    switch (use) {
    case OpenFor::reading: refuseLinks = false; break;
    // Append access without general write access makes the system put each write at the file's
    // current end, so processes sharing a log do not overwrite each other's lines.
    case OpenFor::appending: access = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE; disposition = OPEN_ALWAYS; break;
    // CREATE_NEW fails on a name that exists, so of two processes creating the same file one gets
    // nameTaken.
    case OpenFor::creating: access = GENERIC_WRITE | FILE_READ_ATTRIBUTES; disposition = CREATE_NEW; break;
    case OpenFor::locking: access = GENERIC_READ | GENERIC_WRITE; disposition = OPEN_ALWAYS; break;
    // Keeps the defaults set above: read access, and a missing file is an error, not created.
    case OpenFor::lockingReadOnly: break;
    }
    if (refuseLinks) {
        if (isLinkAt(p)) return failure(linkRefused);
        // A link planted between the look and the open is opened as itself, not followed.
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    }
    const HANDLE h = ::CreateFileW(p.c_str(), access, shareAll, nullptr, disposition, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return lastFailure();
    // out owns the handle before the link check, so assigning an empty File below is enough to
    // close it.
    out = File(reinterpret_cast<std::intptr_t>(h));
    if (refuseLinks) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (::GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            out = File();
            return failure(linkRefused);
        }
    }
    return {};
}

// May return fewer bytes than there is room for. Success with got at 0 means the end of the file,
// or a pipe whose other end has closed; on failure got is left as it was.
SystemError readSome(const File& f, char* into, std::size_t room, std::size_t& got) {
    DWORD n = 0;
    // ReadFile counts in 32 bits: a room of exactly 4 GiB would be cut to 0 and look like the end
    // of the file.
    const DWORD want = room > 0x40000000 ? 0x40000000 : static_cast<DWORD>(room);
    if (!::ReadFile(handleOf(f), into, want, &n, nullptr)) {
        const DWORD code = ::GetLastError();
        if (code != ERROR_BROKEN_PIPE && code != ERROR_HANDLE_EOF) return failure(code);
        n = 0;
    }
    got = n;
    return {};
}

// Goes on until everything is written, in pieces of at most 1 GiB, so 3 GiB takes at least three
// passes. A failure part way leaves the earlier pieces written.
SystemError writeAll(const File& f, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD want = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
        DWORD n = 0;
        if (!::WriteFile(handleOf(f), bytes.data(), want, &n, nullptr)) return lastFailure();
        // A write that takes nothing would go on for ever.
        if (n == 0) return failure(ERROR_WRITE_FAULT);
        bytes.remove_prefix(n);
    }
    return {};
}

// The system refuses this on a handle opened without write access.
SystemError flush(const File& f) { return ::FlushFileBuffers(handleOf(f)) ? SystemError{} : lastFailure(); }

// release() gives up ownership before the close, so the destructor cannot close the same number
// again, even when CloseHandle reports a failure. A File already closed counts as success.
SystemError closeChecked(File& f) {
    if (!f.isOpen()) return {};
    return ::CloseHandle(reinterpret_cast<HANDLE>(f.release())) ? SystemError{} : lastFailure();
}

SystemError infoOf(const std::string& path, bool followLinks, FileInfo& out) {
    const std::wstring p = pathFor(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(p.c_str(), GetFileExInfoStandard, &data)) return lastFailure();
    DWORD attributes = data.dwFileAttributes;
    // The size comes in two halves: high 1 and low 5 make 4294967301.
    std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // The attributes read so far are the link's own, so a followed link is opened to ask about its
    // target. The backup flag is what lets a folder be opened; a link that leads nowhere fails
    // here.
    if (followLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        const HANDLE h = ::CreateFileW(p.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return lastFailure();
        BY_HANDLE_FILE_INFORMATION info{};
        const BOOL got = ::GetFileInformationByHandle(h, &info);
        ::CloseHandle(h);
        if (!got) return lastFailure();
        attributes = info.dwFileAttributes;
        size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    }
    out = infoFromAttributes(attributes, size, followLinks);
    return {};
}

SystemError infoOf(const File& f, FileInfo& out) {
    const HANDLE h = handleOf(f);
    // A pipe or console has no file information to ask for, so it gets the defaults and counts as
    // owned.
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        out = FileInfo{};
        out.ours = out.administrators = true;
        return {};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) return lastFailure();
    // Passing false reports a handle opened on a link itself as a link.
    out = infoFromAttributes(info.dwFileAttributes, (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                             false);
    return {};
}

std::string ownerName(const FileInfo&) { return "this user"; }

bool runsAsAdministrator() { return false; }

// This and the next two calls change nothing and report success, so a caller can take the same
// steps whatever the system.
SystemError copyOwnership(const File&, const FileInfo&) { return {}; }

SystemError giveTo(const File&, const FileInfo&) { return {}; }

SystemError makeOwnerOnly(const File&) { return {}; }

// The range starts at 0 and has the greatest length, so it covers the file however far it grows,
// even an empty one. The lock belongs to the handle, and while it is held other handles cannot
// read or write the range. Without wait, a lock held elsewhere fails at once.
SystemError lockFile(const File& f, bool wait) {
    OVERLAPPED whole{};
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    if (::LockFileEx(handleOf(f), flags, 0, MAXDWORD, MAXDWORD, &whole)) return {};
    return lastFailure();
}

// The range must match the one lockFile() took, as the system does not release part of a lock.
void unlockFile(const File& f) {
    OVERLAPPED whole{};
    ::UnlockFileEx(handleOf(f), 0, MAXDWORD, MAXDWORD, &whole);
}

SystemError replaceWith(const std::string& from, const std::string& to) {
    return moveFile(from, to, MOVEFILE_REPLACE_EXISTING);
}

// A target that exists is not among the retried errors, so the caller gets nameTaken at once.
SystemError moveWithoutReplacing(const std::string& from, const std::string& to) { return moveFile(from, to, 0); }

// CreateHardLinkW takes the new name first, the reverse of the order here. It fails when the new
// name is taken or lies on another volume.
SystemError addName(const std::string& existing, const std::string& added) {
    return ::CreateHardLinkW(pathFor(added).c_str(), pathFor(existing).c_str(), nullptr) ? SystemError{} : lastFailure();
}

// A link is removed itself and its target stays; a folder is refused.
SystemError removeFile(const std::string& path) {
    return ::DeleteFileW(pathFor(path).c_str()) ? SystemError{} : lastFailure();
}

// A folder that is already there comes back as nameTaken, a missing parent as notThere.
SystemError makeFolder(const std::string& path) {
    return ::CreateDirectoryW(pathFor(path).c_str(), nullptr) ? SystemError{} : lastFailure();
}

// Adds to names without clearing it, in the order the file system gives. If the listing breaks
// off, the names found so far stay in it.
SystemError namesInFolder(const std::string& folder, std::vector<std::string>& names) {
    const std::wstring pattern = wide(joined(folder.empty() ? "." : folder, "*"));
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        // A folder with nothing in it at all (a drive's top) has no first name.
        return code == ERROR_FILE_NOT_FOUND ? SystemError{} : failure(code);
    }
    DWORD code = ERROR_SUCCESS;
    for (;;) {
        const std::string name = narrow(found.cFileName);
        if (name != "." && name != "..") names.push_back(name);
        if (!::FindNextFileW(search, &found)) {
            // Kept before FindClose() can change it; running out of names is the normal end and
            // becomes success below.
            code = ::GetLastError();
            break;
        }
    }
    ::FindClose(search);
    return code == ERROR_NO_MORE_FILES ? SystemError{} : failure(code);
}

SystemError readLink(const std::string& path, std::string& target) {
    // Where the link leads, as the system resolves it: an absolute path.
    const HANDLE h = ::CreateFileW(pathFor(path).c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return lastFailure();
    wchar_t buf[MAX_PATH * 4];
    const DWORD n = ::GetFinalPathNameByHandleW(h, buf, static_cast<DWORD>(std::size(buf)), FILE_NAME_NORMALIZED);
    ::CloseHandle(h);
    // On success n leaves out the terminator; when buf is too small it is the size needed, so n at
    // or above the buffer's size means there is no usable path.
    if (n == 0 || n >= std::size(buf)) return failure(n == 0 ? ::GetLastError() : ERROR_FILENAME_EXCED_RANGE);
    std::string resolved = narrow(buf, static_cast<int>(n));
    // The longer prefix is tested first because it begins with the shorter one.
    // \\?\UNC\server\share becomes \\server\share, and \\?\C:\BBS becomes C:\BBS.
    if (resolved.starts_with("\\\\?\\UNC\\")) resolved = "\\\\" + resolved.substr(8);
    else if (resolved.starts_with("\\\\?\\")) resolved = resolved.substr(4);
    target = resolved;
    return {};
}

// Works on the text alone, so the file need not exist. When the system cannot resolve the path it
// is returned as given, or "." for an empty one.
std::string absolutePath(const std::string& path) {
    const std::wstring p = pathFor(path);
    // The measuring call counts the terminator and the filling call does not: for C:\BBS they
    // return 7 and 6. A second result of n or more means the path no longer fits, as when the
    // current folder changed in between.
    const DWORD n = ::GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
    if (n == 0) return path.empty() ? "." : path;
    std::wstring out(n, L'\0');
    const DWORD got = ::GetFullPathNameW(p.c_str(), n, out.data(), nullptr);
    if (got == 0 || got >= n) return path.empty() ? "." : path;
    out.resize(got);
    // Without its closing separator, as the sysop writes a folder (a drive's top keeps it).
    if (out.size() > 3 && (out.back() == L'\\' || out.back() == L'/')) out.pop_back();
    return narrow(out.c_str(), static_cast<int>(out.size()));
}

// Finds out by trying: a folder is listed or written to, a file is opened and closed again. The
// answer holds for that moment only, so a later open can still fail.
SystemError checkAccess(const std::string& path, Access what) {
    const std::wstring p = pathFor(path);
    const DWORD attributes = ::GetFileAttributesW(p.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return lastFailure();
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    switch (what) {
    case Access::exists: return {};
    case Access::readAndSearch:
    case Access::read: {
        if (folder) {
            std::vector<std::string> names;
            return namesInFolder(path, names);
        }
        const HANDLE h = ::CreateFileW(p.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return lastFailure();
        ::CloseHandle(h);
        return {};
    }
    case Access::write:
    case Access::writeAndSearch: {
        if (!folder) {
            // OPEN_EXISTING neither creates nor empties the file, so the test leaves its contents
            // alone.
            const HANDLE h = ::CreateFileW(p.c_str(), GENERIC_WRITE, shareAll, nullptr, OPEN_EXISTING, 0, nullptr);
            if (h == INVALID_HANDLE_VALUE) return lastFailure();
            ::CloseHandle(h);
            return {};
        }
        // Only the folder's access list knows: a file of our own made there and gone again
        // asks it the one way that cannot be wrong.
        const std::string probe = joined(path.empty() ? "." : path, "." + std::to_string(currentProcess()) + "-" +
                                                                       std::to_string(unpredictableNumber()) + ".TMP");
        // CREATE_NEW keeps the probe from touching a file already there, and delete-on-close
        // removes it even if the program dies before closing it.
        const HANDLE h = ::CreateFileW(wide(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h == INVALID_HANDLE_VALUE) return lastFailure();
        ::CloseHandle(h);
        return {};
    }
    }
    return {};
}

long currentProcess() { return static_cast<long>(::GetCurrentProcessId()); }

// Windows gives numbers out again, so true says that some process has this number now, not that it
// is the one that had it before.
bool processRuns(long process) {
    if (process <= 0) return false;
    const HANDLE h = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    // One we may not open is running all the same; an unknown number is not.
    if (!h) return ::GetLastError() == ERROR_ACCESS_DENIED;
    // A process handle is signalled once the process ends, so a wait of no length that times out
    // means it still runs. Opening alone proves nothing: an ended process can be opened while
    // others hold handles to it.
    const bool running = ::WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    ::CloseHandle(h);
    return running;
}

// Two 32-bit draws make the two halves: high 1 and low 2 give 4294967298. If a draw fails, the
// process number and the time since the system started are combined instead, so the call has no
// failure to report.
std::uint64_t unpredictableNumber() {
    unsigned int high = 0, low = 0;
    if (::rand_s(&high) != 0 || ::rand_s(&low) != 0)
        return (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32) ^ ::GetTickCount64();
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

}  // namespace tarm::fsys
