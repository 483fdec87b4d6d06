/*
 * Lists the interfaces of a filter's class, tests them and reports accepted devices through the
 * owner's callbacks. Scan results and system notifications both go through handleArrival(), which
 * files a device under its lower-case path together with the verdict. handleRemoval() looks that
 * verdict up, so the removal callback is not called for a device that was rejected.
 */
#include "keel2/USBDeviceFactoryOSImpl.h"

#include "gp/notify/DeviceNotifications.h"
#include "gp/text/WideText.h"
#include "keel2/DeviceIdentity.h"
#include "keel2/ErrorCodes.h"

namespace Orv::Keel2 {

USBDeviceFactory::OSImpl::OSImpl(USBDeviceFactory& owner) : m_owner(owner) {}

USBDeviceFactory::OSImpl::~OSImpl() { stop(); }

bool USBDeviceFactory::OSImpl::scan(const USBDeviceFilter& filter, bool withNotifications) {
    auto interfaceClass = DeviceIdentity::resolveInterfaceGuid(filter);
    if (!interfaceClass) return false;
    std::vector<std::wstring> paths;
    if (!DeviceIdentity::listInterfaces(
            *interfaceClass, [&](const std::wstring& path) { paths.push_back(path); }, m_owner.context())) {
        return false;
    }
    // Members change only after both lookups have succeeded, so a failed scan leaves the earlier
    // filter in force. They must be set before the loop below, since handleArrival() reads them.
    m_interfaceClass = *interfaceClass;
    m_identityCheck = DeviceIdentity::needsIdentityCheck(filter);
    m_filter = filter;
    if (withNotifications && !m_listening) {
        m_listening = true;
        GP::DeviceNotifications::addListener(this);
    }
    for (const std::wstring& path : paths) handleArrival(path);
    return true;
}

void USBDeviceFactory::OSImpl::stop() {
    m_knownDevices.clear();
    if (m_listening) {
        GP::DeviceNotifications::removeListener(this);
        m_listening = false;
    }
}

void USBDeviceFactory::OSImpl::onDeviceInterfaceChange(int removed, const GP::DeviceInterfaceBroadcast& broadcast) {
    if (broadcast.interfaceClass != m_interfaceClass) return;
    if (removed) {
        handleRemoval(broadcast.deviceName);
    } else {
        handleArrival(broadcast.deviceName);
    }
}

void USBDeviceFactory::OSImpl::handleArrival(const std::wstring& reported) {
    if (reported.empty()) return;
    std::wstring path = GP::WideText::lowerCase(reported);
    // Entered as rejected until the test below passes. A repeated arrival of the same path is
    // tested and reported again.
    m_knownDevices[path] = false;
    if (m_identityCheck) {
        if (!DeviceIdentity::acceptDevice(m_filter, true, path, m_owner.context())) return;
    } else {
        // Without an identity check it is enough that the path opens; the handle is released at
        // the end of this block.
        std::unique_ptr<DriverHandle> handle;
        if (DeviceIdentity::openPath(reported, handle, m_owner.context()) != ErrorCode::kSuccess) return;
    }
    m_knownDevices[path] = true;
    if (m_owner.arrivalCallback()) m_owner.arrivalCallback()(USBDeviceOSHandle{path}, m_filter);
}

void USBDeviceFactory::OSImpl::handleRemoval(const std::wstring& reported) {
    std::wstring path = GP::WideText::lowerCase(reported);
    auto known = m_knownDevices.find(path);
    if (known == m_knownDevices.end()) return;
    bool accepted = known->second;
    // Erased before the callback runs, so the device is already unknown when the application hears
    // of its removal.
    m_knownDevices.erase(known);
    if (accepted && m_owner.removalCallback()) m_owner.removalCallback()(USBDeviceOSHandle{path}, m_filter);
}

}  // namespace Orv::Keel2
