/*
 * Forwards scans to the platform part and keeps the callbacks and the active flag. Callbacks have
 * to be set before scan(), which reports the devices already present before it returns.
 */
#include "keel2/USBDeviceFactory.h"

#include "keel2/USBDeviceFactoryOSImpl.h"

namespace Orv::Keel2 {

USBDeviceFactory::USBDeviceFactory(UsbContext context)
    : m_context(std::move(context)), m_osImpl(std::make_unique<OSImpl>(*this)) {}

USBDeviceFactory::~USBDeviceFactory() { stop(); }

void USBDeviceFactory::setCallbacks(Callback arrival, Callback removal) {
    m_arrival = std::move(arrival);
    m_removal = std::move(removal);
}

bool USBDeviceFactory::scan(const USBDeviceFilter& filter, bool withNotifications) {
    m_active = m_osImpl->scan(filter, withNotifications);
    return m_active;
}

void USBDeviceFactory::stop() {
    m_active = false;
    m_osImpl->stop();
}

}  // namespace Orv::Keel2
