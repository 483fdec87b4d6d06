/*
 * Runs the layer's windows on the Win32 desktop: it tests whether the session can show windows,
 * registers the window classes, makes the implementation for a window's role, and tracks the
 * monitors and the session's DPI. connect has to succeed before open, which hooks the object into
 * the current message loop; close undoes both. Display changes reaching the broadcast window only
 * set a flag, and the next dispatch refreshes the screens before it paints.
 */
#include "uia/platform/win32/WindowSystemWin32.h"

#include "gp/common/Trace.h"
#include "uia/app/MessageLoop.h"
#include "uia/platform/win32/CursorsWin32.h"
#include "uia/platform/win32/DpiAwarenessWin32.h"
#include "uia/platform/win32/StandaloneWindowImplWin32.h"
#include "uia/window/DispatchGuard.h"

#include <algorithm>
#include <utility>

namespace Orv::UIA::DETAIL {

namespace {

constexpr const char* kTraceChannel = "+Window";

GP::Rect rectFrom(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// EnumDisplayMonitors calls this for each monitor, with the address of the result vector in the
// LPARAM. A monitor whose data cannot be read is left out.
BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info{};
    // GetMonitorInfoW fails unless the size is filled in first.
    info.cbSize = sizeof info;
    if (::GetMonitorInfoW(monitor, &info)) {
        const uint32_t flags = (info.dwFlags & MONITORINFOF_PRIMARY) != 0 ? ScreenInfo::ePrimary : 0u;
        reinterpret_cast<std::vector<ScreenInfo>*>(list)->push_back(
            {rectFrom(info.rcMonitor), rectFrom(info.rcWork), flags});
    }
    // FALSE would end the enumeration and lose the remaining monitors.
    return TRUE;
}

// A service's window station, or one whose windows nobody sees, takes no windows worth showing.
bool interactiveWindowStation() {
    USEROBJECTFLAGS flags{};
    DWORD needed = 0;
    HWINSTA station = ::GetProcessWindowStation();
    // A station that cannot be queried counts as one without visible windows, so connect gives up.
    if (station == nullptr || !::GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, &needed)) {
        return false;
    }
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}

}  // namespace

// Null when no window system is current or when it is of another kind, such as the headless one.
WindowSystemWin32* WindowSystemWin32::current() { return dynamic_cast<WindowSystemWin32*>(WindowSystem::current()); }

WindowSystemWin32::WindowSystemWin32() : m_instance(::GetModuleHandleW(nullptr)) {}

WindowSystemWin32::~WindowSystemWin32() = default;

std::unique_ptr<WindowSystemWin32> WindowSystemWin32::connect() {
    if (!interactiveWindowStation()) {
        GP::trace(kTraceChannel, "the window station is not interactive: no window would be seen");
        return nullptr;
    }
    // Before the first window of the system: windows that follow the DPI are per monitor.
    DpiAwarenessWin32::makeProcessPerMonitorAware();
    std::unique_ptr<WindowSystemWin32> system(new WindowSystemWin32);
    if (!system->m_classes.registerAll(system->m_instance, WindowImplBaseWin32::windowProcedure)) {
        GP::trace(kTraceChannel, "the window classes cannot be registered (" + std::to_string(::GetLastError()) + ")");
        return nullptr;
    }
    // The callback may keep this plain pointer: the broadcast window that holds it is a member of
    // the same object, and returning the unique_ptr does not move that object.
    WindowSystemWin32* self = system.get();
    system->m_broadcastWindow =
        std::make_unique<BroadcastWindowWin32>([self](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
            return self->handleBroadcast(message, wParam, lParam, result);
        });
    // Without a desktop that takes windows (Wine without a display, among others) the first one
    // fails: the system cannot run here.
    if (!system->m_broadcastWindow->isOpen()) {
        GP::trace(kTraceChannel, "the desktop takes no windows (" + std::to_string(::GetLastError()) + ")");
        return nullptr;
    }
    system->m_clipboard = std::make_unique<ClipboardWin32>(system->m_broadcastWindow->handle());
    system->m_dpi = static_cast<int32_t>(::GetDpiForSystem());
    return system;
}

bool WindowSystemWin32::open() {
    m_cursors = CursorsWin32::load(m_instance);
    CursorTable::install(m_cursors);
    m_keyTranslator.rebuild();
    MessageLoop::current().addSource(this);
    m_dragDrop = DragDropWin32::start(m_instance, m_classes.name(eWindowClassWin32::eOverlay));
    return true;
}

// Drag and drop was started with a class name from m_classes, so it ends before the classes go:
// Windows refuses to unregister a class that still has windows. The cursor table is cleared before
// the handles it was given are released.
void WindowSystemWin32::close() {
    m_dragDrop.reset();
    MessageLoop::current().removeSource(this);
    CursorTable::clear();
    CursorsWin32::release(m_cursors);
    m_cursors = {};
    m_broadcastWindow.reset();
    m_classes.unregisterAll();
}

std::unique_ptr<WindowImplCommon> WindowSystemWin32::makeImpl(WindowBase& owner, eWindowRole role) {
    switch (role) {
    case eWindowRole::eWindow: return std::make_unique<WindowImplWin32>(owner, *this);
    case eWindowRole::eMainWindow: return std::make_unique<MainWindowImplWin32>(owner, *this);
    case eWindowRole::eStandaloneWindow: return std::make_unique<StandaloneWindowImplWin32>(owner, *this);
    }
    return nullptr;
}

// The monitors with their work areas, in the physical pixels of the per-monitor aware thread.
// Without any, the primary screen's metrics and the work area the system announces.
std::vector<ScreenInfo> WindowSystemWin32::queryScreens() {
    std::vector<ScreenInfo> screens;
    ::EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&screens));
    if (screens.empty()) {
        const GP::Rect monitor{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        RECT work{};
        const bool announced = ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) != FALSE;
        // If the work area cannot be read, the whole monitor stands in for it.
        screens.push_back({monitor, announced ? rectFrom(work) : monitor, ScreenInfo::ePrimary});
    }
    return screens;
}

void WindowSystemWin32::dispatch(bool, GP::Clock::TimePoint) {
    // The flag is cleared before the refresh, so a change noted meanwhile is kept for the next
    // pass. Several notices between two passes cost one refresh.
    if (std::exchange(m_screensChanged, false)) refreshScreens();
    // What a paint does may destroy windows or make new ones: the walk goes over a copy and skips
    // those that have gone meanwhile.
    std::vector<WindowImplCommon*> shown = windows();
    for (WindowImplCommon* window : shown) {
        // The lookup comes first because needsPaint on a destroyed window would read freed memory.
        if (std::find(windows().begin(), windows().end(), window) == windows().end() || !window->needsPaint()) continue;
        // The cast is unchecked: windows() may hold only implementations derived from
        // WindowImplBaseWin32.
        auto* win32 = static_cast<WindowImplBaseWin32*>(window);
        DispatchGuard guard(win32);
        win32->paintThroughSystem();
    }
}

void WindowSystemWin32::windowDpiChanged(WindowImplBaseWin32& window, int32_t dpi, std::optional<RECT> placed) {
    if (dpi <= 0 || !window.isDpiAware()) return;
    // The new value is stored before dpiChanged runs. Going from 96 to 144 calls dpiChanged(96); a
    // second window then reporting 144 finds no difference and is only moved.
    const int32_t previous = std::exchange(m_dpi, dpi);
    if (previous != dpi) dpiChanged(previous);
    // Only the corner of the rectangle is used, as SWP_NOSIZE ignores the size. The handle is
    // tested after dpiChanged, within the window's own DPI context for the coordinates.
    if (placed && window.hwnd() != nullptr) {
        ThreadDpiContextWin32 context(window.hwnd());
        ::SetWindowPos(window.hwnd(), nullptr, placed->left, placed->top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
}

void WindowSystemWin32::noteScreensChanged() { m_screensChanged = true; }

void WindowSystemWin32::setRawInputTarget(WindowImplBaseWin32* window) { m_rawInputTarget = window; }

// Drops the plain pointers kept to this window, which would otherwise dangle. m_dragDrop is null
// before open and after close.
void WindowSystemWin32::windowGone(WindowImplBaseWin32& window) {
    if (m_rawInputTarget == &window) m_rawInputTarget = nullptr;
    if (m_inputGrab == &window) m_inputGrab = nullptr;
    if (m_dragDrop) m_dragDrop->windowGone(window);
}

bool WindowSystemWin32::handleBroadcast(UINT message, WPARAM wParam, LPARAM, LRESULT&) {
    // WM_SETTINGCHANGE reports many settings; only a changed work area matters to the screen list.
    if (message == WM_DISPLAYCHANGE || (message == WM_SETTINGCHANGE && wParam == SPI_SETWORKAREA)) {
        noteScreensChanged();
    }
    // The default handling answers for the rest, and for these too.
    return false;
}

}  // namespace Orv::UIA::DETAIL
