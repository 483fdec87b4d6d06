#pragma once

#include "keel2/ControlSetup.h"
#include "keel2/ErrorCodes.h"
#include "keel2/USBDeviceInfo.h"
#include "keel2/UsbContext.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orv::Keel2 {

// The system's handle on one opened USB device: it opens a device interface path, keeps the
// device's identity and exchanges requests with the driver through its platform part.
//
// Several threads may make requests on an open device at once; opening and closing must not
// race with requests on another thread.
class USBDevice {
public:
    class OSImpl;

    // The device is looked for, opened and waited for on the context's bus and clock.
    explicit USBDevice(UsbContext context = {});
    virtual ~USBDevice();
    USBDevice(const USBDevice&) = delete;
    USBDevice& operator=(const USBDevice&) = delete;

    virtual void close();
    // Returns a device-request result (0 = success); `transferred` tells what a device-to-host
    // request received.
    [[nodiscard]] virtual ErrorCode controlTransfer(ControlSetup& setup);
    // Runs after every successful open.
    virtual void onOpened();

    // Closes a handle that is open first. Reads the identity of the opened device into info().
    [[nodiscard]] bool open(const std::wstring& path);

    bool isOpen() const { return m_isOpen; }
    // The path of the last successful open; empty after close.
    const std::wstring& devicePath() const { return m_devicePath; }
    // Read at open and kept after close.
    const USBDeviceInfo& info() const { return m_info; }

    OSImpl& osImpl() { return *m_osImpl; }
    const UsbContext& context() const { return m_context; }

private:
    const UsbContext m_context;
    std::unique_ptr<OSImpl> m_osImpl;
    bool m_isOpen = false;
    std::wstring m_devicePath;
    USBDeviceInfo m_info;
};

}  // namespace Orv::Keel2
