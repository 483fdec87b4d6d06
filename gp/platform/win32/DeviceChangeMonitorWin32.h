#pragma once

#include "gp/notify/DeviceChangeMonitor.h"
#include "gp/platform/win32/UniqueHandleWin32.h"

#include <optional>
#include <string>
#include <thread>

#include <windows.h>

namespace Orv::GP {

// Windows source of device-change broadcasts: a hidden top-level window on a thread of its own,
// registered for the arrival and removal of device interfaces of every class, which also receives
// the system's WM_DEVICECHANGE broadcasts for volumes (a message-only window would miss those: the
// system broadcasts to top-level windows only). Its class and title are the notification
// registry's (DeviceNotifications::receiverClassName and receiverTitle), so the window can be found
// as the design names it. Where no top-level window can be made (Wine without a display), a
// message-only window still receives the device interface notifications, and volume broadcasts
// are missed. The thread waits on the window's messages and on a stop event of its own, which
// nobody outside the process can set.
class DeviceChangeMonitorWin32 : public DeviceChangeMonitor {
public:
    explicit DeviceChangeMonitorWin32(Sink sink);
    ~DeviceChangeMonitorWin32() override;
    DeviceChangeMonitorWin32(const DeviceChangeMonitorWin32&) = delete;
    DeviceChangeMonitorWin32& operator=(const DeviceChangeMonitorWin32&) = delete;

    bool start() override;
    void stop() override;

    // The message of one WM_DEVICECHANGE: `event` is its wParam, `record` its lParam. Nothing for
    // events other than an arrival or a completed removal, and for a record too short for its
    // type: a broadcast from another process carries the size it claims, never more. A device
    // name is read up to its end or the record's, whichever comes first.
    static std::optional<DeviceChangeMessage> messageFor(WPARAM event, LPARAM record);

private:
    // The thread: makes the window, reports through `started` whether it could, and serves the
    // window until the stop event is set.
    void run(HANDLE started, bool& ready);
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Sink m_sink;
    std::wstring m_className;
    std::wstring m_title;
    UniqueHandleWin32 m_stopEvent;
    std::thread m_thread;
};

}  // namespace Orv::GP
