#pragma once

#include <windows.h>

namespace Orv::UIA::DETAIL {

// The DPI awareness of the process and of the windows it makes. Windows that follow the DPI are
// per-monitor aware (version 2, which also scales the frame, where the system has it); the others
// are unaware, and the system stretches them.
class DpiAwarenessWin32 {
public:
    // Makes the process per-monitor aware unless its manifest already did. True when the thread
    // is per-monitor aware afterwards.
    static bool makeProcessPerMonitorAware();
    // The context of a window that follows the DPI: v2, or v1 where the system lacks v2.
    static DPI_AWARENESS_CONTEXT perMonitorContext();
    static bool isPerMonitorAware(DPI_AWARENESS_CONTEXT context);
};

// Switches the UI thread's DPI awareness for as long as it lives: geometry is read and changed in
// the terms of the window it concerns (an unaware window's in 96-DPI units).
class ThreadDpiContextWin32 {
public:
    explicit ThreadDpiContextWin32(DPI_AWARENESS_CONTEXT context)
        : m_previous(context != nullptr ? ::SetThreadDpiAwarenessContext(context) : nullptr) {}
    // The window's own context; none for no window.
    explicit ThreadDpiContextWin32(HWND window)
        : ThreadDpiContextWin32(window != nullptr ? ::GetWindowDpiAwarenessContext(window) : nullptr) {}
    ~ThreadDpiContextWin32() {
        if (m_previous != nullptr) ::SetThreadDpiAwarenessContext(m_previous);
    }
    ThreadDpiContextWin32(const ThreadDpiContextWin32&) = delete;
    ThreadDpiContextWin32& operator=(const ThreadDpiContextWin32&) = delete;

private:
    DPI_AWARENESS_CONTEXT m_previous;
};

}  // namespace Orv::UIA::DETAIL
