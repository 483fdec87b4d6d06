#include "keel2/DeviceReturnWait.h"

#include "gp/notify/DeviceNotifications.h"
#include "keel2/DeviceIdentity.h"
#include "keel2/WideText.h"

#include <boost/thread/thread.hpp>

#include <algorithm>

namespace Orv::Keel2 {

namespace {

bool idsMatch(const USBDeviceFilter& filter, const USBDeviceInfo& info) {
    return (filter.vendorId == 0 || filter.vendorId == info.vendorId) &&
           (filter.productId == 0 || filter.productId == info.productId);
}

}  // namespace

DeviceReturnWait::DeviceReturnWait(const USBDeviceFilter& filter, GP::Clock::Duration bound)
    : m_filter(filter),
      m_interfaceClass(DeviceIdentity::resolveInterfaceGuid(filter)),
      m_deadline(GP::Clock::now() + bound) {
    // Without a running notification registry (no udev here) the periodic scans alone remain.
    GP::DeviceNotifications::addListener(this);
}

DeviceReturnWait::~DeviceReturnWait() { GP::DeviceNotifications::removeListener(this); }

void DeviceReturnWait::onDeviceInterfaceChange(int removed, const GP::DeviceInterfaceBroadcast& broadcast) {
    if (removed != 0) return;
    USBDeviceInfo arrived = DeviceIdentity::parsePathIdentity(WideText::lowerCase(broadcast.deviceName));
    if (arrived.vendorId == m_filter.vendorId) m_arrival.set();
}

std::optional<GP::Clock::TimePoint> DeviceReturnWait::earliestSettled(GP::Clock::TimePoint now) {
    std::map<std::wstring, GP::Clock::TimePoint> present;
    if (m_interfaceClass) {
        DeviceIdentity::listInterfaces(*m_interfaceClass, [&](const std::wstring& listed) {
            std::wstring path = WideText::lowerCase(listed);
            if (!idsMatch(m_filter, DeviceIdentity::parsePathIdentity(path))) return;
            auto known = m_firstSeen.find(path);
            present.emplace(path, known != m_firstSeen.end() ? known->second : now);
        });
    }
    m_firstSeen = std::move(present);
    std::optional<GP::Clock::TimePoint> earliest;
    for (const auto& [path, seen] : m_firstSeen) {
        if (!earliest || seen + kSettleTime < *earliest) earliest = seen + kSettleTime;
    }
    return earliest;
}

bool DeviceReturnWait::next() {
    for (;;) {
        const GP::Clock::TimePoint now = GP::Clock::now();
        if (now >= m_deadline) return false;
        const bool arrived = m_arrival.isSet();
        m_arrival.reset();
        const std::optional<GP::Clock::TimePoint> settled = earliestSettled(now);
        const bool due = !m_lastAnswer || arrived || now >= *m_lastAnswer + kScanPeriod;
        if (settled && *settled <= now && due) {
            m_lastAnswer = now;
            return true;
        }
        GP::Clock::TimePoint wake = std::min(m_deadline, (m_lastAnswer && !due ? *m_lastAnswer : now) + kScanPeriod);
        if (settled && *settled > now) wake = std::min(wake, *settled);
        IoEvent::waitAny(m_arrival, nullptr, GP::Clock::toRealDuration(wake - now));
        // A worker thread that is asked to stop ends here; elsewhere this does nothing.
        boost::this_thread::interruption_point();
    }
}

}  // namespace Orv::Keel2
