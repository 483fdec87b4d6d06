/*
 * Waits for a device to return to the bus by combining arrival broadcasts with repeated scans. The
 * caller alternates next() and scanSettled(): next() lists the matching interfaces, notes when
 * each path was first seen and stores those old enough in m_settled, which scanSettled() then
 * checks against the filter and passes on. Broadcasts may come on another thread, and their
 * handler touches only m_filter and m_arrival; the other state has no lock and belongs to the
 * thread that calls next().
 */
#include "keel2/DeviceReturnWait.h"

#include "gp/notify/DeviceNotifications.h"
#include "gp/text/WideText.h"
#include "gp/thread/Interruption.h"
#include "keel2/DeviceIdentity.h"

#include <algorithm>

namespace Orv::Keel2 {

namespace {

// An id of 0 in the filter matches every device.
bool idsMatch(const USBDeviceFilter& filter, const USBDeviceInfo& info) {
    return (filter.vendorId == 0 || filter.vendorId == info.vendorId) &&
           (filter.productId == 0 || filter.productId == info.productId);
}

}  // namespace

// m_context is declared before m_deadline, so its clock is ready when the deadline is computed.
DeviceReturnWait::DeviceReturnWait(const USBDeviceFilter& filter, GP::Clock::Duration bound, UsbContext context)
    : m_context(std::move(context)),
      m_filter(filter),
      m_interfaceClass(DeviceIdentity::resolveInterfaceGuid(filter)),
      m_deadline(m_context.clock->now() + bound) {
    // Without a running notification registry (no udev here) the periodic scans alone remain.
    GP::DeviceNotifications::addListener(this);
}

DeviceReturnWait::~DeviceReturnWait() { GP::DeviceNotifications::removeListener(this); }

void DeviceReturnWait::onDeviceInterfaceChange(int removed, const GP::DeviceInterfaceBroadcast& broadcast) {
    if (removed != 0) return;
    USBDeviceInfo arrived = DeviceIdentity::parsePathIdentity(GP::WideText::lowerCase(broadcast.deviceName));
    if (arrived.vendorId == m_filter.vendorId) m_arrival.set();
}

void DeviceReturnWait::refresh(GP::Clock::TimePoint now) {
    std::map<std::wstring, GP::Clock::TimePoint> present;
    if (m_interfaceClass) {
        DeviceIdentity::listInterfaces(
            *m_interfaceClass,
            [&](const std::wstring& listed) {
                std::wstring path = GP::WideText::lowerCase(listed);
                if (!idsMatch(m_filter, DeviceIdentity::parsePathIdentity(path))) return;
                auto known = m_firstSeen.find(path);
                // A path already known keeps its first time, so a later scan does not restart its
                // settling.
                present.emplace(path, known != m_firstSeen.end() ? known->second : now);
            },
            m_context);
    }
    m_firstSeen = std::move(present);
    // A path that a scan found missing counts as newly settled when it returns.
    std::erase_if(m_handedOut, [&](const std::wstring& path) { return !m_firstSeen.contains(path); });
}

bool DeviceReturnWait::next() {
    for (;;) {
        const GP::Clock::TimePoint now = m_context.clock->now();
        if (now >= m_deadline) return false;
        const bool arrived = m_arrival.isSet();
        // Reset before the scan: an arrival during refresh() sets the event again and ends the
        // coming wait at once, where a later reset would lose it.
        m_arrival.reset();
        refresh(now);

        std::vector<std::wstring> settled;
        bool newlySettled = false;
        std::optional<GP::Clock::TimePoint> nextSettling;
        for (const auto& [path, seen] : m_firstSeen) {
            const GP::Clock::TimePoint settledAt = seen + kSettleTime;
            if (settledAt <= now) {
                settled.push_back(path);
                newlySettled = newlySettled || !m_handedOut.contains(path);
            } else if (!nextSettling || settledAt < *nextSettling) {
                nextSettling = settledAt;
            }
        }
        const bool periodic = !m_lastAnswer || arrived || now >= *m_lastAnswer + kScanPeriod;
        if (!settled.empty() && (newlySettled || periodic)) {
            m_handedOut.insert(settled.begin(), settled.end());
            m_settled = std::move(settled);
            m_lastAnswer = now;
            return true;
        }

        // An interface first seen at 0 ms gives a wake at 200, not 250; answered then, it is
        // offered again at 450 unless an arrival comes sooner. When periodic is false,
        // m_lastAnswer holds a value.
        GP::Clock::TimePoint wake = std::min(m_deadline, (periodic ? now : *m_lastAnswer) + kScanPeriod);
        if (nextSettling) wake = std::min(wake, *nextSettling);
        IoEvent::waitAny(m_arrival, nullptr, m_context.clock->toRealDuration(wake - now));
        // A worker thread that is asked to stop ends here; elsewhere this does nothing.
        GP::interruptionPoint();
    }
}

void DeviceReturnWait::scanSettled(const Arrival& arrival) const {
    const bool identityCheck = DeviceIdentity::needsIdentityCheck(m_filter);
    for (const std::wstring& path : m_settled) {
        if (DeviceIdentity::acceptDevice(m_filter, identityCheck, path, m_context)) {
            arrival(USBDeviceOSHandle{path}, m_filter);
        }
    }
}

}  // namespace Orv::Keel2
