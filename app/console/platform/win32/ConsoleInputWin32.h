#pragma once

#include "app/console/StreamConsoleInput.h"

#include <istream>

#include <windows.h>

namespace Orv {

// Answers read from standard input, interactive when it is a console; Ctrl-C (and Ctrl-Break)
// caught with a console control handler while watched. The handler runs on a thread the system
// starts for it, so it only sets a flag.
class ConsoleInputWin32 : public StreamConsoleInput {
public:
    explicit ConsoleInputWin32(std::istream& in) : StreamConsoleInput(in) {}
    ~ConsoleInputWin32() override;

    bool isInteractive() const override;
    void watchInterrupts(bool watch) override;
    bool takeInterrupt() override;

    // Whether a standard handle (STD_INPUT_HANDLE, STD_OUTPUT_HANDLE) is a console, not a pipe,
    // a file or the null device.
    static bool isConsole(DWORD standardHandle);

private:
    static BOOL WINAPI handleControl(DWORD event);

    bool m_watching = false;
};

}  // namespace Orv
