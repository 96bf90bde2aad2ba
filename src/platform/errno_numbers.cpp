// The C library's error numbers are named alike on every system this door runs on.
#include <cerrno>

#include "common/errors.h"

namespace tarm {

int16_t errorNumberFor(int e) {
    switch (e) {
    case ENOENT: return err::fileNotFound;
    case ENOTDIR: return err::pathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return err::permissionDenied;
    case ENOSPC:
#ifdef EDQUOT  // a quota: not every system's C library knows one
    case EDQUOT:
#endif
    case EFBIG: return err::diskFull;
    case EMFILE:
    case ENFILE: return err::tooManyFiles;
    case ENAMETOOLONG:
    case EINVAL: return err::badFileName;
    case EISDIR:
    case ELOOP: return err::pathAccess;
    case EBUSY:
    case ETXTBSY: return err::fileAlreadyOpen;
    case ENOMEM: return err::outOfMemory;
    case ETIMEDOUT: return err::deviceTimeout;
    case ENXIO:
    case ENODEV: return err::deviceUnavailable;
    case EBADF: return err::badFileNumber;
    default: return err::deviceIo;
    }
}

}  // namespace tarm
