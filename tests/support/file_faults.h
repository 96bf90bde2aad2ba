#pragma once
// Folders that fail the way a sysop's disk can: full, read-only, or limited in file
// size. Each works on the current working directory of a test (a Harness's folder) and
// puts it back as it was when it goes.
#include <sys/resource.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace tarm::test {

// A tmpfs of `bytes` mounted on the folder (its files are hidden until it goes), the
// working directory moved onto it. Needs the right to mount; available() tells.
class TinyDisk {
public:
    TinyDisk(std::filesystem::path folder, std::size_t bytes);
    ~TinyDisk();
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;
    bool available() const { return mounted_; }
    // Fills the disk with one file until nothing more fits, then frees `pagesLeft`
    // pages of it again.
    void fill(const std::string& name, int pagesLeft) const;

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

// The folder made read-only while its files stay readable: its mode for an ordinary
// user, a read-only bind mount for root (whom no mode stops).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool available() const { return kind_ != Kind::none; }

private:
    enum class Kind { none, mode, mount };
    std::filesystem::path folder_;
    Kind kind_ = Kind::none;
};

// No file of this process may grow past `bytes` (writes past it fail with EFBIG), as on
// a disk that is almost full. Works for anyone.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit previous_ {};
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace tarm::test
