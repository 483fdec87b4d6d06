/*
 * Console control events set one process-wide flag while watching is on; takeInterrupt reads and
 * clears it in one step, so an event arriving on the handler's thread is not lost in between.
 */
#include "app/console/platform/win32/ConsoleInputWin32.h"

#include <atomic>

namespace Orv {

namespace {

std::atomic<bool> g_interrupted{false};

}  // namespace

ConsoleInputWin32::~ConsoleInputWin32() { watchInterrupts(false); }

bool ConsoleInputWin32::isInteractive() const { return isConsole(STD_INPUT_HANDLE); }

bool ConsoleInputWin32::isConsole(DWORD standardHandle) {
    HANDLE handle = ::GetStdHandle(standardHandle);
    DWORD mode = 0;
    // GetConsoleMode fails for a handle that is no console, such as a file or a pipe.
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// Closing the console, logging off and shutting down keep their default: the process ends.
BOOL WINAPI ConsoleInputWin32::handleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    g_interrupted = true;
    // TRUE stops the handling here, so the default handler does not end the process.
    return TRUE;
}

void ConsoleInputWin32::watchInterrupts(bool watch) {
    if (watch == m_watching) return;
    if (watch) g_interrupted = false;
    ::SetConsoleCtrlHandler(&ConsoleInputWin32::handleControl, watch ? TRUE : FALSE);
    m_watching = watch;
}

bool ConsoleInputWin32::takeInterrupt() { return g_interrupted.exchange(false); }

}  // namespace Orv
