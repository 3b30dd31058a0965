#pragma once

#include "Win32.h"

#include <cerrno>

namespace linkwart {

// The errno the rest of the program reports for a Win32 error code.
inline int ErrnoFromWin32(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_UNIT:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_BUSY:
            return EBUSY;
        case ERROR_INVALID_NAME:
            return EINVAL;
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_FUNCTION:
        case ERROR_INVALID_PARAMETER:
            return ENOTTY;  // Wine answers a pseudo-terminal's modem lines so
        default:
            return EIO;
    }
}

}  // namespace linkwart
