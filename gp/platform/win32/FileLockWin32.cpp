#include "gp/GpPlatform.h"

#include <windows.h>

#include <io.h>

namespace Orv::GP {

namespace {

// The whole file is every byte a file can have: the range from 0 of the largest length.
constexpr DWORD kWholeFileLow = MAXDWORD;
constexpr DWORD kWholeFileHigh = MAXDWORD;

HANDLE handleOf(std::FILE* file) {
    const int descriptor = ::_fileno(file);
    return descriptor < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
}

}  // namespace

// The file's handle is synchronous, so a lock that waits returns once it is held.
bool lockFileExclusively(std::FILE* file, bool wait) {
    HANDLE handle = handleOf(file);
    if (handle == INVALID_HANDLE_VALUE) return false;
    OVERLAPPED fromStart{};
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    return ::LockFileEx(handle, flags, 0, kWholeFileLow, kWholeFileHigh, &fromStart) != FALSE;
}

bool unlockFile(std::FILE* file) {
    HANDLE handle = handleOf(file);
    if (handle == INVALID_HANDLE_VALUE) return false;
    OVERLAPPED fromStart{};
    return ::UnlockFileEx(handle, 0, kWholeFileLow, kWholeFileHigh, &fromStart) != FALSE;
}

}  // namespace Orv::GP
