/*
 * Records in the constructor which descriptor numbers are open, from the /proc/self/fd listing or,
 * failing that, by probing with fcntl. Later lookups search that list alone, so descriptors opened
 * or closed afterwards change no answer.
 */
#include "platform/posix/inherited_handles.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace tarm::posix {
namespace {
constexpr int probedWithoutProc = 4096;
}

InheritedHandles::InheritedHandles() {
    DIR* listing = ::opendir("/proc/self/fd");
    if (!listing) {
        // No /proc: every number up to the usual limit is asked.
        for (int fd = 0; fd < probedWithoutProc; ++fd)
            if (::fcntl(fd, F_GETFD) != -1) open_.push_back(fd);
        return;
    }
    const int own = ::dirfd(listing);
    while (const struct dirent* entry = ::readdir(listing)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Leaves out "." and "..", which are not numbers, and the descriptor that the listing
        // itself holds open.
        if (end != entry->d_name && *end == '\0' && fd != own) open_.push_back(static_cast<int>(fd));
    }
    ::closedir(listing);
}

bool InheritedHandles::has(int fd) const { return std::find(open_.begin(), open_.end(), fd) != open_.end(); }

}  // namespace tarm::posix
