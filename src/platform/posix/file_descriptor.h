#pragma once
#include <string>
#include <string_view>

namespace tarm {

// Owns one open descriptor and closes it when it goes, so no path that throws can leak
// one. Moving hands the descriptor on.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Closes now, ignoring what close reports.
    void reset();
    // Closes now; a late write failure that close reports raises GameError.
    void closeChecked(const std::string& what);

private:
    int fd_ = -1;
};

// Writes every byte, going on after interrupted or short writes; a failure raises
// GameError naming `what`.
void writeAll(int fd, std::string_view bytes, const std::string& what);

}  // namespace tarm
