/*
 * Brings about disk faults on a folder and undoes them in the destructors: a small tmpfs, a
 * read-only view, a cap on file size. TinyDisk and ReadOnlyFolder record whether the fault took
 * hold, and their destructors undo only what was recorded. A mount covers a folder only for paths
 * looked up afterwards, so both enter the folder again by its path once it is mounted.
 */
#include "support/file_faults.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <vector>

namespace tarm::test {

namespace {

// The working directory must leave a folder before its mount can go, and come back to
// see what lies under it again.
void leaveAndUnmount(const std::filesystem::path& folder) {
    (void)!::chdir("/");
    ::umount2(folder.c_str(), MNT_DETACH);
    (void)!::chdir(folder.c_str());
}

}  // namespace

TinyDisk::TinyDisk(std::filesystem::path folder, std::size_t bytes) : folder_(std::move(folder)) {
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (mounted_) (void)!::chdir(folder_.c_str());
}

TinyDisk::~TinyDisk() {
    if (mounted_) leaveAndUnmount(folder_);
}

void TinyDisk::fill(const std::string& name, int pagesLeft) const {
    const long page = ::sysconf(_SC_PAGESIZE);
    const int fd = ::open((folder_ / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::vector<char> block(static_cast<std::size_t>(page), 'x');
    off_t size = 0;
    // A short write still counts towards size; the loop ends when a write stores nothing more.
    // With 4096-byte pages, 65536 bytes written and pagesLeft 2, the file is cut to 57344. If
    // fewer bytes fit than are to be freed, it is cut to 0.
    for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) size += n;
    const off_t freed = static_cast<off_t>(pagesLeft) * page;
    (void)!::ftruncate(fd, size > freed ? (size - freed) / page * page : 0);
    ::close(fd);
}

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (::geteuid() != 0) {
        if (::chmod(folder_.c_str(), 0555) == 0) kind_ = Kind::mode;
        return;
    }
    // The folder is first bound onto itself because a bind remount needs a mount point to act on;
    // read-only then applies to this mount alone, not to the whole file system.
    if (::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        leaveAndUnmount(folder_);
        return;
    }
    kind_ = Kind::mount;
    (void)!::chdir(folder_.c_str());
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (kind_ == Kind::mode) ::chmod(folder_.c_str(), 0755);
    if (kind_ == Kind::mount) leaveAndUnmount(folder_);
}

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    // Past the limit the kernel also sends SIGXFSZ, which would end the test program.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // The hard limit is copied unchanged, so the destructor can raise the soft limit again without
    // privileges.
    struct rlimit limit = previous_;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    // The handler goes back after the limit, so SIGXFSZ stays ignored for as long as the small
    // limit holds.
    std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace tarm::test
