#pragma once
// The one way into the Windows headers for this layer: Winsock before windows.h, as
// Winsock 2 needs.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <string>
#include <string_view>

namespace tarm::windows {

// The system's wide strings and the UTF-8 the program keeps its paths in.
std::wstring widened(std::string_view utf8);
std::string narrowed(std::wstring_view wide);

// The system's own words for an error number, with the number.
std::string errorText(unsigned long error);

// Seconds on a clock that never jumps.
double monotonicSeconds();

// Blocks on these handles until one is signalled or the time passes; the index of the
// first one signalled, or -1 when the time ran out.
int waitForAny(const HANDLE* handles, unsigned count, double seconds);

// A handle closed once, when its owner goes.
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE h) : h_(h) {}
    ~OwnedHandle() { reset(); }
    OwnedHandle(OwnedHandle&& o) noexcept : h_(o.release()) {}
    OwnedHandle& operator=(OwnedHandle&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
    HANDLE release() {
        HANDLE h = h_;
        h_ = nullptr;
        return h;
    }
    void reset(HANDLE h = nullptr) {
        if (valid()) ::CloseHandle(h_);
        h_ = h;
    }

private:
    HANDLE h_ = nullptr;
};

}  // namespace tarm::windows
