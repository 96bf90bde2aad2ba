/*
 * Builds the path of the named pipe that belongs to a marker name in a folder. The folder is
 * brought to one spelling and hashed, then the marker name is appended as it stands. A name that
 * cannot be carried unchanged gives nothing rather than an altered path.
 */
#include "platform/windows/screen_pipe_name.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace tarm::windows {
namespace {

// The whole pipe name may have 256 characters.
constexpr std::size_t mostPipeName = 256;

uint64_t fnv1a(const std::wstring& text) {
    uint64_t h = 14695981039346656037ull;
    for (wchar_t c : text) {
        for (int shift = 0; shift < 16; shift += 8) {
            h ^= static_cast<uint64_t>((static_cast<unsigned>(c) >> shift) & 0xff);
            h *= 1099511628211ull;
        }
    }
    return h;
}

}  // namespace

std::optional<std::wstring> pipePathFor(const std::wstring& folder, const std::string& markerName) {
    if (markerName.empty() || markerName.find_first_of("\\/") != std::string::npos) return std::nullopt;
    // "C:/Doors/" and "c:\doors" both end as "C:\DOORS" and so hash alike. Stopping at three
    // characters keeps the backslash of a root such as "C:\".
    std::wstring key = folder;
    while (key.size() > 3 && (key.back() == L'\\' || key.back() == L'/')) key.pop_back();
    for (wchar_t& c : key) {
        if (c == L'/') c = L'\\';
    }
    if (!key.empty()) CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(key)));
    std::wstring path = L"\\\\.\\pipe\\tarmacade-";
    for (const char* c = hash; *c; ++c) path += static_cast<wchar_t>(*c);
    path += L'-';
    for (unsigned char c : markerName) {
        if (c < 32 || c > 126) return std::nullopt;
        path += static_cast<wchar_t>(c);
    }
    if (path.size() > mostPipeName) return std::nullopt;
    return path;
}

std::optional<std::wstring> screenPipePath(const std::string& markerName) {
    const DWORD size = GetFullPathNameW(L".", 0, nullptr, nullptr);
    if (size == 0) return std::nullopt;
    std::vector<wchar_t> buffer(size);
    const DWORD used = GetFullPathNameW(L".", size, buffer.data(), nullptr);
    // The first call's size counts the terminating null and a successful second result does not,
    // so a result that reaches the size means the path no longer fits.
    if (used == 0 || used >= size) return std::nullopt;
    return pipePathFor(std::wstring(buffer.data(), used), markerName);
}

}  // namespace tarm::windows
