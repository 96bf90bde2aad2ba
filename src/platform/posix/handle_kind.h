#pragma once
#include <optional>
#include <string>

#include "platform/platform.h"

namespace tarm::posix {

// What an open descriptor is, in a few words: "a file", "a folder", "a pipe", "a
// terminal", "a listening socket", "a datagram socket", "a socket that is not
// connected", "a connected socket".
std::string handleKind(int fd);

// Why a descriptor cannot be the line a request expects (the handleKind words), or
// nothing when it can.
std::optional<std::string> handleMismatch(int fd, LineRequest::Handle expected);

// The descriptor is a socket or a pipe.
bool isPipeOrSocket(int fd);

}  // namespace tarm::posix
