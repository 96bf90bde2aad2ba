#include "platform/posix/file_log_sink.h"

#include <fcntl.h>

#include <cerrno>

#include "common/errors.h"
#include "platform/posix/file_descriptor.h"
#include "common/files.h"

namespace tarm::posix {

void FileLogSink::printLine(const std::string& device, std::string_view line) {
    std::string name = device;
    if (!name.empty() && name.back() == ':') name.pop_back();
    name = resolveFileName(name);
    // Never waited on: a printer or pipe that takes nothing fails the line instead of
    // holding the node.
    FileDescriptor fd(::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0644));
    if (!fd.isOpen()) throwErrno(errno, "log device " + name);
    std::string bytes(line);
    bytes += "\r\n";
    writeAll(fd.get(), bytes, "log device " + name);
    fd.closeChecked("log device " + name);
}

}  // namespace tarm::posix
