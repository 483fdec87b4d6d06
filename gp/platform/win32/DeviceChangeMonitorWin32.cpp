#include "gp/platform/win32/DeviceChangeMonitorWin32.h"

#include "gp/GpPlatform.h"
#include "gp/notify/DeviceNotifications.h"
#include "gp/text/WideText.h"

#include <cstddef>

#include <dbt.h>

namespace Orv::GP {

namespace {

// A device interface's name is a path: never longer than the longest path the system has.
constexpr size_t kMaxDeviceNameUnits = 32767;
// The window is never shown; it has the smallest size.
constexpr int kWindowSize = 1;
constexpr DWORD kNoStyle = 0;

Guid guidOf(const GUID& system) {
    Guid guid{system.Data1, system.Data2, system.Data3, {}};
    for (size_t i = 0; i < guid.data4.size(); ++i) guid.data4[i] = system.Data4[i];
    return guid;
}

DeviceChangeMessage messageOf(int removed, decltype(DeviceChangeMessage::payload) payload) {
    DeviceChangeMessage message;
    message.removed = removed;
    message.payload = std::move(payload);
    return message;
}

}  // namespace

std::unique_ptr<DeviceChangeMonitor> createSystemDeviceChangeMonitor(DeviceChangeMonitor::Sink sink) {
    return std::make_unique<DeviceChangeMonitorWin32>(std::move(sink));
}

DeviceChangeMonitorWin32::DeviceChangeMonitorWin32(Sink sink) : m_sink(std::move(sink)) {}

DeviceChangeMonitorWin32::~DeviceChangeMonitorWin32() { stop(); }

bool DeviceChangeMonitorWin32::start() {
    if (m_thread.joinable()) return true;
    m_className = WideText::fromUtf8(DeviceNotifications::receiverClassName());
    m_title = WideText::fromUtf8(DeviceNotifications::receiverTitle());
    m_stopEvent.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    UniqueHandleWin32 started(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_stopEvent || !started) return false;
    bool ready = false;
    m_thread = std::thread([this, &started, &ready] { run(started.get(), ready); });
    ::WaitForSingleObject(started.get(), INFINITE);
    if (ready) return true;
    m_thread.join();
    m_stopEvent.reset();
    return false;
}

void DeviceChangeMonitorWin32::stop() {
    if (m_thread.joinable()) {
        ::SetEvent(m_stopEvent.get());
        m_thread.join();
    }
    m_stopEvent.reset();
}

void DeviceChangeMonitorWin32::run(HANDLE started, bool& ready) {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = m_className.c_str();
    // Another monitor of this process may have registered the class; the one that did removes it.
    const bool ownsClass = ::RegisterClassExW(&windowClass) != 0;
    if (!ownsClass && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        ::SetEvent(started);
        return;
    }
    HWND window = ::CreateWindowExW(0, m_className.c_str(), m_title.c_str(), kNoStyle, 0, 0, kWindowSize, kWindowSize,
                                    nullptr, nullptr, instance, this);
    if (window == nullptr) {
        window = ::CreateWindowExW(0, m_className.c_str(), m_title.c_str(), kNoStyle, 0, 0, kWindowSize, kWindowSize,
                                   HWND_MESSAGE, nullptr, instance, this);
    }
    HDEVNOTIFY notification = nullptr;
    if (window != nullptr) {
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = sizeof filter;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        notification = ::RegisterDeviceNotificationW(window, &filter,
                                                     DEVICE_NOTIFY_WINDOW_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
    }
    ready = notification != nullptr;
    // `started` and `ready` belong to start(), which goes on once the event is set.
    ::SetEvent(started);

    if (notification != nullptr) {
        HANDLE stopEvent = m_stopEvent.get();
        for (;;) {
            const DWORD woken =
                ::MsgWaitForMultipleObjectsEx(1, &stopEvent, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            if (woken != WAIT_OBJECT_0 + 1) break;  // the stop event, or a failed wait
            MSG message;
            // A WM_QUIT, which anyone may post to a thread, ends nothing here: only the stop event does.
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        }
        ::UnregisterDeviceNotification(notification);
    }
    if (window != nullptr) ::DestroyWindow(window);
    if (ownsClass) ::UnregisterClassW(m_className.c_str(), instance);
}

LRESULT CALLBACK DeviceChangeMonitorWin32::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    } else if (message == WM_DEVICECHANGE) {
        auto* monitor = reinterpret_cast<DeviceChangeMonitorWin32*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (monitor != nullptr) {
            if (std::optional<DeviceChangeMessage> change = messageFor(wParam, lParam)) monitor->m_sink(*change);
        }
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

std::optional<DeviceChangeMessage> DeviceChangeMonitorWin32::messageFor(WPARAM event, LPARAM record) {
    int removed = 0;
    if (event == DBT_DEVICEARRIVAL) {
        removed = 0;
    } else if (event == DBT_DEVICEREMOVECOMPLETE) {
        removed = 1;
    } else {
        return std::nullopt;
    }
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(record);
    if (header == nullptr || header->dbch_size < sizeof(DEV_BROADCAST_HDR)) return std::nullopt;
    const size_t size = header->dbch_size;
    switch (header->dbch_devicetype) {
    case DBT_DEVTYP_VOLUME: {
        if (size < sizeof(DEV_BROADCAST_VOLUME)) return std::nullopt;
        const auto* volume = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(record);
        return messageOf(removed, DeviceChangeMessage::tVolumes{volume->dbcv_unitmask, {}});
    }
    case DBT_DEVTYP_DEVICEINTERFACE: {
        constexpr size_t kNameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
        if (size < kNameOffset) return std::nullopt;
        const auto* device = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(record);
        size_t capacity = (size - kNameOffset) / sizeof(wchar_t);
        if (capacity > kMaxDeviceNameUnits) capacity = kMaxDeviceNameUnits;
        size_t length = 0;
        while (length < capacity && device->dbcc_name[length] != L'\0') ++length;
        return messageOf(
            removed, DeviceInterfaceBroadcast{guidOf(device->dbcc_classguid), std::wstring(device->dbcc_name, length)});
    }
    default: return messageOf(removed, DeviceChangeMessage::tOther{});
    }
}

}  // namespace Orv::GP
