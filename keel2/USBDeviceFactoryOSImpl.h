#pragma once

#include "gp/notify/DeviceNotificationListener.h"
#include "gp/notify/Guid.h"
#include "keel2/USBDeviceFactory.h"

#include <map>
#include <string>

namespace Orv::Keel2 {

// The factory's scanning and notification handling. It is a listener of GP's notification
// registry while a scan with notifications is active.
class USBDeviceFactory::OSImpl : public GP::DeviceNotificationListener {
public:
    explicit OSImpl(USBDeviceFactory& owner);
    ~OSImpl() override;
    OSImpl(const OSImpl&) = delete;
    OSImpl& operator=(const OSImpl&) = delete;

    bool scan(const USBDeviceFilter& filter, bool withNotifications);
    void stop();

    void onDeviceInterfaceChange(int removed, const GP::DeviceInterfaceBroadcast& broadcast) override;

    // A path the system reported: known devices are keyed by its lower-case form.
    void handleArrival(const std::wstring& path);
    void handleRemoval(const std::wstring& path);

    const USBDeviceFilter& filter() const { return m_filter; }
    bool isListening() const { return m_listening; }
    // Lower-case path -> whether the filter accepted the device.
    const std::map<std::wstring, bool>& knownDevices() const { return m_knownDevices; }

private:
    USBDeviceFactory& m_owner;
    USBDeviceFilter m_filter;
    GP::Guid m_interfaceClass;
    bool m_identityCheck = false;
    bool m_listening = false;
    std::map<std::wstring, bool> m_knownDevices;
};

}  // namespace Orv::Keel2
