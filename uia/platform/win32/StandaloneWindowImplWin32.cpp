#include "uia/platform/win32/StandaloneWindowImplWin32.h"

#include "uia/platform/win32/DpiAwarenessWin32.h"

namespace Orv::UIA::DETAIL {

namespace {

constexpr DWORD kFullScreenStyle = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;

}  // namespace

bool StandaloneWindowImplWin32::nativeSetFullScreen(bool fullScreen) {
    if (hwnd() == nullptr) return false;
    ThreadDpiContextWin32 context(hwnd());
    if (fullScreen) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (!::GetMonitorInfoW(::MonitorFromWindow(hwnd(), MONITOR_DEFAULTTONEAREST), &monitor)) return false;
        m_savedStyle = style();
        ::GetWindowRect(hwnd(), &m_savedFrame);
        changeStyle(kFullScreenStyle);
        const RECT& area = monitor.rcMonitor;
        ::SetWindowPos(hwnd(), HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                       SWP_FRAMECHANGED | SWP_NOACTIVATE);
        return true;
    }
    // Visible as it is now, whatever it was when it went to the full screen.
    const auto visible = static_cast<DWORD>(::GetWindowLongW(hwnd(), GWL_STYLE)) & WS_VISIBLE;
    changeStyle((m_savedStyle & ~WS_VISIBLE) | visible);
    ::SetWindowPos(hwnd(), nullptr, m_savedFrame.left, m_savedFrame.top, m_savedFrame.right - m_savedFrame.left,
                   m_savedFrame.bottom - m_savedFrame.top, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

}  // namespace Orv::UIA::DETAIL
