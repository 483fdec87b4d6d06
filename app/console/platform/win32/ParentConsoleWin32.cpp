#include "app/console/ParentConsole.h"

#include "app/console/platform/win32/StandardStreamsWin32.h"

namespace Orv {

ParentConsole::eResult ParentConsole::attach() {
    const std::array<bool, StandardStreamsWin32::eCount> nowhere = StandardStreamsWin32::leadingNowhere();
    // Joined even when every stream is redirected: Ctrl-C at the console then reaches the program,
    // and console handles it was handed are its console's.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) {
        // A console program, or one that joined a console before, has its console already.
        return ::GetLastError() == ERROR_ACCESS_DENIED ? eResult::eUnchanged : eResult::eNoConsole;
    }
    for (int stream = 0; stream < StandardStreamsWin32::eCount; ++stream) {
        if (nowhere[stream]) StandardStreamsWin32::openOnConsole(static_cast<StandardStreamsWin32::eStream>(stream));
    }
    return eResult::eAttached;
}

}  // namespace Orv
