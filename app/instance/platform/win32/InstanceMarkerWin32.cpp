#include "app/instance/platform/win32/InstanceMarkerWin32.h"

#include "app/instance/platform/win32/CopyDataHandOverWin32.h"
#include "gp/common/Trace.h"

#include <string>

namespace Orv {

namespace {

// Always on: a start that cannot take part in the rule should say why.
constexpr std::string_view kTraceChannel = "+Instance";
// Off unless asked for: anything on the desktop may send the window messages.
constexpr std::string_view kRefusalChannel = "Instance";

void traceFailure(std::string_view what) {
    GP::trace(kTraceChannel, std::string(what) + " (error " + std::to_string(::GetLastError()) + ")");
}

}  // namespace

InstanceMarker::eClaim InstanceMarker::claim(std::string_view appId, std::unique_ptr<InstanceMarker>& marker) {
    std::optional<InstanceScopeWin32> scope = InstanceScopeWin32::find(appId);
    if (!scope) {
        GP::trace(kTraceChannel, "the desktop's names make no instance scope; this start does not look for another");
        return eClaim::eFailed;
    }
    return InstanceMarkerWin32::claim(*scope, marker);
}

InstanceMarker::eClaim InstanceMarkerWin32::claim(const InstanceScopeWin32& scope,
                                                  std::unique_ptr<InstanceMarker>& marker) {
    OwnedHandle mutex(::CreateMutexW(nullptr, FALSE, scope.mutexName.c_str()));
    if (!mutex) {
        // A mutex of that name that this user may not open is not ours to wait for.
        traceFailure("cannot open the instance mutex");
        return eClaim::eFailed;
    }
    // The mutex is released when its owner ends, also by a crash (it is then abandoned): whoever
    // owns it is the running instance, whatever window lies around.
    switch (::WaitForSingleObject(mutex.get(), 0)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED: break;
    case WAIT_TIMEOUT: return eClaim::eHeldByOther;
    default: traceFailure("cannot wait for the instance mutex"); return eClaim::eFailed;
    }

    HINSTANCE module = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &InstanceMarkerWin32::procedure;
    windowClass.hInstance = module;
    windowClass.lpszClassName = scope.windowClass.c_str();
    if (::RegisterClassExW(&windowClass) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        traceFailure("cannot register the instance window class");
        ::ReleaseMutex(mutex.get());
        return eClaim::eFailed;
    }
    HWND window = ::CreateWindowExW(0, scope.windowClass.c_str(), scope.windowName.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, module, nullptr);
    if (window == nullptr) {
        traceFailure("cannot make the instance window");
        ::UnregisterClassW(scope.windowClass.c_str(), module);
        ::ReleaseMutex(mutex.get());
        return eClaim::eFailed;
    }
    marker.reset(new InstanceMarkerWin32(scope, std::move(mutex), window));
    return eClaim::eClaimed;
}

InstanceMarkerWin32::InstanceMarkerWin32(InstanceScopeWin32 scope, OwnedHandle mutex, HWND window)
    : m_scope(std::move(scope)), m_mutex(std::move(mutex)), m_window(window) {}

InstanceMarkerWin32::~InstanceMarkerWin32() {
    ::DestroyWindow(m_window);
    ::UnregisterClassW(m_scope.windowClass.c_str(), ::GetModuleHandleW(nullptr));
    ::ReleaseMutex(m_mutex.get());
}

LRESULT CALLBACK InstanceMarkerWin32::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA && lParam != 0) return receive(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT InstanceMarkerWin32::receive(const COPYDATASTRUCT& copy) {
    std::optional<HandOverMessage> message = CopyDataHandOverWin32::decode(copy.dwData, copy.lpData, copy.cbData);
    if (!message) {
        GP::trace(kRefusalChannel, "refused a WM_COPYDATA that is not a hand-over (kind " +
                                       std::to_string(copy.dwData) + ", " + std::to_string(copy.cbData) + " bytes)");
        return FALSE;
    }
    return deliver(*message) ? TRUE : FALSE;
}

}  // namespace Orv
