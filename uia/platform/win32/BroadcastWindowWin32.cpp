/*
 * Turns system broadcasts into calls of the owner's handler through a hidden window. The
 * constructor registers the window class when no window of it is counted and hands `this` to the
 * new window, where the window procedure finds it for each message. The destructor cuts that link
 * before destroying the window. The class count is a plain int without a lock, so windows are made
 * and destroyed on one thread.
 */
#include "uia/platform/win32/BroadcastWindowWin32.h"

#include "uia/platform/win32/WindowClassesWin32.h"

namespace Orv::UIA::DETAIL {

namespace {

constexpr wchar_t kClassBase[] = L"OrvBroadcastWindow";
constexpr wchar_t kTitle[] = L"Lumo Updater broadcasts";
// Every window of the class counts here, so that the last one to go removes the class.
int g_windowsOfClass = 0;

}  // namespace

BroadcastWindowWin32::BroadcastWindowWin32(Handler handler) : m_handler(std::move(handler)) {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    const std::wstring className = WindowClassesWin32::nameFor(kClassBase, instance);
    if (g_windowsOfClass == 0) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = className.c_str();
        // An already registered class will do; after another error m_window stays null and
        // isOpen() reports false.
        if (::RegisterClassExW(&windowClass) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return;
    }
    // An overlapped window without WS_VISIBLE: top-level, so broadcasts reach it, and never shown.
    m_window = ::CreateWindowExW(WS_EX_TOOLWINDOW, className.c_str(), kTitle, WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                                 nullptr, instance, this);
    // Only a created window counts, matching the destructor, which returns early without one.
    if (m_window != nullptr) ++g_windowsOfClass;
}

BroadcastWindowWin32::~BroadcastWindowWin32() {
    if (m_window == nullptr) return;
    // No message reaches the owner while the window goes.
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    ::DestroyWindow(m_window);
    if (--g_windowsOfClass == 0) {
        HINSTANCE instance = ::GetModuleHandleW(nullptr);
        ::UnregisterClassW(WindowClassesWin32::nameFor(kClassBase, instance).c_str(), instance);
    }
}

LRESULT CALLBACK BroadcastWindowWin32::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The handler can run from here on, before the constructor has set m_window. Taking
    // WM_NCCREATE with a zero result would make the creation fail.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<BroadcastWindowWin32*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    LRESULT result = 0;
    // Messages that arrive before WM_NCCREATE find a null pointer and get the default handling.
    if (self != nullptr && self->m_handler && self->m_handler(message, wParam, lParam, result)) return result;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace Orv::UIA::DETAIL
