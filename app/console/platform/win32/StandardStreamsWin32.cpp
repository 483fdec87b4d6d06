#include "app/console/platform/win32/StandardStreamsWin32.h"

#include <io.h>

#include <iostream>

namespace Orv {

namespace {

struct tStream {
    DWORD handleId;
    const char* device;
    const char* mode;
};

constexpr tStream kStreams[StandardStreamsWin32::eCount] = {
    {STD_INPUT_HANDLE, "CONIN$", "r"},
    {STD_OUTPUT_HANDLE, "CONOUT$", "w"},
    {STD_ERROR_HANDLE, "CONOUT$", "w"},
};

FILE* cStream(StandardStreamsWin32::eStream stream) {
    switch (stream) {
    case StandardStreamsWin32::eInput: return stdin;
    case StandardStreamsWin32::eOutput: return stdout;
    default: return stderr;
    }
}

}  // namespace

bool StandardStreamsWin32::leadsSomewhere(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    // FILE_TYPE_UNKNOWN is also the answer for a valid handle of no known type; only an error
    // says that the handle is none.
    ::SetLastError(NO_ERROR);
    return ::GetFileType(handle) != FILE_TYPE_UNKNOWN || ::GetLastError() == NO_ERROR;
}

std::array<bool, StandardStreamsWin32::eCount> StandardStreamsWin32::leadingNowhere() {
    std::array<bool, eCount> nowhere{};
    for (int stream = 0; stream < eCount; ++stream)
        nowhere[stream] = !leadsSomewhere(::GetStdHandle(kStreams[stream].handleId));
    return nowhere;
}

bool StandardStreamsWin32::openOnConsole(eStream stream) {
    const tStream& which = kStreams[stream];
    FILE* file = cStream(stream);
    // What an earlier write left in the stream's buffer had nowhere to go either.
    if (stream != eInput) std::fflush(file);
    if (std::freopen(which.device, which.mode, file) == nullptr) return false;
    const intptr_t handle = ::_get_osfhandle(::_fileno(file));
    if (handle == -1) return false;
    ::SetStdHandle(which.handleId, reinterpret_cast<HANDLE>(handle));
    // A C++ stream that failed while its stream led nowhere writes again.
    switch (stream) {
    case eInput: std::cin.clear(); break;
    case eOutput: std::cout.clear(); break;
    default:
        std::cerr.clear();
        std::clog.clear();
        break;
    }
    return true;
}

}  // namespace Orv
