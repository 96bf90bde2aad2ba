#include "platform/windows/error_numbers.h"

#include <windows.h>

#include "common/errors.h"

namespace tarm {

int16_t errorNumberForWin32(unsigned long code) {
    switch (code) {
    // A missing folder on the way is a missing file, as Linux's one ENOENT says: the
    // game tells the two apart nowhere, and its bad-path rules go by this number.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return err::fileNotFound;
    case ERROR_INVALID_DRIVE:
    case ERROR_DIRECTORY: return err::pathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return err::tooManyFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
    // A file another program holds open or locked: what DOS called permission denied.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return err::permissionDenied;
    case ERROR_INVALID_HANDLE: return err::badFileNumber;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return err::outOfMemory;
    case ERROR_NOT_READY: return err::diskNotReady;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND: return err::diskMedia;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case ERROR_FILE_TOO_LARGE: return err::diskFull;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE: return err::badFileName;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_NOT_SAME_DEVICE:
    case ERROR_DIR_NOT_EMPTY:
    case ERROR_CANT_RESOLVE_FILENAME: return err::pathAccess;
    case ERROR_BUSY: return err::fileAlreadyOpen;
    case ERROR_SEM_TIMEOUT: return err::deviceTimeout;
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_NETPATH: return err::deviceUnavailable;
    default: return err::deviceIo;
    }
}

}  // namespace tarm
